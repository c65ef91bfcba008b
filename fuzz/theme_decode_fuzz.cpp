// Feeds arbitrary bytes to the theme decoder two ways: as a compact string
// (Base64, length prefix, bzip2 all under attack) and as the JSON text itself
// (so the reader gets the bytes directly). Anything but a FormatError
// escaping, a crash, a decoded theme whose arrays are not at their
// well-formed lengths, or one whose short JSON does not read back to the
// same text is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "puzzle/format_error.h"
#include "puzzle/string_zipper.h"
#include "themes/theme_serializer.h"

namespace {

using sw::Theme;
using sw::ThemeSerializer;

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "theme_decode_fuzz: %s\n", what);
    std::abort();
}

void CheckDecoded(const Theme& theme) {
    if (theme.m_objectiveColors.size() != Theme::OBJECTIVE_COLOR_COUNT ||
        theme.m_teleporterColors.size() != Theme::TELEPORTER_COLOR_COUNT)
        Finding("arrays not at their well-formed lengths");
    // Every lookup by enumeration value stays inside the arrays.
    for (int i = 0; i <= 4; ++i) (void)theme.GetObjectiveColor(static_cast<sw::ObjectiveType>(i));
    for (int i = 0; i <= 2; ++i) (void)theme.GetTeleporterColor(static_cast<sw::TeleporterType>(i));
    const std::string json = ThemeSerializer::GetShortSerialization(theme);
    const auto again = ThemeSerializer::FromShortSerialization(json);
    if (ThemeSerializer::GetShortSerialization(*again) != json)
        Finding("short JSON is not stable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        CheckDecoded(*ThemeSerializer::DecodeZippedShortTheme(bytes));
    } catch (const sw::FormatError&) {
    }
    try {
        CheckDecoded(*ThemeSerializer::FromShortSerialization(bytes));
    } catch (const sw::FormatError&) {
    }
    return 0;
}
