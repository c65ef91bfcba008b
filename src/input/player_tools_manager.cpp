/*
 * Holds the selected tool and the control mode and passes each change on to the player's buttons,
 * the tool visuals and the stored looks of the on-screen controls. A new tool comes in through
 * SelectAction or ChangeTool, after which AssignSideActions makes the selected, left and right
 * tools three different ones again. ChangeTool puts that step off to the bottom of an animated
 * press, so code that cuts a press short must go through StopToolButtonPressedSequence, which
 * makes up for it. A new mode is saved, shown on the player, and announced only while the screen
 * waits for a play.
 */
#include "input/player_tools_manager.h"

#include <string>

#include "audio/sound_manager.h"
#include "gameplay/player.h"
#include "gameplay/player_tools.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/puzzle_screen.h"
#include "input/camera_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_components.h"
#include "platform/engine/runtime.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/engine/world.h"
#include "tutorial/tutorial_manager.h"

namespace sw {

thread_local engine::Event<> PlayerToolsManager::OnUpdateControlsRequested;

namespace {

// The number serves as array index and in the cycle of ChangeTool, so the enum's values must run
// from 0 to ACTIONS_NUMBER - 1.
int Index(PlayerToolsManager::PlayerAction action) {
    return static_cast<int>(action);
}

engine::Color ToolColor(PlayerAction action) {
    return Player::GetToolMaterial(action)->GetColor("White");
}

TextIcon::Icon ToolIcon(PlayerAction action) {
    switch (action) {
        case PlayerAction::Push:
            return TextIcon::Icon::PushTool;
        case PlayerAction::Pull:
            return TextIcon::Icon::PullTool;
        // Move shares the return below with any value outside the enum, so the function always
        // yields an icon.
        case PlayerAction::Move:
            break;
    }
    return TextIcon::Icon::MoveTool;
}

bool IsBeforePlay() {
    return PuzzleScreen::Current != nullptr && PuzzleScreen::Current->IsBeforePlay();
}

}  // namespace

// The sequence, the pressed button and _sidesPending keep their defaults, because the running
// callback captured the source's this and the button pointer was the source's too. A copy taken in
// mid-press can have the selected tool on a side button as well; Start puts that right through
// UpdateToolsVisuals.
PlayerToolsManager::PlayerToolsManager(const PlayerToolsManager& other)
    : ComponentT<PlayerToolsManager>(other),
      m_selectedAction(other.m_selectedAction),
      _leftAction(other._leftAction),
      _rightAction(other._rightAction),
      _playerControlMode(other._playerControlMode),
      _onScreenControls(other._onScreenControls) {}

void PlayerToolsManager::Awake() {
    Instance = this;
    ToolSelection::Current = this;
}

void PlayerToolsManager::OnDestroy() {
    // The press's callback points at this component.
    _toolButtonPressedSequence.Kill();
    // A newer component may have taken over both pointers in its Awake; they are cleared only if
    // they still point here.
    if (Instance == this)
        Instance = nullptr;
    if (ToolSelection::Current == this)
        ToolSelection::Current = nullptr;
}

void PlayerToolsManager::Start() {
    int mode = 0;
    if (engine::Runtime::HasCurrent())
        mode = engine::Settings().GetInt(std::string(PLAYER_CONTROL_MODE_KEY), 0);
    // A stored value from another version of the game falls back to the default.
    if (mode < 0 || mode >= CONTROL_MODES_NUMBER)
        mode = 0;
    // The cast comes after the range check, so the mode is a valid index for the mode buttons.
    _playerControlMode = static_cast<PlayerControlMode>(mode);
    UpdatePlayerButtonModeUI();
    if (Player* player = FindPlayer())
        player->UpdateButtonMode(_playerControlMode);
    UpdateToolsVisuals(false);
}

// The selection is set before the running press is stopped, so the side buttons are worked out
// once, against the new tool.
void PlayerToolsManager::SelectAction(PlayerAction action) {
    m_selectedAction = action;
    UpdateToolsVisuals(true);
}

void PlayerToolsManager::ChangeTool(bool left) {
    SoundManager::Play(sounds::PLAYER_TOOLS_BUTTON);
    // This must come before _leftAction and _rightAction are read. With Move selected, Push left
    // and Pull right, a tap on the left selects Push; a second tap before the bottom of the press
    // first gives the left button Move here, and so selects Move.
    StopToolButtonPressedSequence();

    switch (_playerControlMode) {
        case PlayerControlMode::TwoButtons:
            m_selectedAction = left ? _leftAction : _rightAction;
            break;
        case PlayerControlMode::OneButton:
            // Steps through the tools in enum order; index 2 wraps to (2 + 1) % 3 = 0.
            m_selectedAction = static_cast<PlayerAction>((Index(m_selectedAction) + 1) % ACTIONS_NUMBER);
            break;
        // The on-screen buttons choose the tool in this mode, so a tap on the player leaves the
        // selection as it is.
        case PlayerControlMode::UiButtons:
            break;
    }

    // The buttons take their new tools at the bottom of the press.
    Player* player = FindPlayer();
    engine::Transform* button = player != nullptr ? player->GetToolButton(left) : nullptr;
    if (button != nullptr) {
        _pressedToolButton = button;
        // The default position is used, not the current one, so that repeated taps cannot make the
        // button drift.
        _pressedToolButtonRestPosition = player->GetToolButtonDefaultLocalPosition(left);
        const float rest = _pressedToolButtonRestPosition.y;
        _sidesPending = true;
        _toolButtonPressedSequence = engine::NewSequence();
        // Down by 0.07 in 0.1 s, the change of tools, then up again in 0.1 s.
        _toolButtonPressedSequence
            .Append(engine::DOLocalMoveY(*button, rest - TOOL_BUTTON_PRESS_DEPTH,
                                         TOOL_BUTTON_PRESS_HALF_DURATION))
            .AppendCallback([this] {
                _sidesPending = false;
                // Passing true here would kill the sequence from inside its own callback and lose
                // the way back up.
                UpdateToolsVisuals(false);
            })
            .Append(engine::DOLocalMoveY(*button, rest, TOOL_BUTTON_PRESS_HALF_DURATION))
            .SetTarget(button);
    } else {
        // With no button to animate there is no bottom to wait for, so the tools change at once.
        UpdateToolsVisuals(false);
    }
    if (PlayerTools::Instance != nullptr)
        PlayerTools::Instance->DoToolChangeAnimation(TOOL_BUTTON_PRESS_HALF_DURATION);
    TutorialManager::OnGameEvent(TutorialManager::GameEvent::PlayerChangedTool,
                                 {static_cast<float>(Index(m_selectedAction))});
}

void PlayerToolsManager::StopToolButtonPressedSequence() {
    if (!_toolButtonPressedSequence.IsActive())
        return;
    // Killed first, so that the tween cannot move the button again after it is put back below. The
    // callback at the bottom will no longer run either.
    _toolButtonPressedSequence.Kill();
    // Stopped before the bottom of the press, the buttons still offer the
    // tools of before the tap: a second quick tap on the same button would
    // pick the tool already selected. They take their tools now.
    if (_sidesPending)
        AssignSideActions();
    _sidesPending = false;
    if (_pressedToolButton != nullptr)
        _pressedToolButton->SetLocalPosition(_pressedToolButtonRestPosition);
    _pressedToolButton = nullptr;
    if (PlayerTools::Instance != nullptr)
        PlayerTools::Instance->CancelToolChangeAnimation();
}

void PlayerToolsManager::UpdateToolsVisuals(bool stopToolButtonTween) {
    if (stopToolButtonTween)
        StopToolButtonPressedSequence();
    // The sides are settled before anything is drawn, since the player's buttons are given all
    // three tools together. When the three already differ this changes nothing, so repeated calls
    // do no harm.
    AssignSideActions();
    if (Player* player = FindPlayer())
        player->UpdateButtons(m_selectedAction, _leftAction, _rightAction);
    if (PlayerTools::Instance != nullptr)
        PlayerTools::Instance->UpdateToolsVisuals(m_selectedAction);
    UpdateOnScreenToolControls();
}

void PlayerToolsManager::UpdateOnScreenToolControls() {
    const engine::Color selected = ToolColor(m_selectedAction);
    for (int i = 0; i < ACTIONS_NUMBER; ++i)
        _onScreenControls.m_toolButtonBackgrounds[static_cast<std::size_t>(i)] =
            i == Index(m_selectedAction) ? selected : BUTTON_COLOR;
    _onScreenControls.m_directionButtonBackground = selected;
    _onScreenControls.m_directionButtonIcon = ToolIcon(m_selectedAction);
}

void PlayerToolsManager::AssignSideActions() {
    // The selection and a side button may not show the same tool: the side
    // button takes the tool that is left over, i.e. the one selected before.
    if (m_selectedAction == _leftAction) {
        // With Pull selected, Push left and Pull right, it is the right button that changes, and
        // it gets Move.
        _leftAction = GetUnassignedAction();
    } else if (m_selectedAction == _rightAction) {
        _rightAction = GetUnassignedAction();
    }
}

PlayerToolsManager::PlayerAction PlayerToolsManager::GetUnassignedAction() const {
    for (PlayerAction action : {PlayerAction::Move, PlayerAction::Push, PlayerAction::Pull}) {
        if (action != m_selectedAction && action != _leftAction && action != _rightAction)
            return action;
    }
    // Not reached from AssignSideActions: there the selection equals one of the sides, so at most
    // two of the three tools are in use.
    return m_selectedAction;
}

void PlayerToolsManager::SetPlayerControlMode(PlayerControlMode mode) {
    // Read before the mode changes, so that the camera reframes only when the pad appears or goes
    // away; a switch from one button to two leaves it alone.
    const bool hadOnScreenControls = ShowsOnScreenControls();
    _playerControlMode = mode;
    PlayerButtonModeChanged();
    // The pad covers part of the screen the board was framed to use.
    if (ShowsOnScreenControls() != hadOnScreenControls && CameraController::Instance != nullptr)
        CameraController::Instance->Reframe();
}

void PlayerToolsManager::PlayerButtonModeChanged() {
    // Without a runtime there is no settings store; the mode still applies, but is not kept.
    if (engine::Runtime::HasCurrent()) {
        engine::SettingsStore& settings = engine::Settings();
        settings.SetInt(std::string(PLAYER_CONTROL_MODE_KEY), static_cast<int>(_playerControlMode));
        settings.Save();
    }
    UpdatePlayerButtonModeUI();
    if (Player* player = FindPlayer())
        player->UpdateButtonMode(_playerControlMode);
    // Stops a press begun in the old mode and puts its button back at rest.
    UpdateToolsVisuals(true);
    // During a play the controls are hidden; they come back as the mode says
    // when the play ends.
    if (IsBeforePlay())
        OnUpdateControlsRequested.Invoke();
}

void PlayerToolsManager::UpdatePlayerButtonModeUI() {
    for (int i = 0; i < CONTROL_MODES_NUMBER; ++i)
        _onScreenControls.m_modeButtonBackgrounds[static_cast<std::size_t>(i)] =
            i == static_cast<int>(_playerControlMode) ? ACCENT_COLOR : BUTTON_COLOR;
}

bool PlayerToolsManager::PlayInDirection(int direction) {
    if (direction < 0 || direction > 3 || !IsBeforePlay())
        return false;
    // Without a PlayerTools no direction is held back. The cast relies on the range check above.
    if (PlayerTools::Instance != nullptr &&
        !PlayerTools::Instance->IsAvailableDirection(static_cast<Direction>(direction)))
        return false;
    Player* player = FindPlayer();
    if (player == nullptr)
        return false;
    player->OnPlay(direction);
    return true;
}

Player* PlayerToolsManager::FindPlayer() {
    if (!engine::Runtime::HasCurrent())
        return nullptr;
    // The puzzle manager's player comes first; the search by tag serves when the manager is
    // missing or has no player yet.
    if (PuzzleManager::Instance != nullptr && PuzzleManager::Instance->Player() != nullptr)
        if (Player* player = PuzzleManager::Instance->Player()->GetComponent<Player>())
            return player;
    engine::GameObject* playerObject = engine::FindWithTag("Player");
    return playerObject != nullptr ? playerObject->GetComponent<Player>() : nullptr;
}

}  // namespace sw
