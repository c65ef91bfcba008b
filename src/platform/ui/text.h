#pragma once

#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"

namespace sw::ui {

// A text in the interface font: UTF-8, colour tags (unless richText is off),
// wrapping at spaces and between Japanese characters, alignment in its
// rectangle, and optionally the largest size between a minimum and a
// maximum at which it fits. It is shaped again only when its string
// changes, laid out again only when its size or rectangle changes.
class Text : public UiComponentT<Text, Graphic> {
public:
    Text() { raycastTarget = false; }
    explicit Text(std::string text, float fontSize = 36) : Text() {
        m_text = std::move(text);
        m_fontSize = fontSize;
    }

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text);
    // The text as the player reads it: without its tags.
    std::string ShownText() const;

    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size);
    // Auto-size: the largest size in [minimum, maximum] at which the text
    // fits its rectangle (the minimum when none does).
    void SetAutoSize(bool autoSize, float minimum = 18, float maximum = 72);
    bool AutoSize() const { return m_autoSize; }
    void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical = VerticalAlign::Middle);
    void SetWrap(bool wrap);
    void SetRichText(bool rich);
    void SetFamily(FontFamily family);
    FontFamily Family() const { return m_family; }

    // The last layout's figures, in canvas units.
    float ShownFontSize() const { return m_shownSize; }
    Vector2 PreferredSize() const;
    int LineCount() const { return m_lines.lineCount; }
    // The screen rectangle covered by its glyphs, pixels (empty before layout).
    Rect GlyphBounds() const { return m_glyphBounds; }
    // Counters of the expensive steps, for tests and benchmarks.
    int ShapeCount() const { return m_shapeCount; }
    int LayoutCount() const { return m_layoutCount; }

    // Shapes and lays out now for a rectangle of canvas units, at a canvas
    // scale (tests and measuring without a canvas).
    void LayoutFor(Vector2 size, float canvasScale = 1.0f);

protected:
    void Populate(const Rect& rect, const Affine2& toScreen, Color color, std::vector<UiQuad>& out) override;
    bool Refresh(const Rect& rect, const Affine2& toScreen) override;

private:
    void EnsureShaped();
    bool EnsureLaidOut(Vector2 size, float canvasScale);

    std::string m_text;
    float m_fontSize = 36;
    bool m_autoSize = false;
    float m_minSize = 18, m_maxSize = 72;
    HorizontalAlign m_horizontal = HorizontalAlign::Center;
    VerticalAlign m_vertical = VerticalAlign::Middle;
    bool m_wrap = true;
    bool m_rich = true;
    FontFamily m_family = FontFamily::Sans;

    bool m_shapedValid = false;
    ShapedText m_shaped;
    // What the lines were laid out for.
    bool m_linesValid = false;
    Vector2 m_linesSize{-1.0f};
    float m_linesScale = 0;
    int m_pixelSize = 0;
    float m_shownSize = 0;
    TextLines m_lines;
    Rect m_glyphBounds;
    int m_shapeCount = 0, m_layoutCount = 0;
};

}  // namespace sw::ui
