#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/rect.h"

namespace sw::ui {

class Canvas;

// A widget that draws: an Image, a Text. Its colour is its own (themes set
// it); the state tint is its selectable's (normal, pressed...), and the
// canvas groups above it scale its alpha. Quads are made again only when the
// rectangle, the colour or the content changed.
class Graphic : public engine::Component {
public:
    Color GetColor() const { return m_color; }
    void SetColor(Color color);
    // Alpha alone, for fades; the colour's other channels stay.
    void SetAlpha(float alpha);
    Color GetStateTint() const { return m_stateTint; }
    void SetStateTint(Color tint);

    // Whether it takes the pointer (and so hides what lies under it from it).
    bool raycastTarget = true;

    // Its colour with the tint and the groups' alpha, as last laid out.
    Color EffectiveColor() const;
    float GroupAlpha() const { return m_groupAlpha; }
    // Whether it was drawn in the last layout (active, inside a canvas, not
    // fully transparent through its groups).
    bool IsDrawn() const;
    // The last layout's clip rectangle (a mask above it), screen pixels.
    bool IsClipped() const { return m_clipped; }
    const Rect& ClipRect() const { return m_clip; }

    // Content changed (a text, a sprite): quads are made again next layout.
    void SetVerticesDirty() { ++m_contentVersion; }

    const std::vector<UiQuad>& Quads() const { return m_quads; }
    // Pixels per canvas unit of the canvas it was last laid out in.
    float CanvasScale() const { return m_canvasScale; }

protected:
    Graphic() = default;
    Graphic(const Graphic& other);

    // Makes the quads for the rectangle (own coordinates), mapped to the screen.
    virtual void Populate(const Rect& rect, const Affine2& toScreen, Color color,
                          std::vector<UiQuad>& out) = 0;
    // Gives the widget the chance to redo content that depends on its
    // rectangle (wrapping) or on the atlas (glyphs dropped); true when it changed.
    virtual bool Refresh(const Rect& /*rect*/, const Affine2& /*toScreen*/) { return false; }

private:
    friend class Canvas;

    // Called by the canvas during layout; true when its quads changed.
    bool Rebuild(const Rect& rect, const Affine2& toScreen, float groupAlpha, bool clipped, const Rect& clip);

    Color m_color{1, 1, 1, 1};
    Color m_stateTint{1, 1, 1, 1};
    float m_groupAlpha = 1.0f;
    const Canvas* m_canvas = nullptr;
    std::uint64_t m_drawnStamp = 0;
    bool m_clipped = false;
    Rect m_clip;
    std::uint64_t m_contentVersion = 1;
    float m_canvasScale = 1.0f;
    std::uint64_t m_builtAtlasGeneration = 0;

    // What the quads were made for.
    std::uint64_t m_builtVersion = 0;
    Rect m_builtRect;
    Affine2 m_builtToScreen;
    Color m_builtColor{0, 0, 0, 0};
    std::vector<UiQuad> m_quads;
};

// Base of concrete graphics and other interface components: Clone copies Derived.
template <class Derived, class Base>
class UiComponentT : public Base {
public:
    std::unique_ptr<engine::Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace sw::ui
