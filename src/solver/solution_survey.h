#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/player_play.h"
#include "solver/puzzle_solver.h"

namespace sw::solver {

// How a puzzle plays for someone looking for its shortest solution: how many
// shortest solutions there are, how many of the first plays lead away from
// all of them (the trap a player has to see through), and how much of the
// board the solution crosses. Authors choose puzzles by these.
struct SolutionSurvey {
    // The survey went through every state up to the shortest solution's
    // length; false when the limits stopped it (nothing else is then known).
    bool complete = false;
    std::size_t length = 0;
    // Distinct shortest solutions: different sequences of board states (two
    // plays from one state that leave the same board are one play to a player).
    double shortestSolutions = 0;
    // The first plays that change the board, told apart by the board they
    // leave (a fall into a hole counts as one of its own).
    int firstPlays = 0;
    // Of those, the ones on no shortest solution: they lead to a dead end
    // or only to a longer solution.
    int firstPlaysAstray = 0;
    // Tiles the player or a crate stands on or crosses while the given
    // solution is played at 60 frames per second, and the board's tiles.
    int tilesUsed = 0;
    int tiles = 0;
    std::size_t states = 0;

    // "2 shortest solutions, 3 of 5 first plays astray, 14 of 20 tiles used".
    std::string Describe() const;
};

class SolutionSurveyor {
public:
    // Breadth first over the whole layers up to the shortest solution (single
    // threaded, on the game's own board); `solution` is the reference whose
    // tiles are counted. Throws BadPuzzleError as the solver does.
    static SolutionSurvey Survey(const std::string& compactPuzzle, const std::vector<PlayerPlay>& solution,
                                 const SolverLimits& limits);

    // Tiles the player or a crate covers at any frame while the plays run at
    // 60 frames per second.
    static int TilesUsed(const std::string& compactPuzzle, const std::vector<PlayerPlay>& plays);
};

}  // namespace sw::solver
