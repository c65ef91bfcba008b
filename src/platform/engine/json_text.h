#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sw::engine {

// Every JSON record the game reads from outside (data files, settings, the
// catalogue, puzzle texts, cloud records) is a few levels deep. A text nested
// deeper is damage or an attack: a reader that builds a tree of it spends
// memory and time out of all proportion to its size.
inline constexpr int MAX_JSON_DEPTH = 32;

// A cheap pass over a JSON text before it is parsed. Returns why the text is
// refused, or nothing: a NUL byte anywhere (JSON text never holds one, and
// the JSON library would stop reading there and take the bytes before it as
// the whole text) or arrays and objects nested more than maxDepth deep.
// Everything else is left to the parser.
std::optional<std::string> CheckJsonText(std::string_view text, int maxDepth = MAX_JSON_DEPTH);

}  // namespace sw::engine
