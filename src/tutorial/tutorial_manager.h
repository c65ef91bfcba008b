#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "puzzle/direction.h"
#include "puzzle/player_action.h"

namespace sw {

// The single entry through which game code reports the moments tutorials
// react to. The scripted tutorials themselves come later; the events are
// raised for anyone listening (tests, tools) whether or not a screen has a
// tutorial manager.
class TutorialManager : public engine::ComponentT<TutorialManager> {
public:
    enum class GameEvent : int32_t {
        PreviousStepCompleted = 0,
        PuzzleOpened = 1,
        PuzzleIntroFinished = 2,
        PlayerSkipsDialog = 3,
        PlayerAction = 4,
        PlayerAtPosition = 5,
        PlayerChangedTool = 6,
        PuzzleSolved = 7,
        ThemeEditionIntroFinished = 8,
    };

    static inline thread_local TutorialManager* Instance = nullptr;

    // Every event, with its parameters.
    static thread_local engine::Event<GameEvent, const std::vector<float>&> OnGameEventRaised;
    // A play started: (tool, direction).
    static thread_local engine::Event<sw::PlayerAction, Direction> OnPlayerAction;
    // A play came to rest with the player on (x, z).
    static thread_local engine::Event<int, int> OnPlayerAtPosition;

    static void OnGameEvent(GameEvent gameEvent, const std::vector<float>& parameters);

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this)
            Instance = nullptr;
    }
};

}  // namespace sw
