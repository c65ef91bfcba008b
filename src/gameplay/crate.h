#pragma once

#include <memory>

#include "gameplay/object_with_state.h"
#include "puzzle/puzzle_enums.h"

namespace sw {

class CrateVisuals;
class MovableObject;

// The colour logic of a crate; its movement is its MovableObject's (a crate is
// a board object that carries both). A crate of colour None is plain and never
// counts for the goal.
class Crate : public ObjectWithStateT<Crate> {
public:
    struct CrateObjectState : IObjectState {
        ObjectiveType m_objectiveType = ObjectiveType::None;
        ObjectiveType m_objectiveBelowType = ObjectiveType::None;
    };

    Crate() = default;
    // A copy finds its own parts and subscribes anew.
    Crate(const Crate& other)
        : ObjectWithStateT<Crate>(other),
          _objectiveType(other._objectiveType),
          _objectiveBelowType(other._objectiveBelowType) {}
    Crate& operator=(const Crate&) = delete;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Its own colour.
    ObjectiveType GetObjectiveType() const { return _objectiveType; }
    // The colour of the objective it rests on (None when it rests on none).
    ObjectiveType GetObjectiveBelowType() const { return _objectiveBelowType; }
    // On its own objective.
    bool IsOnObjective() const;

    void SetObjectiveType(ObjectiveType objectiveType, bool playSound);
    void SetObjectiveBelowType(ObjectiveType objectiveBelowType, bool playSound);
    void RefreshVisuals(bool playSounds);
    // On its MovableObject's stopped event.
    void UpdateCrateObjectiveColor();
    // On its MovableObject's started event.
    void RemoveCrateObjectiveColor();
    void CrateChangedAnimation();

    ObjectStateRecord GetCurrentState() const override;
    void RestoreState(const IObjectState* objectState) override;
    void AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const override;

    CrateVisuals* Visuals();

private:
    ObjectiveType _objectiveType = ObjectiveType::None;
    ObjectiveType _objectiveBelowType = ObjectiveType::None;
    CrateVisuals* _crateVisuals = nullptr;
    MovableObject* _subscribedTo = nullptr;
};

}  // namespace sw
