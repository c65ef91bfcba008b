#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "data/game_manager.h"
#include "gameplay/board_fixture.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "solver/puzzle_solver.h"
#include "solver/solution_verifier.h"

namespace sw::solver {
namespace {

std::string Compact(const std::vector<std::string>& rows, const std::vector<std::string>& extras = {}) {
    return StringZipper::ZipString(
        PuzzleSerializer::GetShortSerialization(testing::ParseBoard(rows, extras)));
}

// What a solve is judged by: the answer and every count of the work done.
struct Outcome {
    std::vector<int32_t> codes;
    std::size_t statesStored = 0, statesExpanded = 0, playsRun = 0;
    long long frames = 0;
    bool rechecked = false;
    bool operator==(const Outcome&) const = default;
};

Outcome SolveOnce(const std::string& compact) {
    const SolveResult r = PuzzleSolver::Solve(compact);
    return {r.Codes(), r.statesStored, r.statesExpanded, r.playsRun, r.frames, r.recheckedAtReferenceRate};
}

// Boards of different mechanics (switches and toggle walls, a teleporter,
// belts, holes), so that the threads run different objects.
const std::vector<std::string>& Boards() {
    static const std::vector<std::string> boards = {
        Compact({"  P  ", "  .. ", " T..b", "A.1t#"}),
        Compact({"P..    ..1A"}, {"tp 2 0 7 0 type1"}),
        Compact({"  ..#", "...P>", ".A.<1"}),
        Compact({"..P..", ".O.O.", "..1..", "..A.."}),
    };
    return boards;
}

// Several runtimes side by side in one process: each thread builds its own
// board and plays it, and the results are exactly those of one thread.
TEST(ParallelBoardsTest, ThreadsSolvingDifferentBoardsAtOnceMatchOneThread) {
    std::vector<Outcome> alone;
    for (const std::string& board : Boards()) alone.push_back(SolveOnce(board));
    for (const Outcome& outcome : alone) ASSERT_FALSE(outcome.codes.empty());

    constexpr int ROUNDS = 2;
    const std::size_t n = Boards().size();
    std::vector<std::vector<Outcome>> together(n, std::vector<Outcome>(ROUNDS));
    std::latch start(static_cast<std::ptrdiff_t>(n));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            for (int round = 0; round < ROUNDS; ++round)
                together[i][round] = SolveOnce(Boards()[(i + round) % n]);
        });
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < n; ++i)
        for (int round = 0; round < ROUNDS; ++round)
            EXPECT_EQ(together[i][round], alone[(i + round) % n]) << "thread " << i << ", round " << round;
}

// The replay of a solution (the check the community service makes) gives
// the same verdict, in the same frames, on a worker thread while another
// board is being solved on this one.
TEST(ParallelBoardsTest, VerifyingOnAWorkerWhileThisThreadSolves) {
    const std::string& board = Boards()[1];
    const std::vector<PlayerPlay> plays = PuzzleSolver::Solve(board).solution;
    const VerifyResult alone = SolutionVerifier::Verify(board, plays);
    ASSERT_TRUE(alone.solved);
    const Outcome solvedAlone = SolveOnce(Boards()[2]);

    VerifyResult there;
    std::thread worker([&] { there = SolutionVerifier::Verify(board, plays); });
    const Outcome solvedHere = SolveOnce(Boards()[2]);
    worker.join();
    EXPECT_TRUE(there.solved);
    EXPECT_EQ(there.solvedAfter, alone.solvedAfter);
    EXPECT_EQ(there.frames, alone.frames);
    EXPECT_EQ(solvedHere, solvedAlone);
}

// Small searches end in a few layers of a few states, while the other
// threads are still building their boards: whoever is ready plays, and the
// answer and every count are those of one thread.
TEST(ParallelBoardsTest, SmallSearchesOnManyThreadsMatchOneThread) {
    auto solve = [](const std::string& compact, unsigned jobs) {
        SolveOptions options;
        options.limits.jobs = jobs;
        const SolveResult r = PuzzleSolver::Solve(compact, options);
        return Outcome{r.Codes(),  r.statesStored, r.statesExpanded,
                       r.playsRun, r.frames,       r.recheckedAtReferenceRate};
    };
    for (const std::string& board : Boards()) {
        const Outcome one = solve(board, 1);
        ASSERT_FALSE(one.codes.empty());
        for (unsigned jobs : {2u, 7u, 0u}) EXPECT_EQ(solve(board, jobs), one) << board << ", jobs " << jobs;
    }
}

// A caller that gives up stops a search whose plays are shared out.
TEST(ParallelBoardsTest, CancellingStopsASharedSearch) {
    const std::string wide = Compact({"#......#", ".c..c..A", "..P.c...", ".#..1..B", "...c2..."});
    std::atomic<bool> cancel = false;
    SolveOptions options;
    options.limits.jobs = 4;
    options.limits.cancel = &cancel;
    std::thread caller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel = true;
    });
    const SolveResult result = PuzzleSolver::Solve(wide, options);
    caller.join();
    EXPECT_EQ(result.status, SolveResult::Status::Cancelled);
    EXPECT_EQ(result.Describe(), "search cancelled");
}

// A search shared out over threads stores the same states with the same
// parents, counts the same work and picks the same solution among those of
// equal length as one thread does; a limit stops it at the same place.
struct JobsCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> extras;
    std::size_t maxStates;
    // A built-in puzzle instead of the rows (its place, from 1).
    std::size_t cataloguePlace = 0;
};

std::string CataloguePuzzle(std::size_t place) {
    // tests/data -> the repository's assets.
    const auto path = std::filesystem::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path() / "assets" /
                      GameManager::CATALOGUE_ASSET;
    const auto catalogue = GameManager::LoadPuzzlesData(path);
    return catalogue->m_puzzlesData.size() >= place ? catalogue->m_puzzlesData[place - 1].m_jsonZipped
                                                    : std::string();
}

class SearchJobs : public ::testing::TestWithParam<JobsCase> {};

TEST_P(SearchJobs, AnyNumberOfThreadsFindsWhatOneThreadFinds) {
    const JobsCase& c = GetParam();
    const std::string compact =
        c.cataloguePlace > 0 ? CataloguePuzzle(c.cataloguePlace) : Compact(c.rows, c.extras);
    ASSERT_FALSE(compact.empty());
    auto solve = [&](unsigned jobs) {
        SolveOptions options;
        options.limits.jobs = jobs;
        if (c.maxStates > 0)
            options.limits.maxStates = c.maxStates;
        return PuzzleSolver::Solve(compact, options);
    };
    const SolveResult one = solve(1);
    ASSERT_GT(one.statesStored, 100u) << "too few states to share out";
    for (unsigned jobs : {2u, 5u}) {
        const SolveResult many = solve(jobs);
        EXPECT_EQ(many.status, one.status) << jobs;
        EXPECT_EQ(many.Codes(), one.Codes()) << jobs;
        EXPECT_EQ(many.statesStored, one.statesStored) << jobs;
        EXPECT_EQ(many.statesExpanded, one.statesExpanded) << jobs;
        EXPECT_EQ(many.playsRun, one.playsRun) << jobs;
        EXPECT_EQ(many.deadPlays, one.deadPlays) << jobs;
        EXPECT_EQ(many.unchangedPlays, one.unchangedPlays) << jobs;
        EXPECT_EQ(many.frames, one.frames) << jobs;
        EXPECT_EQ(many.deepestLayer, one.deepestLayer) << jobs;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SearchJobs,
    ::testing::Values(
        JobsCase{"crates and walls", {"#......#", ".c..c..A", "..P.c...", ".#..1..B", "...c2..."}, {}, 2500},
        JobsCase{"stopped by the state limit",
                 {"#......#", ".c..c..A", "..P.c...", ".#..1..B", "...c2..."},
                 {},
                 700},
        JobsCase{"the last built-in puzzle", {}, {}, 0, 132}),
    [](const ::testing::TestParamInfo<JobsCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p != '\0'; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

}  // namespace
}  // namespace sw::solver
