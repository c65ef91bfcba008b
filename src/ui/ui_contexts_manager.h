#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "ui/button.h"
#include "ui/context_ui_group.h"

namespace sw {

// A named state of a screen (waiting for the next play, the puzzle solved...).
// Contexts are authored assets that live for the whole run, so code refers to
// them by address; a context counts as active while one of its descendants is
// current.
struct UIContext {
    std::string m_name;
    const UIContext* m_parentUIContext = nullptr;
};

// Holds the current context of one area of a screen and shows and hides its
// widget groups as the context changes. Each screen has one main manager;
// some areas (on-screen controls, action buttons) have secondary ones.
class UIContextsManager : public engine::ComponentT<UIContextsManager> {
public:
    // The screen's main manager, while one exists.
    static inline thread_local UIContextsManager* Main = nullptr;
    // Raised by the main manager only: (previous context, new context); either may be null (none).
    static thread_local engine::Event<const UIContext*, const UIContext*> OnMainContextChanged;

    bool _isMain = true;
    const UIContext* _initialContext = nullptr;
    std::vector<ContextUIGroup> _contextUIGroups;
    // Raised by this manager: (previous context, new context).
    engine::Event<const UIContext*, const UIContext*> OnContextChanged;

    UIContextsManager() = default;
    // A copy has its own listeners and starts with no context.
    UIContextsManager(const UIContextsManager& other)
        : engine::ComponentT<UIContextsManager>(other),
          _isMain(other._isMain),
          _initialContext(other._initialContext),
          _contextUIGroups(other._contextUIGroups) {}

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // nullptr is the context none (everything hidden).
    void ChangeContext(const UIContext* newContext);
    const UIContext* GetCurrentContext() const { return _currentContext; }
    const UIContext* GetPreviousContext() const { return _previousContext; }
    void GoToPreviousContext();

    // The way game code switches a button of the screen on or off: every
    // group passes it to its widgets, and a widget that holds the button sets
    // it at once when shown, or when its show finishes. A button that no
    // widget holds is left as it is.
    void SetButtonInteractability(ui::Selectable& button, bool interactable);
    // A game-side button without a widget yet: switched at once (counted).
    void SetButtonInteractability(Button& button, bool interactable);
    int ButtonInteractabilityCalls() const { return _buttonInteractabilityCalls; }

    // True if `contextToCheck` is `contextToCompareWith` or one of its ancestors
    // (none is only in none).
    static bool IsInContext(const UIContext* contextToCheck, const UIContext* contextToCompareWith);

private:
    const UIContext* _currentContext = nullptr;
    const UIContext* _previousContext = nullptr;
    std::vector<const UIContext*> _previousContexts;
    int _buttonInteractabilityCalls = 0;
};

}  // namespace sw
