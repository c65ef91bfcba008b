#pragma once

#include "platform/engine/math.h"
#include "puzzle/puzzle_enums.h"

namespace sw {

// The board's colours until themes exist: one place for every colour the
// board objects are drawn with.
struct DefaultPalette {
    // Objective1..Objective4; None gives the plain crate colour.
    static engine::Color ObjectiveColor(ObjectiveType objectiveType);
    // The three teleporter pair colours.
    static engine::Color TeleporterColor(TeleporterType teleporterType);
    // The two colour slots of a switch in state 0 (state 1 swaps them).
    static engine::Color SwitchWhite();
    static engine::Color SwitchYellow();

    static engine::Color GroundTile();
    static engine::Color HoleTile();
    static engine::Color BasicBlocker();
    static engine::Color RoughPatch();
    static engine::Color ToggleBlocker();
    static engine::Color PassThroughBlocker();
    static engine::Color PlainCrate();
    static engine::Color ConveyorBelt();
    static engine::Color ConveyorBeltArrow();
    static engine::Color Colorer();
    static engine::Color GridOverlay();
};

}  // namespace sw
