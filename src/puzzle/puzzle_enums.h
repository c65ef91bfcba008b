#pragma once

#include <cstdint>

namespace sw {

// Kind enumerations of the puzzle description. Their numbers are written into
// every stored puzzle string, so they never change; retired kinds keep their
// number (PassThrough_DELETED) so that old strings still read.

enum class TileType : int32_t { Ground = 0, Hole = 1 };

enum class ObstacleType : int32_t {
    Blocker = 0,
    Crate = 1,
    ConveyorBelt = 2,
    Teleporter = 3,
    Objective = 4,
    Switch = 5,
    Colorer = 6,
};

inline constexpr int32_t OBSTACLE_TYPE_COUNT = 7;

enum class BlockerType : int32_t {
    Basic = 0,
    PassThrough_DELETED = 1,
    RoughPatch = 2,
    ToggleDown = 3,
    ToggleUp = 4,
    PassThroughDown = 5,
    PassThroughUp = 6,
};

enum class ObjectiveType : int32_t {
    None = 0,
    Objective1 = 1,
    Objective2 = 2,
    Objective3 = 3,
    Objective4 = 4
};

enum class TeleporterType : int32_t { Type1 = 0, Type2 = 1, Type3 = 2 };

enum class SwitchType : int32_t { Ground = 0, Bump = 1 };

}  // namespace sw
