#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "puzzle/puzzle_enums.h"

namespace sw::engine {
class GameObject;
}

namespace sw {

// A target cell of one colour. Its looks, one per colour, are the children
// "Objective1".."Objective4" of its "Visual" child.
class Objective : public engine::ComponentT<Objective> {
public:
    void Awake() override;

    ObjectiveType GetObjectiveType() const { return _objectiveType; }
    // Shows the look of that colour and hides the others.
    void SetObjectiveType(ObjectiveType objectiveType);

private:
    ObjectiveType _objectiveType = ObjectiveType::Objective1;
    std::vector<engine::GameObject*> _objectiveTypeVisuals;
};

}  // namespace sw
