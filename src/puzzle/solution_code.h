#pragma once

#include <cstdint>

#include "puzzle/direction.h"
#include "puzzle/player_action.h"

namespace sw {

// One play of a stored solution: action * 10 + direction (Pull to the left is
// 23). The encoding is part of every stored solution and cloud record.
// The longest list of plays read from outside (a command line, a replay, a
// stored solution). Real solutions are a few dozen plays; a cap keeps every
// path that walks a play list bounded.
inline constexpr int32_t MAX_SOLUTION_PLAYS = 10000;

inline constexpr int32_t EncodeSolutionCode(PlayerAction action, Direction direction) {
    return static_cast<int32_t>(action) * 10 + static_cast<int32_t>(direction);
}

inline constexpr PlayerAction SolutionCodeAction(int32_t code) {
    return static_cast<PlayerAction>(code / 10);
}

inline constexpr Direction SolutionCodeDirection(int32_t code) {
    return static_cast<Direction>(code % 10);
}

}  // namespace sw
