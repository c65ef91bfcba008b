#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "themes/theme.h"

namespace sw {

// Theme <-> short JSON <-> compact theme string.
//
// The short JSON is fixed to the byte, because every other copy of the game
// reads and writes the same strings through the cloud: one object, no
// whitespace, the keys in the order below, colours as six upper-case hex
// digits RRGGBB (no "#", no alpha), an unused element slot as "".
//
//   t a c o b bk s si l bt bb e ap   the thirteen plain colours
//   bl co cv cr                      element sets {n,t,w,y,m,r,c,g,b,bk}
//   ob                               objective colours, None first
//   obb p sw tb                      element sets
//   tc                               teleporter colours [{c,k,s}]
//   ti th m ps pl                    element sets
//   ft f1 f2                         fireworks
class ThemeSerializer {
public:
    // A theme's JSON text is a couple of kilobytes; anything far beyond is
    // not a theme, and reading it whole would only cost memory.
    static constexpr std::size_t MAX_THEME_TEXT_BYTES = 64 * 1024;

    // The JSON text (not yet zipped: StringZipper::ZipString does that).
    static std::string GetShortSerialization(const Theme& theme);

    // Decodes a compact theme string. Every decoded theme is kept for the whole
    // run under guid + string and the same object is handed to every caller,
    // who treats it as read-only (Theme::GetCopy before changing it). Throws
    // FormatError for bad Base64 or bzip2, a text that is not a JSON object or
    // is longer than MAX_THEME_TEXT_BYTES; nothing is kept then. Main thread only.
    static std::shared_ptr<Theme> FromZippedShortTheme(std::string_view guid,
                                                       std::string_view zippedShortTheme);

    // Decodes without the memo table: a fresh theme every time.
    static std::shared_ptr<Theme> DecodeZippedShortTheme(std::string_view zippedShortTheme);

    // JSON text -> theme. A colour that does not parse becomes (0, 0, 0, 0); a
    // missing colour too, a missing "n" false, a missing slot unused. The
    // arrays always come out at their well-formed lengths (5 objective colours,
    // 3 teleporter records) whatever the text holds: entries it lacks are
    // taken from the fallback theme, entries beyond are ignored, so no lookup
    // by an enumeration value can read outside them.
    static std::shared_ptr<Theme> FromShortSerialization(std::string_view shortJson);
    // The same with the theme that fills short arrays given (null: missing
    // entries are (0, 0, 0, 0)).
    static std::shared_ptr<Theme> FromShortSerialization(std::string_view shortJson, const Theme* fallback);

    // The theme whose objective and teleporter colours fill short arrays: the
    // built-in light theme unless another is set (null goes back to it).
    static void SetFallbackTheme(std::shared_ptr<const Theme> theme);

    // Colour text of one colour: each channel x 255 in single precision,
    // rounded to the nearest integer (ties to even), clamped to 0..255.
    static std::string ColorText(engine::Color color);
    // "#" + text parsed as an HTML colour: six hex digits (either case) give
    // the channels / 255 with alpha 1; false for anything else.
    static bool TryParseColorText(std::string_view text, engine::Color& color);

    // Number of themes in the memo table.
    static std::size_t MemoSize();
};

}  // namespace sw
