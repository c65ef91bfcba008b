/*
 * Splits tagged text into plain text and coloured byte ranges, and wraps text so that the parser
 * gives it back literally. ParseRichText makes one pass with a stack of open colours, and its
 * spans count bytes of the plain output, not of the input. EscapeRichText depends on how the
 * parser reads noparse blocks, so the two must change together.
 */
#include "platform/ui/rich_text.h"

#include <cstdint>

namespace sw::ui {

namespace {

constexpr std::string_view NOPARSE = "<noparse>";
constexpr std::string_view END_NOPARSE = "</noparse>";
constexpr std::string_view COLOR = "<color=";
constexpr std::string_view END_COLOR = "</color>";

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
bool ParseHexColor(std::string_view s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        return false;
    // With six digits the loop fills three channels and alpha stays 1: "#ff8000" gives 1, 128/255,
    // 0 and 1.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        // The length check leaves an even number of digits after the '#', so s[i + 1] is in range.
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool StartsWith(std::string_view s, std::size_t at, std::string_view prefix) {
    // Near the end of the text substr returns a shorter piece, which compares unequal. It throws
    // when `at` is past the end, so callers keep it within the text.
    return s.substr(at, prefix.size()) == prefix;
}

}  // namespace

Color RichText::ColorAt(std::uint32_t byte, Color base) const {
    Color c = base;
    // Spans are recorded innermost last when they end; the latest-begun
    // span covering the byte is the innermost.
    std::uint32_t bestBegin = 0;
    bool found = false;
    for (const Span& s : spans)
        if (byte >= s.begin && byte < s.end && (!found || s.begin >= bestBegin)) {
            c = s.color;
            // Fading the base fades tagged text with it: a tag's alpha of 0.5 over a base of 0.5
            // gives 0.25.
            c.a *= base.a;
            bestBegin = s.begin;
            found = true;
        }
    return c;
}

RichText ParseRichText(std::string_view text) {
    RichText out;
    out.plain.reserve(text.size());
    struct Open {
        std::uint32_t begin;
        Color color;
    };
    std::vector<Open> open;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            out.plain += text[i++];
            continue;
        }
        // The block is copied in one step, so colour tags inside it are not looked at. Without an
        // end tag the rest of the text is literal.
        if (StartsWith(text, i, NOPARSE)) {
            const std::size_t from = i + NOPARSE.size();
            const std::size_t end = text.find(END_NOPARSE, from);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end;
            out.plain.append(text.substr(from, stop - from));
            i = end == std::string_view::npos ? text.size() : end + END_NOPARSE.size();
            continue;
        }
        // An end tag with no colour open fails this test and is shown as typed.
        if (StartsWith(text, i, END_COLOR) && !open.empty()) {
            out.spans.push_back(
                {open.back().begin, static_cast<std::uint32_t>(out.plain.size()), open.back().color});
            open.pop_back();
            i += END_COLOR.size();
            continue;
        }
        if (StartsWith(text, i, COLOR)) {
            const std::size_t close = text.find('>', i);
            Color color;
            // On a missing '>' or a bad colour, only the '<' is copied below and reading goes on
            // from the next character.
            if (close != std::string_view::npos &&
                ParseHexColor(text.substr(i + COLOR.size(), close - i - COLOR.size()), color)) {
                open.push_back({static_cast<std::uint32_t>(out.plain.size()), color});
                i = close + 1;
                continue;
            }
        }
        out.plain += text[i++];
    }
    // Tags left open run to the end.
    while (!open.empty()) {
        out.spans.push_back(
            {open.back().begin, static_cast<std::uint32_t>(out.plain.size()), open.back().color});
        open.pop_back();
    }
    return out;
}

std::string EscapeRichText(std::string_view text) {
    // Inside <noparse> only its own end tag means anything; one in the text
    // is closed, written as "</" (not a tag) and reopened.
    std::string out(NOPARSE);
    std::size_t i = 0;
    while (i < text.size()) {
        if (StartsWith(text, i, END_NOPARSE)) {
            // The first tag ends the block, the bare "</" is shown because it starts no known tag,
            // and the reopened block shows "noparse>" literally; together they read as the end tag
            // that was typed.
            out += "</noparse></<noparse>noparse>";
            i += END_NOPARSE.size();
        } else {
            out += text[i++];
        }
    }
    out += END_NOPARSE;
    return out;
}

}  // namespace sw::ui
