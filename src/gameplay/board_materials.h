#pragma once

#include <array>
#include <memory>

#include "platform/engine/render_components.h"
#include "puzzle/player_action.h"
#include "puzzle/puzzle_enums.h"

namespace sw {

class ThemeManager;

// The shared key-colour materials of the board's looks: one per kind of
// element, and each part of a look reads one of its slots (see
// ARCHITECTURE.md, Themes), so setting a material recolours that region of
// every object of the kind at once. Made once per run and coloured with the
// light default theme; a screen's ThemeManager colours them from then on.
struct BoardMaterials {
    using MaterialPtr = std::shared_ptr<engine::Material>;

    // Slot names, as the parts of the looks read them.
    static constexpr const char* WHITE = "White";
    static constexpr const char* YELLOW = "Yellow";
    static constexpr const char* MAGENTA = "Magenta";
    static constexpr const char* RED = "Red";
    static constexpr const char* CYAN = "Cyan";
    static constexpr const char* GREEN = "Green";
    static constexpr const char* COLOR1 = "Color1";
    static constexpr const char* COLOR2 = "Color2";
    static constexpr const char* SHINE_COLOR = "ShineColor";

    MaterialPtr tile, tileHole, blocker, colorer, conveyorBelt, crate, objectiveBottom, player, switches,
        teleporterBase, moveTool, pushTool, pullTool;
    // By objective colour - 1.
    std::array<MaterialPtr, 4> objective, objectiveForColorer;
    // By TeleporterType.
    std::array<MaterialPtr, 3> teleporter;
    // The view's background gradient and the editor grid.
    MaterialPtr background, editorGrid;
    // The floating ambient particles ("_BaseColor").
    MaterialPtr ambientParticles;

    static BoardMaterials& Get();

    const MaterialPtr& Objective(ObjectiveType type) const;
    const MaterialPtr& ObjectiveForColorer(ObjectiveType type) const;
    const MaterialPtr& Tool(PlayerAction action) const;

    // Puts every material in the manager's groups.
    void AssignTo(ThemeManager& themeManager) const;
};

}  // namespace sw
