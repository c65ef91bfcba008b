#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks), as used by
// the compact strings. The decoder is strict: any other character, misplaced
// or missing padding, a length that is not a multiple of 4, or non-zero bits
// left over in the last character are a FormatError. Every string the game
// ever wrote is canonical, so strictness only turns damage into an error.
std::string Base64Encode(const uint8_t* data, size_t size);

// Decodes into `out` (cleared first), so a caller can reuse its buffer.
void Base64Decode(std::string_view text, std::vector<uint8_t>& out);
std::vector<uint8_t> Base64Decode(std::string_view text);

}  // namespace sw
