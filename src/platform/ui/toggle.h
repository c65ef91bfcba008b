#pragma once

#include "platform/engine/event.h"
#include "platform/ui/selectable.h"

namespace sw::ui {

// On or off, switched by a click (or Enter); its checkmark graphic shows
// while it is on.
class Toggle : public UiComponentT<Toggle, Selectable> {
public:
    Toggle() = default;
    Toggle(const Toggle& other) : UiComponentT(other), graphic(nullptr), m_isOn(other.m_isOn) {}

    Graphic* graphic = nullptr;  // the checkmark
    engine::Event<bool> onValueChanged;

    bool IsOn() const { return m_isOn; }
    // Raises onValueChanged when the state changes and `notify` is set.
    void SetIsOn(bool on, bool notify = true);

    void OnSubmit() override { SetIsOn(!m_isOn); }
    const char* Kind() const override { return "Toggle"; }
    std::string ValueJson() const override { return m_isOn ? "true" : "false"; }
    void Start() override;
    void LateUpdate(float dt) override;

protected:
    void OnPressedAndReleased() override { SetIsOn(!m_isOn); }

private:
    bool m_isOn = false;
};

}  // namespace sw::ui
