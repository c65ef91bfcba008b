#pragma once

#include <cstdint>

#include "platform/engine/component.h"

namespace sw {

// The long-lived game state that every screen reads. For now: the game speed
// and the game mode; progress, stars and settings come with the game flow.
class GameManager : public engine::ComponentT<GameManager> {
public:
    enum class GameMode : int32_t {
        NormalPuzzles = 0,
        CreatedPuzzles = 1,
        SubmittedPuzzles = 2,
        OnlinePuzzles = 3,
        PuzzlesLibrary = 4,
        CreatedThemes = 5,
        SubmittedThemes = 6,
        OnlineThemes = 7,
        ThemesLibrary = 8,
    };

    static constexpr float MIN_GAME_SPEED = 1.0f;
    static constexpr float MAX_GAME_SPEED = 3.0f;

    static inline GameManager* Instance = nullptr;

    // Multiplies gameplay speeds and divides gameplay animation durations.
    float GameSpeed = 1.0f;
    GameMode m_currentGameMode = GameMode::NormalPuzzles;

    void Awake() override;
    void OnDestroy() override;

    // Keeps the speed within MIN_GAME_SPEED..MAX_GAME_SPEED.
    void SetGameSpeed(float speed);

    // The running game's speed, or 1 when no game manager exists (tools and
    // tests that build a board on their own).
    static float CurrentGameSpeed() { return Instance != nullptr ? Instance->GameSpeed : 1.0f; }
    static GameMode CurrentGameMode() { return Instance != nullptr ? Instance->m_currentGameMode : GameMode::NormalPuzzles; }
};

}  // namespace sw
