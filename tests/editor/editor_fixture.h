#pragma once

// The puzzle screen of a created puzzle with its editor, in a run of the app
// on a temporary data folder (the completion tests' set-up), and taps on the
// edition grid as the input would send them.

#include <optional>
#include <string>
#include <vector>

#include "data/scene_loader.h"
#include "editor/puzzle_edition_manager.h"
#include "editor/puzzle_editor_screen.h"
#include "gameplay/completion_fixture.h"
#include "gameplay/obstacle.h"
#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_scene.h"
#include "gameplay/tile.h"
#include "puzzle/obstacle_kinds.h"

namespace sw::testing {

class EditorTest : public CompletionTest {
protected:
    // A new run, then the puzzle screen on `puzzle` (a new empty one by
    // default) in edit mode, the puzzle listed among the created ones.
    void OpenEditor(std::shared_ptr<PuzzleData> puzzle = std::make_shared<PuzzleData>(),
                    bool withInterface = false) {
        StartApp(std::make_shared<PuzzlesData>());
        m_runtime->Scenes().Register(SceneLoader::PUZZLE_SCENE, [withInterface] {
            PuzzleEditorScreen::Build(*PuzzleScene::Build(), withInterface);
        });
        Data().m_createdPuzzlesData.GetData().m_puzzles.push_back(puzzle);
        Game().m_isEditingPuzzle = true;
        m_puzzle = puzzle;
        OpenPuzzle(puzzle, GameManager::GameMode::CreatedPuzzles);
    }

    PuzzleEditionManager& Editor() const { return *PuzzleEditionManager::Instance; }

    // One tap with the tool on the cell, and the edit's animations played out.
    void Tap(EditionTool tool, int x, int z) {
        if (Editor().CurrentTool() != tool)
            Editor().SelectTool(static_cast<int32_t>(tool));
        Editor().OnClickAtPosition({x, 0, z});
        Settle();
    }
    void Settle() {
        for (int i = 0; i < 10; ++i) m_runtime->RunFrame();
    }

    // What stands on a cell: "" (nothing), "ground", "hole", or the tile and
    // the obstacle's kind and sub-type ("ground crate 2").
    std::string Cell(int x, int z) const {
        Tile* tile = nullptr;
        if (!Board().IsInPuzzle({x, 0, z}, &tile))
            return "";
        std::string text = tile->m_description.m_type == TileType::Hole ? "hole" : "ground";
        Obstacle* obstacle = nullptr;
        if (Board().IsOnObstacle({x, 0, z}, &obstacle)) {
            const ObstacleKind* kind = KindOfDescription(*obstacle->m_description);
            text +=
                std::string(" ") + kind->name + " " + std::to_string(kind->subType(*obstacle->m_description));
        }
        return text;
    }

    const PuzzleDescription& Description() const { return *Board().CurrentPuzzleDescription(); }

    std::shared_ptr<PuzzleData> m_puzzle;
};

}  // namespace sw::testing
