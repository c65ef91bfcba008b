#include "puzzle/extension_methods.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace sw {

// nearbyint follows the current rounding mode, which nothing in the game
// changes from round-to-nearest-even. Values beyond int32 (only a runaway
// object could get there) are clamped instead of overflowing the conversion.
int32_t ExtensionMethods::RoundLargeHalfEvenToInt(float value) {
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

}  // namespace sw
