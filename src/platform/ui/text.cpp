/*
 * Turns a string into glyph quads in three steps. Shaping depends on the string, font family and
 * tag setting; layout adds the box, canvas scale, font size, wrapping and horizontal alignment;
 * Populate then makes quads from the result. Setters only drop the flags of the steps they affect,
 * so the old glyphs and lines stay a matching pair until EnsureLaidOut replaces them. Whatever
 * drops the shaping flag must drop the lines flag too, because EnsureLaidOut returns early on the
 * latter without looking at the former.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_atlas.h"

namespace sw::ui {

void Text::SetText(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    m_shapedValid = false;
    m_linesValid = false;
    SetVerticesDirty();
}

std::string Text::ShownText() const {
    return m_rich ? ParseRichText(m_text).plain : m_text;
}

void Text::SetFontSize(float size) {
    if (size == m_fontSize)
        return;
    // Shaped glyphs are measured in em, so a new size needs new lines but no new shaping.
    m_fontSize = size;
    m_linesValid = false;
    SetVerticesDirty();
}

void Text::SetAutoSize(bool autoSize, float minimum, float maximum) {
    m_autoSize = autoSize;
    // Swapped bounds are put in order: (72, 18) is stored as 18 to 72.
    m_minSize = std::max(1.0f, std::min(minimum, maximum));
    m_maxSize = std::max(minimum, maximum);
    m_linesValid = false;
    SetVerticesDirty();
}

void Text::SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
    m_horizontal = horizontal;
    m_vertical = vertical;
    // LayoutLines bakes the horizontal alignment into each glyph's x, so the lines have to be made
    // again; the vertical one is applied in Populate.
    m_linesValid = false;
    SetVerticesDirty();
}

void Text::SetWrap(bool wrap) {
    m_wrap = wrap;
    m_linesValid = false;
    SetVerticesDirty();
}

void Text::SetRichText(bool rich) {
    if (rich == m_rich)
        return;
    m_rich = rich;
    m_shapedValid = false;
    m_linesValid = false;
    SetVerticesDirty();
}

void Text::SetFamily(FontFamily family) {
    if (family == m_family)
        return;
    m_family = family;
    m_shapedValid = false;
    m_linesValid = false;
    SetVerticesDirty();
}

void Text::EnsureShaped() {
    if (m_shapedValid)
        return;
    m_shaped = ShapeText(m_text, m_family, m_rich);
    m_shapedValid = true;
    ++m_shapeCount;
}

Vector2 Text::PreferredSize() const {
    // The lines are in raster pixels, and dividing by the scale they were laid out at gives canvas
    // units. That scale is 0 until the first layout, when the size comes out as zero.
    const float scale = m_linesScale > 0 ? m_linesScale : 1.0f;
    return {m_lines.width / scale, m_lines.height / scale};
}

bool Text::EnsureLaidOut(Vector2 size, float canvasScale) {
    if (m_linesValid && size == m_linesSize && canvasScale == m_linesScale)
        return false;
    EnsureShaped();
    const float boxWidth = std::max(0.0f, size.x * canvasScale),
                boxHeight = std::max(0.0f, size.y * canvasScale);
    const auto layout = [&](int px) {
        return LayoutLines(m_shaped, static_cast<float>(px), m_wrap, boxWidth, m_horizontal, boxWidth);
    };
    const auto fits = [&](const TextLines& l) {
        // Half a pixel of slack keeps float rounding from rejecting a text that just fits.
        return l.width <= boxWidth + 0.5f && l.height <= boxHeight + 0.5f;
    };
    if (m_autoSize) {
        // The largest whole pixel size that fits, by halving.
        int lo = std::max(1, static_cast<int>(std::lround(m_minSize * canvasScale)));
        int hi = std::max(lo, static_cast<int>(std::lround(m_maxSize * canvasScale)));
        TextLines best = layout(lo);
        int bestPx = lo;
        if (fits(best)) {
            while (lo < hi) {
                // Rounding up guarantees progress: with lo 18 and hi 19, mid is 19, while rounding
                // down would give 18 again and, if that fits, never end.
                const int mid = (lo + hi + 1) / 2;
                TextLines attempt = layout(mid);
                if (fits(attempt)) {
                    lo = mid;
                    best = std::move(attempt);
                    bestPx = mid;
                } else {
                    hi = mid - 1;
                }
            }
        }
        m_lines = std::move(best);
        m_pixelSize = bestPx;
    } else {
        m_pixelSize = std::max(1, static_cast<int>(std::lround(m_fontSize * canvasScale)));
        m_lines = layout(m_pixelSize);
    }
    // Back in canvas units, which may be a little off the requested size: 36 at a scale of 1.1 is
    // laid out at 40 pixels and shows as about 36.4.
    m_shownSize = static_cast<float>(m_pixelSize) / canvasScale;
    m_linesValid = true;
    m_linesSize = size;
    m_linesScale = canvasScale;
    ++m_layoutCount;
    return true;
}

void Text::LayoutFor(Vector2 size, float canvasScale) {
    EnsureLaidOut(size, canvasScale);
}

bool Text::Refresh(const Rect& rect, const Affine2& toScreen) {
    // The canvas's own scale is the text's raster scale; a widget's extra
    // scale (a pulse) stretches the quads rather than rasterising anew.
    const float canvasScale = CanvasScale();
    (void)toScreen;
    return EnsureLaidOut(rect.Size(), canvasScale);
}

void Text::Populate(const Rect& rect, const Affine2& toScreen, Color color, std::vector<UiQuad>& out) {
    FontLibrary& fonts = FontLibrary::Instance();
    UiAtlas& atlas = UiAtlas::Instance();
    const float cs = m_linesScale > 0 ? m_linesScale : 1.0f;
    // From raster pixels (y down from the box's top) to the widget's units.
    const float boxHeight = rect.height * cs;
    float top = 0;
    if (m_vertical == VerticalAlign::Middle)
        top = (boxHeight - m_lines.height) * 0.5f;
    else if (m_vertical == VerticalAlign::Bottom)
        top = boxHeight - m_lines.height;
    // A second pass rebuilds all the quads if the atlas was reset during the first; the limit of
    // two keeps a text that overfills the atlas from looping forever.
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.clear();
        const std::uint64_t generation = atlas.Generation();
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (const PlacedGlyph& placed : m_lines.glyphs) {
            const ShapedGlyph& g = m_shaped.glyphs[placed.index];
            if (g.glyph == 0)
                continue;
            const RasterGlyph& raster = fonts.Raster(g.face, g.glyph, m_pixelSize);
            if (!raster.region.Valid())
                continue;
            // Whole pixels at the canvas scale keep the glyphs crisp.
            const float px = std::round(placed.x) + static_cast<float>(raster.left);
            const float py = std::round(top + placed.baseline) - static_cast<float>(raster.top);
            // Flips y: raster rows count down from the box's top while the rectangle's y grows
            // upwards, so the quad's origin is the glyph's lower edge.
            const Rect local{
                rect.x + px / cs, rect.YMax() - (py + static_cast<float>(raster.region.height)) / cs,
                static_cast<float>(raster.region.width) / cs, static_cast<float>(raster.region.height) / cs};
            const Rect screen = toScreen.Apply(local);
            minX = std::min(minX, screen.x);
            minY = std::min(minY, screen.y);
            maxX = std::max(maxX, screen.XMax());
            maxY = std::max(maxY, screen.YMax());
            const AtlasRegion& r = raster.region;
            out.push_back(MakeQuad(r.page, screen, static_cast<float>(r.x), static_cast<float>(r.y),
                                   static_cast<float>(r.x + r.width), static_cast<float>(r.y + r.height),
                                   m_shaped.rich.ColorAt(g.cluster, color)));
        }
        // With no quads the starting values leave maxX below minX, which gives an empty rectangle.
        m_glyphBounds = maxX >= minX ? Rect{minX, minY, maxX - minX, maxY - minY} : Rect{};
        // The atlas emptied itself to make room: every region above may be stale.
        if (generation == atlas.Generation())
            break;
    }
}

}  // namespace sw::ui
