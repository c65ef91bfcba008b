#pragma once

#include <memory>
#include <string_view>

#include "themes/theme.h"

namespace sw {

// The two built-in default themes. Their compact strings are authored in
// tools/themes/ (readable sources and the colour checks) and written both to
// assets/themes/ and into the program by tools/themes/build-themes, so a
// game without its asset folder still has its themes.
class DefaultThemes {
public:
    static const char* const LIGHT_COMPACT;
    static const char* const DARK_COMPACT;

    // Decoded once; shared and read-only (GetCopy before changing).
    static std::shared_ptr<const Theme> Light();
    static std::shared_ptr<const Theme> Dark();

    // "light", "dark" or a compact theme string, as the game's --theme option
    // takes it. Throws FormatError for a string that does not decode.
    static std::shared_ptr<Theme> FromOption(std::string_view lightDarkOrCompact);
};

}  // namespace sw
