#pragma once

#include <cstdint>

#include "platform/engine/math.h"

namespace sw {

// The four grid directions a play can take. The player, belts and every tool
// share this type; the values are stored in puzzle strings and solution codes.
enum class Direction : int32_t { Up = 0, Right = 1, Down = 2, Left = 3 };

inline constexpr int32_t DIRECTION_COUNT = 4;

// One grid step in the given direction: x grows to the right, z upward.
inline engine::Vector3Int DirectionStep(Direction d) {
    switch (d) {
        case Direction::Up:
            return {0, 0, 1};
        case Direction::Right:
            return {1, 0, 0};
        case Direction::Down:
            return {0, 0, -1};
        case Direction::Left:
            return {-1, 0, 0};
    }
    return {0, 0, 0};
}

inline constexpr Direction Reverse(Direction d) {
    return static_cast<Direction>((static_cast<int32_t>(d) + 2) % DIRECTION_COUNT);
}

}  // namespace sw
