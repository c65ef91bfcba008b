#pragma once

#include "platform/engine/event.h"
#include "platform/ui/selectable.h"

namespace sw::ui {

class RectTransform;

// A value between a minimum and a maximum, set by pressing or dragging along
// its track (left to right); the fill stretches to the value and the handle
// sits at its end. A drag that starts on it stays its own (a scroll view
// around it does not take it).
class Slider : public UiComponentT<Slider, Selectable> {
public:
    Slider() = default;
    Slider(const Slider& other)
        : UiComponentT(other),
          minValue(other.minValue),
          maxValue(other.maxValue),
          wholeNumbers(other.wholeNumbers),
          m_value(other.m_value) {}

    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    engine::Event<float> onValueChanged;

    float Value() const { return m_value; }
    // Clamped (and rounded with wholeNumbers); raises onValueChanged when it changes.
    void SetValue(float value, bool notify = true);
    float NormalizedValue() const;

    const char* Kind() const override { return "Slider"; }
    std::string ValueJson() const override;
    bool WantsDrag() const override { return IsInteractableInHierarchy(); }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void LateUpdate(float dt) override;

private:
    void SetFromPointer(Vector2 screenPoint);
    float m_value = 0;
};

}  // namespace sw::ui
