/*
 * Runs the click listeners when the button is enabled and interactable.
 */
#include "platform/ui/button.h"

namespace sw::ui {

bool Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractableInHierarchy())
        return false;
    onClick.Invoke();
    return true;
}

}  // namespace sw::ui
