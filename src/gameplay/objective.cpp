/*
 * Finds the numbered looks under the visual child once on waking, then shows the one for the
 * current colour.
 */
#include "gameplay/objective.h"

#include "gameplay/board_parts.h"
#include "platform/engine/game_object.h"

namespace sw {

void Objective::Awake() {
    _objectiveTypeVisuals =
        board_parts::NumberedChildren(&board_parts::VisualOf(GetTransform()), "Objective", 4);
    SetObjectiveType(_objectiveType);
}

void Objective::SetObjectiveType(ObjectiveType objectiveType) {
    _objectiveType = objectiveType;
    // Type values count from 1, the list from 0.
    board_parts::ShowOnly(_objectiveTypeVisuals, static_cast<int>(objectiveType) - 1);
}

}  // namespace sw
