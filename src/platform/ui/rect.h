#pragma once

#include <algorithm>

#include "platform/engine/math.h"

namespace sw::ui {

using engine::Color;
using engine::Vector2;

// An axis-aligned rectangle, y up (the screen's origin is its bottom-left
// corner, as for the pointer and the cameras).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so that two rectangles that touch never both hold a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Rect Intersect(const Rect& o) const {
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::min(XMax(), o.XMax()), y1 = std::min(YMax(), o.YMax());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

// A scale then a translation: how a widget's own coordinates map to the
// screen. Interface widgets are never rotated, so this is all it takes.
struct Affine2 {
    Vector2 scale{1.0f};
    Vector2 offset{0.0f};

    Vector2 Apply(Vector2 p) const { return p * scale + offset; }
    Vector2 Inverse(Vector2 p) const {
        return {scale.x != 0 ? (p.x - offset.x) / scale.x : 0.0f,
                scale.y != 0 ? (p.y - offset.y) / scale.y : 0.0f};
    }
    Rect Apply(const Rect& r) const {
        const Vector2 a = Apply(r.Min()), b = Apply(r.Max());
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    // this after inner.
    Affine2 Then(const Affine2& inner) const { return {scale * inner.scale, offset + scale * inner.offset}; }
    friend bool operator==(const Affine2& a, const Affine2& b) {
        return a.scale == b.scale && a.offset == b.offset;
    }
};

}  // namespace sw::ui
