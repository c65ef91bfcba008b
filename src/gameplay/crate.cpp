/*
 * Tracks a crate's own colour and the colour of the objective under it, and keeps the goal
 * registration and the look in line with both. Movement events drive it: starting to move clears
 * the colour below, and stopping looks up the tile's obstacle and sets it again. Colour changes
 * end in RefreshVisuals, which registers or unregisters the crate before repainting it. A restored
 * state takes the same path without sound.
 */
#include "gameplay/crate.h"

#include "gameplay/crate_visuals.h"
#include "gameplay/movable_object.h"
#include "gameplay/objective.h"
#include "gameplay/obstacle.h"
#include "gameplay/puzzle_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "puzzle/extension_methods.h"

namespace sw {

void Crate::OnEnable() {
    ObjectWithState::OnEnable();
    if (auto* movable = GetGameObject().GetComponent<MovableObject>()) {
        movable->OnObjectStartedMoving.Subscribe([this] { RemoveCrateObjectiveColor(); }, this);
        movable->OnObjectStoppedMoving.Subscribe([this] { UpdateCrateObjectiveColor(); }, this);
        // Remembered so that OnDisable unsubscribes from the very component subscribed to here.
        _subscribedTo = movable;
    }
}

void Crate::OnDisable() {
    ObjectWithState::OnDisable();
    if (_subscribedTo != nullptr) {
        _subscribedTo->OnObjectStartedMoving.UnsubscribeOwner(this);
        _subscribedTo->OnObjectStoppedMoving.UnsubscribeOwner(this);
        _subscribedTo = nullptr;
    }
}

void Crate::OnDestroy() {
    // A crate taken off the board must not stay counted for the goal.
    if (PuzzleManager::Instance != nullptr)
        PuzzleManager::Instance->UnregisterObjectiveCrate(this);
}

CrateVisuals* Crate::Visuals() {
    if (_crateVisuals == nullptr)
        _crateVisuals = GetGameObject().GetComponent<CrateVisuals>();
    return _crateVisuals;
}

bool Crate::IsOnObjective() const {
    // The None test matters: a plain crate on bare floor has None on both sides, which would
    // otherwise count as a match.
    return _objectiveType != ObjectiveType::None && _objectiveType == _objectiveBelowType;
}

void Crate::SetObjectiveType(ObjectiveType objectiveType, bool playSound) {
    _objectiveType = objectiveType;
    RefreshVisuals(playSound);
}

void Crate::SetObjectiveBelowType(ObjectiveType objectiveBelowType, bool playSound) {
    _objectiveBelowType = objectiveBelowType;
    RefreshVisuals(playSound);
}

void Crate::RefreshVisuals(bool playSounds) {
    if (PuzzleManager::Instance != nullptr) {
        // Runs at each refresh, so a crate that keeps its colour is registered repeatedly; the
        // manager has to cope with repeats.
        if (_objectiveType != ObjectiveType::None)
            PuzzleManager::Instance->RegisterObjectiveCrate(this);
        else
            PuzzleManager::Instance->UnregisterObjectiveCrate(this);
    }
    if (CrateVisuals* visuals = Visuals())
        visuals->RefreshVisuals(_objectiveType, _objectiveBelowType, playSounds);
}

void Crate::UpdateCrateObjectiveColor() {
    if (PuzzleManager::Instance == nullptr)
        return;
    Obstacle* obstacle = nullptr;
    const engine::Vector3Int tile = ExtensionMethods::ToVector3IntZeroY(GetTransform().Position());
    // Without an obstacle here the colour below is left as it is; clearing it is the job of the
    // started event.
    if (!PuzzleManager::Instance->IsOnObstacle(tile, &obstacle))
        return;
    const Objective* objective = obstacle->GetGameObject().GetComponent<Objective>();
    if (objective == nullptr || obstacle->Type() != ObstacleType::Objective)
        return;
    // An unchanged colour gets no second sound or animation.
    if (objective->GetObjectiveType() == _objectiveBelowType)
        return;
    SetObjectiveBelowType(objective->GetObjectiveType(), true);
    // Must follow the refresh, which stops a running change animation and settles the match flag
    // that decides on the camera shake.
    CrateChangedAnimation();
}

void Crate::RemoveCrateObjectiveColor() {
    // A crate leaving bare floor ends here, so it moves off without sound or animation.
    if (_objectiveBelowType == ObjectiveType::None)
        return;
    SetObjectiveBelowType(ObjectiveType::None, true);
    CrateChangedAnimation();
}

void Crate::CrateChangedAnimation() {
    if (CrateVisuals* visuals = Visuals())
        visuals->CrateChangedAnimation();
}

ObjectStateRecord Crate::GetCurrentState() const {
    CrateObjectState state;
    state.m_objectiveType = _objectiveType;
    state.m_objectiveBelowType = _objectiveBelowType;
    return state;
}

void Crate::AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const {
    const auto* state = ObjectStateCast<CrateObjectState>(&objectState);
    if (state == nullptr)
        return ObjectWithState::AppendStateKey(objectState, key);
    key.WriteInt(static_cast<int32_t>(state->m_objectiveType));
    // Both colours are part of the key, so states that differ only in the colour below stay
    // distinct.
    key.WriteInt(static_cast<int32_t>(state->m_objectiveBelowType));
}

void Crate::RestoreState(const IObjectState* objectState) {
    const auto* state = ObjectStateCast<CrateObjectState>(objectState);
    if (state == nullptr)
        return;
    // Both fields are written before the single refresh; going through the setters would briefly
    // show one new colour with one old one.
    _objectiveType = state->m_objectiveType;
    _objectiveBelowType = state->m_objectiveBelowType;
    RefreshVisuals(false);
}

}  // namespace sw
