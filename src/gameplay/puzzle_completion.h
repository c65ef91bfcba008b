#pragma once

#include <cstdint>

namespace sw {

// Scores of a solved puzzle, counted in plays (each Move, Push or Pull is one),
// against the length of the puzzle's reference solution. Pure functions: the
// board, the results screen and the replay tool share them.
namespace PuzzleCompletion {

inline constexpr int32_t MAX_STARS = 3;

// max(ceil(1.25 * L), L + 1), the product taken in single precision: the most
// plays that still earn two stars. L = 0 (no reference solution) gives 1.
int32_t TwoStarsThreshold(int32_t referenceLength);

// 3 stars up to L plays, 2 up to the two-star threshold, 1 beyond.
int32_t Stars(int32_t referenceLength, int32_t solutionLength);

}  // namespace PuzzleCompletion

}  // namespace sw
