#pragma once

#include <memory>
#include <string>

#include "puzzle/puzzle_description.h"

namespace sw::testing {

// The small board used throughout the format tests: a row of four ground
// tiles, two more above its ends, a hole between them, a rough patch, a crate
// and an objective of colour 1, and a teleporter pair.
inline PuzzleDescription WorkedExample() {
    PuzzleDescription d;
    d.m_playerPosition = {0, 0, 0};
    for (auto [x, z] : {std::pair{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {3, 1}}) {
        d.m_tileDescriptions.push_back({{x, 0, z}, TileType::Ground});
    }
    d.m_tileDescriptions.push_back({{1, 0, 1}, TileType::Hole});

    auto rough = std::make_shared<BlockerDescription>();
    rough->m_position = {3, 0, 0};
    rough->m_blockerType = BlockerType::RoughPatch;
    auto crate = std::make_shared<CrateDescription>();
    crate->m_position = {1, 0, 0};
    crate->m_objectiveType = ObjectiveType::Objective1;
    auto objective = std::make_shared<ObjectiveDescription>();
    objective->m_position = {2, 0, 0};
    objective->m_objectiveType = ObjectiveType::Objective1;
    auto left = std::make_shared<TeleporterDescription>();
    left->m_position = {0, 0, 1};
    left->m_teleportDestination = {3, 0, 1};
    auto right = std::make_shared<TeleporterDescription>();
    right->m_position = {3, 0, 1};
    right->m_teleportDestination = {0, 0, 1};
    d.m_obstacleDescriptions = {rough, crate, objective, left, right};
    return d;
}

inline const std::string WORKED_EXAMPLE_JSON =
    R"({"p":{"x":0,"y":0},"g":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0},{"x":3,"y":0},{"x":0,"y":1},{"x":3,"y":1}],)"
    R"("h":[{"x":1,"y":1}],"b":[{"x":3,"z":0,"t":2}],"cr":[{"x":1,"z":0,"t":1}],"co":[],)"
    R"("t":[{"x":0,"z":1,"t":0,"dx":3,"dz":1},{"x":3,"z":1,"t":0,"dx":0,"dz":1}],"o":[{"x":2,"z":0,"t":1}],"sw":[],"c":[]})";

inline const std::string EMPTY_JSON =
    R"({"p":{"x":0,"y":0},"g":[],"h":[],"b":[],"cr":[],"co":[],"t":[],"o":[],"sw":[],"c":[]})";

}  // namespace sw::testing
