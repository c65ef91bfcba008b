/*
 * Scrolls the action list in two stages: KeepInView and ScrollToStart only set a target and a
 * flag, and Ease moves the position towards it frame by frame until it is close enough.
 */
#include "undo/undo_actions_strip.h"

#include <algorithm>
#include <cmath>

namespace sw {

void UndoActionsStrip::Ease(float dt, float contentHeight) {
    if (!m_positioning)
        return;
    float& position = m_rect.m_verticalNormalizedPosition;
    const float target = m_targetVerticalNormalizedPosition;
    // Stops within 1 / contentHeight of the target. The step is capped at the whole distance, so a
    // long frame can't overshoot.
    if (contentHeight > 0.0f && std::abs(target - position) > 1.0f / contentHeight)
        position += (target - position) * std::min(1.0f, SCROLL_EASING_RATE * dt);
    else
        m_positioning = false;
}

void UndoActionsStrip::ScrollToStart() {
    m_targetVerticalNormalizedPosition = 0.0f;
    m_positioning = true;
}

void UndoActionsStrip::KeepInView(engine::Vector2 contentPoint, float contentHeight, float screenToCanvas) {
    const float r = screenToCanvas;
    const float viewport = m_rect.m_viewportHeight * r;
    const float content = contentHeight * r;
    const float y0 = m_rect.m_screenY;
    const float position = m_rect.m_verticalNormalizedPosition;
    // The content's bottom on the screen: at position 0 it sits at the view's
    // bottom, at 1 its top sits at the view's top.
    const float scrollRange = content - viewport;
    // Content shorter than the view stays at the view's bottom whatever the position.
    const float contentBottom = y0 - viewport / 2.0f - position * std::max(scrollRange, 0.0f);
    const float l = contentBottom + contentPoint.y * r;

    const float top = y0 + viewport / 2.0f - SCROLL_MARGIN * r;
    const float bottom = y0 - viewport / 2.0f + SCROLL_MARGIN * r;
    float d = 0.0f;
    if (l > top)
        d = top;
    else if (l < bottom)
        d = bottom;
    else
        return;
    // All of it fits: nothing to scroll.
    if (scrollRange <= 0.0f)
        return;
    // With content 1200, view 600, scale 1, centre 0 and position 0, a point at 720 lies at 420 on
    // the screen; the upper limit is 182, so the target is 238 / 600, about 0.4.
    m_targetVerticalNormalizedPosition = std::clamp(position + (l - d) / scrollRange, 0.0f, 1.0f);
    m_positioning = true;
}

}  // namespace sw
