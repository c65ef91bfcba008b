/*
 * Plays a list of moves on a board through the undo system's redo and reports how far it got.
 * After each redo the loop decides whether to go on: a play that does not finish or a successful
 * solve check ends it. Play counts are taken as differences on the player's running counter, and
 * the board state is captured once, after the loop, however it ended.
 */
#include "solver/solution_replay.h"

#include "gameplay/player.h"
#include "gameplay/puzzle_completion.h"
#include "gameplay/puzzle_manager.h"
#include "undo/undo_manager.h"

namespace sw {

// solvedAfter, frames and the details of an unfinished play are left out of the JSON.
std::string ReplayOutcome::ToJson() const {
    return std::string("{\"finished\":") + (finished ? "true" : "false") +
           ",\"solved\":" + (solved ? "true" : "false") + ",\"plays\":" + std::to_string(plays) +
           ",\"stars\":" + std::to_string(stars) + "," + state.JsonMembers() + "}";
}

ReplayOutcome ReplayPlays(HeadlessBoard& board, const std::vector<PlayerPlay>& plays, int32_t referenceLength,
                          float maxSecondsPerPlay) {
    UndoManager& undo = board.Undo();
    undo.InitializeWithPlayerPlays(plays, false);
    const int maxFrames = board.FramesFor(maxSecondsPerPlay);
    PuzzleManager& puzzle = board.Board();

    ReplayOutcome outcome;
    outcome.finished = true;
    const Player& player = board.GetPlayer();
    // The counter may already be above zero when the board has been played on, so only the
    // difference counts for this replay.
    const int finishedBefore = player.FinishedPlayCount();
    // Redo until the list is used up. A solve cuts the list after the solving
    // play (the game keeps the solution, not what follows it), which ends the
    // replay there too.
    for (std::size_t i = 0; i < plays.size() && undo.CurrentSnapshotIndex() < undo.ActionCount(); ++i) {
        const int checksBefore = puzzle.SolveCheckCount();
        const PlayRun run = board.Redo(maxFrames);
        outcome.frames += run.frames;
        if (!run.finished) {
            outcome.finished = false;
            outcome.unfinishedPlay = static_cast<int32_t>(i) + 1;
            outcome.unfinishedReason = player.IsLyingInHole()
                                           ? "the player fell into a hole"
                                           : "the board was still moving after " +
                                                 std::to_string(static_cast<int>(maxSecondsPerPlay)) + " s";
            break;
        }
        // The last result alone could stem from an earlier check; the raised count shows that one
        // ran during this play.
        if (puzzle.SolveCheckCount() > checksBefore && puzzle.LastSolveCheckResult()) {
            outcome.solved = true;
            outcome.solvedAfter = static_cast<int32_t>(i) + 1;
            break;
        }
    }
    // An unfinished play is not counted: stopping in play 4 after three finished ones gives 3 here
    // and unfinishedPlay 4.
    outcome.plays = player.FinishedPlayCount() - finishedBefore;
    if (outcome.solved)
        outcome.stars = PuzzleCompletion::Stars(referenceLength, outcome.plays);
    outcome.state = board.CaptureState();
    return outcome;
}

}  // namespace sw
