#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "puzzle/puzzles_data.h"

namespace sw::app {

// Stands in for the main menu and the puzzle selection until they exist: it
// picks the puzzle (the one given on the command line, or a built-in one)
// and opens the puzzle screen on it through the SceneLoader.
class PuzzleOpener : public engine::ComponentT<PuzzleOpener> {
public:
    static constexpr const char* SCENE_NAME = "Main Menu";

    // The puzzle to open when no built-in one is chosen: a record of its own.
    static inline std::shared_ptr<PuzzleData> s_givenPuzzle;
    // Position in the built-in catalogue of the puzzle to open next.
    static inline int s_builtInIndex = 0;
    // A screen to open instead of a puzzle (the widget gallery), when set.
    static inline std::string s_openScene;

    void Start() override;

    // Leaves the puzzle screen for this screen, which opens the same puzzle
    // again (offset 0) or the built-in puzzle `offset` places on, wrapping
    // round. The attempt is kept, as leaving any puzzle keeps it.
    static void LeavePuzzle(int offset);
    // The record for a compact string: the built-in one with that string if
    // there is one, else a record whose guid comes from the string, so that
    // the player's progress on it is found again next time.
    static std::shared_ptr<PuzzleData> RecordFor(const std::string& compactString);
    // Builds the "Main Menu" stand-in screen.
    static void BuildScene();
};

}  // namespace sw::app
