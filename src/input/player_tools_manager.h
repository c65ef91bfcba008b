#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/component.h"
#include "puzzle/player_action.h"

namespace sw {

class Player;

// Holds the tool of the next play and the control mode that decides how the
// tool is chosen. Tapping the player to change tools, the mode buttons and the
// on-screen controls come with touch input; for now the tool is selected
// through the Select*Action calls (undo, redo, reset, hints, tests).
class PlayerToolsManager : public engine::ComponentT<PlayerToolsManager> {
public:
    using PlayerAction = sw::PlayerAction;
    enum class PlayerControlMode : int32_t { OneButton = 0, TwoButtons = 1, UiButtons = 2 };

    static constexpr std::string_view PLAYER_CONTROL_MODE_KEY = "PLAYER_CONTROL_MODE_KEY";

    static inline PlayerToolsManager* Instance = nullptr;

    // The tool of the next play.
    PlayerAction m_selectedAction = PlayerAction::Move;

    void Awake() override;
    // Reads the stored control mode and shows it on the player.
    void Start() override;
    void OnDestroy() override;

    PlayerControlMode GetPlayerControlMode() const { return _playerControlMode; }
    PlayerAction LeftAction() const { return _leftAction; }
    PlayerAction RightAction() const { return _rightAction; }

    void SelectMoveAction() { SelectAction(PlayerAction::Move); }
    void SelectPushAction() { SelectAction(PlayerAction::Push); }
    void SelectPullAction() { SelectAction(PlayerAction::Pull); }
    void SelectAction(PlayerAction action);

private:
    void UpdateToolsVisuals(bool stopToolButtonTween);
    // The one tool that is neither selected nor on a side button.
    PlayerAction GetUnassignedAction() const;
    static Player* FindPlayer();

    PlayerAction _leftAction = PlayerAction::Push;
    PlayerAction _rightAction = PlayerAction::Pull;
    PlayerControlMode _playerControlMode = PlayerControlMode::OneButton;
};

}  // namespace sw
