/*
 * Turns anchors, pivot, size delta and the object's local position into a rectangle inside a
 * parent's. Pin and Stretch write those inputs; RectIn reads them and stores nothing.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/transform.h"

namespace sw::ui {

Vector2 RectTransform::AnchoredPosition() const {
    const engine::Vector3 p = GetTransform().LocalPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    engine::Transform& t = GetTransform();
    // The object's z is not part of the layout, so it is written back unchanged.
    t.SetLocalPosition({position.x, position.y, t.LocalPosition().z});
}

void RectTransform::Pin(Vector2 point, Vector2 offset, Vector2 size) {
    anchorMin = anchorMax = pivot = point;
    sizeDelta = size;
    SetAnchoredPosition(offset);
}

void RectTransform::Stretch(Vector2 anchorMinimum, Vector2 anchorMaximum, Vector2 insetMin,
                            Vector2 insetMax) {
    anchorMin = anchorMinimum;
    anchorMax = anchorMaximum;
    pivot = {0.5f, 0.5f};
    // RectIn adds this to the anchors' span, hence the minus: insets 10 and 30 in a span of 200
    // leave 160, and the offset of -10 puts the left edge at 10.
    sizeDelta = -(insetMin + insetMax);
    SetAnchoredPosition((insetMin - insetMax) * 0.5f);
}

Rect RectTransform::RectIn(const Rect& parent) const {
    const Vector2 lo = parent.Min() + anchorMin * parent.Size();
    const Vector2 hi = parent.Min() + anchorMax * parent.Size();
    const Vector2 size = (hi - lo) + sizeDelta;
    const Vector2 pivotPoint = lo + (hi - lo) * pivot + AnchoredPosition();
    const Vector2 min = pivotPoint - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

}  // namespace sw::ui
