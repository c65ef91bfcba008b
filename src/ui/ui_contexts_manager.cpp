/*
 * Moves one area of a screen between contexts and passes each change on to its widget groups and
 * listeners. Awake hides the groups and puts a main manager in Main, and Start then enters the
 * initial context. ChangeContext is where the current context is set: it updates the stored
 * contexts first, then the groups, then raises the events, so a listener sees groups that have
 * already been told.
 */
#include "ui/ui_contexts_manager.h"

namespace sw {

thread_local engine::Event<const UIContext*, const UIContext*> UIContextsManager::OnMainContextChanged;

void UIContextsManager::Awake() {
    if (_isMain)
        Main = this;
    // Nothing is current yet, so every widget hides at once.
    for (ContextUIGroup& group : _contextUIGroups) group.Initialize(_currentContext);
}

void UIContextsManager::Start() {
    if (_initialContext != nullptr)
        ChangeContext(_initialContext);
}

void UIContextsManager::OnDestroy() {
    for (ContextUIGroup& group : _contextUIGroups) group.KillTweens();
    // Another manager may have taken Main since; its entry must stay.
    if (Main == this)
        Main = nullptr;
}

void UIContextsManager::ChangeContext(const UIContext* newContext) {
    // Entering the current context again adds no history and raises no event.
    if (newContext == _currentContext)
        return;
    _previousContexts.push_back(_previousContext);
    _previousContext = _currentContext;
    _currentContext = newContext;
    for (ContextUIGroup& group : _contextUIGroups) group.ChangeContext(_previousContext, _currentContext);
    // Copies: a handler may change the context again.
    const UIContext* previous = _previousContext;
    const UIContext* current = _currentContext;
    // Listeners of the main event hear of a change before this manager's own listeners do.
    if (_isMain && Main == this)
        OnMainContextChanged.Invoke(previous, current);
    OnContextChanged.Invoke(previous, current);
}

void UIContextsManager::GoToPreviousContext() {
    if (_previousContexts.empty())
        return;
    ChangeContext(_previousContext);
    _previousContexts.pop_back();
}

void UIContextsManager::SetButtonInteractability(ui::Selectable& button, bool interactable) {
    ++_buttonInteractabilityCalls;
    for (ContextUIGroup& group : _contextUIGroups) group.SetButtonInteractability(button, interactable);
}

void UIContextsManager::SetButtonInteractability(Button& button, bool interactable) {
    ++_buttonInteractabilityCalls;
    button.m_interactable = interactable;
}

bool UIContextsManager::IsInContext(const UIContext* contextToCheck, const UIContext* contextToCompareWith) {
    if (contextToCheck == contextToCompareWith)
        return true;
    if (contextToCheck == nullptr)
        return false;
    // Walks up from the compared context: if A is the parent of B, IsInContext(A, B) is true and
    // IsInContext(B, A) is false.
    for (const UIContext* c = contextToCompareWith; c != nullptr; c = c->m_parentUIContext)
        if (c == contextToCheck)
            return true;
    return false;
}

}  // namespace sw
