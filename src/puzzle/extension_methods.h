#pragma once

#include "platform/engine/math.h"

namespace sw {

struct ExtensionMethods {
    // The grid cell under a world position: x and z rounded to the nearest
    // integer (ties to even, computed in double), y dropped. Every question about
    // "the tile an object stands on" goes through here, so all of them agree.
    static engine::Vector3Int ToVector3IntZeroY(const engine::Vector3& worldPosition);
};

}  // namespace sw
