#pragma once

#include <string>

namespace sw {

// A new random (version 4) GUID in its usual 36-character lower-case form,
// 8-4-4-4-12 hexadecimal digits. Puzzle and theme identities come from here,
// and they must not collide across players, so the bits come from the
// operating system's random source rather than a seeded generator.
std::string NewGuidString();

// True for the 36-character lower-case hyphenated form.
bool IsGuidString(const std::string& text);

}  // namespace sw
