#pragma once

#include <string_view>

#include "puzzle/puzzle_serializer.h"

namespace sw {

// The two readers behind PuzzleSerializer::ParseShortJson.

// Reads exactly the bytes GetShortSerialization writes (keys in order, no
// whitespace, integers without sign or leading zero oddities) at memory
// speed. Returns false, leaving `out` in an unspecified state, for anything
// else, including JSON that is valid but written differently; it never
// accepts what the general reader would refuse or read differently.
bool ReadCanonicalShortJson(std::string_view shortJson, PuzzleSerializer::ShortPuzzleDescription& out);

// Reads any valid JSON text of the schema (any key order, whitespace), and
// throws FormatError naming the key or position for anything else.
PuzzleSerializer::ShortPuzzleDescription ReadShortJson(std::string_view shortJson);

}  // namespace sw
