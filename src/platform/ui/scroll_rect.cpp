#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace sw::ui {

namespace {

// How far [lo, hi] (the content) must move to cover [viewLo, viewHi], or to
// sit at its top/left end when it is the smaller.
float Correction(float lo, float hi, float viewLo, float viewHi, bool alignHigh) {
    if (hi - lo <= viewHi - viewLo)
        return alignHigh ? viewHi - hi : viewLo - lo;
    if (lo > viewLo)
        return viewLo - lo;
    if (hi < viewHi)
        return viewHi - hi;
    return 0;
}

}  // namespace

Rect ScrollRect::ViewRect() const {
    const RectTransform* v = viewport != nullptr ? viewport : GetGameObject().GetComponent<RectTransform>();
    return v != nullptr ? v->LocalRect() : Rect{};
}

Vector2 ScrollRect::ContentPosition() const {
    return content != nullptr ? content->AnchoredPosition() : Vector2(0.0f);
}

void ScrollRect::SetContentPosition(Vector2 p) {
    if (content == nullptr)
        return;
    const Vector2 now = content->AnchoredPosition();
    content->SetAnchoredPosition({horizontal ? p.x : now.x, vertical ? p.y : now.y});
}

float ScrollRect::UnitsPerPixel() const {
    const RectTransform* rt = content != nullptr ? content : GetGameObject().GetComponent<RectTransform>();
    const float s = rt != nullptr ? rt->ToScreen().scale.y : 1.0f;
    return s > 0 ? 1.0f / s : 1.0f;
}

Vector2 ScrollRect::Overshoot() const {
    if (content == nullptr)
        return Vector2(0.0f);
    // The content's rectangle where the current position puts it (the last
    // layout may not have seen the newest position yet).
    const Rect parent = ViewRect();
    Rect c = content->RectIn(viewport != nullptr ? viewport->LocalRect() : parent);
    const Rect v = ViewRect();
    return {horizontal ? -Correction(c.x, c.XMax(), v.x, v.XMax(), false) : 0.0f,
            vertical ? -Correction(c.y, c.YMax(), v.y, v.YMax(), true) : 0.0f};
}

Vector2 ScrollRect::NormalizedPosition() const {
    if (content == nullptr)
        return {0, 1};
    const Rect v = ViewRect();
    const Rect c = content->RectIn(v);
    const float spareX = c.width - v.width, spareY = c.height - v.height;
    const float nx = spareX > 0 ? (v.x - c.x) / spareX : 0.0f;
    const float ny = spareY > 0 ? 1.0f - (c.YMax() - v.YMax()) / spareY : 1.0f;
    return {nx, ny};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    if (content == nullptr)
        return;
    const Rect v = ViewRect();
    const Rect c = content->RectIn(v);
    const float spareX = std::max(0.0f, c.width - v.width), spareY = std::max(0.0f, c.height - v.height);
    const Vector2 p = ContentPosition();
    const float dx = (v.x - std::clamp(n.x, 0.0f, 1.0f) * spareX) - c.x;
    const float dy = (v.YMax() + (1.0f - std::clamp(n.y, 0.0f, 1.0f)) * spareY) - c.YMax();
    SetContentPosition(p + Vector2(dx, dy));
    m_velocity = Vector2(0.0f);
}

bool ScrollRect::TakesDrag(Vector2 d) const {
    // Mostly along an axis it does not scroll: the drag is for someone else.
    if (!horizontal && std::abs(d.x) > std::abs(d.y))
        return false;
    if (!vertical && std::abs(d.y) > std::abs(d.x))
        return false;
    return horizontal || vertical;
}

void ScrollRect::OnBeginDrag(const PointerEvent&) {
    m_dragging = true;
    m_velocity = Vector2(0.0f);
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    Vector2 delta = e.delta * UnitsPerPixel();
    // Past an end, the content follows the finger less and less.
    const Vector2 over = Overshoot();
    const Rect v = ViewRect();
    if (over.x != 0 && v.width > 0)
        delta.x *= 1.0f / (1.0f + std::abs(over.x) / v.width * 3.0f);
    if (over.y != 0 && v.height > 0)
        delta.y *= 1.0f / (1.0f + std::abs(over.y) / v.height * 3.0f);
    SetContentPosition(ContentPosition() + delta);
    if (e.deltaTime > 0) {
        const Vector2 speed = delta / e.deltaTime;
        m_velocity = m_velocity * 0.5f + speed * 0.5f;  // smoothed over the last frames
    }
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    m_dragging = false;
    if (!inertia)
        m_velocity = Vector2(0.0f);
}

void ScrollRect::OnScroll(Vector2 wheel) {
    Vector2 step = wheel * scrollSensitivity;
    if (!vertical && horizontal)
        step = {step.y != 0 ? -step.y : step.x, 0};
    // Turning the wheel away from the player shows what is above.
    SetContentPosition(ContentPosition() + Vector2(-step.x, -step.y));
    // A wheel never pushes past the ends.
    SetContentPosition(ContentPosition() - Overshoot());
    m_velocity = Vector2(0.0f);
}

void ScrollRect::LateUpdate(float dt) {
    if (content == nullptr || m_dragging || dt <= 0)
        return;
    const Vector2 over = Overshoot();
    Vector2 p = ContentPosition();
    for (int axis = 0; axis < 2; ++axis) {
        if (over[axis] != 0) {
            // Springs back: most of the way within `elasticity` seconds.
            const float k = 1.0f - std::exp(-dt / std::max(elasticity, 0.01f) * 3.0f);
            float back = over[axis] * k;
            if (std::abs(over[axis] - back) < 0.5f)
                back = over[axis];
            p[axis] -= back;
            m_velocity[axis] = 0;
        } else if (inertia && m_velocity[axis] != 0) {
            m_velocity[axis] *= std::pow(decelerationRate, dt);
            if (std::abs(m_velocity[axis]) < 1.0f)
                m_velocity[axis] = 0;
            p[axis] += m_velocity[axis] * dt;
        }
    }
    SetContentPosition(p);
}

void ScrollRect::OnDisable() {
    EventSystem::Forget(this);
    m_dragging = false;
}

}  // namespace sw::ui
