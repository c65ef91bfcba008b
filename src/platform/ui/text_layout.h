#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font_library.h"
#include "platform/ui/rich_text.h"

namespace sw::ui {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// A text shaped once (plain text, colours, glyphs in em), ready to be laid
// out at any size and width.
struct ShapedText {
    RichText rich;
    FontFamily family = FontFamily::Sans;
    std::vector<ShapedGlyph> glyphs;
    // Per glyph: a line may break after it (a space, between Japanese
    // characters), it is a forced break (a newline), it is a space (no width
    // at the end of a line).
    std::vector<std::uint8_t> breakAfter, newline, space;
};

ShapedText ShapeText(std::string_view text, FontFamily family, bool richText);

// One glyph placed in pixels from the top-left of the text's box (y down).
struct PlacedGlyph {
    std::size_t index;  // into ShapedText::glyphs
    float x, baseline;
};

struct TextLines {
    std::vector<PlacedGlyph> glyphs;
    int lineCount = 0;
    float width = 0;   // of the widest line, pixels
    float height = 0;  // of all lines
};

// Lines at a pixel size; breaks at the allowed places to keep within
// maxWidth when wrapping (a word longer than a line is cut where it must be).
TextLines LayoutLines(const ShapedText& text, float pixelSize, bool wrap, float maxWidth,
                      HorizontalAlign align, float boxWidth);

}  // namespace sw::ui
