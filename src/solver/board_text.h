#pragma once

#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "puzzle/puzzle_description.h"

namespace sw::solver {

// A board drawn as text, the way the gameplay tests draw theirs, so that a
// puzzle can be written by hand, printed for an author, and pasted into a
// test. Rows run top (largest z) to bottom (z = 0); the column is x, from 0.
//   '.' ground          'O' hole            ' ' no tile        'P' player (on ground)
//   '#' wall            ':' rough patch     't' / 'T' toggle blocker down / up
//   'u' / 'U' pass-through blocker down / up   'X' the obsolete wall of old strings
//   'c' plain crate     '1'..'4' crate of that colour         'A'..'D' objective of colour 1..4
//   '^' '>' 'v' '<' conveyor belt Up / Right / Down / Left
//   's' ground switch   'b' bump switch
//   '?' (templates only) ground on which a generator may place something
// Extra lines add what needs more than a character, on a '.' cell:
//   "tp X1 Z1 X2 Z2 type1"   a teleporter pair (type1, type2 or type3)
//   "co X Z N"               a colorer of objective colour N (0 = none)
struct BoardText {
    std::vector<std::string> rows;
    std::vector<std::string> extras;
};

struct ParsedBoard {
    PuzzleDescription description;
    // The '?' cells (ground, nothing on them), in reading order.
    std::vector<engine::Vector3Int> openCells;
    bool hasPlayer = false;
};

// Throws std::invalid_argument naming the row, cell or line at fault.
// `template`-mode (allowOpenCells): '?' is accepted and the player may be
// missing (a generator places it).
ParsedBoard ParseBoardText(const BoardText& text, bool allowOpenCells = false);

// The text of a description (teleporters and colorers as extra lines). The
// board is shifted so that its lowest x and z are 0. Throws
// std::invalid_argument for what the text cannot show (two things on a
// cell, a teleporter without its partner, an unknown sub-type, a board wider
// or taller than MAX_DRAWN_SIDE).
inline constexpr int MAX_DRAWN_SIDE = 200;
BoardText DrawBoardText(const PuzzleDescription& description);
// The rows, then the extra lines, each ending in a newline: what
// SplitBoardText reads back.
std::string JoinBoardText(const BoardText& text);

// Reads a whole text: the rows, then (after the first line that starts with
// "tp " or "co ") the extra lines. Trailing blank lines are dropped.
BoardText SplitBoardText(const std::string& text);

}  // namespace sw::solver
