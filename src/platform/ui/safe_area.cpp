/*
 * Keeps the anchors of its object's RectTransform at the safe area's share of the screen. Awake
 * and LateUpdate both call Apply, which does nothing while the area and screen size match those
 * last applied.
 */
#include "platform/ui/safe_area.h"

#include <algorithm>

#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace sw::ui {

void ResizeToScreenSafeArea::Anchors(const Rect& safe, Vector2 screen, Vector2& anchorMin,
                                     Vector2& anchorMax) {
    // Without a screen size there is nothing to divide by, so the panel fills its parent.
    if (screen.x <= 0 || screen.y <= 0) {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        return;
    }
    // An area 1800 wide from x 100 on a 2000 wide screen gives anchors 0.05 and 0.95.
    anchorMin = {std::clamp(safe.x / screen.x, 0.0f, 1.0f), std::clamp(safe.y / screen.y, 0.0f, 1.0f)};
    anchorMax = {std::clamp((safe.x + safe.width) / screen.x, 0.0f, 1.0f),
                 std::clamp((safe.y + safe.height) / screen.y, 0.0f, 1.0f)};
}

void ResizeToScreenSafeArea::Awake() {
    Apply();
}

void ResizeToScreenSafeArea::LateUpdate(float) {
    Apply();
}

void ResizeToScreenSafeArea::Apply() {
    const engine::ScreenRect s = engine::Display::SafeArea();
    const Rect area{s.x, s.y, s.width, s.height};
    const Vector2 screen{static_cast<float>(engine::Display::Width()),
                         static_cast<float>(engine::Display::Height())};
    if (area == m_appliedArea && screen == m_appliedScreen)
        return;
    RectTransform* rt = GetGameObject().GetComponent<RectTransform>();
    // Returns before the area is recorded, so the next call tries again.
    if (rt == nullptr)
        return;
    Anchors(area, screen, rt->anchorMin, rt->anchorMax);
    m_appliedArea = area;
    m_appliedScreen = screen;
}

}  // namespace sw::ui
