#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/puzzle_description.h"

namespace sw {

// Puzzle description <-> short JSON <-> compact puzzle string.
//
// The short JSON is fixed to the byte, because other copies of the game read
// and write the same strings: one object, no whitespace, the ten keys
// "p" "g" "h" "b" "cr" "co" "t" "o" "sw" "c" in that order, integers in plain
// decimal. Note "co" are conveyor belts and "c" colorers here (the cloud's
// obstacle codes use other names).
class PuzzleSerializer {
public:
    // A tile or the player's start. The second value is named y in the JSON but
    // carries the grid z.
    struct ShortPosition {
        int32_t x = 0;
        int32_t y = 0;
    };

    // Grid x, grid z and the kind's one sub-type value.
    struct ShortObstacleDescription {
        int32_t x = 0;
        int32_t z = 0;
        int32_t t = 0;
    };

    struct ShortTeleporterDescription : ShortObstacleDescription {
        int32_t dx = 0;
        int32_t dz = 0;
    };

    struct ShortPuzzleDescription {
        ShortPosition p;
        std::vector<ShortPosition> g;               // ground tiles
        std::vector<ShortPosition> h;               // holes
        std::vector<ShortObstacleDescription> b;    // blockers
        std::vector<ShortObstacleDescription> cr;   // crates
        std::vector<ShortObstacleDescription> co;   // conveyor belts
        std::vector<ShortTeleporterDescription> t;  // teleporters
        std::vector<ShortObstacleDescription> o;    // objectives
        std::vector<ShortObstacleDescription> sw;   // switches
        std::vector<ShortObstacleDescription> c;    // colorers
    };

    // The short JSON of a description (not compressed; wrap it with
    // StringZipper::ZipString). Tiles of an unknown type and obstacles of an
    // unknown m_type are left out. Throws std::invalid_argument for a null
    // obstacle or one whose m_type disagrees with its class, which only a
    // programming error produces.
    static std::string GetShortSerialization(const PuzzleDescription& puzzleDescription);

    // Decodes a compact puzzle string. Every decoded description is kept for the
    // whole run under guid + string, and the same object is returned to every
    // caller (the board and the editor change it in place, and all holders are
    // meant to see that). Throws FormatError for a string that cannot be read;
    // nothing is kept then. Each thread keeps its own table (descriptions are
    // changed in place, so they are never shared across runtimes).
    static std::shared_ptr<PuzzleDescription> FromZippedShortPuzzleDescription(
        std::string_view guid, std::string_view zippedShortPuzzleDescription);

    // Decodes without the memo table: a fresh object every time (tools,
    // benchmarks, checks of strings that will not be played).
    static std::shared_ptr<PuzzleDescription> DecodeZippedShortPuzzleDescription(
        std::string_view zippedShortPuzzleDescription);

    // Short JSON -> description, regrouped as every decode is: ground tiles,
    // then holes, then obstacles kind by kind (b, cr, co, t, o, sw, c).
    static std::shared_ptr<PuzzleDescription> FromShortSerialization(std::string_view shortJson);

    // The steps, for tools and tests.
    static ShortPuzzleDescription ToShortPuzzleDescription(const PuzzleDescription& puzzleDescription);
    static std::string WriteShortJson(const ShortPuzzleDescription& shortDescription);
    // Strict reader: exactly the ten keys (in any order, each once), elements with
    // exactly their keys, every value an integer that fits in 32 bits. Anything
    // else is a FormatError that names the key. Sub-type values are not range
    // checked (the board rejects what it cannot build).
    static ShortPuzzleDescription ParseShortJson(std::string_view shortJson);
    static std::shared_ptr<PuzzleDescription> FromShortPuzzleDescription(
        const ShortPuzzleDescription& shortDescription);

    // Number of descriptions in the memo table.
    static size_t MemoSize();
};

}  // namespace sw
