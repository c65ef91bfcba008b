// slidewise-puzzle replay, run as a program: plays solution codes on a board
// from its compact string and prints one line of JSON.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/tool_runner.h"
#include "gameplay/board_fixture.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

using Outcome = testing::ToolOutcome;

class ReplayCommandTest : public testing::ToolRunnerTest {
protected:
    static std::string Compact(const std::vector<std::string>& rows) {
        return testing::MakePuzzleData(testing::ParseBoard(rows))->m_jsonZipped;
    }
    Outcome Run(const std::string& arguments) const { return ToolRunnerTest::Run("replay " + arguments); }
};

// Move Right stops against the crate, Move Left goes back, Push Right sends
// the crate onto its objective at the far end. Row z = 1 holds a raised toggle
// blocker, a lowered pass-through blocker and a belt, which the plays leave.
const std::vector<std::string> SOLVABLE = {"T.u>", "P.1A"};
const std::string SOLVED_STATE =
    R"("player":{"x":0,"z":0,"y":0},"crates":[{"x":3,"z":0,"y":0,"t":1}],)"
    R"("blockers":[{"x":0,"z":1,"raised":true},{"x":2,"z":1,"raised":false}],"belts":[{"x":3,"z":1,"d":1}]})";

TEST_F(ReplayCommandTest, SolutionIsPlayedToTheSolveWithItsStars) {
    const std::string compact = Compact(SOLVABLE);
    const struct {
        std::string lengthOption;
        int stars;
    } cases[] = {{"--reference-length 3", 3}, {"--reference-length=2", 2}, {"", 1}};
    for (const auto& c : cases) {
        const Outcome outcome = Run(compact + " 1 3 11 " + c.lengthOption);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, R"({"finished":true,"solved":true,"plays":3,"stars":)" +
                                   std::to_string(c.stars) + "," + SOLVED_STATE + "\n")
            << c.lengthOption;
        EXPECT_EQ(outcome.err, "");
    }
}

TEST_F(ReplayCommandTest, PlaysAfterTheSolveAreDroppedAsTheGameDropsThem) {
    const Outcome outcome = Run(Compact(SOLVABLE) + " 1 3 11 0 0 --reference-length 3");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, R"({"finished":true,"solved":true,"plays":3,"stars":3,)" + SOLVED_STATE + "\n");
}

TEST_F(ReplayCommandTest, UnsolvedReplayHasNoStars) {
    const Outcome outcome = Run(Compact(SOLVABLE) + " 1 --reference-length 3");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out.rfind(
                  R"({"finished":true,"solved":false,"plays":1,"stars":0,"player":{"x":1,"z":0,"y":0},)", 0),
              0u)
        << outcome.out;
}

TEST_F(ReplayCommandTest, PlayerLyingInAHoleStopsTheReplayUnfinished) {
    // Move Right ends in the hole; the second play is never made.
    const Outcome outcome = Run(Compact({"P.O.c"}) + " 1 3");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              R"({"finished":false,"solved":false,"plays":0,"stars":0,"player":{"x":2,"z":0,"y":-0.5},)"
              R"("crates":[{"x":4,"z":0,"y":0,"t":0}],"blockers":[],"belts":[]})"
              "\n");
}

TEST_F(ReplayCommandTest, BadCodesAndStringsAreRefusedWithOneLine) {
    const std::string compact = Compact(SOLVABLE);
    for (const std::string& arguments : std::vector<std::string>{
             compact + " 1 31", compact + " 14", compact + " 1x", compact + " -1", compact + " 99999999999",
             std::string("notacompactstring 1"), compact + " 1 --reference-length many", std::string("")}) {
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.exitCode, 1) << arguments;
        EXPECT_EQ(outcome.out, "") << arguments;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_EQ(outcome.err.rfind("slidewise-puzzle: ", 0), 0u) << outcome.err;
    }
    EXPECT_NE(Run(compact + " 1 31").err.find("code 2 ('31')"), std::string::npos);
    EXPECT_NE(Run(compact + " 14").err.find("direction 4 is above 3"), std::string::npos);
}

}  // namespace
}  // namespace sw
