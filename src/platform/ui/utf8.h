#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sw::ui {

// One code point of a UTF-8 text and the byte where it starts.
struct CodePoint {
    char32_t value;
    std::uint32_t byte;
};

// Decodes UTF-8; a byte that does not start a valid sequence (overlong forms,
// surrogates and values past U+10FFFF included) reads as U+FFFD, one per byte,
// so that any string can be shown and nothing is skipped silently.
std::vector<CodePoint> DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t value);
// The byte offset of the code point boundary at or before `byte`.
std::size_t PreviousBoundary(std::string_view text, std::size_t byte);
// The byte offset just after the code point that starts at or covers `byte`.
std::size_t NextBoundary(std::string_view text, std::size_t byte);
// Code points in the text.
std::size_t CodePointCount(std::string_view text);

}  // namespace sw::ui
