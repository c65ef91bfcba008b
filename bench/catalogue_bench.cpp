// The proof of the whole built-in catalogue on one core: every puzzle of
// assets/puzzles/catalogue.json solved breadth first, each solution re-checked
// at 60 frames per second, as the catalogue tests and the assembly script do.
//
// BM_ProveCatalogue: the total. Counters: puzzles, states stored in all, the
// slowest puzzle's seconds and its place (page * 10 + puzzle), states
// expanded per second.
//
// Goal: the whole catalogue proven in under 60 s on one core, under 6 s on
// every core.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/game_manager.h"
#include "solver/puzzle_solver.h"

namespace sw::solver {
namespace {

std::filesystem::path CataloguePath() {
    if (const char* folder = std::getenv(GameManager::ASSETS_FOLDER_ENV);
        folder != nullptr && *folder != '\0')
        return std::filesystem::path(folder) / GameManager::CATALOGUE_ASSET;
    // bench/ -> the repository's assets.
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "assets" /
           GameManager::CATALOGUE_ASSET;
}

void BM_ProveCatalogue(benchmark::State& state) {
    const std::vector<PuzzleData> puzzles = GameManager::LoadPuzzlesData(CataloguePath())->m_puzzlesData;
    if (puzzles.empty()) {
        state.SkipWithError(("no catalogue at " + CataloguePath().string()).c_str());
        return;
    }
    double states = 0, expanded = 0, slowest = 0, slowestPlace = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < puzzles.size(); ++i) {
            const auto started = std::chrono::steady_clock::now();
            const SolveResult result = PuzzleSolver::Solve(puzzles[i].m_jsonZipped);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (result.status != SolveResult::Status::Solved ||
                result.solution.size() != puzzles[i].m_solution.value_or(std::vector<int32_t>{}).size()) {
                state.SkipWithError(("puzzle " + std::to_string(i + 1) + ": " + result.Describe()).c_str());
                return;
            }
            states += static_cast<double>(result.statesStored);
            expanded += static_cast<double>(result.statesExpanded);
            if (seconds > slowest) {
                slowest = seconds;
                slowestPlace = static_cast<double>((i / 6 + 1) * 10 + i % 6 + 1);
            }
        }
    }
    state.counters["puzzles"] = static_cast<double>(puzzles.size());
    state.counters["states"] = states / static_cast<double>(state.iterations());
    state.counters["states_expanded_per_s"] = benchmark::Counter(expanded, benchmark::Counter::kIsRate);
    state.counters["slowest_puzzle_s"] = slowest;
    state.counters["slowest_puzzle_place"] = slowestPlace;
}
BENCHMARK(BM_ProveCatalogue)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The same proof with the puzzles shared out over every core, one board per
// thread, as the assembly script proves them. Goal: under 6 s wall.
void BM_ProveCatalogueOnEveryCore(benchmark::State& state) {
    const std::vector<PuzzleData> puzzles = GameManager::LoadPuzzlesData(CataloguePath())->m_puzzlesData;
    if (puzzles.empty()) {
        state.SkipWithError(("no catalogue at " + CataloguePath().string()).c_str());
        return;
    }
    const unsigned threads = PuzzleSolver::ThreadsFor(0);
    std::vector<SolveResult> results(puzzles.size());
    for (auto _ : state) {
        std::atomic<std::size_t> next = 0;
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                SolveOptions options;
                options.limits.jobs = 1;
                for (std::size_t i = next++; i < puzzles.size(); i = next++)
                    results[i] = PuzzleSolver::Solve(puzzles[i].m_jsonZipped, options);
            });
        for (std::thread& t : pool) t.join();
    }
    double states = 0;
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        if (results[i].status != SolveResult::Status::Solved ||
            results[i].solution.size() != puzzles[i].m_solution.value_or(std::vector<int32_t>{}).size()) {
            state.SkipWithError(("puzzle " + std::to_string(i + 1) + ": " + results[i].Describe()).c_str());
            return;
        }
        states += static_cast<double>(results[i].statesStored);
    }
    state.counters["puzzles"] = static_cast<double>(puzzles.size());
    state.counters["threads"] = threads;
    state.counters["states"] = states;
}
BENCHMARK(BM_ProveCatalogueOnEveryCore)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The search alone (no 60 fps re-check) on one of the larger built-in
// puzzles (its place in the catalogue, from 1), on one core (jobs 1) or on
// every core (jobs 0). Goal: per core 3 times, on every core 8 times the
// states per second of the search before its frames and overlap tests were
// made cheap (1.2k, 2.5k and 2.6k states/s on one core for 95, 114 and 132).
void BM_SearchCataloguePuzzle(benchmark::State& state) {
    const std::vector<PuzzleData> puzzles = GameManager::LoadPuzzlesData(CataloguePath())->m_puzzlesData;
    const std::size_t place = static_cast<std::size_t>(state.range(0));
    if (puzzles.size() < place) {
        state.SkipWithError(
            ("no puzzle " + std::to_string(place) + " at " + CataloguePath().string()).c_str());
        return;
    }
    SolveOptions options;
    options.recheck = false;
    options.limits.jobs = static_cast<unsigned>(state.range(1));
    SolveResult result;
    double expanded = 0;
    for (auto _ : state) {
        result = PuzzleSolver::Solve(puzzles[place - 1].m_jsonZipped, options);
        expanded += static_cast<double>(result.statesExpanded);
    }
    if (result.status != SolveResult::Status::Solved)
        state.SkipWithError(result.Describe().c_str());
    state.counters["plays"] = static_cast<double>(result.solution.size());
    state.counters["states_expanded"] = static_cast<double>(result.statesExpanded);
    state.counters["states_expanded_per_s"] = benchmark::Counter(expanded, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchCataloguePuzzle)
    ->ArgNames({"place", "jobs"})
    ->ArgsProduct({{95, 114, 132}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace sw::solver
