/*
 * Keeps the checkmark's visibility in step with the state and notifies listeners once both are
 * updated.
 */
#include "platform/ui/toggle.h"

namespace sw::ui {

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == m_isOn)
        return;
    m_isOn = on;
    if (graphic != nullptr)
        graphic->SetEnabled(on);
    if (notify)
        onValueChanged.Invoke(on);
}

void Toggle::Start() {
    if (graphic != nullptr)
        graphic->SetEnabled(m_isOn);
}

void Toggle::LateUpdate(float dt) {
    Selectable::LateUpdate(dt);
    // Repeated here so that a graphic assigned after Start also follows the state.
    if (graphic != nullptr)
        graphic->SetEnabled(m_isOn);
}

}  // namespace sw::ui
