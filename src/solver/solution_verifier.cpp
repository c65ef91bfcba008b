#include "solver/solution_verifier.h"

#include "gameplay/movable_object.h"
#include "gameplay/physics_manager.h"
#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "platform/engine/transform.h"
#include "solver/headless_board.h"
#include "solver/solver_board.h"
#include "undo/undo_manager.h"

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
    if (plays.empty())
        return result;
    HeadlessBoard& screen = board.Screen();
    screen.Undo().InitializeWithPlayerPlays(plays, false);

    PuzzleManager& puzzle = board.Board();
    const MovableObject& playerMovable = *board.GetPlayer().GetMovableObject();
    const int maxFrames = board.MaxPlayFrames();
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const int checksBefore = puzzle.SolveCheckCount();
        const PlayRun run = screen.Redo(maxFrames);
        ++result.playsRun;
        result.frames += run.frames;
        if (!run.finished) {
            result.unfinishedPlay = static_cast<int>(i) + 1;
            const bool inHole = playerMovable.GetTransform().Position().y != 0.0f &&
                                !playerMovable.IsFalling() && !PhysicsManager::HasMovingElements();
            result.unfinishedReason = inHole ? "the player fell into a hole"
                                             : "the board was still moving after " +
                                                   std::to_string(static_cast<int>(options.maxPlaySeconds)) +
                                                   " s";
            break;
        }
        if (puzzle.SolveCheckCount() > checksBefore && puzzle.LastSolveCheckResult()) {
            result.solved = true;
            result.solvedAfter = static_cast<int>(i) + 1;
            break;
        }
    }
    return result;
}
}  // namespace sw::solver
