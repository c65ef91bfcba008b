#pragma once

#include <cmath>
#include <cstdint>

#include "platform/engine/math.h"

namespace sw {

struct ExtensionMethods {
    // The grid cell under a world position: x and z rounded to the nearest
    // integer (ties to even, computed in double), y dropped. Every question about
    // "the tile an object stands on" goes through here, so all of them agree.
    // Inline: the movement engine asks many times a frame.
    static engine::Vector3Int ToVector3IntZeroY(const engine::Vector3& worldPosition) {
        return {RoundHalfEvenToInt(worldPosition.x), 0, RoundHalfEvenToInt(worldPosition.z)};
    }

private:
    static int32_t RoundHalfEvenToInt(float value) {
        // Board coordinates are small: adding and taking away 1.5 * 2^23
        // leaves a float whose spacing is 1, which the addition has rounded
        // to the nearest integer, ties to even (plain IEEE arithmetic; the
        // build allows the compiler no shortcuts with floats).
        constexpr float ROUNDER = 12582912.0f;
        if (std::abs(value) < 4194304.0f)
            return static_cast<int32_t>((value + ROUNDER) - ROUNDER);
        return RoundLargeHalfEvenToInt(value);
    }
    static int32_t RoundLargeHalfEvenToInt(float value);
};

}  // namespace sw
