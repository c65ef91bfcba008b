#pragma once

#include "audio/play_sound.h"
#include "platform/engine/component.h"

namespace sw {

// The puzzle screen's sounds, one player per event, for gameplay and screen
// code to reach through Instance. The puzzle music starts with the screen.
class PuzzleSounds : public engine::ComponentT<PuzzleSounds> {
public:
    static inline thread_local PuzzleSounds* Instance = nullptr;

    PlaySound* m_puzzleMusic = nullptr;
    PlaySound* m_puzzleSolvedSound = nullptr;
    PlaySound* m_puzzleSolvedMusic = nullptr;
    PlaySound* m_playerToolsButtonSound = nullptr;
    PlaySound* m_playerJumpSound = nullptr;
    PlaySound* m_playerFallSound = nullptr;
    PlaySound* m_pushToolImpactSound = nullptr;
    PlaySound* m_pullToolGrabSound = nullptr;
    PlaySound* m_toolsMovingSound = nullptr;
    PlaySound* m_teleportSound = nullptr;
    PlaySound* m_objectMovingSound = nullptr;
    PlaySound* m_objectPulledSound = nullptr;
    PlaySound* m_cannotMoveSound = nullptr;
    PlaySound* m_inHoleSound = nullptr;
    PlaySound* m_switchSound = nullptr;
    PlaySound* m_toggleBlockerSound = nullptr;
    PlaySound* m_objectiveSuccessSound = nullptr;
    PlaySound* m_objectiveSetSound = nullptr;
    PlaySound* m_editPuzzleSound = nullptr;
    PlaySound* m_starsFillSound = nullptr;
    PlaySound* m_starEarnedSound = nullptr;
    PlaySound* m_allStars = nullptr;
    PlaySound* m_uiNegative = nullptr;

    PuzzleSounds() = default;
    // A copy makes its own players when it wakes.
    PuzzleSounds(const PuzzleSounds& other) : engine::ComponentT<PuzzleSounds>(other) {}

    // Creates one child object with a PlaySound per event.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace sw
