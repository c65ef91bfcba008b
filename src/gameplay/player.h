#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gameplay/player_buttons.h"
#include "gameplay/player_celebration.h"
#include "gameplay/tool_ropes.h"
#include "gameplay/tool_selection.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"
#include "puzzle/direction.h"
#include "puzzle/player_action.h"

namespace sw::engine {
class GameObject;
class Material;
class MeshRenderer;
class Transform;
}  // namespace sw::engine

namespace sw {

class MovableObject;
class PullToolClaw;
class ToolExit;
struct UIContext;

// The character the user controls. A play is one action in one direction:
// the player slides (Move), or shoots its push tool or pull claw up to five
// tiles (Push, Pull). The player runs the play to its end: it launches itself
// or a tool, lets the movement engine carry whatever was set moving, waits
// until the whole board is at rest and then closes the play.
//
// Expected parts (see CreatePlayerObject): a MovableObject on the same object,
// "Visual" with "ToolExits/ToolExitTop|Right|Bot|Left" and the button pieces
// under "Visual/Buttons", and the tools "PushTool" and "PullTool", each with
// "Visual" and "Rope" (the pull tool's visual part carries the claw).
class Player : public engine::ComponentT<Player> {
public:
    using Direction = sw::Direction;
    using PlayerControlMode = ToolSelection::PlayerControlMode;

    enum class ActionStatus : int32_t {
        NoAction = 0,
        // The player or a tool is acting.
        PlayerInAction = 1,
        // Waiting for the board to come to rest.
        ActionOngoing = 2,
        // The board looked at rest; confirming.
        AllObjectsAreSill = 3,
    };

    enum class ToolStatus : int32_t {
        AtPlayer = 0,
        GoingAway = 1,
        ComingBackEmpty = 2,
        ComingBackWithSomething = 3,
        // Holds on while the player is dragged towards it.
        Still = 4,
    };

    static constexpr float TOOL_MAX_DISTANCE = 5.0f;
    // Tiles per second at game speed 1.
    static constexpr float TOOLS_SPEED = 5.0f;
    // The claw comes back at the pace of what it drags.
    static constexpr float TOOLS_SPEED_WITH_SOMETHING = 3.0f;
    static constexpr float CRATE_HALF_WIDTH = 0.5f;
    static constexpr float CRATE_INNER_MARGIN = 0.065f;
    // A tool moves at most this far in one frame while it looks for a hit.
    static constexpr float TOOL_MAX_STEP = 0.5f;
    // Below this squared distance from the player a tool is still leaving it
    // and does not look for hits.
    static constexpr float TOOL_HIT_TEST_MIN_SQUARED_DISTANCE = 0.3f;
    static constexpr float ARRIVED_SQUARED_DISTANCE = 1e-10f;
    static constexpr float SHAKE_DURATION = 0.2f;
    // Where the rope leaves the body, ahead of the visual part's centre.
    static constexpr float ROPE_START_FORWARD_OFFSET = 0.4f;

    static constexpr const char* PUSH_TOOL_NAME = "PushTool";
    static constexpr const char* PULL_TOOL_NAME = "PullTool";
    static constexpr const char* TOOL_VISUAL_NAME = "Visual";
    static constexpr const char* ROPE_NAME = "Rope";

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;

    // Starts a play in the direction (a Direction value; anything other than
    // 1, 2, 3 counts as Up) with the selected tool.
    void OnPlay(int playDirectionAsInt);
    // Abandons the play in progress; the board is put back by the undo history.
    void OnPlayCanceled();

    void UpdateButtonMode(PlayerControlMode playerButtonMode);
    void UpdateButtons(PlayerAction selectedAction, PlayerAction leftAction, PlayerAction rightAction);
    // The on-player button a tool change animates (none in UiButtons mode).
    engine::Transform* GetToolButton(bool left) const;
    engine::Vector3 GetToolButtonDefaultLocalPosition(bool left) const;

    // The material a tool's button shows. Until themes exist, one plain
    // material per tool ("MoveTool", "PushTool", "PullTool").
    static std::shared_ptr<engine::Material> GetToolMaterial(PlayerAction action);

    // State, for the screens and for tests.
    ActionStatus GetActionStatus() const { return _actionStatus; }
    ToolStatus GetToolStatus() const { return _toolStatus; }
    // From OnPlay until the play finishes or is cancelled.
    bool IsPlayInProgress() const { return _playInProgress; }
    PlayerAction CurrentPlayAction() const { return _currentPlayAction; }
    engine::Vector3Int CurrentPlayDirection() const { return _currentPlayDirection; }
    int FinishedPlayCount() const { return _finishedPlayCount; }
    MovableObject* GetMovableObject() const { return _playerMovableObject; }
    // Nothing on the board moves, yet the player is off the board plane: it
    // lies in a hole, and its play stays open for good (undo or reset end it).
    bool IsLyingInHole() const;
    MovableObject* PulledObject() const { return _pulledObject; }
    engine::Transform* PushTool() const { return _pushTool; }
    engine::Transform* PullTool() const { return _pullTool; }
    engine::Transform* ActiveTool() const;
    engine::Transform* ActiveRope() const;
    engine::Transform* ActiveToolVisual() const;
    engine::Vector3 ToolFullScale(PlayerAction action) const;
    // Where the active tool is, in world space.
    engine::Vector3 ToolPosition() const { return _toolPosition; }
    engine::Vector3 ToolTargetPosition() const { return _toolTargetPosition; }
    engine::Vector3 ToolStillPosition() const { return _toolStillPosition; }
    float ToolYOffsetFromPlayer() const { return _toolYOffsetFromPlayer; }
    ToolExit* GetToolExit(Direction direction) const;
    ToolExit* CurrentToolExit() const { return _currentToolExit; }
    PullToolClaw* Claw() const { return _pullToolClaw; }
    bool IsCelebrating() const { return _celebration.IsActive(); }
    PlayerControlMode ButtonMode() const { return _buttons.Mode(); }

private:
    void PerformAction(Direction direction);
    void PerformMove(Direction direction);
    void LaunchTool(engine::Transform* tool, engine::Transform* toolVisual);
    void MoveTool(float dt);
    // The tool going away met H this frame.
    void OnToolHit(engine::GameObject& hit);
    void PlayFinished();
    void HideTools();
    void UpdateToolVisualAndRope(float squaredDistanceAtFrameStart);
    void PlaceTool(engine::Vector3 worldPosition);
    void OnPlayerTeleported();
    void OnMainContextChanged(const UIContext* previousContext, const UIContext* newContext);
    void StartCelebration();
    void StopCelebration();
    bool CanPlayerMoveOneTile() const;
    static bool HasTileAt(engine::Vector3 worldPosition);
    static bool IsSwitch(const engine::GameObject* object);
    static void ToggleSwitchesAndRestartClock();

    MovableObject* _playerMovableObject = nullptr;

    ActionStatus _actionStatus = ActionStatus::NoAction;
    ToolStatus _toolStatus = ToolStatus::AtPlayer;
    bool _playInProgress = false;
    PlayerAction _currentPlayAction = PlayerAction::Move;
    Direction _currentDirection = Direction::Up;
    int _finishedPlayCount = 0;

    engine::Vector3Int _currentPlayDirection{0, 0, 1};
    engine::Vector3 _currentPlayDirectionFloat{0.0f, 0.0f, 1.0f};

    ToolExit* _currentToolExit = nullptr;
    ToolExit* _toolExitTop = nullptr;
    ToolExit* _toolExitRight = nullptr;
    ToolExit* _toolExitBot = nullptr;
    ToolExit* _toolExitLeft = nullptr;

    engine::Vector3 _toolPosition{0.0f};
    engine::Vector3 _toolTargetPosition{0.0f};
    engine::Vector3 _toolStillPosition{0.0f};
    engine::Vector3 _toolMovementStartPositionOffset{0.0f};
    float _toolYOffsetFromPlayer = 0.0f;
    MovableObject* _pulledObject = nullptr;

    engine::Transform* _visual = nullptr;
    engine::Transform* _pushTool = nullptr;
    engine::Transform* _pushToolVisual = nullptr;
    engine::Transform* _pullTool = nullptr;
    engine::Transform* _pullToolVisual = nullptr;
    PullToolClaw* _pullToolClaw = nullptr;
    engine::Vector3 _pushToolFullScale{1.0f};
    engine::Vector3 _pullToolFullScale{1.0f};
    // Where the tools rest on the player (their local position when created).
    engine::Vector3 _pushToolRestLocalPosition{0.0f};
    engine::Vector3 _pullToolRestLocalPosition{0.0f};

    ToolRopes _ropes;
    PlayerButtons _buttons;

    const UIContext* _puzzleSolvedContext = nullptr;
    PlayerCelebration _celebration;
};

}  // namespace sw
