#include "gameplay/default_palette.h"

namespace sw {

namespace {
constexpr engine::Color Rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
}  // namespace

engine::Color DefaultPalette::ObjectiveColor(ObjectiveType objectiveType) {
    switch (objectiveType) {
        case ObjectiveType::Objective1: return Rgb(0.89f, 0.26f, 0.28f);  // red
        case ObjectiveType::Objective2: return Rgb(0.22f, 0.51f, 0.90f);  // blue
        case ObjectiveType::Objective3: return Rgb(0.30f, 0.75f, 0.35f);  // green
        case ObjectiveType::Objective4: return Rgb(0.98f, 0.78f, 0.20f);  // yellow
        case ObjectiveType::None: break;
    }
    return PlainCrate();
}

engine::Color DefaultPalette::TeleporterColor(TeleporterType teleporterType) {
    switch (teleporterType) {
        case TeleporterType::Type1: return Rgb(0.62f, 0.36f, 0.92f);  // violet
        case TeleporterType::Type2: return Rgb(0.15f, 0.80f, 0.82f);  // cyan
        case TeleporterType::Type3: return Rgb(0.96f, 0.50f, 0.20f);  // orange
    }
    return Rgb(1.0f, 1.0f, 1.0f);
}

engine::Color DefaultPalette::SwitchWhite() { return Rgb(0.95f, 0.95f, 0.93f); }
engine::Color DefaultPalette::SwitchYellow() { return Rgb(0.99f, 0.80f, 0.15f); }
engine::Color DefaultPalette::GroundTile() { return Rgb(0.80f, 0.82f, 0.86f); }
engine::Color DefaultPalette::HoleTile() { return Rgb(0.16f, 0.17f, 0.22f); }
engine::Color DefaultPalette::BasicBlocker() { return Rgb(0.38f, 0.40f, 0.47f); }
engine::Color DefaultPalette::RoughPatch() { return Rgb(0.62f, 0.55f, 0.45f); }
engine::Color DefaultPalette::ToggleBlocker() { return Rgb(0.55f, 0.45f, 0.70f); }
engine::Color DefaultPalette::PassThroughBlocker() { return Rgb(0.45f, 0.62f, 0.70f); }
engine::Color DefaultPalette::PlainCrate() { return Rgb(0.72f, 0.56f, 0.38f); }
engine::Color DefaultPalette::ConveyorBelt() { return Rgb(0.30f, 0.31f, 0.35f); }
engine::Color DefaultPalette::ConveyorBeltArrow() { return Rgb(0.92f, 0.92f, 0.92f); }
engine::Color DefaultPalette::Colorer() { return Rgb(0.90f, 0.90f, 0.92f); }
engine::Color DefaultPalette::GridOverlay() { return {1.0f, 1.0f, 1.0f, 0.25f}; }

}  // namespace sw
