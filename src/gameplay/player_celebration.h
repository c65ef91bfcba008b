#pragma once

#include "platform/engine/transform.h"
#include "platform/engine/tween.h"

namespace sw {

// The player's hop on the solved screen, looping until the screen changes:
// squash, a jump with a full turn (two and twice as high for a shorter
// solution than the reference), a landing squash and the jump sound. Only
// look: it moves the player's own transform, which it puts back upright on the
// board when it stops.
class PlayerCelebration {
public:
    void Start(engine::Transform& root, bool shorterSolution);
    void Stop(engine::Transform& root);
    bool IsActive() const { return _sequence.IsActive(); }

private:
    engine::Sequence _sequence;
};

}  // namespace sw
