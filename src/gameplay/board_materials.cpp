/*
 * Creates the board's shared materials, gives them the light theme's colours and hands them to
 * whichever ThemeManager asks. Get builds the set on first use; AssignTo puts the same material
 * objects into a manager's groups, so colours applied through that manager show wherever the
 * materials are used. The remaining methods choose a material by objective type or player action.
 */
#include "gameplay/board_materials.h"

#include <string>

#include "themes/default_themes.h"
#include "themes/theme_manager.h"

namespace sw {

namespace {

BoardMaterials::MaterialPtr Make(const std::string& name) {
    return std::make_shared<engine::Material>(name);
}

BoardMaterials Create() {
    BoardMaterials m;
    m.tile = Make("Tile");
    m.tileHole = Make("TileHole");
    m.blocker = Make("Blocker");
    m.colorer = Make("Colorer");
    m.conveyorBelt = Make("ConveyorBelt");
    m.crate = Make("Crate");
    m.objectiveBottom = Make("ObjectiveBottom");
    m.player = Make("Player");
    m.switches = Make("Switch");
    m.teleporterBase = Make("TeleporterBase");
    m.moveTool = Make("MoveTool");
    m.pushTool = Make("PushTool");
    m.pullTool = Make("PullTool");
    // Names count from 1 while the arrays count from 0: index 2 holds "Objective3".
    for (int i = 0; i < 4; ++i) {
        m.objective[i] = Make("Objective" + std::to_string(i + 1));
        m.objectiveForColorer[i] = Make("ObjectiveForColorer" + std::to_string(i + 1));
    }
    for (int i = 0; i < 3; ++i) m.teleporter[i] = Make("Teleporter" + std::to_string(i + 1));
    m.background = Make("Background");
    m.editorGrid = Make("EditorGrid");
    m.ambientParticles = Make("AmbientParticles");
    // Coloured once with the light theme, so that looks built without a
    // screen (tools, tests) still have their colours.
    ThemeManager painter;
    // The painter shares the materials with m, so the colours stay in them after this local
    // manager is gone.
    m.AssignTo(painter);
    painter.ApplyToMaterials(*DefaultThemes::Light()->GetCopy());
    return m;
}

}  // namespace

// The set is thread_local: each thread that calls this builds its own on the first call and gets
// the same one afterwards.
BoardMaterials& BoardMaterials::Get() {
    thread_local BoardMaterials materials = Create();
    return materials;
}

// Objective values 1 to 4 map to indexes 0 to 3, so value 3 gives index 2. A value outside that
// range falls back to the first material instead of reading past the array.
const BoardMaterials::MaterialPtr& BoardMaterials::Objective(ObjectiveType type) const {
    const int i = static_cast<int>(type) - 1;
    return objective[i >= 0 && i < 4 ? i : 0];
}

const BoardMaterials::MaterialPtr& BoardMaterials::ObjectiveForColorer(ObjectiveType type) const {
    const int i = static_cast<int>(type) - 1;
    return objectiveForColorer[i >= 0 && i < 4 ? i : 0];
}

// Move, and a value that matches no case, ends at the move tool's material.
const BoardMaterials::MaterialPtr& BoardMaterials::Tool(PlayerAction action) const {
    switch (action) {
        case PlayerAction::Push:
            return pushTool;
        case PlayerAction::Pull:
            return pullTool;
        case PlayerAction::Move:
            break;
    }
    return moveTool;
}

// Each group is replaced, not added to, so calling this again on the same manager leaves no
// duplicates.
void BoardMaterials::AssignTo(ThemeManager& t) const {
    t._backgroundMaterials = {background};
    t._editorGridMaterial = editorGrid;
    t._ambientParticlesMaterial = ambientParticles;
    t._blockersMaterials = {blocker};
    t._colorerMaterials = {colorer};
    t._conveyorBeltMaterials = {conveyorBelt};
    t._crateMaterials = {crate};
    t._objectiveMaterials.assign(objective.begin(), objective.end());
    t._objectiveForColorerMaterials.assign(objectiveForColorer.begin(), objectiveForColorer.end());
    t._objectiveMaterialForEditorImage = nullptr;
    t._objectiveBottomMaterials = {objectiveBottom};
    t._playerMaterials = {player};
    t._switchMaterials = {switches};
    t._teleporterBaseMaterials = {teleporterBase};
    t._teleportersMaterials.assign(teleporter.begin(), teleporter.end());
    t._tileMaterials = {tile};
    t._tileHoleMaterials = {tileHole};
    t._moveToolMaterials = {moveTool};
    t._pushToolMaterials = {pushTool};
    t._pullToolMaterials = {pullTool};
}

}  // namespace sw
