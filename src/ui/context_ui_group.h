#pragma once

#include <string>
#include <vector>

#include "ui/ui_animation.h"

namespace sw {

struct UIContext;

// Widgets that a screen shows in some of its contexts and hides in the others.
struct ContextUIGroup {
    std::string _groupName;
    // Its animations run faster at a higher game speed.
    bool _gameSpeedDependent = false;
    // The contexts in which it is shown (each with its descendants).
    std::vector<const UIContext*> _uiContexts;
    std::vector<UIAnimation> _uiAnimations;

    // Places every widget for the current context at once: hidden unless the
    // group is in it.
    void Initialize(const UIContext* currentContext);
    // Hides when it was in the previous context and is not in the new one,
    // shows in the opposite case, and leaves the widgets alone otherwise.
    void ChangeContext(const UIContext* previousContext, const UIContext* currentContext);
    void SetButtonInteractability(ui::Selectable& button, bool interactable);
    bool IsInContext(const UIContext* context) const;
    void KillTweens();

private:
    void Show();
    void Hide(bool instantaneous);
};

}  // namespace sw
