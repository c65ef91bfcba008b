/*
 * Converts between UTF-8 bytes and code points and finds code point boundaries for byte offsets.
 * Sequence validates one sequence, and DecodeUtf8 calls it repeatedly to cover the text. The
 * boundary and counting functions decode the whole text from the start, so their cost grows with
 * its length and they agree with the decoder on invalid bytes.
 */
#include "platform/ui/utf8.h"

namespace sw::ui {

namespace {

// The length of the valid sequence at i, and its value; 0 when invalid.
int Sequence(std::string_view s, std::size_t i, char32_t& value) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        value = b0;
        return 1;
    }
    int length = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        value = b0 & 0x1F;
        // The smallest value that needs this length; anything lower is an overlong form, such as
        // C0 80 for 0.
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        value = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        value = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + static_cast<std::size_t>(length) > s.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Six bits per continuation byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

std::vector<CodePoint> DecodeUtf8(std::string_view text) {
    std::vector<CodePoint> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t value = 0;
        const int length = Sequence(text, i, value);
        if (length == 0) {
            out.push_back({U'\uFFFD', static_cast<std::uint32_t>(i)});
            // Moving a single byte lets decoding resume at the next valid lead byte; a text ending
            // in E2 82 gives two U+FFFD.
            ++i;
        } else {
            out.push_back({value, static_cast<std::uint32_t>(i)});
            i += static_cast<std::size_t>(length);
        }
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t v) {
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        v = U'\uFFFD';
    if (v < 0x80) {
        out += static_cast<char>(v);
    } else if (v < 0x800) {
        out += static_cast<char>(0xC0 | (v >> 6));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        out += static_cast<char>(0xE0 | (v >> 12));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (v >> 18));
        out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
}

std::size_t PreviousBoundary(std::string_view text, std::size_t byte) {
    if (byte > text.size())
        byte = text.size();
    std::size_t start = 0;
    for (const CodePoint& c : DecodeUtf8(text)) {
        // Stops at the first start not below the offset: in "aé" (starts 0 and 1, size 3), offset
        // 3 gives 1 and offset 1 gives 0.
        if (c.byte >= byte)
            break;
        start = c.byte;
    }
    return byte == 0 ? 0 : start;
}

std::size_t NextBoundary(std::string_view text, std::size_t byte) {
    // In "aé", offset 0 gives 1 and offset 1 gives 3, the text's size, as no later start exists.
    for (const CodePoint& c : DecodeUtf8(text))
        if (c.byte > byte)
            return c.byte;
    return text.size();
}

std::size_t CodePointCount(std::string_view text) {
    return DecodeUtf8(text).size();
}

}  // namespace sw::ui
