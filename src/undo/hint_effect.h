#pragma once

#include "platform/engine/math.h"

namespace sw {

// The look of a hint the player is made to follow: a burst of particles over
// the first hinted tile and the success sound. Only look: the hint itself is
// the plays the UndoManager loads.
class HintEffect {
public:
    // Seconds the particles stay before the object goes.
    static constexpr float LIFETIME = 2.0f;

    static void Show(engine::Vector3 position);
};

}  // namespace sw
