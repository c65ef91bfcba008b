#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/component.h"

#include "gameplay/object_with_state.h"
#include "gameplay/togglable.h"
#include "puzzle/direction.h"

namespace sw::engine {
class Transform;
}

namespace sw {

class ConveyorBeltVisuals;

// A floor cell that carries objects in its direction; the switches reverse it.
class ConveyorBelt : public ObjectWithStateT<ConveyorBelt>, public ITogglable {
public:
    struct ConveyorBeltObjectState : IObjectState {
        Direction m_direction = Direction::Up;
    };

    // An object closer than this to the belt's centre is set moving when the belt reverses.
    static constexpr float CENTERED_TOLERANCE = 0.1f;

    void Awake() override;
    void OnDestroy() override;

    Direction GetDirection() const { return _direction; }
    // Also turns the look.
    void SetDirection(Direction direction);

    // Reverses the belt and sends an object resting on it the new way.
    bool Toggle() override;

    ObjectStateRecord GetCurrentState() const override;
    void RestoreState(const IObjectState* objectState) override;
    void AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const override;

private:
    Direction _direction = Direction::Up;
    ConveyorBeltVisuals* _conveyorBeltVisuals = nullptr;
};

// Turns the belt's "Visual" child to the belt's direction (Up 0 deg, Right 90,
// Down 180, Left 270 about the vertical axis).
class ConveyorBeltVisuals : public engine::ComponentT<ConveyorBeltVisuals> {
public:
    void Awake() override;
    void SetDirection(Direction direction);

private:
    engine::Transform* _visual = nullptr;
};

// The common angle of every belt's rollers, so that all belts roll in step.
class ConveyorBeltSynchronizer : public engine::ComponentT<ConveyorBeltSynchronizer> {
public:
    static constexpr float CONVEYOR_BELT_ROTATION_SPEED = 100.0f;  // degrees per second
    static inline thread_local float ConveyorBeltRotationAngle = 0.0f;

    void Update(float dt) override;
};

// Turns each roller of a belt (the children of "Visual/Rollers") to the common
// angle about its local x axis.
class ConveyorBeltRotator : public engine::ComponentT<ConveyorBeltRotator> {
public:
    void Awake() override;
    void Update(float dt) override;

    std::size_t RollerCount() const { return _conveyorBeltParts.size(); }

private:
    std::vector<engine::Transform*> _conveyorBeltParts;
};

}  // namespace sw
