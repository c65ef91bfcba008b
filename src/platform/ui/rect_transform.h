#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/ui/rect.h"

namespace sw::ui {

class Canvas;

// Where an interface widget sits in its parent's rectangle. Each edge is
// placed on its own: the anchors are fractions of the parent's rectangle
// (equal anchors pin a point, different ones stretch), the size delta is
// added to the anchors' span, and the pivot is the point of the widget that
// sits at the anchored position. The anchored position is the object's local
// position (x, y), so that the engine's position tweens move widgets; its
// local scale scales the widget (and its children) about the pivot.
//
// The fields are plain: the canvas compares them with what it laid out last
// and redoes only what changed.
class RectTransform : public engine::ComponentT<RectTransform> {
public:
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 sizeDelta{100.0f};
    // A stable name for tests and scripts ("Screen/Name"); the widgets that
    // take input carry theirs on their selectable.
    std::string id;

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    // Shorthands of the usual placements.
    // Pinned to one point of the parent (anchor = pivot = point), at an offset, of a size.
    void Pin(Vector2 point, Vector2 offset, Vector2 size);
    // Filling the parent's rectangle between the anchors, inset by the margins
    // (left, bottom) and (right, top).
    void Stretch(Vector2 anchorMinimum = {0, 0}, Vector2 anchorMaximum = {1, 1}, Vector2 insetMin = {0, 0},
                 Vector2 insetMax = {0, 0});

    // The last layout's results: the rectangle in the widget's own
    // coordinates (canvas units before any scale of its own or of its
    // ancestors), the map from them to screen pixels, and the rectangle on
    // the screen in pixels.
    const Rect& LocalRect() const { return m_rect; }
    const Affine2& ToScreen() const { return m_toScreen; }
    Rect ScreenRect() const { return m_toScreen.Apply(m_rect); }
    bool ContainsScreenPoint(Vector2 p) const { return ScreenRect().Contains(p); }

    // The rectangle this widget gets inside a parent rectangle.
    Rect RectIn(const Rect& parent) const;

private:
    friend class Canvas;

    struct Inputs {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, position, scale;
        Rect parentRect;
        Affine2 parentToScreen;
        bool operator==(const Inputs&) const = default;
    };

    Rect m_rect;
    Affine2 m_toScreen;
    Inputs m_laidOut{};
    bool m_hasLayout = false;
};

}  // namespace sw::ui
