#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "puzzle/puzzles_data.h"

namespace sw {

// The player's created puzzles as the editor opens them: a new one, a stored
// one, a copy of a puzzle given as a compact string, and deleting one. Every
// change is saved at once (atomically, as every data file).
class CreatedPuzzles {
public:
    // A fresh puzzle (it opens as one ground tile with the player), appended
    // to the created puzzles.
    static std::shared_ptr<PuzzleData> CreateNewPuzzle();
    // "new", "last" (the puzzle created last), a stored puzzle's guid or a
    // unique start of it ("#" and the short id too), or a compact puzzle
    // string (opened as a created copy with a guid of its own). Null, with
    // the reason in `error`, for anything else.
    static std::shared_ptr<PuzzleData> Resolve(std::string_view what, std::string& error);
    // A created copy of the puzzle a compact string holds (surrounding blanks
    // ignored), with a guid of its own; null, with the reason in `error`,
    // when the text is no valid puzzle.
    static std::shared_ptr<PuzzleData> CopyOf(std::string_view compactString, std::string& error);
    // Removes the puzzle from the created puzzles and saves them; false when
    // it was not there.
    static bool Delete(const std::string& guid);
    // Leaves the open puzzle (storing it) and opens `puzzle` in the editor,
    // as the created-puzzles list does. False while a screen is loading.
    static bool OpenInEditor(std::shared_ptr<PuzzleData> puzzle);
};

}  // namespace sw
