#pragma once

#include <string_view>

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
    // Fills the manager's template table.
    static void Create(PuzzleManager& puzzleManager);
    // The screen's light and ambient light, in which the board shows the
    // palette's colours.
    static void CreateLighting();
};

}  // namespace sw
