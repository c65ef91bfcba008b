/*
 * Sets up a board from the puzzle string with the caller's speed and time options, lets
 * ReplayPlays run the plays on it, and copies the outcome into a VerifyResult.
 */
#include "solver/solution_verifier.h"

#include "solver/solution_replay.h"
#include "solver/solver_board.h"

namespace sw::solver {

VerifyResult SolutionVerifier::Verify(const std::string& compactPuzzle, const std::vector<PlayerPlay>& plays,
                                      const Options& options) {
    SolverBoard::Options boardOptions;
    boardOptions.framesPerSecond = options.framesPerSecond;
    boardOptions.gameSpeed = options.gameSpeed;
    boardOptions.maxPlaySeconds = options.maxPlaySeconds;
    boardOptions.keepHistory = true;
    SolverBoard board(compactPuzzle, boardOptions);

    VerifyResult result;
    // Checked after the board is built, so a puzzle that cannot be built throws even without
    // plays.
    if (plays.empty())
        return result;
    const ReplayOutcome outcome = ReplayPlays(board.Screen(), plays, 0, options.maxPlaySeconds);
    result.solved = outcome.solved;
    result.solvedAfter = outcome.solvedAfter;
    // Includes the play that did not finish: stuck in play 4 gives 4, though only three came to
    // rest.
    result.playsRun = outcome.unfinishedPlay > 0 ? outcome.unfinishedPlay : outcome.plays;
    result.unfinishedPlay = outcome.unfinishedPlay;
    result.unfinishedReason = outcome.unfinishedReason;
    result.frames = outcome.frames;
    return result;
}

}  // namespace sw::solver
