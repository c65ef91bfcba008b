#pragma once

#include "platform/engine/math.h"

namespace sw {

// The action list's strip on the screen: how it stands and the scrolling
// that keeps the current entry in view. Only look: the entries, the history
// and the buttons are the UndoManager's, and restoring a snapshot leaves the
// strip where it is.
class UndoActionsStrip {
public:
    // Fed by the strip's widget, read by the scrolling.
    struct ScrollRect {
        float m_viewportHeight = 600.0f;            // canvas units
        float m_screenY = 0.0f;                     // the strip's vertical centre, screen pixels
        float m_verticalNormalizedPosition = 0.0f;  // 0 = bottom end
    };

    static constexpr float SCROLL_MARGIN = 118.0f;  // canvas units
    static constexpr float SCROLL_EASING_RATE = 10.0f;

    ScrollRect& Rect() { return m_rect; }
    const ScrollRect& Rect() const { return m_rect; }
    float Target() const { return m_targetVerticalNormalizedPosition; }
    bool IsPositioning() const { return m_positioning; }

    // Eases the strip towards its target; contentHeight in canvas units.
    void Ease(float dt, float contentHeight);
    // Scrolls back to the bottom end (the first entries).
    void ScrollToStart();
    // Scrolls so that a point of the content (canvas units from its bottom)
    // stays SCROLL_MARGIN inside the view; screenToCanvas is screen pixels per
    // canvas unit.
    void KeepInView(engine::Vector2 contentPoint, float contentHeight, float screenToCanvas);

private:
    ScrollRect m_rect;
    float m_targetVerticalNormalizedPosition = 0.0f;
    bool m_positioning = false;
};

}  // namespace sw
