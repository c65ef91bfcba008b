#include "themes/default_themes.h"

#include "puzzle/string_zipper.h"
#include "themes/theme_serializer.h"

namespace sw {

namespace {

// The defaults are complete themes: nothing needs filling in while they are
// read, so they decode without a fallback (which is the light theme itself).
std::shared_ptr<const Theme> Decode(const char* compact) {
    return ThemeSerializer::FromShortSerialization(StringZipper::UnzipString(compact), nullptr);
}

}  // namespace

std::shared_ptr<const Theme> DefaultThemes::Light() {
    static const std::shared_ptr<const Theme> theme = Decode(LIGHT_COMPACT);
    return theme;
}

std::shared_ptr<const Theme> DefaultThemes::Dark() {
    static const std::shared_ptr<const Theme> theme = Decode(DARK_COMPACT);
    return theme;
}

std::shared_ptr<Theme> DefaultThemes::FromOption(std::string_view lightDarkOrCompact) {
    if (lightDarkOrCompact == "light")
        return Light()->GetCopy();
    if (lightDarkOrCompact == "dark")
        return Dark()->GetCopy();
    return ThemeSerializer::DecodeZippedShortTheme(lightDarkOrCompact);
}

}  // namespace sw
