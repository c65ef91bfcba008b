#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/rect.h"

namespace sw::ui {

// A text with its colour tags taken out: the plain text and, for byte
// ranges of it, the colour the tags gave (innermost tag wins).
struct RichText {
    std::string plain;
    struct Span {
        std::uint32_t begin, end;
        Color color;
    };
    std::vector<Span> spans;

    // The colour of the plain text's byte, or `base` outside any tag.
    Color ColorAt(std::uint32_t byte, Color base) const;
};

// Reads "<color=#rrggbb>", "<color=#rrggbbaa>" and "</color>", and
// "<noparse>...</noparse>" (shown exactly as written). Anything else that
// looks like a tag, a malformed one included, is shown as typed.
RichText ParseRichText(std::string_view text);

// Player-provided text (a username, a puzzle title) made safe to put into a
// rich text: it shows exactly as typed and cannot change the colours around it.
std::string EscapeRichText(std::string_view text);

}  // namespace sw::ui
