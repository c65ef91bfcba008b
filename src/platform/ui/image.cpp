/*
 * Turns a named atlas sprite into quads for one rectangle. The setters return early when nothing
 * changes and otherwise mark the content dirty, so that the next layout calls Populate. Populate
 * looks the sprite up by name, then emits at most one quad for a filled or plain image and up to
 * nine for a sliced one.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/ui/ui_atlas.h"

namespace sw::ui {

void Image::SetSprite(std::string spriteName) {
    if (spriteName == m_sprite)
        return;
    m_sprite = std::move(spriteName);
    SetVerticesDirty();
}

void Image::SetType(Type type) {
    if (type == m_type)
        return;
    m_type = type;
    SetVerticesDirty();
}

void Image::SetFillAmount(float fraction) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction == m_fill)
        return;
    m_fill = fraction;
    SetVerticesDirty();
}

void Image::SetBorderScale(float scale) {
    if (scale == m_borderScale)
        return;
    m_borderScale = scale;
    SetVerticesDirty();
}

void Image::Populate(const Rect& rect, const Affine2& toScreen, Color color, std::vector<UiQuad>& out) {
    const UiAtlas& atlas = UiAtlas::Instance();
    const Sprite* sprite = atlas.FindSprite(m_sprite);
    if (sprite == nullptr) {
        engine::LogWarning("No interface sprite named \"" + m_sprite + "\"");
        sprite = &atlas.White();
    }
    const AtlasRegion& r = sprite->region;
    // Half a texel in, so that bilinear filtering never reads the neighbours.
    const float u0 = r.x + 0.5f, v0 = r.y + 0.5f, u1 = r.x + r.width - 0.5f, v1 = r.y + r.height - 0.5f;
    if (m_type == Type::Filled) {
        Rect part = rect;
        // The same fraction cuts the width and the u range, so the sprite is cropped, not
        // squeezed: at 0.25, a 200-wide bar draws 50 units showing the sprite's left quarter.
        part.width *= m_fill;
        if (part.width > 0)
            out.push_back(MakeQuad(r.page, toScreen.Apply(part), u0, v0, u0 + (u1 - u0) * m_fill, v1, color));
        return;
    }
    const bool sliced = m_type == Type::Sliced && (sprite->borderLeft > 0 || sprite->borderRight > 0 ||
                                                   sprite->borderTop > 0 || sprite->borderBottom > 0);
    if (!sliced) {
        out.push_back(MakeQuad(r.page, toScreen.Apply(rect), u0, v0, u1, v1, color));
        return;
    }
    // Borders in canvas units, shrunk together when the rectangle is smaller than both.
    float left = sprite->borderLeft * m_borderScale, right = sprite->borderRight * m_borderScale;
    float bottom = sprite->borderBottom * m_borderScale, top = sprite->borderTop * m_borderScale;
    const float fitX = left + right > rect.width && left + right > 0 ? rect.width / (left + right) : 1.0f;
    const float fitY = bottom + top > rect.height && bottom + top > 0 ? rect.height / (bottom + top) : 1.0f;
    // One factor for all four sides keeps the corners' proportions. With left and right 12 in a
    // width of 18, fitX is 0.75; if the height fits, every border is multiplied by 0.75, and left
    // and right become 9, leaving the middle column empty.
    const float fit = std::min(fitX, fitY);
    left *= fit;
    right *= fit;
    bottom *= fit;
    top *= fit;
    const float xs[4] = {rect.x, rect.x + left, rect.XMax() - right, rect.XMax()};
    const float ys[4] = {rect.y, rect.y + bottom, rect.YMax() - top, rect.YMax()};
    // The inner cuts use the sprite's own border texels, without the scale or the fit, so those
    // two change only the drawn size.
    const float us[4] = {u0, r.x + sprite->borderLeft, r.x + r.width - sprite->borderRight, u1};
    // Texel rows grow downwards: the sprite's bottom is its last row.
    const float vs[4] = {v1, r.y + r.height - sprite->borderBottom, r.y + sprite->borderTop, v0};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Columns or rows without size, such as a zero border, make no quad.
            if (cell.width <= 0 || cell.height <= 0)
                continue;
            out.push_back(MakeQuad(r.page, toScreen.Apply(cell), us[i], vs[j + 1], us[i + 1], vs[j], color));
        }
}

}  // namespace sw::ui
