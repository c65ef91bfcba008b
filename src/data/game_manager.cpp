#include "data/game_manager.h"

#include <algorithm>

namespace sw {

void GameManager::Awake() { Instance = this; }

void GameManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameManager::SetGameSpeed(float speed) { GameSpeed = std::clamp(speed, MIN_GAME_SPEED, MAX_GAME_SPEED); }

}  // namespace sw
