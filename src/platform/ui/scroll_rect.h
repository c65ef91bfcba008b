#pragma once

#include "platform/engine/component.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect.h"

namespace sw::ui {

class RectTransform;

// A content larger than its viewport, moved by dragging (with inertia once
// let go, and elastic edges that pull back what was dragged too far), by the
// mouse wheel, or by code. Presses on buttons inside it stay presses until
// the pointer moves past the drag threshold; then the drag is the scroll
// view's and the button's press is cancelled.
class ScrollRect : public engine::ComponentT<ScrollRect>, public PointerHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // its own rectangle when not set
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    // Share of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    // Seconds (roughly) an over-dragged content takes to come back.
    float elasticity = 0.1f;
    // Canvas units per notch of the wheel.
    float scrollSensitivity = 60.0f;

    // 0 at the left/bottom end, 1 at the right/top end; y starts at 1 (the top).
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    Vector2 Velocity() const { return m_velocity; }
    void StopMovement() { m_velocity = Vector2(0.0f); }
    // How far the content is past its ends (canvas units; 0 when within).
    Vector2 Overshoot() const;

    bool WantsDrag() const override { return true; }
    bool TakesDrag(Vector2 direction) const override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    bool WantsScroll() const override { return true; }
    void OnScroll(Vector2 wheel) override;

    void LateUpdate(float dt) override;
    void OnDisable() override;
    bool IsDragging() const { return m_dragging; }

private:
    Rect ViewRect() const;
    Vector2 ContentPosition() const;
    void SetContentPosition(Vector2 p);
    float UnitsPerPixel() const;

    Vector2 m_velocity{0.0f};
    bool m_dragging = false;
};

}  // namespace sw::ui
