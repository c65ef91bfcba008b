#pragma once

#include <cstdint>

namespace sw {

// What a play does. Stored in solution codes (action * 10 + direction), so the
// values are fixed.
enum class PlayerAction : int32_t { Move = 0, Push = 1, Pull = 2 };

}  // namespace sw
