#include "tutorial/tutorial_manager.h"

#include <cmath>

namespace sw {

thread_local engine::Event<TutorialManager::GameEvent, const std::vector<float>&> TutorialManager::OnGameEventRaised;
thread_local engine::Event<PlayerAction, Direction> TutorialManager::OnPlayerAction;
thread_local engine::Event<int, int> TutorialManager::OnPlayerAtPosition;

void TutorialManager::OnGameEvent(GameEvent gameEvent, const std::vector<float>& parameters) {
    OnGameEventRaised.Invoke(gameEvent, parameters);
    if (gameEvent == GameEvent::PlayerAction && parameters.size() >= 2) {
        OnPlayerAction.Invoke(static_cast<PlayerAction>(static_cast<int32_t>(parameters[0])),
                              static_cast<Direction>(static_cast<int32_t>(parameters[1])));
    } else if (gameEvent == GameEvent::PlayerAtPosition && parameters.size() >= 2) {
        OnPlayerAtPosition.Invoke(static_cast<int>(std::lround(parameters[0])),
                                  static_cast<int>(std::lround(parameters[1])));
    }
}

}  // namespace sw
