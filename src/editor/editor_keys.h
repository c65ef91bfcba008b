#pragma once

#include <string>

#include "platform/engine/component.h"

namespace sw {

// The editor's keyboard on a desktop: while editing, 1 to 9 choose the
// palette's tools in the palette's order and 0 picks up the player; in edit
// mode and in a test play, Ctrl+C copies the compact string of the puzzle to
// the clipboard and Ctrl+V opens the puzzle of a pasted compact string as a
// created copy of its own. What happened is told in the editor's message.
class EditorKeys : public engine::ComponentT<EditorKeys> {
public:
    // The tool a digit key chooses (a PuzzleEditionManager tool value; -1 the
    // player), or none (-2) for any other number.
    static int ToolOfDigit(int digit);

    void Update(float dt) override;

    // Ctrl+C and Ctrl+V, also for tests: what was copied (empty when nothing
    // could be), and whether a pasted puzzle is being opened.
    static std::string CopyPuzzle();
    static bool PastePuzzle();
};

}  // namespace sw
