#pragma once

#include "platform/engine/component.h"
#include "platform/ui/rect.h"

namespace sw::ui {

// Fits a panel into the screen's safe area (clear of notches and rounded
// corners): its anchors become the safe area's position and end over the
// screen's size, per axis. Done when created, and again whenever the screen
// or its safe area changes (a phone turned, a window resized).
class ResizeToScreenSafeArea : public engine::ComponentT<ResizeToScreenSafeArea> {
public:
    void Awake() override;
    void LateUpdate(float dt) override;

    // The anchors for a safe area on a screen of that size.
    static void Anchors(const Rect& safeArea, Vector2 screenSize, Vector2& anchorMin, Vector2& anchorMax);

private:
    void Apply();
    Rect m_appliedArea{-1, -1, -1, -1};
    Vector2 m_appliedScreen{-1.0f};
};

}  // namespace sw::ui
