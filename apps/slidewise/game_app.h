#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw::engine {
class Runtime;
class SceneManager;
}  // namespace sw::engine

namespace sw::app {

// What the command line asks of the game.
struct GameOptions {
    // A compact puzzle string to open instead of the first built-in puzzle.
    std::optional<std::string> puzzle;
    // Solution codes played on the opened puzzle as soon as it takes input.
    std::vector<int32_t> plays;
    // A built-in puzzle to open, by its number from 1 (0: none).
    int builtInNumber = 0;
    // Opens the first built-in puzzle at once when no other is given (runs
    // that make plays or take a picture of a board).
    bool openFirstPuzzle = false;
    // A created puzzle to open in the editor: "new", "last", a guid or a
    // compact string (a copy to edit).
    std::optional<std::string> edit;
    // Opens the widget gallery instead of the main menu.
    bool gallery = false;
};

// Points the game at its assets (the built-in catalogue) when
// SLIDEWISE_ASSETS_DIR does not: ./assets, then the source tree's assets
// beside a build folder, then an installed share/slidewise/assets.
void FindAssets(const char* argv0);

// Registers the game's screens by scene name: the start screen, the main
// menu, the puzzle selection, the puzzle screen and the widget gallery.
void RegisterScreens(engine::SceneManager& scenes);

// Registers the screens and opens the start screen: the long-lived
// components wake and run their first-run steps, then the main menu opens
// (or, when the options give one, the puzzle or the gallery at once).
void OpenGame(engine::Runtime& runtime, const GameOptions& options);

}  // namespace sw::app
