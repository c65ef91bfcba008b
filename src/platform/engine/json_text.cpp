/*
 * Scans a JSON text once, byte by byte, tracking only strings and nesting depth, and gives the
 * reason for a refusal with its byte offset.
 */
#include "platform/engine/json_text.h"

namespace sw::engine {

std::optional<std::string> CheckJsonText(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0')
            return "a NUL byte at byte " + std::to_string(i);
        // Brackets inside strings are text and don't count towards the depth.
        if (inString) {
            // The byte after a backslash is skipped, so an escaped quote doesn't end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 32, the 32nd open bracket passes and the 33rd is refused.
            if (++depth > maxDepth)
                return "nested more than " + std::to_string(maxDepth) + " levels deep at byte " +
                       std::to_string(i);
        } else if (c == ']' || c == '}') {
            // Unbalanced closings are the parser's to explain.
            if (depth > 0)
                --depth;
        }
    }
    return std::nullopt;
}

}  // namespace sw::engine
