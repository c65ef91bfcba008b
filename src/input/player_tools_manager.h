#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gameplay/tool_selection.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"
#include "puzzle/direction.h"
#include "puzzle/player_action.h"
#include "ui/text_icon.h"

namespace sw::engine {
class Transform;
}

namespace sw {

class Player;

// Holds the tool of the next play and the control mode, a player preference
// that decides how the tool is chosen: one button on the player that cycles
// the tools, two buttons that each offer one of the other tools, or on-screen
// tool and direction buttons. Every play reads m_selectedAction.
class PlayerToolsManager : public engine::ComponentT<PlayerToolsManager>, public ToolSelection {
public:
    using PlayerAction = sw::PlayerAction;
    using PlayerControlMode = ToolSelection::PlayerControlMode;

    static constexpr std::string_view PLAYER_CONTROL_MODE_KEY = "PLAYER_CONTROL_MODE_KEY";
    static constexpr int ACTIONS_NUMBER = 3;
    static constexpr int CONTROL_MODES_NUMBER = 3;
    // The press of a tool button on the player: down by this much (local
    // units), then back up, each half in TOOL_BUTTON_PRESS_HALF_DURATION.
    static constexpr float TOOL_BUTTON_PRESS_DEPTH = 0.07f;
    static constexpr float TOOL_BUTTON_PRESS_HALF_DURATION = 0.1f;

    // The on-screen controls' looks, kept here until the interface toolkit
    // draws them: the three mode buttons of the options, the three tool
    // buttons and the four direction buttons of UiButtons mode.
    struct OnScreenControls {
        std::array<engine::Color, CONTROL_MODES_NUMBER> m_modeButtonBackgrounds{};
        std::array<engine::Color, ACTIONS_NUMBER> m_toolButtonBackgrounds{};
        engine::Color m_directionButtonBackground{};
        TextIcon::Icon m_directionButtonIcon = TextIcon::Icon::MoveTool;
    };

    // Until themes exist: the plain button colour and the accent of the
    // active mode's button.
    static constexpr engine::Color BUTTON_COLOR{0.86f, 0.87f, 0.90f, 1.0f};
    static constexpr engine::Color ACCENT_COLOR{0.98f, 0.45f, 0.20f, 1.0f};

    static inline thread_local PlayerToolsManager* Instance = nullptr;
    // The mode changed while the screen waits for the next play: the screen
    // shows its normal controls, and the on-screen tool and direction
    // buttons only in UiButtons mode (ShowsOnScreenControls).
    static thread_local engine::Event<> OnUpdateControlsRequested;

    // The tool of the next play.
    PlayerAction m_selectedAction = PlayerAction::Move;

    PlayerToolsManager() = default;
    // A copy (a screen built from a template) starts without a running press.
    PlayerToolsManager(const PlayerToolsManager& other);
    PlayerToolsManager& operator=(const PlayerToolsManager&) = delete;

    void Awake() override;
    // Reads the stored control mode and shows it on the player.
    void Start() override;
    void OnDestroy() override;

    PlayerControlMode GetPlayerControlMode() const { return _playerControlMode; }
    PlayerAction LeftAction() const { return _leftAction; }
    PlayerAction RightAction() const { return _rightAction; }
    bool ShowsOnScreenControls() const { return _playerControlMode == PlayerControlMode::UiButtons; }
    const OnScreenControls& GetOnScreenControls() const { return _onScreenControls; }
    bool IsToolButtonPressed() const { return _toolButtonPressedSequence.IsActive(); }

    // Preselect the tool of the next play (undo, redo, reset, hints, and the
    // on-screen tool buttons).
    void SelectMoveAction() { SelectAction(PlayerAction::Move); }
    void SelectPushAction() { SelectAction(PlayerAction::Push); }
    void SelectPullAction() { SelectAction(PlayerAction::Pull); }
    void SelectAction(PlayerAction action) override;
    PlayerAction SelectedAction() const override { return m_selectedAction; }

    // A tap on the player or one of its buttons; left tells which side of the
    // player was tapped.
    void ChangeTool(bool left);

    // The three mode buttons of the options; the mode is stored at once.
    void SetOneButtonMode() { SetPlayerControlMode(PlayerControlMode::OneButton); }
    void SetTwoButtonsMode() { SetPlayerControlMode(PlayerControlMode::TwoButtons); }
    void SetUiButtonsMode() { SetPlayerControlMode(PlayerControlMode::UiButtons); }
    void SetPlayerControlMode(PlayerControlMode mode);

    // A play in the direction (Up 0, Right 1, Down 2, Left 3) with the
    // selected tool, as the on-screen direction buttons and the keys start
    // it: only while the screen waits for the next play, and only in the
    // direction a pending hint allows. True when the play started.
    static bool PlayInDirection(int direction);

private:
    void UpdateToolsVisuals(bool stopToolButtonTween);
    void StopToolButtonPressedSequence();
    void AssignSideActions();
    // The one tool that is neither selected nor on a side button.
    PlayerAction GetUnassignedAction() const;
    void PlayerButtonModeChanged();
    void UpdatePlayerButtonModeUI();
    void UpdateOnScreenToolControls();
    static Player* FindPlayer();

    PlayerAction _leftAction = PlayerAction::Push;
    PlayerAction _rightAction = PlayerAction::Pull;
    PlayerControlMode _playerControlMode = PlayerControlMode::OneButton;
    OnScreenControls _onScreenControls;

    engine::Sequence _toolButtonPressedSequence;
    engine::Transform* _pressedToolButton = nullptr;
    engine::Vector3 _pressedToolButtonRestPosition{0.0f};
    // A press has changed the selection; the side buttons change at its bottom.
    bool _sidesPending = false;
};

}  // namespace sw
