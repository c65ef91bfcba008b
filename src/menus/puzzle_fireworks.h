#pragma once

#include "platform/engine/component.h"

namespace sw {

struct UIContext;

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

    static inline thread_local PuzzleFireworks* Instance = nullptr;

    engine::ParticleSystem* _rockets = nullptr;
    // Whether the solved screen starts them itself; off when the results
    // screen launches them as its bar reaches three stars.
    bool _startWithSolvedScreen = true;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnMainContextChanged(const UIContext* previousContext, const UIContext* newContext);
    // Rockets over the board at a rate from the range (the higher one for a
    // shorter solution than the reference).
    void Launch(bool shorterSolution);
    // No more rockets, and the sky cleared.
    void StopAndClear();
};

}  // namespace sw
