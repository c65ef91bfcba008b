#pragma once

#include <string>
#include <string_view>

namespace sw {

// Compact strings carry UTF-8 text and other copies of the game read them as
// such, replacing ill-formed bytes with U+FFFD. Doing the same on both sides
// keeps every text we write and every text we hand on well-formed.
bool IsValidUtf8(std::string_view bytes);

// Each maximal ill-formed subsequence becomes one U+FFFD (the Unicode
// recommended practice). Returns the input unchanged when it is well-formed.
std::string ToValidUtf8(std::string_view bytes);

}  // namespace sw
