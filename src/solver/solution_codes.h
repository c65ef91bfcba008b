#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "puzzle/player_play.h"

namespace sw::solver {

// Solution codes as people type them: separate words ("10 21 3"), or words
// holding several codes split by commas ("10,21,3"). Every code must be a
// play (action 0..2 times ten plus direction 0..3); anything else throws
// std::invalid_argument naming the code and its position.
std::vector<PlayerPlay> ParseSolutionCodes(const std::vector<std::string>& words);

// "10 21 3"
std::string FormatSolutionCodes(const std::vector<PlayerPlay>& plays);

}  // namespace sw::solver
