#pragma once

// A small board opened through the headless puzzle screen, and a little
// language of operations on its undo history, so that sequences of plays,
// undos, redos, resets and cancels can be written as table rows.
//
// Operations:
//   "MR" "PU" "GL" ...  a whole play: M Move, P Push, G Pull; then U R D L
//   "~MR"               the play started and left running for a few frames
//   "U" undo   "R" redo (a live redo runs to its end)   "C" cancel
//   "X" the reset button (ClearAllActionsIfFirstSnapshot)   "CS" ClearSnapshots
//   "T2" a tap on entry 2          "L:PR,MU" the plays loaded into the list

#include <memory>
#include <string>
#include <vector>

#include "gameplay/board_fixture.h"
#include "platform/engine/log.h"
#include "puzzle/player_play.h"
#include "solver/headless_board.h"

namespace sw {
class UndoManager;
}

namespace sw::testing {

// "PR" -> Push Right. Throws std::invalid_argument for anything else.
PlayerPlay ParsePlay(const std::string& text);

class UndoBoard {
public:
    explicit UndoBoard(const std::vector<std::string>& rows, const std::vector<std::string>& extras = {});
    // With a reference solution (codes) on the open puzzle.
    UndoBoard(const std::vector<std::string>& rows, const std::vector<int32_t>& solution);

    HeadlessBoard& Board() { return *_board; }
    UndoManager& Undo() const;
    const engine::LogCapture& Log() const { return _log; }

    // Runs one operation; false (with a message) when a play that should have
    // come to rest did not.
    ::testing::AssertionResult Do(const std::string& operation);
    ::testing::AssertionResult DoAll(const std::vector<std::string>& operations);

    // Player tile and height, crates' tiles and colours, blockers and belts.
    BoardGridState State() const { return _board->CaptureState(); }

    static constexpr float MAX_SECONDS = 20.0f;

private:
    engine::LogCapture _log{true};
    std::unique_ptr<HeadlessBoard> _board;
};

}  // namespace sw::testing
