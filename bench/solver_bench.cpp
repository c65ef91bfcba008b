// Solver speed on one core.
//
// BM_SolveWideBoard: a whole proof of a 40-tile board with two coloured and
// four plain crates (16 plays, about 40 000 states). Counters: states expanded
// per second, plays and frames per second, bytes per stored state (key, link
// and table), and the most bytes of snapshot records held at once (the layer
// being played and the next one).
//
// BM_SolveSmallBoards: the small boards of the solver's tests, one after the
// other, each with its 60 frames per second re-check: what proving a page of
// early puzzles costs.
//
// Goal (the catalogue): every built-in puzzle proven in under 60 s on one core.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "solver/board_text.h"
#include "solver/puzzle_solver.h"

namespace sw::solver {
namespace {

std::string Compact(const BoardText& text) {
    return StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(ParseBoardText(text).description));
}

void Report(benchmark::State& state, const SolveResult& result, double expanded, double plays,
            double frames) {
    state.counters["states_expanded_per_s"] = benchmark::Counter(expanded, benchmark::Counter::kIsRate);
    state.counters["plays_per_s"] = benchmark::Counter(plays, benchmark::Counter::kIsRate);
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["bytes_per_stored_state"] = result.bytesPerStoredState;
    state.counters["peak_frontier_bytes"] = static_cast<double>(result.peakFrontierBytes);
    state.counters["states"] = static_cast<double>(result.statesStored);
}

void BM_SolveWideBoard(benchmark::State& state) {
    const std::string compact = Compact({{"#......#", ".c..c..A", "..P.c...", ".#..1..B", "...c2..."}, {}});
    SolveOptions options;
    options.recheck = false;
    SolveResult result;
    double expanded = 0, plays = 0, frames = 0;
    for (auto _ : state) {
        result = PuzzleSolver::Solve(compact, options);
        expanded += static_cast<double>(result.statesExpanded);
        plays += static_cast<double>(result.playsRun);
        frames += static_cast<double>(result.frames);
    }
    if (result.status != SolveResult::Status::Solved)
        state.SkipWithError(result.Describe().c_str());
    Report(state, result, expanded, plays, frames);
}
BENCHMARK(BM_SolveWideBoard)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SolveSmallBoards(benchmark::State& state) {
    const std::vector<BoardText> boards = {
        {{"......", "P..1.A", "......"}, {}},
        {{"   1", "   A", "PO..#"}, {}},
        {{"P..    ..1A"}, {"tp 2 0 7 0 type1"}},
        {{"  P  ", "  .. ", " T..b", "A.1t#"}, {}},
        {{"....", ".#..", "c.AP", "..#."}, {"co 1 1 1"}},
        {{"..P..", ".O.O.", "..1..", "..A.."}, {}},
    };
    std::vector<std::string> compacts;
    for (const BoardText& board : boards) compacts.push_back(Compact(board));
    SolveResult result;
    double expanded = 0, plays = 0, frames = 0;
    for (auto _ : state) {
        for (const std::string& compact : compacts) {
            result = PuzzleSolver::Solve(compact);
            if (result.status != SolveResult::Status::Solved)
                state.SkipWithError(result.Describe().c_str());
            expanded += static_cast<double>(result.statesExpanded);
            plays += static_cast<double>(result.playsRun);
            frames += static_cast<double>(result.frames);
        }
    }
    Report(state, result, expanded, plays, frames);
}
BENCHMARK(BM_SolveSmallBoards)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw::solver
