/*
 * Runs a belt cell whose direction can be reversed, together with its look and its rollers. A
 * direction change, whether from a toggle or a restored state, goes through the belt's
 * SetDirection, which stores it and hands it to the visuals, so logic and look stay in step. The
 * synchronizer advances one per-thread roller angle, and each rotator copies it to its own
 * rollers.
 */
#include "gameplay/conveyor_belt.h"

#include <cmath>

#include "gameplay/board_parts.h"
#include "gameplay/movable_object.h"
#include "gameplay/physics_manager.h"
#include "gameplay/switches_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/transform.h"
#include "puzzle/extension_methods.h"

namespace sw {

void ConveyorBelt::Awake() {
    _conveyorBeltVisuals = GetGameObject().GetComponent<ConveyorBeltVisuals>();
    // Applies the stored direction again, because a direction set before the visuals were found
    // has not reached them yet.
    SetDirection(_direction);
}

void ConveyorBelt::OnDestroy() {
    if (SwitchesManager::Instance != nullptr)
        SwitchesManager::Instance->UnregisterTogglable(this);
}

void ConveyorBelt::SetDirection(Direction direction) {
    _direction = direction;
    if (_conveyorBeltVisuals != nullptr)
        _conveyorBeltVisuals->SetDirection(direction);
}

bool ConveyorBelt::Toggle() {
    // Reversed first, since the SetMovement call below reads the new _direction.
    SetDirection(Reverse(_direction));
    const engine::Vector3Int tile = ExtensionMethods::ToVector3IntZeroY(GetTransform().Position());
    MovableObject* object = nullptr;
    if (PhysicsManager::HasMovableObjectAt(tile, &object) && !object->IsBeingPulled()) {
        // Only an object resting on the belt is sent off now; one that is
        // still entering takes the new direction when it arrives.
        const engine::Vector3 p = object->GetTransform().Position();
        // Both axes must pass. For a belt at x = 3, an object at 3.05 is sent off and one at 3.4
        // is not.
        if (std::abs(p.x - static_cast<float>(tile.x)) <= CENTERED_TOLERANCE &&
            std::abs(p.z - static_cast<float>(tile.z)) <= CENTERED_TOLERANCE)
            object->SetMovement(DirectionStep(_direction), false, false);
    }
    return true;
}

ObjectStateRecord ConveyorBelt::GetCurrentState() const {
    ConveyorBeltObjectState state;
    state.m_direction = _direction;
    return state;
}

void ConveyorBelt::AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const {
    const auto* state = ObjectStateCast<ConveyorBeltObjectState>(&objectState);
    if (state == nullptr)
        return ObjectWithState::AppendStateKey(objectState, key);
    key.WriteInt(static_cast<int32_t>(state->m_direction));
}

void ConveyorBelt::RestoreState(const IObjectState* objectState) {
    const auto* state = ObjectStateCast<ConveyorBeltObjectState>(objectState);
    if (state == nullptr)
        return;
    SetDirection(state->m_direction);
}

void ConveyorBeltVisuals::Awake() {
    _visual = &board_parts::VisualOf(GetTransform());
}

void ConveyorBeltVisuals::SetDirection(Direction direction) {
    // The belt's Awake may call this before this component's own Awake has run, so the child is
    // looked up on demand.
    if (_visual == nullptr)
        _visual = &board_parts::VisualOf(GetTransform());
    // The enum's number is the count of quarter turns: 1 gives 90 degrees, 3 gives 270.
    _visual->SetLocalRotation(
        engine::Euler(0.0f, 90.0f * static_cast<float>(static_cast<int>(direction)), 0.0f));
}

void ConveyorBeltSynchronizer::Update(float dt) {
    // Wrapped so the angle keeps its precision over a long run: 350 degrees and a dt of 0.2 s give
    // 370, stored as 10.
    ConveyorBeltRotationAngle =
        std::fmod(ConveyorBeltRotationAngle + std::fmod(CONVEYOR_BELT_ROTATION_SPEED * dt, 360.0f), 360.0f);
}

void ConveyorBeltRotator::Awake() {
    // Emptied first so that a repeated Awake does not list a roller twice.
    _conveyorBeltParts.clear();
    engine::Transform* rollers = board_parts::VisualOf(GetTransform()).Find("Rollers");
    if (rollers == nullptr)
        return;
    for (size_t i = 0; i < rollers->ChildCount(); ++i) _conveyorBeltParts.push_back(rollers->GetChild(i));
}

void ConveyorBeltRotator::Update(float) {
    // The spinning rollers are look only; a board nobody watches skips them.
    if (!engine::Runtime::CurrentIsWatched())
        return;
    const engine::Quaternion rotation =
        engine::Euler(ConveyorBeltSynchronizer::ConveyorBeltRotationAngle, 0.0f, 0.0f);
    for (engine::Transform* part : _conveyorBeltParts) part->SetLocalRotation(rotation);
}

}  // namespace sw
