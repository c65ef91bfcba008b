#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "puzzle/puzzles_data.h"

namespace sw::app {

// Runs that ask for a puzzle on the command line (a compact string, a
// built-in number, plays to make, a picture of the board) skip the menus:
// in their place the start screen opens the puzzle screen at once. Leaving
// the puzzle then goes to the puzzle selection, as from any puzzle.
class PuzzleOpener : public engine::ComponentT<PuzzleOpener> {
public:
    // The puzzle to open straight away; none opens the main menu as usual.
    static inline thread_local std::shared_ptr<PuzzleData> s_givenPuzzle;
    // A screen to open instead of the main menu (the widget gallery), when set.
    static inline thread_local std::string s_openScene;
    // A created puzzle to open in the editor (--edit: new, last, a guid or a
    // compact string), resolved when the start screen hands over.
    static inline thread_local std::optional<std::string> s_edit;

    void Start() override;

    // Makes the puzzle the puzzle screen's and loads that screen, in the mode
    // the puzzle belongs to (built-in, else the library).
    static void OpenPuzzle(std::shared_ptr<PuzzleData> puzzle);
    // Leaves the puzzle screen for the selection (offset 0) or for the
    // built-in puzzle `offset` places on from a built-in one, wrapping round.
    // The attempt is kept, as leaving any puzzle keeps it.
    static void LeavePuzzle(int offset);
    // Opens a created puzzle in the editor, as the created-puzzles list does.
    static void EditPuzzle(std::shared_ptr<PuzzleData> puzzle);
    // The record for a compact string: the built-in one with that string if
    // there is one, else a record whose guid comes from the string, so that
    // the player's progress on it is found again next time.
    static std::shared_ptr<PuzzleData> RecordFor(const std::string& compactString);
    // The built-in puzzle number n (from 1), or none.
    static std::shared_ptr<PuzzleData> BuiltIn(int number);
    // Whether the main menu opens at all (not when a screen or puzzle is given).
    static bool OpensMenu() { return s_givenPuzzle == nullptr && !s_edit && s_openScene.empty(); }
};

}  // namespace sw::app
