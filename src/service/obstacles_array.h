#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sw::service {

// The 31 search strings of a published puzzle, from its obstacle bits: each
// non-empty subset of the five searchable kinds (blockers, belts,
// teleporters, switches, colorers), every kind written as its code or "!" and
// its code, so that one array-contains test matches any search filter.
std::vector<std::string> ObstaclesArray(int32_t obstaclesInfo);

}  // namespace sw::service
