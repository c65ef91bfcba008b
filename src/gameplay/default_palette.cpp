/*
 * Maps objective colours, teleporter types, player actions and the parts of the board to fixed
 * colours. The lookups by enum give a colour for every input, falling back to a default after the
 * switch or the tests. Nothing is stored, so the functions can be called at any time and in any
 * order. Some entries are defined through others, so changing one value can change several
 * results.
 */
#include "gameplay/default_palette.h"

namespace sw {

namespace {
// Gives a fully opaque colour; entries that let the ground show through spell out their own alpha.
constexpr engine::Color Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}
}  // namespace

engine::Color DefaultPalette::ObjectiveColor(ObjectiveType objectiveType) {
    switch (objectiveType) {
        case ObjectiveType::Objective1:
            return Rgb(0.89f, 0.26f, 0.28f);  // red, a circle
        case ObjectiveType::Objective2:
            return Rgb(0.22f, 0.51f, 0.90f);  // blue, a diamond
        case ObjectiveType::Objective3:
            return Rgb(0.30f, 0.75f, 0.35f);  // green, a triangle
        case ObjectiveType::Objective4:
            return Rgb(0.98f, 0.78f, 0.20f);  // yellow, a star
        // Listed although it only breaks: with no default label, a compiler that checks enum
        // switches can point out a newly added colour.
        case ObjectiveType::None:
            break;
    }
    // None and any value outside the enum end here, so a crate without a colour gets the plain
    // look.
    return PlainCrate();
}

engine::Color DefaultPalette::ObjectiveSymbolColor(ObjectiveType objectiveType) {
    // Light on the three dark colours, dark on the yellow.
    if (objectiveType == ObjectiveType::Objective4)
        return Rgb(0.55f, 0.36f, 0.05f);
    // The same result as ObjectiveColor gives for None, so a symbol drawn on a plain crate does
    // not stand out from it.
    if (objectiveType == ObjectiveType::None)
        return PlainCrate();
    return Rgb(0.97f, 0.97f, 0.96f);
}

engine::Color DefaultPalette::TeleporterColor(TeleporterType teleporterType) {
    // Clear of the objective and tool colours.
    switch (teleporterType) {
        case TeleporterType::Type1:
            return Rgb(0.93f, 0.36f, 0.74f);  // pink
        case TeleporterType::Type2:
            return Rgb(0.16f, 0.80f, 0.84f);  // cyan
        case TeleporterType::Type3:
            return Rgb(0.58f, 0.42f, 0.96f);  // violet
    }
    // Reached only by a value outside the three types.
    return Rgb(1.0f, 1.0f, 1.0f);
}

engine::Color DefaultPalette::ToolColor(PlayerAction action) {
    switch (action) {
        case PlayerAction::Push:
            return Rgb(0.96f, 0.62f, 0.04f);  // orange
        case PlayerAction::Pull:
            return Rgb(0.25f, 0.47f, 0.85f);  // blue
        case PlayerAction::Move:
            break;
    }
    // Move leaves the switch for this line, which also catches any value outside the enum.
    return Rgb(0.30f, 0.69f, 0.31f);  // green
}

engine::Color DefaultPalette::SwitchWhite() {
    return Rgb(0.95f, 0.95f, 0.93f);
}
engine::Color DefaultPalette::SwitchYellow() {
    return Rgb(0.99f, 0.80f, 0.15f);
}
engine::Color DefaultPalette::Background() {
    return Rgb(0.12f, 0.14f, 0.19f);
}
engine::Color DefaultPalette::GroundTile() {
    return Rgb(0.80f, 0.82f, 0.86f);
}
engine::Color DefaultPalette::HoleTile() {
    return Rgb(0.16f, 0.17f, 0.22f);
}
// Much lighter than the hole itself, 0.60 against 0.16 in red, so the edge stands out.
engine::Color DefaultPalette::HoleRim() {
    return Rgb(0.60f, 0.62f, 0.68f);
}
engine::Color DefaultPalette::BasicBlocker() {
    return Rgb(0.38f, 0.40f, 0.47f);
}
engine::Color DefaultPalette::RoughPatch() {
    return Rgb(0.66f, 0.58f, 0.46f);
}
engine::Color DefaultPalette::ToggleBlocker() {
    return Rgb(0.47f, 0.50f, 0.62f);
}
engine::Color DefaultPalette::PassThroughBlocker() {
    return Rgb(0.50f, 0.56f, 0.64f);
}
// Alpha 0.35 leaves about two thirds of what lies behind visible under ordinary blending.
engine::Color DefaultPalette::PassThroughField() {
    return {0.55f, 0.85f, 1.0f, 0.35f};
}
// Taken from the switch yellow, so switches and this accent change together.
engine::Color DefaultPalette::SwitchedAccent() {
    return SwitchYellow();
}
// Also the fallback of both objective lookups, so a change here reaches their results for None.
engine::Color DefaultPalette::PlainCrate() {
    return Rgb(0.72f, 0.56f, 0.38f);
}
engine::Color DefaultPalette::ConveyorBelt() {
    return Rgb(0.27f, 0.28f, 0.32f);
}
// Near white against the dark belt, 0.95 to 0.27 in red, which keeps the direction readable.
engine::Color DefaultPalette::ConveyorBeltArrow() {
    return Rgb(0.95f, 0.95f, 0.95f);
}
engine::Color DefaultPalette::ConveyorBeltRoller() {
    return Rgb(0.56f, 0.58f, 0.63f);
}
engine::Color DefaultPalette::Colorer() {
    return Rgb(0.93f, 0.93f, 0.95f);
}
engine::Color DefaultPalette::TeleporterCore() {
    return Rgb(0.10f, 0.10f, 0.16f);
}
engine::Color DefaultPalette::PlayerBody() {
    return Rgb(0.97f, 0.97f, 0.95f);
}
engine::Color DefaultPalette::PlayerParts() {
    return Rgb(0.22f, 0.24f, 0.28f);
}
engine::Color DefaultPalette::PlayerDoors() {
    return Rgb(0.64f, 0.68f, 0.75f);
}
// A faint dark tint: with ordinary blending the ground tile's red of 0.80 drops to about 0.64.
engine::Color DefaultPalette::Shadow() {
    return {0.05f, 0.06f, 0.12f, 0.22f};
}
// With ordinary blending this lifts the ground tile's red from 0.80 to 0.87.
engine::Color DefaultPalette::ObjectiveGlow() {
    return {1.0f, 1.0f, 1.0f, 0.35f};
}
// White like the objective glow but with a lower alpha, so over the same ground the grid is the
// fainter of the two.
engine::Color DefaultPalette::GridOverlay() {
    return {1.0f, 1.0f, 1.0f, 0.25f};
}

}  // namespace sw
