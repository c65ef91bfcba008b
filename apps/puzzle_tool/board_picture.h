#pragma once

#include <string>

#include "puzzle/puzzle_description.h"

namespace sw::puzzle_tool {

// A text picture of the board: one character per cell, the top row (largest
// z) first, then a legend of the characters used and the teleporter links.
std::string DrawBoard(const PuzzleDescription& description);

}  // namespace sw::puzzle_tool
