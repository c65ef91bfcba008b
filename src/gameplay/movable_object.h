#pragma once

#include <memory>

#include "gameplay/component_event.h"
#include "gameplay/object_with_state.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"
#include "puzzle/direction.h"

namespace sw::engine {
class Transform;
}

namespace sw {

// Anything that slides on the board: the player and every crate. It does not
// move by itself; the movement engine advances it tile by tile once something
// has set it moving, and applies what each tile does when it arrives.
class MovableObject : public ObjectWithStateT<MovableObject> {
public:
    // No pending teleport.
    static inline const engine::Vector3Int NoTeleportDestination{-1000, -1000, -1000};

    struct MovableObjectState : IObjectState {
        engine::Vector3 m_position{0.0f};
        engine::Quaternion m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float m_speed = 0.0f;
        engine::Vector3Int m_direction{0, 0, 0};
        engine::Vector3Int m_currentTilePosition{0, 0, 0};
        engine::Vector3Int m_targetTilePosition{0, 0, 0};
        engine::Vector3Int m_teleportDestination{-1000, -1000, -1000};
    };

    // Moved during the last step.
    bool _isMoving = false;
    bool _isFalling = false;
    // Dragged by the pull tool (or, for the player, towards it). Read as IsBeingPulled().
    bool _isBeingPooled = false;
    float _teleportDuration = 0.15f;

    ComponentEvent<> OnObjectStartedMoving;
    ComponentEvent<> OnObjectStoppedMoving;
    ComponentEvent<> OnObjectTeleported;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts a movement in `direction` (a direction step). `wasJustPushed`: the
    // tile the object leaves does not act on it.
    void SetMovement(engine::Vector3Int direction, bool isBeingPooled, bool wasJustPushed);
    void SetMovement(Direction direction, bool isBeingPooled, bool wasJustPushed) {
        SetMovement(DirectionStep(direction), isBeingPooled, wasJustPushed);
    }
    engine::Vector3Int GetDirection() const { return _direction; }
    // Tiles per second while the object means to move (0 at rest).
    float Speed() const { return _speed; }
    // The tile the object stands on (or last left), and the one it heads for.
    engine::Vector3Int CurrentTilePosition() const { return _currentTilePosition; }
    engine::Vector3Int TargetTilePosition() const { return _targetTilePosition; }
    // Where a pending teleport sends the object; NoTeleportDestination when none.
    engine::Vector3Int TeleportDestination() const { return _teleportDestination; }
    bool ShouldTeleport() const { return _teleportDestination != NoTeleportDestination; }
    // With true: moved during the last step. With false: also while falling or
    // while not centred on a tile.
    bool IsMoving(bool horizontalMoveOnly) const;
    bool IsBeingPulled() const { return _isBeingPooled; }
    bool IsFalling() const { return _isFalling; }
    // The refusal animation; plays the cannot-move sound.
    void Shake(float duration);

    // The movement engine's step for this object: advance by m (a tick when the
    // step ends exactly on a tile). Sets toggle when the switches should fire.
    void UpdatePosition(float m, bool tick, bool& toggle);
    // What the tile the object stands on does to it.
    void UpdateCurrentAndTargetTile(bool& toggle, bool wasJustPushed, bool ignoreTeleport);

    ObjectStateRecord GetCurrentState() const override;
    void RestoreState(const IObjectState* objectState) override;
    // The tile as the game rounds it, the height, and a movement it keeps
    // between plays (waiting on a belt, a pending teleport).
    void AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const override;

    // The part that shakes, lifts, falls out of sight and grows after a
    // teleport, without moving the object itself (the object's "Visual" child,
    // or the object itself when it has none).
    engine::Transform& Visual() const;
    engine::Vector3 VisualDefaultLocalPosition() const { return _visualDefaultLocalPosition; }
    engine::Vector3 VisualDefaultLocalScale() const { return _visualDefaultLocalScale; }
    bool IsShaking() const { return _shakeTween.IsActive(); }
    // Current and target tile = the tile under the object (after it was placed
    // somewhere by hand, as the board does with the player).
    void SnapTilesToPosition();

private:
    // The movement state, exactly what the undo record holds. The speed is
    // only a flag: how far the object travels per step is the engine's.
    float _speed = 0.0f;
    engine::Vector3Int _direction{0, 0, 0};
    engine::Vector3Int _currentTilePosition{0, 0, 0};
    engine::Vector3Int _targetTilePosition{0, 0, 0};
    engine::Vector3Int _teleportDestination{-1000, -1000, -1000};

    void OnObjectCannotMove(bool& toggle);
    void Teleport(bool& toggle);
    void StartFall();
    void StopShake();

    engine::Transform* _visual = nullptr;
    engine::Vector3 _visualDefaultLocalPosition{0.0f};
    engine::Vector3 _visualDefaultLocalScale{1.0f};
    engine::Tween _shakeTween;
    engine::Tween _fallTween;
    engine::Tween _teleportTween;
    engine::Tween _teleportCopyTween;
};

}  // namespace sw
