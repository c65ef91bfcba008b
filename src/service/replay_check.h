#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw::service {

// Longest solution the server replays; longer ones are refused unplayed.
inline constexpr int MAX_REPLAYED_PLAYS = 400;

// Replays solution codes on the game's own board (headless, 60 frames per
// second, as a player following the solution would see it). None when the
// plays solve the puzzle after exactly their last play; otherwise why not.
// Each thread replays on a runtime of its own, so requests verify side by side.
std::optional<std::string> CheckSolutionReplay(const std::string& compactPuzzle,
                                               const std::vector<int32_t>& codes);

}  // namespace sw::service
