#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw::engine {
class Runtime;
}

namespace sw::app {

// What the command line asks of the game.
struct GameOptions {
    // A compact puzzle string to open instead of the first built-in puzzle.
    std::optional<std::string> puzzle;
    // Solution codes played on the opened puzzle as soon as it takes input.
    std::vector<int32_t> plays;
    // Opens the widget gallery instead of a puzzle.
    bool gallery = false;
};

// Points the game at its assets (the built-in catalogue) when
// SLIDEWISE_ASSETS_DIR does not: ./assets, then the source tree's assets
// beside a build folder, then an installed share/slidewise/assets.
void FindAssets(const char* argv0);

// Registers the screens and opens the start screen: the long-lived
// components wake and run their first-run steps, then the main menu opens.
// Until there are menus, the main menu opens the puzzle screen at once, and
// leaving the puzzle screen comes back to it.
void OpenGame(engine::Runtime& runtime, const GameOptions& options);

}  // namespace sw::app
