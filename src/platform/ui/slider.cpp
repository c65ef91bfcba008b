/*
 * Holds a number between two ends, sets it from the pointer's x and shows it by moving anchors.
 * Presses and drags reach SetValue through SetFromPointer, and LateUpdate places the fill and
 * handle from the stored value.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace sw::ui {

void Slider::SetValue(float value, bool notify) {
    // std::clamp would let NaN through.
    if (!std::isfinite(value))
        return;
    // The ends may be given in reverse, but std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value = std::clamp(value, lo, hi);
    if (wholeNumbers)
        value = std::round(value);
    // Compared after rounding, so with whole numbers a drag from 2.9 to 3.2 stays at 3 and
    // notifies no one.
    if (value == m_value)
        return;
    m_value = value;
    if (notify)
        onValueChanged.Invoke(value);
}

float Slider::NormalizedValue() const {
    return maxValue == minValue ? 0.0f : (m_value - minValue) / (maxValue - minValue);
}

std::string Slider::ValueJson() const {
    std::ostringstream out;
    out << m_value;
    return out.str();
}

void Slider::SetFromPointer(Vector2 p) {
    const RectTransform* rt = GetGameObject().GetComponent<RectTransform>();
    if (rt == nullptr)
        return;
    const Rect r = rt->ScreenRect();
    if (r.width <= 0)
        return;
    const float t = std::clamp((p.x - r.x) / r.width, 0.0f, 1.0f);
    // Also works with reversed ends: from 10 to 0, a quarter of the way gives 7.5.
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractableInHierarchy())
        SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractableInHierarchy())
        SetFromPointer(e.position);
}

void Slider::LateUpdate(float dt) {
    Selectable::LateUpdate(dt);
    // If the ends changed after the value was stored, the ratio can leave 0 to 1.
    const float t = std::clamp(NormalizedValue(), 0.0f, 1.0f);
    if (fillRect != nullptr)
        fillRect->anchorMax.x = t;
    if (handleRect != nullptr)
        handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

}  // namespace sw::ui
