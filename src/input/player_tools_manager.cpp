#include "input/player_tools_manager.h"

#include <string>

#include "gameplay/player.h"
#include "gameplay/player_tools.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/world.h"

namespace sw {

void PlayerToolsManager::Awake() { Instance = this; }

void PlayerToolsManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void PlayerToolsManager::Start() {
    int mode = 0;
    if (engine::Runtime::HasCurrent()) mode = engine::Settings().GetInt(std::string(PLAYER_CONTROL_MODE_KEY), 0);
    // A stored value from another version of the game falls back to the default.
    if (mode < 0 || mode > static_cast<int>(PlayerControlMode::UiButtons)) mode = 0;
    _playerControlMode = static_cast<PlayerControlMode>(mode);
    if (Player* player = FindPlayer()) player->UpdateButtonMode(_playerControlMode);
    UpdateToolsVisuals(false);
}

void PlayerToolsManager::SelectAction(PlayerAction action) {
    m_selectedAction = action;
    UpdateToolsVisuals(true);
}

void PlayerToolsManager::UpdateToolsVisuals(bool /*stopToolButtonTween*/) {
    // The selection and a side button may not show the same tool: the side
    // button takes the tool that is left over.
    if (m_selectedAction == _leftAction) {
        _leftAction = GetUnassignedAction();
    } else if (m_selectedAction == _rightAction) {
        _rightAction = GetUnassignedAction();
    }
    if (Player* player = FindPlayer()) player->UpdateButtons(m_selectedAction, _leftAction, _rightAction);
    if (PlayerTools::Instance != nullptr) PlayerTools::Instance->UpdateToolsVisuals(m_selectedAction);
}

PlayerToolsManager::PlayerAction PlayerToolsManager::GetUnassignedAction() const {
    for (PlayerAction action : {PlayerAction::Move, PlayerAction::Push, PlayerAction::Pull}) {
        if (action != m_selectedAction && action != _leftAction && action != _rightAction) return action;
    }
    return m_selectedAction;
}

Player* PlayerToolsManager::FindPlayer() {
    if (!engine::Runtime::HasCurrent()) return nullptr;
    engine::GameObject* playerObject = engine::FindWithTag("Player");
    return playerObject != nullptr ? playerObject->GetComponent<Player>() : nullptr;
}

}  // namespace sw
