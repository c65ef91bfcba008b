/*
 * Carries a board object from tile to tile and lets the tile it reaches decide what follows.
 * SetMovement gives it a direction and speed; UpdatePosition then advances it and, on a tick,
 * rounds it onto a tile and has UpdateCurrentAndTargetTile choose the next direction, speed, fall
 * or teleport. OnObjectCannotMove handles a closed way. _speed says the object means to go on,
 * while _isMoving says whether its last update moved it, so an object waiting on a belt can have
 * speed without moving. Shake and teleport tweens touch only the visual, but the fall changes the
 * object's real height.
 */
#include "gameplay/movable_object.h"

#include <cmath>
#include <string>

#include "audio/sound_manager.h"
#include "data/game_manager.h"
#include "gameplay/board_parts.h"
#include "gameplay/colorer.h"
#include "gameplay/conveyor_belt.h"
#include "gameplay/crate.h"
#include "gameplay/obstacle.h"
#include "gameplay/physics_manager.h"
#include "gameplay/puzzle_manager.h"
#include "gameplay/tile.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/render_components.h"
#include "platform/engine/runtime.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/engine/world.h"
#include "puzzle/extension_methods.h"

namespace sw {

namespace {

constexpr float SHAKE_HEIGHT = 0.1f;
constexpr float PULLED_LIFT = 0.1f;
constexpr float FALL_DURATION = 1.0f / 3.0f;  // at game speed 1
// In world units, where a tile is one unit wide. IsMoving and AppendStateKey share it so that both
// agree on when an object counts as standing on its tile.
constexpr float NOT_ON_TILE_TOLERANCE = 0.1f;
constexpr float CONVEYOR_BELT_SHAKE = 0.2f;
constexpr float ROUGH_PATCH_SHAKE = 0.2f;

// The tile's y is dropped, so a position made here lies at board level.
engine::Vector3 ToWorld(engine::Vector3Int tile) {
    return {static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.z)};
}

engine::Vector3 Step(engine::Vector3Int direction) {
    return {static_cast<float>(direction.x), static_cast<float>(direction.y),
            static_cast<float>(direction.z)};
}

bool IsInPuzzle(engine::Vector3Int tile) {
    return PuzzleManager::Instance != nullptr && PuzzleManager::Instance->IsInPuzzle(tile);
}

// Gives null both without a board and on a tile without an obstacle, so callers need a single
// check.
Obstacle* ObstacleAt(engine::Vector3Int tile) {
    Obstacle* obstacle = nullptr;
    if (PuzzleManager::Instance == nullptr || !PuzzleManager::Instance->IsOnObstacle(tile, &obstacle))
        return nullptr;
    return obstacle;
}

// A copy of an object's look with no behaviour: the same meshes, materials and
// placement, and nothing else.
engine::GameObject* CopyLook(const engine::Transform& source, engine::Transform* parent) {
    engine::GameObject* copy =
        engine::CreateGameObject(source.GetGameObject().Name() + " (teleport copy)", parent);
    engine::Transform& t = copy->GetTransform();
    // The topmost copy has no parent to inherit from, so it takes the source's world placement and
    // overall scale. The copies below it take local values, because their copied parent supplies
    // the rest.
    if (parent == nullptr) {
        t.SetPosition(source.Position());
        t.SetRotation(source.Rotation());
        t.SetLocalScale(source.LossyScale());
    } else {
        t.SetLocalPosition(source.LocalPosition());
        t.SetLocalRotation(source.LocalRotation());
        t.SetLocalScale(source.LocalScale());
    }
    if (const auto* renderer = source.GetGameObject().GetComponent<engine::MeshRenderer>()) {
        auto* drawn = copy->AddComponent<engine::MeshRenderer>(renderer->mesh, renderer->sharedMaterial);
        drawn->visible = renderer->visible;
    }
    for (size_t i = 0; i < source.ChildCount(); ++i) {
        const engine::Transform* child = source.GetChild(i);
        if (child->GetGameObject().ActiveSelf())
            CopyLook(*child, &t);
    }
    return copy;
}

}  // namespace

void MovableObject::Awake() {
    // The rest pose is read before a lift, shake or teleport can alter the visual; each of those
    // later returns to these values.
    _visual = &board_parts::VisualOf(GetTransform());
    _visualDefaultLocalPosition = _visual->LocalPosition();
    _visualDefaultLocalScale = _visual->LocalScale();
    SnapTilesToPosition();
}

void MovableObject::SnapTilesToPosition() {
    _currentTilePosition = ExtensionMethods::ToVector3IntZeroY(GetTransform().Position());
    _targetTilePosition = _currentTilePosition;
}

void MovableObject::OnEnable() {
    ObjectWithState::OnEnable();
    PhysicsManager::RegisterCollidingObject(&GetGameObject());
}

void MovableObject::OnDisable() {
    ObjectWithState::OnDisable();
    PhysicsManager::UnregisterCollidingObject(&GetGameObject());
}

void MovableObject::OnDestroy() {
    // These tweens write to this object or its visual, and the fall's callback holds `this`, so
    // they must not outlive it.
    StopShake();
    if (_fallTween.IsActive())
        _fallTween.Kill();
    if (_teleportTween.IsActive())
        _teleportTween.Kill();
    // The copy left behind finishes on its own: it belongs to no object.
}

engine::Transform& MovableObject::Visual() const {
    return _visual != nullptr ? *_visual : board_parts::VisualOf(GetTransform());
}

// With horizontalMoveOnly the flag alone answers. Otherwise a fall counts too, and so does
// standing between tiles: at x = 2.3 with the nearest tile at 2 the gap of 0.3 exceeds 0.1 and the
// object is moving, while at 2.05 it is not.
bool MovableObject::IsMoving(bool horizontalMoveOnly) const {
    if (horizontalMoveOnly)
        return _isMoving;
    if (_isMoving || _isFalling)
        return true;
    const engine::Vector3 p = GetTransform().Position();
    const engine::Vector3Int rounded = ExtensionMethods::ToVector3IntZeroY(p);
    return std::abs(p.x - static_cast<float>(rounded.x)) > NOT_ON_TILE_TOLERANCE ||
           std::abs(p.z - static_cast<float>(rounded.z)) > NOT_ON_TILE_TOLERANCE;
}

void MovableObject::SetMovement(engine::Vector3Int direction, bool isBeingPooled, bool wasJustPushed) {
    // A running shake has to end before the lift below, because its kill handler puts the visual
    // back at its rest position.
    StopShake();
    _direction = direction;
    _speed = PhysicsManager::MOVABLE_OBJECTS_SPEED;
    _isMoving = true;
    _isBeingPooled = isBeingPooled;
    if (isBeingPooled)
        Visual().SetLocalPosition(_visualDefaultLocalPosition + engine::Vector3(0.0f, PULLED_LIFT, 0.0f));
    // The callers fire the switches themselves where a start should.
    bool toggle = false;
    // The tile under the object applies from the start. With wasJustPushed its obstacle is
    // skipped, so an object pushed off a belt keeps the push direction instead of taking the
    // belt's; a hole is still checked.
    UpdateCurrentAndTargetTile(toggle, wasJustPushed, false);
    OnObjectStartedMoving.Invoke();
}

// Moves the object by m tiles, trying in order a teleport, rest, a step inside the puzzle and the
// puzzle's edge. `toggle` is set to true when a switch fires and is not cleared here, so the
// caller must initialise it and act on it.
void MovableObject::UpdatePosition(float m, bool tick, bool& toggle) {
    engine::Transform& transform = GetTransform();
    const float y0 = transform.Position().y;
    bool moving = false;
    // A blocked destination is not cleared by this test, so a waiting object tries again at its
    // next update. Until then it falls through to the cases below.
    if (ShouldTeleport() && PhysicsManager::CanMoveTo(&GetGameObject(), ToWorld(_teleportDestination))) {
        Teleport(toggle);
        moving = true;
    } else if (!(_speed > 0.0f)) {
        // Keeps a fall in step with the clock: by the tick after it began the
        // object is in the hole.
        if (tick && y0 < -0.25f && _isFalling && _fallTween.IsActive())
            _fallTween.Complete(true);
        moving = false;
    } else if (IsInPuzzle(_targetTilePosition)) {
        // From x = 3 heading along +x with m = 0.5, an update between ticks stands at 3.5, and the
        // tick after it reaches 4.0 and is rounded onto tile 4. The rounding keeps float errors
        // from adding up over many tiles, and also sets the height to 0.
        engine::Vector3 tentative = transform.Position() + Step(_direction) * m;
        if (tick) {
            const engine::Vector3Int rounded = ExtensionMethods::ToVector3IntZeroY(tentative);
            tentative = ToWorld(rounded);
        }
        if (PhysicsManager::CanMoveTo(&GetGameObject(), tentative)) {
            // An object waiting on a belt is put back onto its own tile by a
            // tick; that is no movement. Counting it as one kept plays open for
            // ever once ticks come every other frame (half a tile per frame).
            // The teleport pass (m = 0) keeps a sliding object moving.
            const bool displaced = m == 0.0f || tentative != transform.Position();
            // The position is written before the tile is consulted, because
            // UpdateCurrentAndTargetTile reads it back from the transform.
            transform.SetPosition(tentative);
            if (tick)
                UpdateCurrentAndTargetTile(toggle, false, false);
            moving = displaced;
        } else {
            OnObjectCannotMove(toggle);
            moving = false;
        }
    } else {
        OnObjectCannotMove(toggle);
        moving = false;
    }
    // Stopping is reported only on the change from moving to full rest. An object that has just
    // begun to fall has lost _isMoving but still counts as moving here, so the event is not
    // raised.
    const bool wasMoving = _isMoving;
    _isMoving = moving;
    if (wasMoving && !IsMoving(false))
        OnObjectStoppedMoving.Invoke();
}

void MovableObject::UpdateCurrentAndTargetTile(bool& toggle, bool wasJustPushed, bool ignoreTeleport) {
    const engine::Vector3 position = GetTransform().Position();
    _currentTilePosition = ExtensionMethods::ToVector3IntZeroY(position);
    if (PuzzleManager::Instance == nullptr) {
        engine::LogError("MovableObject: no board to arrive on");
        return;
    }
    const TileType tileType = PuzzleManager::Instance->GetTileTypeAt(_currentTilePosition);
    // Cleared on each arrival, so a destination lasts only while the object's latest tile is a
    // teleporter.
    _teleportDestination = NoTeleportDestination;

    // A hole that already holds a crate starts no fall. A pulled object passes over holes and
    // obstacles alike; they act once the pull has ended.
    if (tileType == TileType::Hole) {
        if (!_isBeingPooled && !PhysicsManager::HasCrateInHoleAt(_currentTilePosition))
            StartFall();
    } else if (!_isBeingPooled && !wasJustPushed) {
        if (Obstacle* obstacle = ObstacleAt(_currentTilePosition)) {
            switch (obstacle->Type()) {
                case ObstacleType::ConveyorBelt:
                    if (const auto* belt = obstacle->GetGameObject().GetComponent<ConveyorBelt>()) {
                        // A belt gives full speed even to an object that had none, which is how
                        // one at rest on it sets off.
                        _speed = PhysicsManager::MOVABLE_OBJECTS_SPEED;
                        const engine::Vector3Int beltDirection = DirectionStep(belt->GetDirection());
                        if (beltDirection != _direction) {
                            // Compares the way the object came with the belt's way, so it has to
                            // run before _direction is overwritten. An object arriving along (1,
                            // 0, 0) on a belt pointing to (0, 0, 1) shakes only if the tile ahead
                            // is free and the belt's exit is not: it could have gone on, but the
                            // belt holds it.
                            const bool couldGoStraight =
                                PhysicsManager::CanMoveTo(&GetGameObject(), position + Step(_direction)) &&
                                IsInPuzzle(_currentTilePosition + _direction);
                            const bool canGoBeltWay =
                                PhysicsManager::CanMoveTo(&GetGameObject(), position + Step(beltDirection)) &&
                                IsInPuzzle(_currentTilePosition + beltDirection);
                            if (couldGoStraight && !canGoBeltWay)
                                Shake(CONVEYOR_BELT_SHAKE);
                        }
                        _direction = beltDirection;
                    }
                    break;
                case ObstacleType::Blocker: {
                    const auto* blocker = obstacle->DescriptionAs<BlockerDescription>();
                    // The speed test lets the patch stop an object once; one already at rest on it
                    // does not shake again.
                    if (blocker != nullptr && blocker->m_blockerType == BlockerType::RoughPatch &&
                        _speed > 0.0f) {
                        _speed = 0.0f;
                        Shake(ROUGH_PATCH_SHAKE);
                        _targetTilePosition = _currentTilePosition;
                    }
                    break;
                }
                case ObstacleType::Teleporter:
                    if (!ignoreTeleport)
                        if (const auto* teleporter = obstacle->DescriptionAs<TeleporterDescription>())
                            _teleportDestination = teleporter->m_teleportDestination;
                    break;
                case ObstacleType::Switch: {
                    const auto* sw = obstacle->DescriptionAs<SwitchDescription>();
                    if (sw != nullptr && sw->m_switchType == SwitchType::Ground)
                        toggle = true;
                    break;
                }
                case ObstacleType::Colorer: {
                    const auto* colorer = obstacle->GetGameObject().GetComponent<Colorer>();
                    Crate* crate = GetGameObject().GetComponent<Crate>();
                    // Only crates take paint, and a crate that already has this type is left alone
                    // so its change animation does not replay.
                    if (colorer != nullptr && crate != nullptr &&
                        crate->GetObjectiveType() != colorer->GetObjectiveType()) {
                        crate->SetObjectiveType(colorer->GetObjectiveType(), true);
                        crate->CrateChangedAnimation();
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }

    // An object at rest has no next tile. Falls and rough patches have already set the target to
    // the current tile, so it stays there.
    if (!(_speed > 0.0f))
        return;
    _targetTilePosition = _currentTilePosition + _direction;

    if (_isBeingPooled) {
        engine::GameObject* hit = nullptr;
        // A pull looks one tile ahead on arrival, so it ends here and not halfway into the next
        // step. `hit` receives the object in the way, if there is one.
        const bool blocked = !(
            PhysicsManager::CanMoveTo(&GetGameObject(), ToWorld(_targetTilePosition), nullptr, false, &hit) &&
            IsInPuzzle(_targetTilePosition));
        bool stop = blocked;
        if (hit != nullptr) {
            const Obstacle* ahead = ObstacleAt(_targetTilePosition);
            const auto* teleporter =
                ahead != nullptr ? ahead->DescriptionAs<TeleporterDescription>() : nullptr;
            if (teleporter != nullptr &&
                PhysicsManager::CanMoveTo(hit, ToWorld(teleporter->m_teleportDestination))) {
                // The object in the way is about to vanish through the teleporter.
                const MovableObject* hitMovable = hit->GetComponent<MovableObject>();
                // The pull goes on only if that object is due to teleport and its exit is free, as
                // the tile will then be empty in time.
                stop = hitMovable == nullptr || !hitMovable->ShouldTeleport();
            }
        }
        if (stop)
            OnObjectCannotMove(toggle);
        return;
    }

    // A bump switch is hit from the tile before it. An object on (2, 0, 0) heading along (1, 0, 0)
    // towards one on (3, 0, 0) fires it and stops with (2, 0, 0) as its target. An object about to
    // leave by teleport never reaches the switch, so it must not fire it.
    const bool cannotTeleport =
        !(ShouldTeleport() && PhysicsManager::CanMoveTo(&GetGameObject(), ToWorld(_teleportDestination)));
    const Obstacle* ahead = ObstacleAt(_targetTilePosition);
    const auto* sw = ahead != nullptr ? ahead->DescriptionAs<SwitchDescription>() : nullptr;
    if (sw != nullptr && sw->m_switchType == SwitchType::Bump && cannotTeleport) {
        toggle = true;
        _speed = 0.0f;
        _targetTilePosition = _currentTilePosition;
    }
}

void MovableObject::OnObjectCannotMove(bool& toggle) {
    if (_isBeingPooled) {
        // Flag and speed are cleared before the tile is read again. With the flag still set the
        // tile's hole or obstacle would be skipped, and with speed left as well the pull check
        // would call back into this method.
        _isBeingPooled = false;
        _speed = 0.0f;
        _targetTilePosition = _currentTilePosition;
        Visual().SetLocalPosition(_visualDefaultLocalPosition);
        // Where the pull ended, the tile acts as on any arrival.
        UpdateCurrentAndTargetTile(toggle, false, false);
        return;
    }
    // A belt keeps the object's speed, direction and target, so each later update tries the same
    // step again and the object leaves as soon as the way is free.
    const Obstacle* under = ObstacleAt(_currentTilePosition);
    if (under != nullptr && under->Type() == ObstacleType::ConveyorBelt)
        return;  // waits on the belt
    _speed = 0.0f;
    _targetTilePosition = _currentTilePosition;
}

void MovableObject::Teleport(bool& toggle) {
    const float duration = _teleportDuration / GameManager::CurrentGameSpeed();
    engine::Transform& visual = Visual();

    // Completed and not killed, because the completion callback is what destroys the earlier copy;
    // a kill would leave that copy on the board.
    if (_teleportCopyTween.IsActive())
        _teleportCopyTween.Complete(true);
    // The copy shrinking where the object was is look only.
    if (engine::Runtime::CurrentIsWatched()) {
        // Taken before the object moves, while the visual still stands at the place it is leaving.
        engine::GameObject* copy = CopyLook(visual, nullptr);
        engine::Transform* copyTransform = &copy->GetTransform();
        _teleportCopyTween = engine::DOScale(*copyTransform, engine::Vector3(0.0f), duration)
                                 .SetEase(engine::Ease::OutQuad)
                                 .OnComplete([copy] { engine::Destroy(copy); });
    }

    GetTransform().SetPosition(ToWorld(_teleportDestination));
    if (_teleportTween.IsActive())
        _teleportTween.Kill();
    // The object itself is already at the destination and only its visual grows from nothing, so
    // collision tests see it there at once.
    visual.SetLocalScale(engine::Vector3(0.0f));
    _teleportTween =
        engine::DOScale(visual, _visualDefaultLocalScale, duration).SetEase(engine::Ease::OutQuad);

    _teleportDestination = NoTeleportDestination;
    // The arrival tile acts at once, except that ignoreTeleport is set. Otherwise a teleporter at
    // the destination would immediately give the object a new jump.
    UpdateCurrentAndTargetTile(toggle, false, true);
    OnObjectTeleported.Invoke();
    SoundManager::Play(sounds::TELEPORT);
}

void MovableObject::StartFall() {
    // Without speed UpdatePosition takes its resting branch, which leaves the height to the tween
    // and can finish it on a later tick.
    _speed = 0.0f;
    _isFalling = true;
    _targetTilePosition = _currentTilePosition;
    if (_fallTween.IsActive())
        _fallTween.Kill();
    // Takes a third of a second at game speed 1 and a sixth at 2. _isFalling is cleared by the
    // completion callback, so code that kills the tween and keeps the object has to clear the flag
    // itself, as RestoreState does.
    _fallTween =
        engine::DOMoveY(GetTransform(), Tile::HOLE_DEPTH, FALL_DURATION / GameManager::CurrentGameSpeed())
            .SetEase(engine::Ease::InQuad)
            .OnComplete([this] {
                _isFalling = false;
                SoundManager::Play(sounds::IN_HOLE);
            });
}

void MovableObject::Shake(float duration) {
    StopShake();
    // The duration covers both the rise and the drop: 0.2 at game speed 1 gives two halves of 0.1
    // seconds, and at speed 2 two of 0.05.
    const float half = (duration / 2.0f) / GameManager::CurrentGameSpeed();
    engine::Transform* visual = &Visual();
    const engine::Vector3 rest = _visualDefaultLocalPosition;
    engine::Sequence shake = engine::NewSequence();
    shake.Append(engine::DOLocalMoveY(*visual, rest.y + SHAKE_HEIGHT, half).SetEase(engine::Ease::OutSine));
    shake.Append(engine::DOLocalMoveY(*visual, rest.y, half).SetEase(engine::Ease::InSine));
    shake.SetTarget(visual);
    // An interrupted shake would leave the visual partly raised, so the handler puts it back. It
    // captures the visual and rest position by value and does not need `this`.
    shake.OnKill([visual, rest] { visual->SetLocalPosition(rest); });
    _shakeTween = shake;
    SoundManager::Play(sounds::CANNOT_MOVE);
}

void MovableObject::StopShake() {
    if (_shakeTween.IsActive())
        _shakeTween.Kill();
}

// The moving, falling and pulled flags are not recorded, nor is the progress of a tween.
// RestoreState therefore brings the object back with no animation running.
ObjectStateRecord MovableObject::GetCurrentState() const {
    MovableObjectState state;
    state.m_position = GetTransform().Position();
    state.m_rotation = GetTransform().Rotation();
    state.m_speed = _speed;
    state.m_direction = _direction;
    state.m_currentTilePosition = _currentTilePosition;
    state.m_targetTilePosition = _targetTilePosition;
    state.m_teleportDestination = _teleportDestination;
    return state;
}

void MovableObject::RestoreState(const IObjectState* objectState) {
    const auto* state = ObjectStateCast<MovableObjectState>(objectState);
    if (state == nullptr)
        return;
    // Animations first: the fall writes the object's height.
    StopShake();
    if (_fallTween.IsActive())
        _fallTween.Kill();
    if (_teleportTween.IsActive())
        _teleportTween.Kill();
    if (_teleportCopyTween.IsActive())
        _teleportCopyTween.Complete(true);
    GetTransform().SetPosition(state->m_position);
    GetTransform().SetRotation(state->m_rotation);
    _speed = state->m_speed;
    _direction = state->m_direction;
    _currentTilePosition = state->m_currentTilePosition;
    _targetTilePosition = state->m_targetTilePosition;
    _teleportDestination = state->m_teleportDestination;
    // A killed tween or an unfinished pull can leave the visual lifted or shrunk. As the record
    // holds nothing about the visual, it returns to its rest pose.
    Visual().SetLocalPosition(_visualDefaultLocalPosition);
    Visual().SetLocalScale(_visualDefaultLocalScale);
    _isMoving = false;
    _isFalling = false;
    _isBeingPooled = false;
}

// Writes a short key in which equal situations give equal bytes. The first byte says which
// optional fields follow, so keys of different lengths cannot be confused.
void MovableObject::AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const {
    const auto* state = ObjectStateCast<MovableObjectState>(&objectState);
    if (state == nullptr)
        return ObjectWithState::AppendStateKey(objectState, key);
    const engine::Vector3 p = state->m_position;
    const engine::Vector3Int tile = ExtensionMethods::ToVector3IntZeroY(p);
    // On its tile as the game counts it: within the tolerance of IsMoving.
    // (The tile clock's float sums can leave a waiting object a few
    // millionths off; that is the same state.)
    const bool onTile = std::abs(p.x - static_cast<float>(tile.x)) <= NOT_ON_TILE_TOLERANCE &&
                        std::abs(p.z - static_cast<float>(tile.z)) <= NOT_ON_TILE_TOLERANCE;
    const bool moving = state->m_speed > 0.0f;
    const bool teleporting = state->m_teleportDestination != NoTeleportDestination;
    // The stored tiles normally follow from position, speed and direction, so they are written
    // only when they differ from what those give.
    const bool tilesElsewhere = state->m_currentTilePosition != tile ||
                                state->m_targetTilePosition != (moving ? tile + state->m_direction : tile);
    // The height: on the board, lying in a hole, or (never at rest) anything else.
    const uint8_t height = p.y == 0.0f ? 0 : p.y == Tile::HOLE_DEPTH ? 1 : 2;
    // The height takes the two lowest bits and each flag one bit above them. An object at rest on
    // its tile at board level gives 4, one lying in a hole gives 5, and one moving on from its
    // tile gives 4 + 8 = 12, with its direction written after the tile.
    key.WriteByte(
        static_cast<uint8_t>(height | onTile << 2 | moving << 3 | teleporting << 4 | tilesElsewhere << 5));
    key.WriteInt(tile.x);
    key.WriteInt(tile.z);
    if (height == 2)
        key.WriteFloatBits(p.y);
    if (!onTile) {
        key.WriteFloatBits(p.x);
        key.WriteFloatBits(p.z);
    }
    // At rest the direction only orders the objects the movement engine moves;
    // an object that keeps moving goes on that way.
    if (moving) {
        key.WriteInt(state->m_direction.x);
        key.WriteInt(state->m_direction.z);
    }
    if (teleporting) {
        key.WriteInt(state->m_teleportDestination.x);
        key.WriteInt(state->m_teleportDestination.z);
    }
    if (tilesElsewhere) {
        key.WriteInt(state->m_currentTilePosition.x);
        key.WriteInt(state->m_currentTilePosition.z);
        key.WriteInt(state->m_targetTilePosition.x);
        key.WriteInt(state->m_targetTilePosition.z);
    }
}

}  // namespace sw
