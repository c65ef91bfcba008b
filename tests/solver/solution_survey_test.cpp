#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gameplay/board_fixture.h"
#include "puzzle/player_play.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "solver/puzzle_solver.h"
#include "solver/solution_survey.h"

namespace sw::solver {
namespace {

std::string Compact(const std::vector<std::string>& rows, const std::vector<std::string>& extras = {}) {
    return StringZipper::ZipString(
        PuzzleSerializer::GetShortSerialization(testing::ParseBoard(rows, extras)));
}

struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::size_t length;
    double shortestSolutions;
    int firstPlays;
    int firstPlaysAstray;
    int tilesUsed;
    int tiles;
};

TEST(SolutionSurvey, CountsTheShortestSolutionsTheFirstPlaysAstrayAndTheTilesCrossed) {
    const std::vector<Case> cases = {
        // Push right is the one way; moving up, down or right and pulling the
        // crate near all leave a board from which one play is not enough.
        // The solution crosses the player's tile and the crate's road.
        {"one push in a corridor", {"......", "P..1.A", "......"}, 1, 1, 5, 4, 4, 18},
        // Both crates are pushed out from the middle, in either order: two
        // shortest solutions through different boards. Moving or pulling
        // first costs a play.
        {"two crates either order", {"A1.P.1A"}, 2, 2, 6, 4, 5, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string compact = Compact(c.rows);
        const SolveResult solved = PuzzleSolver::Solve(compact);
        ASSERT_EQ(solved.status, SolveResult::Status::Solved);
        const SolutionSurvey survey = SolutionSurveyor::Survey(compact, solved.solution, SolverLimits{});
        ASSERT_TRUE(survey.complete);
        EXPECT_EQ(survey.length, c.length);
        EXPECT_EQ(survey.shortestSolutions, c.shortestSolutions);
        EXPECT_EQ(survey.firstPlays, c.firstPlays);
        EXPECT_EQ(survey.firstPlaysAstray, c.firstPlaysAstray);
        EXPECT_EQ(survey.tilesUsed, c.tilesUsed);
        EXPECT_EQ(survey.tiles, c.tiles);
    }
}

TEST(SolutionSurvey, ASolutionOnlyTheLimitsHideIsNotMeasured) {
    const std::string compact = Compact({"A1.P.1A"});
    SolverLimits limits;
    limits.maxStates = 3;
    const SolutionSurvey survey =
        SolutionSurveyor::Survey(compact, ParseSolutionCodes(std::string_view("11 13")), limits);
    EXPECT_FALSE(survey.complete);
    EXPECT_EQ(survey.shortestSolutions, 0);
    EXPECT_NE(survey.Describe().find("limits"), std::string::npos) << survey.Describe();
}

}  // namespace
}  // namespace sw::solver
