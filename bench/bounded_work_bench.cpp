// Work that outside input decides must grow no faster than the input.
//
// BM_OpenAndLeaveBoard/N: a board of N ground tiles (N up to the 10,000 a
//   puzzle may hold) with a crate on every tenth tile, built through the
//   puzzle screen with its entrance animation, then destroyed. Goal: linear in
//   N (the complexity figure reads "N"); before the tweens were indexed by
//   target, each destroyed object looked through every tween.
// BM_ReplayPlays/N: N plays (up to the 10,000 a code list may hold) replayed
//   through the action list as the tool replays a solution. Goal: linear in N;
//   the list's refresh used to set every entry again after each play.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/log.h"
#include "puzzle/player_play.h"
#include "puzzle/puzzle_description.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "solver/headless_board.h"
#include "solver/solution_replay.h"

namespace sw {
namespace {

std::string SquareBoard(int tiles, bool crates) {
    PuzzleDescription description;
    int side = 1;
    while (side * side < tiles) ++side;
    for (int i = 0; i < tiles; ++i) {
        description.m_tileDescriptions.push_back({{i % side, 0, i / side}, TileType::Ground});
        if (crates && i % 10 == 5) {
            auto crate = std::make_shared<CrateDescription>();
            crate->m_position = {i % side, 0, i / side};
            description.m_obstacleDescriptions.push_back(crate);
        }
    }
    return StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(description));
}

void BM_OpenAndLeaveBoard(benchmark::State& state) {
    engine::LogCapture quiet(true);
    const std::string compact = SquareBoard(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        auto board = HeadlessBoard::Open(compact);
        benchmark::DoNotOptimize(board.get());
        board.reset();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenAndLeaveBoard)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_ReplayPlays(benchmark::State& state) {
    engine::LogCapture quiet(true);
    const std::string compact = SquareBoard(3, false);
    std::vector<PlayerPlay> plays;
    for (int64_t i = 0; i < state.range(0); ++i)
        plays.push_back({PlayerAction::Move, i % 2 == 0 ? Direction::Right : Direction::Left});
    for (auto _ : state) {
        auto board = HeadlessBoard::Open(compact);
        benchmark::DoNotOptimize(ReplayPlays(*board, plays, 0));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReplayPlays)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace sw
