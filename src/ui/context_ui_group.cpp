/*
 * Shows or hides a set of widgets as the screen's context changes, by comparing the group's
 * membership before and after the change and passing the outcome to each UIAnimation. Initialize
 * must come first, because the animations record there the shown position and scale that later
 * moves return to.
 */
#include "ui/context_ui_group.h"

#include "ui/ui_contexts_manager.h"

namespace sw {

bool ContextUIGroup::IsInContext(const UIContext* context) const {
    if (context == nullptr)
        return false;  // no group is in the context none
    for (const UIContext* own : _uiContexts)
        if (own != nullptr && UIContextsManager::IsInContext(own, context))
            return true;
    return false;
}

void ContextUIGroup::Initialize(const UIContext* currentContext) {
    const bool hide = !IsInContext(currentContext);
    for (UIAnimation& animation : _uiAnimations) animation.Initialize(hide);
}

// Going between two contexts of the group gives wasIn and isIn both true, so no animation is
// started.
void ContextUIGroup::ChangeContext(const UIContext* previousContext, const UIContext* currentContext) {
    const bool wasIn = IsInContext(previousContext);
    const bool isIn = IsInContext(currentContext);
    if (wasIn && !isIn)
        Hide(false);
    else if (!wasIn && isIn)
        Show();
}

void ContextUIGroup::Show() {
    for (UIAnimation& animation : _uiAnimations) animation.Show(_gameSpeedDependent);
}

void ContextUIGroup::Hide(bool instantaneous) {
    for (UIAnimation& animation : _uiAnimations) animation.Hide(instantaneous, _gameSpeedDependent);
}

void ContextUIGroup::SetButtonInteractability(ui::Selectable& button, bool interactable) {
    for (UIAnimation& animation : _uiAnimations) animation.SetButtonInteractability(button, interactable);
}

void ContextUIGroup::KillTweens() {
    for (UIAnimation& animation : _uiAnimations) animation.KillOngoingTween();
}

}  // namespace sw
