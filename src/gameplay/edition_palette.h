#pragma once

#include <cstdint>
#include <functional>

#include "puzzle/direction.h"
#include "puzzle/puzzle_description.h"
#include "puzzle/puzzle_enums.h"

namespace sw {

// The editor's palette of tools; each value is what its button passes.
enum class EditionTool : int32_t {
    Player = -1,
    Delete = 0,
    Tile = 1,
    Objective = 2,
    Crate = 3,
    Blocker = 4,
    ConveyorBelt = 5,
    Teleporter = 6,
    Switch = 7,
    Colorer = 8,
};

// The obstacle a tool places; false for Player, Delete and Tile.
constexpr bool ObstacleTypeOfTool(EditionTool tool, ObstacleType& type) {
    switch (tool) {
        case EditionTool::Objective:
            type = ObstacleType::Objective;
            return true;
        case EditionTool::Crate:
            type = ObstacleType::Crate;
            return true;
        case EditionTool::Blocker:
            type = ObstacleType::Blocker;
            return true;
        case EditionTool::ConveyorBelt:
            type = ObstacleType::ConveyorBelt;
            return true;
        case EditionTool::Teleporter:
            type = ObstacleType::Teleporter;
            return true;
        case EditionTool::Switch:
            type = ObstacleType::Switch;
            return true;
        case EditionTool::Colorer:
            type = ObstacleType::Colorer;
            return true;
        default:
            return false;
    }
}

constexpr EditionTool ToolOfObstacleType(ObstacleType type) {
    switch (type) {
        case ObstacleType::Blocker:
            return EditionTool::Blocker;
        case ObstacleType::Crate:
            return EditionTool::Crate;
        case ObstacleType::ConveyorBelt:
            return EditionTool::ConveyorBelt;
        case ObstacleType::Teleporter:
            return EditionTool::Teleporter;
        case ObstacleType::Objective:
            return EditionTool::Objective;
        case ObstacleType::Switch:
            return EditionTool::Switch;
        case ObstacleType::Colorer:
            return EditionTool::Colorer;
    }
    return EditionTool::Delete;
}

// What the board's editing operations ask of the editor above it: the
// palette's accounting and choices, and the maker's consent before an edit
// erases the reference solution. The editor registers itself while its
// screen is open; without one (tools, tests of the board alone) the board
// edits with the defaults and nobody to ask.
class EditionPalette {
public:
    static inline thread_local EditionPalette* Current = nullptr;

    virtual ~EditionPalette() = default;

    // An object was placed (with the current tool) / removed (of `tool`, of
    // sub-type `toolType` for a teleporter pair).
    virtual void ToolUsed(bool refreshToolButtons) = 0;
    virtual void ToolUnused(EditionTool tool, int32_t toolType) = 0;
    virtual void SelectTool(int32_t toolAsInt) = 0;
    // Counts every object of a stored puzzle the board has just opened.
    virtual void SetToolsUsed(const PuzzleDescription& currentPuzzleDescription) = 0;
    virtual Direction ConveyorBeltDirection() const = 0;
    virtual void SetConveyorBeltDirection(Direction direction) = 0;
    virtual TeleporterType CurrentTeleporterType() const = 0;
    // Shows the lose-solution warning; `onAccept` runs if the maker accepts.
    virtual void ShowLoseSolutionWarning(std::function<void()> onAccept) = 0;
};

}  // namespace sw
