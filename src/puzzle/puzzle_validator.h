#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "puzzle/format_error.h"
#include "puzzle/puzzle_description.h"

namespace sw {

// A description that breaks a rule the board relies on. The message names
// the cell and the rule, in one line.
class InvalidPuzzleError : public FormatError {
public:
    using FormatError::FormatError;
};

// The one check of a puzzle that came from outside (a string typed on the
// command line, a data file, a catalogue, another player). Everything that
// opens, encodes, solves or publishes a puzzle runs it before anything is
// built, so a bad puzzle is refused with the same words everywhere.
//
// Pure: no engine, no board; the community server calls it as it is.
class PuzzleValidator {
public:
    // The editor's area is a few dozen tiles across; a thousand leaves room
    // for any hand-made board while keeping every sum and difference of two
    // coordinates far inside int32, and every position exact as a float
    // (floats hold integers exactly up to 2^24), so two tiles never merge.
    static constexpr int32_t MAX_COORDINATE = 1000;
    // The biggest built-in board has well under a hundred tiles. Ten
    // thousand keeps the board, the solver and the entrance animation
    // responsive (their work grows with the tile count) and still allows a
    // board of 100 x 100.
    static constexpr int32_t MAX_TILES = 10000;

    // The error text, or nothing when the description is valid.
    static std::optional<std::string> Validate(const PuzzleDescription& description);
    // Throws InvalidPuzzleError with Validate's text.
    static void Require(const PuzzleDescription& description);

    // Only the checks without which the board cannot build an object at all:
    // a missing obstacle, a kind that disagrees with its record, a tile type
    // or sub-type with no meaning. Validate runs these first, with the same
    // words; the board builder runs them on every build.
    static std::optional<std::string> ValidateKinds(const PuzzleDescription& description);
};

}  // namespace sw
