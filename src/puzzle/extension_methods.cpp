#include "puzzle/extension_methods.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace sw {

namespace {

// nearbyint follows the current rounding mode, which nothing in the game
// changes from round-to-nearest-even. Values beyond int32 (only a runaway
// object could get there) are clamped instead of overflowing the conversion.
int32_t RoundHalfEvenToInt(float value) {
    // Board coordinates, asked for many times a frame, are small: adding and
    // taking away 1.5 * 2^23 leaves a float whose spacing is 1, which the
    // addition has rounded to the nearest integer, ties to even.
    constexpr float ROUNDER = 12582912.0f;
    if (std::abs(value) < 4194304.0f) {
        const volatile float shifted = value + ROUNDER;
        return static_cast<int32_t>(shifted - ROUNDER);
    }
    double rounded = std::nearbyint(static_cast<double>(value));
    if (std::isnan(rounded))
        return 0;
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(rounded);
}

}  // namespace

engine::Vector3Int ExtensionMethods::ToVector3IntZeroY(const engine::Vector3& worldPosition) {
    return {RoundHalfEvenToInt(worldPosition.x), 0, RoundHalfEvenToInt(worldPosition.z)};
}

}  // namespace sw
