/*
 * Decides when a widget's quads must be made again and keeps them between layouts. Rebuild stores
 * the canvas's inputs, lets the derived class refresh its content, then compares everything with
 * what the last quads were made for. On a difference it calls the derived Populate, which can
 * build its corners with MakeQuad. The setters only store values, so a new colour shows at the
 * next Rebuild.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_atlas.h"

namespace sw::ui {

std::uint8_t ToByte(float channel) {
    // Clamped before rounding, so 1.2 gives 255 instead of overflowing the byte; 0.5 gives 127.5,
    // rounded to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

UiQuad MakeQuad(int page, const Rect& s, float u0, float v0, float u1, float v1, Color c) {
    const std::uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a);
    UiQuad q;
    q.page = page;
    q.corners[0] = {s.x, s.y, u0, v1, r, g, b, a};
    q.corners[1] = {s.XMax(), s.y, u1, v1, r, g, b, a};
    q.corners[2] = {s.XMax(), s.YMax(), u1, v0, r, g, b, a};
    q.corners[3] = {s.x, s.YMax(), u0, v0, r, g, b, a};
    return q;
}

// Layout results are not copied: a copy starts with no canvas and no quads, and its built version
// 0 differs from content version 1, so its first Rebuild populates it.
Graphic::Graphic(const Graphic& other)
    : engine::Component(other),
      raycastTarget(other.raycastTarget),
      m_color(other.m_color),
      m_stateTint(other.m_stateTint) {}

void Graphic::SetColor(Color color) {
    m_color = color;
}

void Graphic::SetAlpha(float alpha) {
    m_color.a = alpha;
}

void Graphic::SetStateTint(Color tint) {
    m_stateTint = tint;
}

bool Graphic::IsDrawn() const {
    return m_canvas != nullptr && m_drawnStamp == m_canvas->LayoutStamp();
}

Color Graphic::EffectiveColor() const {
    Color c = m_color * m_stateTint;
    c.a *= m_groupAlpha;
    return c;
}

bool Graphic::Rebuild(const Rect& rect, const Affine2& toScreen, float groupAlpha, bool clipped,
                      const Rect& clip) {
    m_groupAlpha = groupAlpha;
    m_clipped = clipped;
    m_clip = clip;
    // Refresh goes first because it may change the content version or the atlas generation, both
    // read below.
    const bool refreshed = Refresh(rect, toScreen);
    const Color color = EffectiveColor();
    // Colours compare exactly here: any change must reach the screen.
    const bool sameColor = color.r == m_builtColor.r && color.g == m_builtColor.g &&
                           color.b == m_builtColor.b && color.a == m_builtColor.a;
    const std::uint64_t generation = UiAtlas::Instance().Generation();
    if (!refreshed && m_builtVersion == m_contentVersion && sameColor && rect == m_builtRect &&
        toScreen == m_builtToScreen && generation == m_builtAtlasGeneration)
        return false;
    m_builtVersion = m_contentVersion;
    m_builtRect = rect;
    m_builtToScreen = toScreen;
    m_builtColor = color;
    m_quads.clear();
    Populate(rect, toScreen, color, m_quads);
    // Taken after: making the quads may itself have emptied the atlas.
    m_builtAtlasGeneration = UiAtlas::Instance().Generation();
    return true;
}

}  // namespace sw::ui
