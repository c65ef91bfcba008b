#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "puzzle/puzzle_enums.h"

namespace sw::engine {
class GameObject;
}

namespace sw {

// A cell that repaints the crates passing over it (the movement engine does
// the repainting on arrival); None takes a crate's colour away. Its looks are
// the children "Objective1".."Objective4" of its "Visual" child; with None all
// are hidden.
class Colorer : public engine::ComponentT<Colorer> {
public:
    void Awake() override;

    ObjectiveType GetObjectiveType() const { return _objectiveType; }
    void SetObjectiveType(ObjectiveType objectiveType);

private:
    ObjectiveType _objectiveType = ObjectiveType::None;
    std::vector<engine::GameObject*> _objectiveTypeVisuals;
};

}  // namespace sw
