/*
 * Counts a puzzle's shortest solutions and measures how many first plays miss them, by a
 * breadth-first search over board states. Each layer holds the states first reached after the same
 * number of plays; ways and first-play bits flow from parent to child and are merged where paths
 * meet. The layer that first yields a solved board is still finished, since its other states can
 * add more shortest solutions. Only a completed search goes on to TilesUsed, which replays the
 * given solution on a fresh board.
 */
#include "solver/solution_survey.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <set>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "gameplay/puzzle_manager.h"
#include "gameplay/state_key_writer.h"
#include "solver/headless_board.h"
#include "solver/solver_board.h"
#include "solver/state_store.h"

namespace sw::solver {

namespace {

using Clock = std::chrono::steady_clock;

// The first plays a state is reached by on a shortest way there: one bit per
// distinct board the first play leaves (at most one per play).
using FirstPlays = uint16_t;
// Each play of the first layer takes at most one bit, so PLAY_COUNT must not exceed the width of
// FirstPlays.
static_assert(PuzzleSolver::PLAY_COUNT <= 16);

// Kept per stored state in a vector whose positions match the StateStore indexes, and also used
// for the solved boards, which never enter the store.
struct Reached {
    uint32_t layer = 0;
    // Shortest ways to the state (a double: they multiply along the layers).
    double ways = 0;
    FirstPlays first = 0;
};

// A state still to be expanded: its store index and the records that put the board back into it
// before each play.
struct Frontier {
    uint32_t index;
    ObjectStateList records;
};

}  // namespace

std::string SolutionSurvey::Describe() const {
    if (!complete)
        return "survey stopped by its limits (" + std::to_string(states) + " states)";
    std::ostringstream out;
    out << shortestSolutions << (shortestSolutions == 1 ? " shortest solution, " : " shortest solutions, ")
        << firstPlaysAstray << " of " << firstPlays << " first plays astray, " << tilesUsed << " of " << tiles
        << " tiles used";
    return out.str();
}

int SolutionSurveyor::TilesUsed(const std::string& compactPuzzle, const std::vector<PlayerPlay>& plays) {
    SolverBoard::Options options;
    options.keepHistory = false;
    SolverBoard board(compactPuzzle, options);
    std::set<std::pair<int, int>> used;
    // Called for the start position and passed to Play to sample the board while things move; the
    // set drops repeated cells.
    auto note = [&] {
        const BoardGridState state = board.Screen().CaptureState();
        used.emplace(state.player.x, state.player.z);
        for (const BoardGridState::CrateState& crate : state.crates) used.emplace(crate.x, crate.z);
    };
    note();
    for (const PlayerPlay& play : plays)
        if (board.Play(play, note).kind != PlayOutcome::Kind::Rested)
            break;
    // Only tiles count: a crate falling off an edge passes over none.
    int tiles = 0;
    for (const auto& [x, z] : used)
        if (board.Board().PositionToTile().contains(engine::Vector3Int{x, 0, z}))
            ++tiles;
    return tiles;
}

SolutionSurvey SolutionSurveyor::Survey(const std::string& compactPuzzle,
                                        const std::vector<PlayerPlay>& solution, const SolverLimits& limits) {
    SolutionSurvey survey;
    // A negative time limit becomes zero, so the survey then stops at its first deadline check
    // with complete still false.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::max(0.0, limits.maxSeconds)));
    {
        SolverBoard::Options options;
        options.framesPerSecond = SolveOptions::DEFAULT_SEARCH_FRAMES_PER_SECOND;
        options.keepHistory = false;
        // The block ends this board's life before TilesUsed opens another one on the same thread.
        SolverBoard board(compactPuzzle, options);
        survey.tiles = board.TileCount();

        StateStore store;
        std::vector<Reached> reached;
        StateKeyWriter key;
        std::vector<Frontier> current, next;
        {
            ObjectStateList start = board.Capture();
            board.WriteKey(start, key);
            store.Insert(key.Bytes(), StateStore::NO_PARENT, 0);
            // The start has one way to it and no first play yet; its entry lands at position 0,
            // the index the frontier uses.
            reached.push_back({0, 1, 0});
            current.push_back({0, std::move(start)});
        }
        // The solved boards of the last layer, with the ways to them.
        std::unordered_map<std::string, Reached> solved;
        FirstPlays falls = 0;
        int firstBoards = 0;
        std::string parentKey;
        for (uint32_t layer = 0; !current.empty() && solved.empty(); ++layer) {
            // With maxPlays 5, layers 0 to 4 are expanded, so solutions of up to five plays are
            // found.
            if (limits.maxPlays > 0 && layer >= limits.maxPlays)
                break;
            for (Frontier& from : current) {
                // A copy, because the push_back on reached below may move the vector's elements.
                const Reached parent = reached[from.index];
                parentKey.assign(store.Key(from.index));
                // Two plays that leave the same board are one way on.
                std::set<std::string> children;
                for (int i = 0; i < PuzzleSolver::PLAY_COUNT; ++i) {
                    if (Clock::now() >= deadline) {
                        survey.states = store.Count();
                        return survey;
                    }
                    board.Restore(from.records);
                    const PlayOutcome outcome = board.Play(PuzzleSolver::PlayAt(i));
                    if (outcome.kind != PlayOutcome::Kind::Rested) {
                        // On the first layer a play that does not come to rest still counts as a
                        // first play with a bit of its own. Deeper down it is simply dropped.
                        if (layer == 0)
                            falls |= static_cast<FirstPlays>(1u << (firstBoards++));
                        continue;
                    }
                    ObjectStateList records = board.Capture();
                    key.Clear();
                    board.WriteKey(records, key);
                    std::string childKey(key.Bytes());
                    // Skips plays that change nothing, and a second play from this parent to the
                    // same board, which would otherwise add the parent's ways twice.
                    if (childKey == parentKey || !children.insert(childKey).second)
                        continue;
                    if (outcome.solved) {
                        // A new entry starts with zero ways, so several parents reaching the same
                        // solved board add up. Solved boards are not put into the frontier and are
                        // never played on.
                        Reached& end = solved[childKey];
                        end.ways += parent.ways;
                        end.first |=
                            layer == 0 ? static_cast<FirstPlays>(1u << (firstBoards++)) : parent.first;
                        continue;
                    }
                    if (store.Contains(childKey)) {
                        // The key is known to be present, so Insert serves as a lookup for its
                        // index.
                        const uint32_t index = store.Insert(childKey, 0, 0).index;
                        // Only arrivals at the state's own depth are shortest ways. Two parents in
                        // layer 3 with 2 and 3 ways give a shared child in layer 4 a total of 5;
                        // an arrival at a state from an earlier layer is a detour and adds
                        // nothing.
                        if (reached[index].layer == layer + 1) {
                            reached[index].ways += parent.ways;
                            reached[index].first |= parent.first;
                        }
                        continue;
                    }
                    // Tested only for states that are really new, so reaching known ones never
                    // trips the limit.
                    if (store.Count() >= limits.maxStates || store.IsFull(childKey.size())) {
                        survey.states = store.Count();
                        return survey;
                    }
                    const uint32_t index = store.Insert(childKey, from.index, static_cast<uint8_t>(i)).index;
                    const FirstPlays first =
                        layer == 0 ? static_cast<FirstPlays>(1u << (firstBoards++)) : parent.first;
                    // Must follow each insertion of a new state, or the positions in reached no
                    // longer match the store's indexes.
                    reached.push_back({layer + 1, parent.ways, first});
                    next.push_back({index, std::move(records)});
                }
            }
            current.swap(next);
            next.clear();
            if (solved.empty())
                continue;
            FirstPlays onShortest = 0;
            for (const auto& [ignored, end] : solved) {
                survey.shortestSolutions += end.ways;
                onShortest |= end.first;
            }
            survey.length = layer + 1;
            survey.firstPlays = firstBoards;
            // With five first boards, bit 0 a fall and bits 1 and 2 on shortest solutions, two
            // bits are set and 3 first plays are astray.
            survey.firstPlaysAstray = firstBoards - std::popcount(static_cast<unsigned>(onShortest & ~falls));
            survey.complete = true;
        }
        survey.states = store.Count();
    }
    if (survey.complete)
        survey.tilesUsed = TilesUsed(compactPuzzle, solution);
    return survey;
}

}  // namespace sw::solver
