/*
 * Runs one play of the board's character from the chosen direction until the board is at rest,
 * using two state fields. OnPlay notes the action and, for a tool, opens its exit; PerformAction
 * then starts the slide or launches the tool. Update steps _actionStatus each frame and closes the
 * play through PlayFinished, while MoveTool steps _toolStatus as long as a tool is out, sharing
 * _toolPosition with the drawing code. OnPlayCanceled resets the same fields early. Awake has to
 * run first, because it finds the parts and rest poses that the rest depends on.
 */
#include "gameplay/player.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "gameplay/board_camera.h"
#include "gameplay/board_materials.h"
#include "gameplay/board_parts.h"
#include "gameplay/movable_object.h"
#include "gameplay/physics_manager.h"
#include "gameplay/play_history.h"
#include "gameplay/player_tools.h"
#include "gameplay/pull_tool_claw.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/puzzle_screen.h"
#include "gameplay/switch.h"
#include "gameplay/switches_manager.h"
#include "gameplay/tool_exit.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/render_components.h"
#include "platform/engine/runtime.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "puzzle/extension_methods.h"
#include "tutorial/tutorial_manager.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

using engine::Transform;
using engine::Vector3;

namespace {

Direction DirectionFromInt(int value) {
    switch (value) {
        case 1:
            return Direction::Right;
        case 2:
            return Direction::Down;
        case 3:
            return Direction::Left;
        default:
            return Direction::Up;
    }
}

// Leaves out the square root, so limits compared with it are squared too: 0.3 stands for about
// 0.55 tiles.
float SquaredDistance(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    return glm::dot(d, d);
}

// Moves from current towards target by at most maxDistanceDelta, never beyond.
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 d = target - current;
    const float squared = glm::dot(d, d);
    // The zero test avoids a division by zero. Snapping to the target makes arrival exact: with
    // 0.05 left and a step of 0.08, 0.0025 <= 0.0064 returns the target itself, which the tiny
    // arrival limit in MoveTool relies on.
    if (squared == 0.0f || (maxDistanceDelta >= 0.0f && squared <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + d / std::sqrt(squared) * maxDistanceDelta;
}

// Gives the first exit with that name, or null; OnPlay then starts the tool without waiting for an
// exit.
ToolExit* FindToolExit(const std::vector<ToolExit*>& exits, std::string_view name) {
    for (ToolExit* exit : exits)
        if (exit->GetGameObject().Name() == name)
            return exit;
    return nullptr;
}

void SetActive(Transform* transform, bool active) {
    if (transform != nullptr)
        transform->GetGameObject().SetActive(active);
}

}  // namespace

// --- Creation -------------------------------------------------------------

void Player::Awake() {
    Transform& root = GetTransform();
    _playerMovableObject = GetGameObject().GetComponent<MovableObject>();
    _visual = root.Find("Visual");

    // The exits are gathered once and then told apart by object name, so renaming one in the
    // player's hierarchy leaves its field null.
    const std::vector<ToolExit*> exits = GetGameObject().GetComponentsInChildren<ToolExit>(true);
    _toolExitTop = FindToolExit(exits, "ToolExitTop");
    _toolExitRight = FindToolExit(exits, "ToolExitRight");
    _toolExitBot = FindToolExit(exits, "ToolExitBot");
    _toolExitLeft = FindToolExit(exits, "ToolExitLeft");

    _pushTool = root.Find(PUSH_TOOL_NAME);
    _pullTool = root.Find(PULL_TOOL_NAME);
    if (_pushTool != nullptr) {
        _pushToolVisual = _pushTool->Find(TOOL_VISUAL_NAME);
        _pushToolRestLocalPosition = _pushTool->LocalPosition();
        // The full scale has to be read before HideTools at the end of Awake sets the visual's
        // scale to zero.
        if (_pushToolVisual != nullptr)
            _pushToolFullScale = _pushToolVisual->LocalScale();
        // Height of the resting tool above the player's origin. Launch, return and teleport add it
        // to the player's position, so it must be measured before the tool is ever moved.
        _toolYOffsetFromPlayer = _pushTool->Position().y - root.Position().y;
    }
    if (_pullTool != nullptr) {
        _pullToolVisual = _pullTool->Find(TOOL_VISUAL_NAME);
        _pullToolRestLocalPosition = _pullTool->LocalPosition();
        if (_pullToolVisual != nullptr)
            _pullToolFullScale = _pullToolVisual->LocalScale();
        _pullToolClaw = _pullTool->GetGameObject().GetComponentInChildren<PullToolClaw>(true);
        // Both tools share one height offset. The push tool's value wins, and the pull tool
        // supplies it only when there is no push tool.
        if (_pushTool == nullptr)
            _toolYOffsetFromPlayer = _pullTool->Position().y - root.Position().y;
    }

    _ropes.Find(_pushTool, _pullTool);
    _buttons.Find(root);

    _puzzleSolvedContext = &PuzzleScreen::PuzzleClearedContext();
    if (_playerMovableObject == nullptr)
        engine::LogError("Player: the player object has no MovableObject");

    // Has to come last: it zeroes the visuals' scales and uses the ropes and the claw found above.
    HideTools();
}

void Player::OnEnable() {
    // Both subscriptions carry this as their owner, which is the key OnDisable uses to remove
    // them.
    if (_playerMovableObject != nullptr)
        _playerMovableObject->OnObjectTeleported.Subscribe([this] { OnPlayerTeleported(); }, this);
    UIContextsManager::OnMainContextChanged.Subscribe(
        [this](const UIContext* previous, const UIContext* current) {
            OnMainContextChanged(previous, current);
        },
        this);
}

void Player::OnDisable() {
    if (_playerMovableObject != nullptr)
        _playerMovableObject->OnObjectTeleported.UnsubscribeOwner(this);
    UIContextsManager::OnMainContextChanged.UnsubscribeOwner(this);
    // With the context event unsubscribed, no later context change could end a running
    // celebration, so it is ended here.
    StopCelebration();
}

// --- Starting a play ------------------------------------------------------

void Player::OnPlay(int playDirectionAsInt) {
    if (_playInProgress) {
        // The controls are off during a play; a second play on top of a
        // running one would leave the first one half done.
        engine::LogWarning("Player: a play was asked for while another one is running; ignored");
        return;
    }
    // The direction is normalised once so that the record, the tool exit and
    // the tutorial all see the same valid direction.
    const Direction direction = DirectionFromInt(playDirectionAsInt);
    const PlayerAction action =
        ToolSelection::Current != nullptr ? ToolSelection::Current->SelectedAction() : PlayerAction::Move;
    // Set before any call to other objects, so a nested OnPlay is turned away by the test above.
    _playInProgress = true;
    _currentPlayAction = action;
    _currentDirection = direction;

    if (PuzzleScreen::Current != nullptr)
        PuzzleScreen::Current->PlayStarted();
    if (PlayerTools::Instance != nullptr)
        PlayerTools::Instance->KillSolutionTweens();
    if (BoardCamera::Current != nullptr)
        BoardCamera::Current->SetKeepPlayerInSight(true, false);

    // Recorded before PerformAction sets anything moving. The matching TakeSnapshot follows in
    // PlayFinished, once the board has come to rest.
    if (PlayHistory::Current != nullptr)
        PlayHistory::Current->AddPlayerAction(action, direction);

    _currentPlayDirection = DirectionStep(direction);
    _currentPlayDirectionFloat = Vector3(_currentPlayDirection);
    _currentToolExit = GetToolExit(direction);

    // A slide needs no exit, and a missing exit must not block the play, so both act at once.
    // Otherwise _actionStatus stays NoAction and Update idles until the exit has opened, while
    // _playInProgress already keeps out a second play.
    if (action == PlayerAction::Move || _currentToolExit == nullptr) {
        PerformAction(direction);
    } else {
        _currentToolExit->Open([this, direction] {
            // The play may have been cancelled while the exit was opening; launching then would
            // send out a tool that belongs to no play.
            if (_playInProgress)
                PerformAction(direction);
        });
    }

    TutorialManager::OnGameEvent(TutorialManager::GameEvent::PlayerAction,
                                 {static_cast<float>(action), static_cast<float>(direction)});
}

void Player::PerformAction(Direction direction) {
    // Set before the switch because LaunchTool may replace it with AllObjectsAreSill when the tool
    // is missing.
    _actionStatus = ActionStatus::PlayerInAction;
    switch (_currentPlayAction) {
        case PlayerAction::Pull:
            _pulledObject = nullptr;
            LaunchTool(_pullTool, _pullToolVisual);
            break;
        case PlayerAction::Push:
            LaunchTool(_pushTool, _pushToolVisual);
            break;
        case PlayerAction::Move:
            PerformMove(direction);
            break;
    }
}

void Player::LaunchTool(Transform* tool, Transform* /*toolVisual*/) {
    if (tool == nullptr) {
        // A player without this tool: the play ends as if the tool had found nothing.
        engine::LogError("Player: the player has no tool for this play");
        _actionStatus = ActionStatus::AllObjectsAreSill;
        return;
    }
    // A direction's number is its count of quarter turns about the vertical axis: Right is 1 and
    // gives 90 degrees.
    tool->SetRotation(engine::Euler(0.0f, static_cast<float>(_currentDirection) * 90.0f, 0.0f));
    tool->GetGameObject().SetActive(true);
    // Goes through PlaceTool so that _toolPosition starts at the player instead of where the
    // previous play left it.
    PlaceTool(GetTransform().Position() + Vector3(0.0f, _toolYOffsetFromPlayer, 0.0f));
    // Five tiles ahead at the player's own height: from (2, 0, 3) in direction (0, 0, 1) the
    // target is (2, 0, 8). It is fixed at launch and does not follow the player.
    _toolTargetPosition = GetTransform().Position() + _currentPlayDirectionFloat * TOOL_MAX_DISTANCE;
    // Start of the rope relative to the player's visual part. The tool's local height is read
    // after PlaceTool, so these two steps must keep their order.
    _toolMovementStartPositionOffset =
        _currentPlayDirectionFloat * ROPE_START_FORWARD_OFFSET + Vector3(0.0f, tool->LocalPosition().y, 0.0f);
    _toolStatus = ToolStatus::GoingAway;
    SoundManager::StartLoop(sounds::TOOLS_MOVING);
}

void Player::PerformMove(Direction direction) {
    // Without a movable part nothing is set moving, yet the play still ends, because Update finds
    // the board at rest and closes it.
    if (_playerMovableObject == nullptr)
        return;
    // The movement is requested without asking whether the way is free. The test further down only
    // decides about the shake and the switches.
    _playerMovableObject->SetMovement(direction, false, true);
    if (PhysicsManager::Instance != nullptr)
        PhysicsManager::Instance->PlayStarted();

    const Vector3 next = GetTransform().Position() + _currentPlayDirectionFloat;
    engine::GameObject* hit = nullptr;
    if (PhysicsManager::CanMoveTo(&GetGameObject(), next, nullptr, false, &hit)) {
        // Free, but the board ends here.
        if (!HasTileAt(next))
            _playerMovableObject->Shake(SHAKE_DURATION);
    } else {
        _playerMovableObject->Shake(SHAKE_DURATION);
        // A plain toggle is enough here, since PlayStarted has already been called above for this
        // slide.
        if (IsSwitch(hit) && SwitchesManager::Instance != nullptr)
            SwitchesManager::Instance->ToggleSwitches();
    }
}

// --- Each frame -------------------------------------------------------------

void Player::Update(float dt) {
    // Takes at most one status step per call. A slide that moves nothing therefore needs three
    // updates: PlayerInAction to ActionOngoing, then to AllObjectsAreSill, then to NoAction with
    // PlayFinished.
    switch (_actionStatus) {
        case ActionStatus::PlayerInAction:
            if (_currentPlayAction == PlayerAction::Move) {
                _actionStatus = ActionStatus::ActionOngoing;
            } else {
                MoveTool(dt);
            }
            break;
        case ActionStatus::ActionOngoing:
            // Rest has to be seen here and again in the next update before the play closes, so
            // something that starts moving in between is still waited for.
            if (!PhysicsManager::HasMovingElements())
                _actionStatus = ActionStatus::AllObjectsAreSill;
            break;
        case ActionStatus::AllObjectsAreSill:
            // Movement found at this second look sends the play back to waiting. This also covers
            // a tool that is home while the crate it pushed is still sliding.
            if (PhysicsManager::HasMovingElements()) {
                _actionStatus = ActionStatus::ActionOngoing;
            } else if (GetTransform().Position().y == 0.0f) {
                // A player lying in a hole never gets here: its play stays open.
                _actionStatus = ActionStatus::NoAction;
                // The status is cleared first, so whatever PlayFinished calls already reads
                // NoAction.
                PlayFinished();
            }
            break;
        case ActionStatus::NoAction:
            break;
    }
}

void Player::MoveTool(float dt) {
    Transform* tool = ActiveTool();
    if (tool == nullptr)
        return;
    const Vector3 playerPosition = GetTransform().Position();
    // Kept in world space by the player rather than read back from the tool,
    // so that the player's own scale animations cannot move it.
    const Vector3 toolPosition = _toolPosition;
    // Measured before the tool moves. The hit test and the visual's scale both use this value, so
    // the scale lags the tool by one frame.
    const float squaredDistance = SquaredDistance(toolPosition, playerPosition);
    const float gameSpeed = GameManager::CurrentGameSpeed();

    switch (_toolStatus) {
        case ToolStatus::GoingAway: {
            // The turn takes a frame of its own: the tool stays at full reach now and starts back
            // in the next update.
            if (SquaredDistance(toolPosition, _toolTargetPosition) < ARRIVED_SQUARED_DISTANCE) {
                // Full reach without a hit.
                _toolStatus = ToolStatus::ComingBackEmpty;
                break;
            }
            // At game speed 1 a frame of 0.016 s moves the tool 0.08 tiles. A slow frame of 0.2 s
            // would give 1.0 but is cut to 0.5, half a crate's width, so the probe cannot jump
            // across a crate between two tests.
            const Vector3 next = MoveTowards(toolPosition, _toolTargetPosition,
                                             std::min(TOOLS_SPEED * gameSpeed * dt, TOOL_MAX_STEP));
            if (squaredDistance <= TOOL_HIT_TEST_MIN_SQUARED_DISTANCE) {
                PlaceTool(next);
                break;
            }
            // The probe trails the tool's next position by 0.5 + 0.065 = 0.565 tiles. A tool about
            // to stand 3 tiles ahead is tested at 2.435.
            const Vector3 probe = next - _currentPlayDirectionFloat * (CRATE_HALF_WIDTH + CRATE_INNER_MARGIN);
            engine::GameObject* hit = nullptr;
            const bool free = PhysicsManager::CanMoveTo(nullptr, probe, &GetGameObject(), true, &hit);
            // With small steps the probe, which trails the tool by more than
            // half a tile, can still lie behind the player when the first test
            // is made; what lies behind or beside the player is never in the
            // tool's way.
            const bool ahead = hit != nullptr && glm::dot(hit->GetTransform().Position() - playerPosition,
                                                          _currentPlayDirectionFloat) > 0.0f;
            if (free || !ahead) {
                PlaceTool(next);
                break;
            }
            // Reached only when ahead is true, which implies a hit that is not null. The tool has
            // not been moved to next; OnToolHit chooses its place.
            OnToolHit(*hit);
            break;
        }
        case ToolStatus::ComingBackWithSomething:
        case ToolStatus::ComingBackEmpty: {
            // Once the pulled object stops, the claw lets go and the tool covers the remaining way
            // empty. The speed below is chosen after this change, so the faster pace applies in
            // the same frame.
            if (_toolStatus == ToolStatus::ComingBackWithSomething &&
                (_pulledObject == nullptr || !_pulledObject->IsMoving(true))) {
                _toolStatus = ToolStatus::ComingBackEmpty;
                if (_pullToolClaw != nullptr)
                    _pullToolClaw->Release();
            }
            const float speed =
                _toolStatus == ToolStatus::ComingBackWithSomething ? TOOLS_SPEED_WITH_SOMETHING : TOOLS_SPEED;
            // Computed anew each frame, because the player can itself be moving while the tool
            // returns.
            const Vector3 home = playerPosition + Vector3(0.0f, _toolYOffsetFromPlayer, 0.0f);
            // No step limit is needed on the way back: nothing is tested for hits, and MoveTowards
            // cannot overshoot.
            const Vector3 next = MoveTowards(toolPosition, home, speed * gameSpeed * dt);
            PlaceTool(next);
            if (SquaredDistance(next, home) < ARRIVED_SQUARED_DISTANCE) {
                // Goes straight to the confirming status. If the board is still moving, Update
                // returns to ActionOngoing by itself.
                _actionStatus = ActionStatus::AllObjectsAreSill;
                if (_currentToolExit != nullptr)
                    _currentToolExit->Close();
                SoundManager::StopLoop(sounds::TOOLS_MOVING);
            }
            break;
        }
        case ToolStatus::Still:
            // The tool hangs below the player in the hierarchy and would be carried along as the
            // player slides, so it is pinned to its world position again each frame.
            PlaceTool(_toolStillPosition);
            // When the player has stopped, the claw opens and the next update starts bringing the
            // tool home.
            if (_playerMovableObject == nullptr || !_playerMovableObject->IsMoving(false)) {
                _toolStatus = ToolStatus::ComingBackEmpty;
                if (_pullToolClaw != nullptr)
                    _pullToolClaw->Release();
            }
            break;
        case ToolStatus::AtPlayer:
            break;
    }
    // The breaks above leave only the switch, so this runs in every tool state, including frames
    // in which the tool just turned or hit something.
    UpdateToolVisualAndRope(squaredDistance);
}

// Settles what a hit leads to, in a fixed order: push the object one way, pull it the other way,
// drag the player to it, or refuse. Each success returns early, so the code at the end handles
// refusals only.
void Player::OnToolHit(engine::GameObject& hit) {
    const bool push = _currentPlayAction == PlayerAction::Push;
    if (push)
        SoundManager::Play(sounds::PUSH_TOOL_IMPACT);

    // Pressed against the object, at the tool's own height.
    const Vector3 hitPosition = hit.GetTransform().Position();
    Vector3 against = _toolPosition;
    const float backOff = CRATE_HALF_WIDTH - CRATE_INNER_MARGIN;
    // The tool stops 0.5 - 0.065 = 0.435 tiles short of the object's centre. For a crate at z = 5
    // and direction (0, 0, 1) that is z = 4.565, while x takes the crate's own x because the
    // direction's x is 0.
    against.x = hitPosition.x - _currentPlayDirectionFloat.x * backOff;
    against.z = hitPosition.z - _currentPlayDirectionFloat.z * backOff;
    PlaceTool(against);

    // Sinking into a hole: wait against it, it becomes passable once it lies there.
    if (hitPosition.y != 0.0f)
        return;

    PhysicsManager* physics = PhysicsManager::Instance;
    MovableObject* movable = hit.GetComponent<MovableObject>();
    engine::GameObject* stoppedBy = nullptr;

    if (push && movable != nullptr) {
        const Vector3 next = hitPosition + _currentPlayDirectionFloat;
        // The tile beyond must be both unblocked and part of the board. When something blocks it,
        // stoppedBy keeps the blocker for the switch test at the end.
        if (PhysicsManager::CanMoveTo(&hit, next, nullptr, false, &stoppedBy) && HasTileAt(next)) {
            _toolStatus = ToolStatus::ComingBackEmpty;
            movable->SetMovement(_currentDirection, false, true);
            if (physics != nullptr)
                physics->PlayStarted();
            return;
        }
    }
    if (!push && movable != nullptr) {
        // One tile back towards the player: a crate at z = 3 pulled by a player at z = 0 needs z =
        // 2 to be free and on the board.
        const Vector3 closer = hitPosition - _currentPlayDirectionFloat;
        if (PhysicsManager::CanMoveTo(&hit, closer, nullptr, false, nullptr) && HasTileAt(closer)) {
            _toolStatus = ToolStatus::ComingBackWithSomething;
            // MoveTool watches this object and opens the claw when it stops moving.
            _pulledObject = movable;
            movable->SetMovement(Reverse(_currentDirection), true, false);
            if (physics != nullptr)
                physics->PlayStarted();
            if (_pullToolClaw != nullptr)
                _pullToolClaw->Grab();
            return;
        }
    }
    // Covers objects that cannot move at all as well as movable ones that are blocked. A true
    // result also guarantees that _playerMovableObject is not null, so it is used below without a
    // test.
    if (!push && CanPlayerMoveOneTile()) {
        // What the claw holds cannot come: the player goes to it instead.
        _toolStatus = ToolStatus::Still;
        // Taken after PlaceTool above, so the tool holds on at the object's edge while the player
        // approaches.
        _toolStillPosition = _toolPosition;
        _playerMovableObject->SetMovement(_currentDirection, true, false);
        if (physics != nullptr)
            physics->PlayStarted();
        if (_pullToolClaw != nullptr)
            _pullToolClaw->Grab();
        SoundManager::StopLoop(sounds::TOOLS_MOVING);
        if (IsSwitch(&hit))
            ToggleSwitchesAndRestartClock();
        return;
    }

    // Refused.
    if (movable != nullptr) {
        // The feedback shows what refused: a movable object shakes itself, a failed pull on
        // anything else shakes the player, and a push against something immovable shakes nothing.
        movable->Shake(SHAKE_DURATION);
    } else if (!push && _playerMovableObject != nullptr) {
        _playerMovableObject->Shake(SHAKE_DURATION);
    }
    _toolStatus = ToolStatus::ComingBackEmpty;
    // Switches toggle at most once per hit, either because the tool met one directly or because
    // the pushed object is stopped by one. Without a push attempt stoppedBy is still null, which
    // IsSwitch answers with false.
    if (IsSwitch(&hit)) {
        ToggleSwitchesAndRestartClock();
    } else if (push && IsSwitch(stoppedBy)) {
        ToggleSwitchesAndRestartClock();
    }
}

bool Player::IsLyingInHole() const {
    // Height alone is not enough, since a player still falling is off the plane too; the other
    // tests wait until it has settled.
    return _playerMovableObject != nullptr && _playerMovableObject->GetTransform().Position().y != 0.0f &&
           !_playerMovableObject->IsFalling() && !PhysicsManager::HasMovingElements();
}

bool Player::CanPlayerMoveOneTile() const {
    if (_playerMovableObject == nullptr)
        return false;
    // Looks along the direction of the current play, so the answer is meaningful only after OnPlay
    // has set it.
    const Vector3 next = GetTransform().Position() + _currentPlayDirectionFloat;
    return PhysicsManager::CanMoveTo(&GetGameObject(), next, nullptr, false, nullptr) && HasTileAt(next);
}

bool Player::HasTileAt(Vector3 worldPosition) {
    // Without a PuzzleManager every position counts as off the board: pushes and pulls are then
    // refused. The height is dropped before the lookup, so only x and z matter.
    return PuzzleManager::Instance != nullptr &&
           PuzzleManager::Instance->IsInPuzzle(ExtensionMethods::ToVector3IntZeroY(worldPosition));
}

bool Player::IsSwitch(const engine::GameObject* object) {
    // Accepts null because callers pass on a blocker that may never have been filled in.
    return object != nullptr && object->GetComponent<Switch>() != nullptr;
}

void Player::ToggleSwitchesAndRestartClock() {
    if (SwitchesManager::Instance != nullptr)
        SwitchesManager::Instance->ToggleSwitches();
    // Blockers that rise or sink need the clock's next tick to settle.
    if (PhysicsManager::Instance != nullptr)
        PhysicsManager::Instance->PlayStarted();
}

void Player::UpdateToolVisualAndRope(float squaredDistanceAtFrameStart) {
    Transform* tool = ActiveTool();
    Transform* toolVisual = ActiveToolVisual();
    if (tool == nullptr || toolVisual == nullptr)
        return;
    // The tool grows as it leaves the player and shrinks as it comes back.
    const float scale = std::min(squaredDistanceAtFrameStart, 1.0f);
    // The factor is the squared distance, capped at 1: half a tile away gives 0.25 of the full
    // scale, one tile or more gives all of it.
    toolVisual->SetLocalScale(ToolFullScale(_currentPlayAction) * scale);
    if (scale <= 0.0f || _visual == nullptr)
        return;
    // The rope is look only and costs a world transform each frame; a board
    // nobody watches leaves it slack (it is slack at rest anyway).
    if (!engine::Runtime::CurrentIsWatched())
        return;
    // The rope starts from the visual part's present position plus the offset fixed at launch, so
    // it follows the player when the player is dragged.
    _ropes.Stretch(_currentPlayAction, _visual->Position() + _toolMovementStartPositionOffset, _toolPosition,
                   *tool);
}

// --- Ending a play ----------------------------------------------------------

void Player::PlayFinished() {
    // Cleared first, so the objects told below find no play in progress.
    _playInProgress = false;
    ++_finishedPlayCount;
    // Stored before the solved check and before the tools are put away, with the board already at
    // rest.
    if (PlayHistory::Current != nullptr)
        PlayHistory::Current->TakeSnapshot();
    if (PuzzleScreen::Current != nullptr)
        PuzzleScreen::Current->PlayFinished();
    if (PhysicsManager::Instance != nullptr)
        PhysicsManager::Instance->PlayFinished();
    if (BoardCamera::Current != nullptr)
        BoardCamera::Current->SetKeepPlayerInSight(false, false);
    if (PuzzleManager::Instance != nullptr)
        PuzzleManager::Instance->CheckForPuzzleSolved();
    HideTools();
    // From here on OnPlayerTeleported ignores teleports, as there is no tool out to bring along.
    _toolStatus = ToolStatus::AtPlayer;
    _pulledObject = nullptr;
    const engine::Vector3Int tile = ExtensionMethods::ToVector3IntZeroY(GetTransform().Position());
    TutorialManager::OnGameEvent(TutorialManager::GameEvent::PlayerAtPosition,
                                 {static_cast<float>(tile.x), static_cast<float>(tile.z)});
}

// Shares the clean-up of PlayFinished but takes no snapshot, does not count the play, does not
// check for a solution and sends no tutorial event, because an abandoned play has no result.
void Player::OnPlayCanceled() {
    if (PuzzleScreen::Current != nullptr)
        PuzzleScreen::Current->PlayFinished();
    if (PhysicsManager::Instance != nullptr)
        PhysicsManager::Instance->PlayFinished();
    if (BoardCamera::Current != nullptr)
        BoardCamera::Current->SetKeepPlayerInSight(false, false);
    _actionStatus = ActionStatus::NoAction;
    _toolStatus = ToolStatus::AtPlayer;
    _playInProgress = false;
    _pulledObject = nullptr;
    HideTools();
    // Resets the exit instead of closing it, since the play may end while the exit is still
    // opening or the tool is far out.
    if (_currentToolExit != nullptr)
        _currentToolExit->Reset();
    // The loop normally ends when the tool gets home or holds on, and a cancelled play may have
    // reached neither.
    SoundManager::StopLoop(sounds::TOOLS_MOVING);
}

// Puts away both tools, whatever the current action is, so it also works from Awake before any
// play has chosen one. Missing parts are skipped.
void Player::HideTools() {
    _ropes.SlackenAll();
    // Undoes the world placement made during the play. _toolPosition is not touched and keeps its
    // last value until the next launch.
    if (_pushTool != nullptr)
        _pushTool->SetLocalPosition(_pushToolRestLocalPosition);
    if (_pullTool != nullptr)
        _pullTool->SetLocalPosition(_pullToolRestLocalPosition);
    if (_pushToolVisual != nullptr)
        _pushToolVisual->SetLocalScale(Vector3(0.0f));
    if (_pullToolVisual != nullptr)
        _pullToolVisual->SetLocalScale(Vector3(0.0f));
    SetActive(_pushTool, false);
    SetActive(_pullTool, false);
    if (_pullToolClaw != nullptr)
        _pullToolClaw->Release();
}

void Player::OnPlayerTeleported() {
    // A resting tool needs no help, since it moves with the player as its child.
    if (_toolStatus == ToolStatus::AtPlayer)
        return;
    Transform* tool = ActiveTool();
    if (tool == nullptr)
        return;
    const Vector3 atPlayer = GetTransform().Position() + Vector3(0.0f, _toolYOffsetFromPlayer, 0.0f);
    PlaceTool(atPlayer);
    // Without this, a tool in the Still state would be put back at its old place by the next
    // update.
    _toolStillPosition = atPlayer;
    _ropes.Slacken(_currentPlayAction);
}

// --- Parts ------------------------------------------------------------------

Transform* Player::ActiveTool() const {
    // Gives null for a slide, which callers read as no tool being out.
    switch (_currentPlayAction) {
        case PlayerAction::Push:
            return _pushTool;
        case PlayerAction::Pull:
            return _pullTool;
        case PlayerAction::Move:
            break;
    }
    return nullptr;
}

Transform* Player::ActiveRope() const {
    return _ropes.Of(_currentPlayAction);
}

Transform* Player::ActiveToolVisual() const {
    switch (_currentPlayAction) {
        case PlayerAction::Push:
            return _pushToolVisual;
        case PlayerAction::Pull:
            return _pullToolVisual;
        case PlayerAction::Move:
            break;
    }
    return nullptr;
}

// The one writer of _toolPosition, which keeps the field and the tool's transform in step while a
// tool is out.
void Player::PlaceTool(Vector3 worldPosition) {
    _toolPosition = worldPosition;
    if (Transform* tool = ActiveTool())
        board_parts::PlaceInWorld(*tool, worldPosition);
}

Vector3 Player::ToolFullScale(PlayerAction action) const {
    // Any action other than Pull gets the push tool's scale, Move included.
    return action == PlayerAction::Pull ? _pullToolFullScale : _pushToolFullScale;
}

ToolExit* Player::GetToolExit(Direction direction) const {
    switch (direction) {
        case Direction::Right:
            return _toolExitRight;
        case Direction::Down:
            return _toolExitBot;
        case Direction::Left:
            return _toolExitLeft;
        case Direction::Up:
            break;
    }
    // Up leaves the switch and ends here. The result is null when the exit was not found in Awake.
    return _toolExitTop;
}

// --- On-player buttons --------------------------------------------------------

void Player::UpdateButtonMode(PlayerControlMode playerButtonMode) {
    _buttons.SetMode(playerButtonMode);
}

void Player::UpdateButtons(PlayerAction selectedAction, PlayerAction leftAction, PlayerAction rightAction) {
    // The material lookup is passed along as a function for the buttons to call.
    _buttons.Show(selectedAction, leftAction, rightAction, &Player::GetToolMaterial);
}

Transform* Player::GetToolButton(bool left) const {
    return _buttons.ToolButton(left);
}

Vector3 Player::GetToolButtonDefaultLocalPosition(bool left) const {
    return _buttons.ToolButtonDefaultLocalPosition(left);
}

std::shared_ptr<engine::Material> Player::GetToolMaterial(PlayerAction action) {
    return BoardMaterials::Get().Tool(action);
}

// --- Celebration --------------------------------------------------------------

void Player::OnMainContextChanged(const UIContext* /*previousContext*/, const UIContext* newContext) {
    // Contexts are compared by address with the one stored in Awake. The null test keeps two null
    // pointers from counting as a solved puzzle, and any other context ends the celebration.
    if (newContext != nullptr && newContext == _puzzleSolvedContext) {
        StartCelebration();
    } else {
        StopCelebration();
    }
}

void Player::StartCelebration() {
    // The shorter-solution variant needs a PuzzleManager that reports one and does not apply in
    // the CreatedPuzzles mode.
    const bool shorter = PuzzleManager::Instance != nullptr &&
                         PuzzleManager::Instance->ShorterSolutionFound &&
                         GameManager::CurrentGameMode() != GameManager::GameMode::CreatedPuzzles;
    _celebration.Start(GetTransform(), shorter);
}

void Player::StopCelebration() {
    // Called without checking that a celebration is running, since OnDisable and each change to
    // another context lead here.
    _celebration.Stop(GetTransform());
}

}  // namespace sw
