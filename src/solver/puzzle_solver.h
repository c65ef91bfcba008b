#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "puzzle/player_play.h"

namespace sw::solver {

// Where a search stops when it has not found a solution.
struct SolverLimits {
    std::size_t maxStates = 2'000'000;
    double maxSeconds = 120.0;
    // Solutions longer than this many plays are not looked for (0: any length).
    std::size_t maxPlays = 0;
    // Threads that play the states of a layer, each on a board of its own
    // (0: one per core). The answer and every count are the same for any
    // number: the plays' outcomes are merged in the order one thread plays them.
    unsigned jobs = 0;
    // When set and it becomes true, the search stops soon after (Cancelled):
    // a caller on another thread no longer wants the answer.
    const std::atomic<bool>* cancel = nullptr;
};

struct SolveOptions {
    SolverLimits limits;
    // The frame rate the search plays at: 10 frames per second at game
    // speed 1 moves 0.3 of a tile per frame (the step of the frame-rate
    // table's 30 frames per second at speed 3), and the tools their largest
    // step, half a tile. The table ends its plays the same even at half a
    // tile per frame (6 frames per second), but it has no object waiting on
    // a belt: such an object "moves" in place at every tick, so at half a
    // tile per frame nothing is still for two frames running and the play
    // never ends; at a third of a tile the first tick comes before a play
    // that is blocked from its start has ended, and turns the waiting object
    // its belt's way. At 0.3 of a tile, searches of a few hundred boards of
    // every mechanic reached exactly the states of searches at 60.
    static constexpr float DEFAULT_SEARCH_FRAMES_PER_SECOND = 10.0f;
    float searchFramesPerSecond = DEFAULT_SEARCH_FRAMES_PER_SECOND;
    // A play still moving after this much game time never comes to rest.
    float maxPlaySeconds = 60.0f;
    // Replay every solution found at the game's 60 frames per second before
    // reporting it; search again at 60 if the replay disagrees.
    bool recheck = true;
    // The replay that checks a solution: after which play (1-based) the
    // board is solved, 0 when it is not. Empty = SolutionVerifier at 60
    // frames per second (another one lets a test disagree on purpose).
    std::function<int(const std::string& compactPuzzle, const std::vector<PlayerPlay>& plays)> replay;
};

struct SolveResult {
    enum class Status {
        Solved,
        // Every state reachable from the start was played from: no solution exists.
        Exhausted,
        StateLimit,
        TimeLimit,
        // No solution of at most limits.maxPlays plays (a longer one may exist).
        PlayLimit,
        Cancelled,
    };

    Status status = Status::Exhausted;
    // The shortest solution (Solved only).
    std::vector<PlayerPlay> solution;

    // Of the search that gave the answer.
    std::size_t statesStored = 0;
    std::size_t statesExpanded = 0;
    std::size_t playsRun = 0;
    // Plays that changed nothing, and plays that never closed (player in a
    // hole, board never at rest): neither leads to a new state.
    std::size_t unchangedPlays = 0;
    std::size_t deadPlays = 0;
    long long frames = 0;
    double seconds = 0.0;
    // Memory: the stored states (keys, links, table) per state, and the most
    // bytes of snapshot records held at once (the layer being played and the next).
    double bytesPerStoredState = 0.0;
    std::size_t storeBytes = 0;
    std::size_t peakFrontierBytes = 0;
    // The most plays of any state reached.
    std::size_t deepestLayer = 0;

    // The limits the search ran under (for the messages).
    SolverLimits limits;
    float searchFramesPerSecond = 0.0f;
    // The solution was replayed at 60 frames per second and solved in exactly its length.
    bool recheckedAtReferenceRate = false;
    // The search at the large step found a solution that the 60 fps replay did
    // not confirm; the answer comes from a second search at 60.
    bool fellBackToReferenceRate = false;
    std::string recheckNote;
    // What the game logged as errors while the search ran (a few).
    std::vector<std::string> gameErrors;

    // One line: "solution 10 21 3 (3 plays, 412 states)", "no solution within
    // 1000 states", "no solution within 60 seconds", "no solution within 8
    // plays", "no solution: every reachable state explored (57 states)".
    std::string Describe() const;
    std::vector<int32_t> Codes() const { return EncodeSolutionCodes(solution); }
};

// Breadth-first search for the shortest solution: from the start, every play
// (Move, Push, Pull in each direction) is tried from every state reached, on
// the game's own board, until a play leaves the puzzle solved by the game's
// own check. States are the objects' snapshot records; equal states are
// merged by their keys.
class PuzzleSolver {
public:
    static constexpr int PLAY_COUNT = 12;

    // Throws BadPuzzleError for a string the board cannot be built from.
    static SolveResult Solve(const std::string& compactPuzzle, const SolveOptions& options);
    static SolveResult Solve(const std::string& compactPuzzle) {
        return Solve(compactPuzzle, SolveOptions{});
    }

    // The threads a search with this many jobs uses (0: one per core).
    static unsigned ThreadsFor(unsigned jobs);

    // The search alone, at one frame rate (no re-check).
    static SolveResult Search(const std::string& compactPuzzle, float framesPerSecond,
                              const SolverLimits& limits, float maxPlaySeconds);

    // The i-th play tried from every state (0 <= i < PLAY_COUNT).
    static PlayerPlay PlayAt(int i);
};

}  // namespace sw::solver
