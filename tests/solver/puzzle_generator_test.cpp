/*
 * Runs the puzzle generator with fixed seeds and holds its candidates against independent answers.
 * In the first test each zipped board is replayed by the verifier, then solved again with its
 * mechanic taken off, and both results must fit the recorded solution. Smaller tests cover a drawn
 * template, the helpers that list and strip mechanics, and the guids. The last test searches the
 * same boards at two frame rates and expects equal results.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gameplay/board_fixture.h"
#include "solver/puzzle_generator.h"
#include "solver/solution_verifier.h"

namespace sw::solver {
namespace {

TEST(PuzzleGeneratorTest, CandidatesSolveInTheirLengthAndNeedTheirMechanics) {
    GeneratorOptions options;
    options.seed = 2;
    options.minLength = 3;
    options.maxLength = 6;
    options.maxTiles = 16;
    options.mechanics = {Mechanic::BumpSwitches};
    PuzzleGenerator generator(options);
    std::set<std::string> boards;
    for (int i = 0; i < 3; ++i) {
        const std::optional<Candidate> candidate = generator.Next();
        ASSERT_TRUE(candidate.has_value()) << "after " << generator.Stats().attempts << " boards";
        const std::size_t length = candidate->solution.size();
        EXPECT_GE(length, 3u);
        EXPECT_LE(length, 6u);
        ASSERT_TRUE(candidate->record.m_solution.has_value());
        EXPECT_EQ(candidate->record.m_solution->size(), length);
        EXPECT_TRUE(candidate->mechanics.count(Mechanic::BumpSwitches));
        // The replay at 60 frames per second agrees.
        const VerifyResult replay =
            SolutionVerifier::Verify(candidate->record.m_jsonZipped, candidate->solution);
        // Equality also rules out spare plays at the end: the replay stops at the play that
        // solves, so a four-play solution solved by its third play would give 3 here.
        EXPECT_EQ(replay.solvedAfter, static_cast<int>(length));
        // Without its switches the puzzle has no solution or a longer one.
        SolveOptions plain;
        plain.recheck = false;
        const SolveResult without = PuzzleSolver::Solve(
            testing::MakePuzzleData(WithoutMechanic(candidate->description, Mechanic::BumpSwitches))
                ->m_jsonZipped,
            plain);
        // An equal length fails, since the puzzle would then not need the mechanic. A search that
        // a limit stops without a solution fails too: its solution has size 0, and only Exhausted
        // passes without plays.
        EXPECT_TRUE(without.status == SolveResult::Status::Exhausted || without.solution.size() > length)
            << without.Describe();
        EXPECT_TRUE(boards.insert(candidate->record.m_jsonZipped).second);
    }
}

TEST(PuzzleGeneratorTest, FillsTheOpenCellsOfATemplate) {
    GeneratorOptions options;
    options.seed = 9;
    options.count = 1;
    options.minLength = 1;
    options.boardTemplate = BoardText{{"######", "#????#", "#?  ?#", "#????#", "######"}, {}};
    options.wallDensity = 0.0;
    PuzzleGenerator generator(options);
    const std::optional<Candidate> candidate = generator.Next();
    ASSERT_TRUE(candidate.has_value());
    EXPECT_EQ(candidate->shape, "template");
    // The drawn walls stay; everything placed stands on a '?' cell.
    const BoardText drawn = DrawBoardText(candidate->description);
    EXPECT_EQ(drawn.rows.front(), "######");
    // Columns 2 and 3 of the middle row are the template's blanks, which must come back empty.
    EXPECT_EQ(drawn.rows[2].substr(2, 2), "  ");
}

TEST(PuzzleGeneratorTest, MechanicsComeOffAsPlainGround) {
    const PuzzleDescription board = testing::ParseBoard({"P>O.b", "..t1A"}, {"co 0 0 1"});
    EXPECT_EQ(MechanicsOf(board), (std::set<Mechanic>{Mechanic::Holes, Mechanic::Belts,
                                                      Mechanic::BumpSwitches, Mechanic::Colorers}));
    const PuzzleDescription flat = WithoutMechanic(WithoutMechanic(board, Mechanic::Holes), Mechanic::Belts);
    EXPECT_EQ(MechanicsOf(flat), (std::set<Mechanic>{Mechanic::BumpSwitches, Mechanic::Colorers}));
    // Equal counts show that a stripped hole or belt leaves a tile behind, not a gap.
    EXPECT_EQ(flat.m_tileDescriptions.size(), board.m_tileDescriptions.size());
    // Bits of blocker 0, crate 1, belt 2, objective 4, switch 5, colorer 6.
    EXPECT_EQ(ObstaclesInfo(board), 1 | 2 | 4 | 16 | 32 | 64);
}

TEST(PuzzleGeneratorTest, GuidsAreVersionFourAndRepeatWithTheSeed) {
    std::mt19937_64 a(3), b(3);
    const std::string guid = PuzzleGenerator::GuidFrom(a);
    EXPECT_EQ(guid, PuzzleGenerator::GuidFrom(b));
    // A wrong size ends the test here, so the indexes below stay in range. With groups of 8, 4, 4,
    // 4 and 12 digits, the third starts at 8 + 1 + 4 + 1 = 14 and the fourth at 14 + 4 + 1 = 19.
    ASSERT_EQ(guid.size(), 36u);
    EXPECT_EQ(guid[14], '4');
    EXPECT_NE(std::string("89ab").find(guid[19]), std::string::npos);
}

}  // namespace
}  // namespace sw::solver

namespace sw::solver {
namespace {

// The search's step against the game's 60 frames per second, over whole
// state graphs: the same states, the same shortest solution. Belts are where
// steps part ways first (objects waiting on them), switches add blockers
// that rise and sink and belts that turn round.
TEST(PuzzleGeneratorTest, SearchesAtTheSearchStepReachWhatSearchesAtSixtyReach) {
    GeneratorOptions options;
    options.seed = 21;
    options.maxTiles = 18;
    options.mechanics = {Mechanic::Belts, Mechanic::GroundSwitches};
    options.limits = {3000, 20.0};
    PuzzleGenerator generator(options);
    for (int i = 0; i < 4; ++i) {
        const std::optional<Candidate> candidate = generator.Next();
        ASSERT_TRUE(candidate.has_value());
        // Both searches share one set of limits, because a different cut-off would change the
        // counts compared below.
        const SolverLimits limits{3000, 60.0};
        const SolveResult coarse = PuzzleSolver::Search(
            candidate->record.m_jsonZipped, SolveOptions::DEFAULT_SEARCH_FRAMES_PER_SECOND, limits, 60.0f);
        const SolveResult fine = PuzzleSolver::Search(candidate->record.m_jsonZipped, 60.0f, limits, 60.0f);
        const BoardText board = DrawBoardText(candidate->description);
        SCOPED_TRACE(::testing::PrintToString(board.rows));
        EXPECT_EQ(coarse.Describe(), fine.Describe());
        // The count catches a step that merges or splits states even where both searches end in
        // the same solution.
        EXPECT_EQ(coarse.statesStored, fine.statesStored);
    }
}

}  // namespace
}  // namespace sw::solver
