#pragma once

#include "platform/engine/component.h"

namespace sw {

class UIContext;

namespace engine {
class ParticleSystem;
}

// The celebration fireworks of the puzzle screen: rockets rise over the board
// and burst while the solved screen shows, more of them when the solve beat
// the reference solution; any other screen stops them and clears the sky.
class PuzzleFireworks : public engine::ComponentT<PuzzleFireworks> {
public:
    // Rockets per second, a random rate within the range.
    static constexpr float RATE_MIN = 0.25f, RATE_MAX = 0.5f;
    static constexpr float SHORTER_SOLUTION_RATE_MIN = 0.75f, SHORTER_SOLUTION_RATE_MAX = 1.5f;

    engine::ParticleSystem* _rockets = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void OnMainContextChanged(const UIContext* previousContext, const UIContext* newContext);
};

}  // namespace sw
