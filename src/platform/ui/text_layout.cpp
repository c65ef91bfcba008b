/*
 * Shapes a text once in em, then breaks it into lines at a given pixel size. ShapeText gets the
 * glyphs and marks for each where a line may or must break; LayoutLines reads these marks to split
 * the glyphs into ranges, then aligns each range and places its glyphs. The mark arrays must stay
 * as long as the glyph list, since one index serves them all.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/utf8.h"

namespace sw::ui {

namespace {

// Lines may break between two of these without a space (Japanese and Chinese).
bool IsCjk(char32_t c) {
    // Hangul syllables are outside these ranges, so they bring no break of their own.
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

// Characters that must not start a line (closing marks, small kana...).
bool NoLineStart(char32_t c) {
    static constexpr std::u32string_view NO_START =
        U"、。，．・：；？！ー」』）】〉》”’ゃゅょっャュョッぁぃぅぇぉァィゥェォ々,.!?:;)]}%";
    return NO_START.find(c) != std::u32string_view::npos;
}

}  // namespace

ShapedText ShapeText(std::string_view text, FontFamily family, bool richText) {
    ShapedText out;
    out.family = family;
    if (richText)
        out.rich = ParseRichText(text);
    else
        out.rich.plain = std::string(text);
    out.glyphs = FontLibrary::Instance().Shape(out.rich.plain, family);
    const std::vector<CodePoint> cps = DecodeUtf8(out.rich.plain);
    // Maps the byte where a character starts to its index, as clusters are byte offsets: in "aé b"
    // the space starts at byte 3 but is character 2.
    std::vector<std::uint32_t> indexOfByte(out.rich.plain.size() + 1, 0);
    for (std::size_t k = 0; k < cps.size(); ++k) indexOfByte[cps[k].byte] = static_cast<std::uint32_t>(k);
    // The character of a cluster and the one after it.
    const auto charAt = [&](std::uint32_t byte) -> std::pair<char32_t, char32_t> {
        if (byte >= out.rich.plain.size())
            return {0, 0};
        const std::size_t k = indexOfByte[byte];
        return {cps[k].value, k + 1 < cps.size() ? cps[k + 1].value : 0};
    };
    const std::size_t n = out.glyphs.size();
    out.breakAfter.assign(n, 0);
    out.newline.assign(n, 0);
    out.space.assign(n, 0);
    for (std::size_t g = 0; g < n; ++g) {
        const auto [c, next] = charAt(out.glyphs[g].cluster);
        out.newline[g] = c == '\n';
        out.space[g] = c == ' ' || c == 0x3000 || c == '\t';
        // Only the last glyph of a cluster can carry a break, so an allowed break does not fall
        // inside a character drawn with several glyphs. Between あ and い a line may break, between
        // あ and 。 it may not, since 。 must not start a line.
        const bool lastOfCluster = g + 1 >= n || out.glyphs[g + 1].cluster != out.glyphs[g].cluster;
        out.breakAfter[g] = lastOfCluster && (out.space[g] || c == '-' ||
                                              ((IsCjk(c) || IsCjk(next)) && next != 0 && !NoLineStart(next)));
        if (c == '\n') {
            out.glyphs[g].advance = 0;
            out.glyphs[g].glyph = 0;
        }
    }
    return out;
}

TextLines LayoutLines(const ShapedText& text, float px, bool wrap, float maxWidth, HorizontalAlign align,
                      float boxWidth) {
    TextLines lines;
    FontLibrary& fonts = FontLibrary::Instance();
    const float ascender = fonts.Ascender(text.family) * px;
    const float lineHeight = fonts.LineHeight(text.family) * px;
    const std::size_t n = text.glyphs.size();
    // Lines as glyph ranges [begin, end).
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t begin = 0;
    // Running once more at begin == n gives a text that ends in a newline its empty last line: "a"
    // and a newline make the ranges [0, 1) and [2, 2). An empty text makes one empty line.
    while (begin <= n) {
        float width = 0;
        std::size_t end = begin, lastBreak = SIZE_MAX;
        bool forced = false;
        while (end < n) {
            if (text.newline[end]) {
                forced = true;
                break;
            }
            const float advance = text.glyphs[end].advance * px;
            // With advances of 10 and a maxWidth of 35, "ab cd" overflows at c and goes back to
            // the break after the space. Spaces may overrun because they are not counted at a
            // line's end, and end > begin keeps at least one glyph on each wrapped line, so the
            // loop moves on.
            if (wrap && width + advance > maxWidth && end > begin && !text.space[end]) {
                if (lastBreak != SIZE_MAX)
                    end = lastBreak + 1;
                break;
            }
            width += advance;
            if (text.breakAfter[end])
                lastBreak = end;
            ++end;
        }
        ranges.emplace_back(begin, end);
        if (end >= n && !forced)
            break;
        begin = forced ? end + 1 : end;
        // Spaces where a line was wrapped are not carried to the next line.
        if (!forced)
            while (begin < n && text.space[begin]) ++begin;
        if (begin >= n && !forced)
            break;
    }
    lines.lineCount = static_cast<int>(ranges.size());
    float y = ascender;
    for (const auto& [b, e] : ranges) {
        float width = 0;
        for (std::size_t g = b; g < e; ++g) width += text.glyphs[g].advance * px;
        // Trailing spaces take no room.
        for (std::size_t g = e; g > b && text.space[g - 1]; --g) width -= text.glyphs[g - 1].advance * px;
        lines.width = std::max(lines.width, width);
        // A line wider than the box gets a negative x: it sticks out on both sides when centred,
        // on the left when right-aligned.
        float x = 0;
        if (align == HorizontalAlign::Center)
            x = (boxWidth - width) * 0.5f;
        else if (align == HorizontalAlign::Right)
            x = boxWidth - width;
        for (std::size_t g = b; g < e; ++g) {
            // Glyph offsets point up while y grows down, hence the minus.
            lines.glyphs.push_back({g, x + text.glyphs[g].xOffset * px, y - text.glyphs[g].yOffset * px});
            x += text.glyphs[g].advance * px;
        }
        y += lineHeight;
    }
    lines.height = lineHeight * static_cast<float>(ranges.size());
    return lines;
}

}  // namespace sw::ui
