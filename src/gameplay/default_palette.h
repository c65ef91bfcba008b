#pragma once

#include "platform/engine/math.h"
#include "puzzle/player_action.h"
#include "puzzle/puzzle_enums.h"

namespace sw {

// The board's colours until themes exist: one place for every colour the
// board objects are drawn with.
struct DefaultPalette {
    // Objective1..Objective4; None gives the plain crate colour.
    static engine::Color ObjectiveColor(ObjectiveType objectiveType);
    // The symbol that tells the colour apart without colour, where it lies on
    // a coloured crate or a colorer's paint.
    static engine::Color ObjectiveSymbolColor(ObjectiveType objectiveType);
    // The three teleporter pair colours.
    static engine::Color TeleporterColor(TeleporterType teleporterType);
    // The two colour slots of a switch in state 0 (state 1 swaps them).
    static engine::Color SwitchWhite();
    static engine::Color SwitchYellow();
    // The tools: the player's button, the indicator around it, the tools.
    static engine::Color ToolColor(PlayerAction action);

    static engine::Color Background();
    static engine::Color GroundTile();
    // The pit of a hole, and the rim around it.
    static engine::Color HoleTile();
    static engine::Color HoleRim();
    static engine::Color BasicBlocker();
    static engine::Color RoughPatch();
    static engine::Color ToggleBlocker();
    static engine::Color PassThroughBlocker();
    // The see-through panel between a pass-through blocker's posts.
    static engine::Color PassThroughField();
    // The stripe that marks what the switches move.
    static engine::Color SwitchedAccent();
    static engine::Color PlainCrate();
    static engine::Color ConveyorBelt();
    static engine::Color ConveyorBeltArrow();
    static engine::Color ConveyorBeltRoller();
    static engine::Color Colorer();
    static engine::Color TeleporterCore();
    static engine::Color PlayerBody();
    static engine::Color PlayerParts();
    static engine::Color PlayerDoors();
    // Soft shadows under what stands on the board, and the glow of a crate
    // on its objective (both see-through).
    static engine::Color Shadow();
    static engine::Color ObjectiveGlow();
    static engine::Color GridOverlay();
};

}  // namespace sw
