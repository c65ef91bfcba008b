#pragma once

#include "platform/engine/component.h"

namespace sw {

// What desktop players expect of the puzzle screen's keyboard: arrow keys or
// WASD play in that direction with the selected tool; Tab cycles the tools
// and 1, 2, 3 choose Move, Push, Pull; Z or Ctrl+Z undoes, Y or Ctrl+Y redoes,
// R resets, Esc cancels a running play. Each key goes through the entry point
// its touch or button counterpart uses, under the same rules: nothing while
// input is ignored or the interface holds the focus, plays and tool changes
// only while the screen waits for the next play (and as a pending hint
// allows), undo and redo while their buttons are usable, reset only between
// plays. While a created puzzle is edited the board takes no plays: the
// editor has keys of its own.
class KeyboardControls : public engine::ComponentT<KeyboardControls> {
public:
    void Update(float dt) override;

    // The next tool, or a given one (a PlayerAction), as the tool buttons
    // choose them: only while the screen waits for a play.
    static void ChooseNextTool();
    static void ChooseTool(int action);

    // Keys count: input is not ignored and no widget holds the focus.
    static bool InputAllowed();
};

}  // namespace sw
