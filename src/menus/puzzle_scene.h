#pragma once

#include <string_view>

#include "gameplay/puzzle_manager.h"

namespace sw::engine {
class GameObject;
class SceneManager;
}  // namespace sw::engine

namespace sw {

class PuzzleManager;

// Builds the puzzle screen in code: the screen's managers, the board templates
// (inactive objects with a "Visual" child and the parts their components
// need) and the player. The board itself is built by PuzzleManager when the
// screen first runs, from PuzzleManager::CurrentPuzzleData.
class PuzzleScene {
public:
    static constexpr std::string_view SCENE_NAME = "Puzzle";

    // Creates everything in the current runtime's world. Also makes the
    // long-lived GameManager when none exists (tools and tests). Returns the
    // board manager.
    static PuzzleManager* Build();
    // Registers Build as the "Puzzle" scene.
    static void Register(engine::SceneManager& scenes);
};

// The board templates alone, under an inactive root object ("BoardTemplates").
class BoardTemplates {
public:
    // Sizes of the looks, in cell units, for whoever needs to know where a
    // look is drawn (the screenshot test finds colours there).
    static constexpr float CRATE_WIDTH = 0.84f;
    static constexpr float CRATE_HEIGHT = 0.72f;
    // A coloured crate's shell, a little larger than the plain crate.
    static constexpr float CRATE_SHELL_WIDTH = CRATE_WIDTH + 0.02f;
    static constexpr float CRATE_SHELL_HEIGHT = CRATE_HEIGHT + 0.01f;
    // The symbol on a crate's top, as a share of the cell.
    static constexpr float CRATE_SYMBOL_SIZE = 0.42f;
    // An objective's frame: its outer size and its height above the floor.
    static constexpr float OBJECTIVE_FRAME_SIZE = 0.86f;
    static constexpr float OBJECTIVE_FRAME_HEIGHT = 0.03f;
    static constexpr float OBJECTIVE_SYMBOL_SIZE = 0.34f;
    // Flat looks lie this little above the tile so that they never fight its top.
    static constexpr float ON_FLOOR = 0.004f;

    // Fills the manager's template table.
    static void Create(PuzzleManager& puzzleManager);
    // Fills a template table under a new inactive root, which it returns.
    static engine::GameObject* CreateTemplates(PuzzleManager::Templates& templates);
    // The screen's light and ambient light, in which the board shows the
    // palette's colours.
    static void CreateLighting();
};

}  // namespace sw
