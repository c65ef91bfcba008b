#include "solver/solution_verifier.h"

#include "gameplay/movable_object.h"
#include "gameplay/physics_manager.h"
#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "platform/engine/transform.h"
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
    if (plays.empty()) return result;
    UndoManager* history = board.History();
    history->InitializeWithPlayerPlays(plays, false);

    Player& player = board.GetPlayer();
    PuzzleManager& puzzle = board.Board();
    const MovableObject& playerMovable = *player.GetMovableObject();
    const int maxFrames = board.MaxPlayFrames();
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const int finishedBefore = player.FinishedPlayCount();
        const int checksBefore = puzzle.SolveCheckCount();
        history->Redo();
        ++result.playsRun;
        bool finished = false;
        bool inHole = false;
        for (int frame = 0; frame < maxFrames && !finished && !inHole; ++frame) {
            board.RunFrame();
            finished = player.FinishedPlayCount() > finishedBefore &&
                       player.GetActionStatus() == Player::ActionStatus::NoAction;
            inHole = !finished && player.GetActionStatus() == Player::ActionStatus::AllObjectsAreSill &&
                     playerMovable.GetTransform().Position().y != 0.0f && !playerMovable.IsFalling() &&
                     !PhysicsManager::HasMovingElements();
        }
        if (!finished) {
            result.unfinishedPlay = static_cast<int>(i) + 1;
            result.unfinishedReason = inHole ? "the player fell into a hole"
                                             : "the board was still moving after " +
                                                   std::to_string(static_cast<int>(options.maxPlaySeconds)) + " s";
            break;
        }
        if (puzzle.SolveCheckCount() > checksBefore && puzzle.LastSolveCheckResult()) {
            result.solved = true;
            result.solvedAfter = static_cast<int>(i) + 1;
            break;
        }
    }
    result.frames = board.FrameCount();
    return result;
}

}  // namespace sw::solver
