// slidewise-puzzle solve, verify and generate, run as the program: what they
// print and their exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/tool_runner.h"
#include "gameplay/board_fixture.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

using Outcome = testing::ToolOutcome;

// Each test builds a command line, runs the tool through the base class and looks at the exit code
// and the captured output. The codes expected throughout are 0 for success, 2 for a valid request
// whose answer is no solution, and 1 for input the tool refuses.
class SolverCommandsTest : public testing::ToolRunnerTest {
protected:
    static std::string Compact(const std::vector<std::string>& rows) {
        return testing::MakePuzzleData(testing::ParseBoard(rows))->m_jsonZipped;
    }
};

// The player stands in column 0, the crate in column 3 and the objective in column 5. In a play's
// code the tens digit is the action (0 move, 1 push, 2 pull) and the units digit the direction (0
// up, 1 right, 2 down, 3 left), so 11 pushes right and solves the board.
const std::vector<std::string> ONE_PUSH = {"......", "P..1.A", "......"};

TEST_F(SolverCommandsTest, SolvePrintsTheShortestSolution) {
    const Outcome solved = Run("solve " + Compact(ONE_PUSH));
    EXPECT_EQ(solved.exitCode, 0) << solved.err;
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the line open.
    EXPECT_EQ(solved.out.rfind("solution 11 (1 play, ", 0), 0u) << solved.out;

    const Outcome json = Run("solve --json " + Compact(ONE_PUSH));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto result = nlohmann::json::parse(json.out);
    EXPECT_EQ(result["result"], "solved");
    EXPECT_EQ(result["codes"], nlohmann::json::array({11}));
    EXPECT_EQ(result["length"], 1);
    EXPECT_EQ(result["recheckedAt60"], true);
}

TEST_F(SolverCommandsTest, SolveSaysWhyThereIsNoSolution) {
    // The two states are the player at either end of the lower row: a move slides past the middle
    // tile, so the player never rests below the crate.
    const Outcome none = Run("solve " + Compact({"#1#", "P.A"}));
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.out, "no solution: every reachable state explored (2 states)\n");

    const Outcome limited =
        Run("solve " + Compact({"#......#", ".c..c..A", "..P.c...", ".#..1..B", "...c2..."}) +
            " --max-states 10");
    // A search cut short exits like an exhausted one; only the text tells them apart.
    EXPECT_EQ(limited.exitCode, 2);
    EXPECT_EQ(limited.out, "no solution within 10 states\n");
}

TEST_F(SolverCommandsTest, SolveSaysTheSameOnAnyNumberOfThreads) {
    const std::string wide = Compact({"#......#", ".c..c..A", "..P.c...", ".#..1..B", "...c2..."});
    const Outcome one = Run("solve " + wide + " --max-states 1500 --jobs 1");
    const Outcome three = Run("solve " + wide + " --max-states 1500 --jobs 3");
    EXPECT_EQ(one.exitCode, 2);
    // The whole text is compared, so nothing printed may depend on the number of threads.
    EXPECT_EQ(three.out, one.out);
    EXPECT_EQ(Run("solve " + wide + " --jobs 0").exitCode, 1);
    EXPECT_EQ(Run("solve " + wide + " --jobs many").exitCode, 1);
}

TEST_F(SolverCommandsTest, SolveRefusesBadInput) {
    const Outcome badString = Run("solve not-a-puzzle");
    EXPECT_EQ(badString.exitCode, 1);
    EXPECT_NE(badString.err.find("cannot be read"), std::string::npos) << badString.err;
    EXPECT_EQ(Run("solve " + Compact(ONE_PUSH) + " --max-states -3").exitCode, 1);
    EXPECT_EQ(Run("solve " + Compact(ONE_PUSH) + " --seconds soon").exitCode, 1);
    EXPECT_EQ(Run("solve").exitCode, 1);
}

TEST_F(SolverCommandsTest, VerifyReplaysTheCodes) {
    const std::string compact = Compact(ONE_PUSH);
    // Code 1 slides the player up to the crate, and 11 then pushes it home.
    const Outcome solves = Run("verify " + compact + " 1 11");
    EXPECT_EQ(solves.exitCode, 0) << solves.err;
    EXPECT_EQ(solves.out, "solves in 2 plays\n");

    // Commas separate codes as spaces do. The replay stops once the board is solved, so the 3 is
    // counted but not played.
    const Outcome early = Run("verify " + compact + " 11,3");
    EXPECT_EQ(early.exitCode, 0) << early.err;
    EXPECT_EQ(early.out, "solves in 1 play (1 more code, not played)\n");

    const Outcome not_ = Run("verify " + compact + " 0 2");
    EXPECT_EQ(not_.exitCode, 2);
    EXPECT_EQ(not_.out, "does not solve (2 plays played)\n");

    // The player slides over column 1 into the hole in column 2; plays are numbered from 1 in the
    // message.
    const Outcome fall = Run("verify " + Compact({"P.O.1A"}) + " 1");
    EXPECT_EQ(fall.exitCode, 2);
    EXPECT_EQ(fall.out, "does not solve: play 1 never came to rest (the player fell into a hole)\n");
}

TEST_F(SolverCommandsTest, VerifyRefusesBadInput) {
    const std::string compact = Compact(ONE_PUSH);
    // 41 names no action and 14 no direction; the last entry has an empty code between its commas.
    for (const char* codes : {"41", "14", "x", "-1", "1,,2"}) {
        SCOPED_TRACE(codes);
        EXPECT_EQ(Run("verify " + compact + " " + codes).exitCode, 1);
    }
    EXPECT_EQ(Run("verify " + compact).exitCode, 1);
    EXPECT_EQ(Run("verify not-a-puzzle 11").exitCode, 1);
}

TEST_F(SolverCommandsTest, GenerateIsTheSameForTheSameSeed) {
    const std::string arguments = "generate --count 2 --seed 5 --length 2-6 --mechanics belts";
    const Outcome first = Run(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Comparing the full output covers the guids too, so the seed must decide them as well as the
    // boards.
    EXPECT_EQ(Run(arguments).out, first.out);
    EXPECT_NE(Run("generate --count 2 --seed 6 --length 2-6 --mechanics belts").out, first.out);
    std::istringstream lines(first.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        const auto record = nlohmann::json::parse(line);
        EXPECT_EQ(record["m_guid"].get<std::string>().size(), 36u);
        EXPECT_EQ(record["m_solution"].size(), record["authoring"]["length"].get<std::size_t>());
        EXPECT_TRUE(record["authoring"]["needs"].contains("belts"));
        ++count;
    }
    EXPECT_EQ(count, 2);
}

TEST_F(SolverCommandsTest, GenerateProvesADrawnBoard) {
    const fs::path board = Write("board.txt", "P..    ..1A\ntp 2 0 7 0 type1\n");
    const Outcome proven = Run("generate --board '" + board.string() + "'");
    ASSERT_EQ(proven.exitCode, 0) << proven.err;
    const auto record = nlohmann::json::parse(proven.out);
    // Code 1 slides the player to column 2, through the teleporter to column 7 and on to column 8,
    // beside the crate; 11 then pushes the crate from column 9 to 10.
    EXPECT_EQ(record["m_solution"], nlohmann::json::array({1, 11}));
    // Blanks are not tiles: columns 0 to 2 and 7 to 10 make 3 + 4 = 7.
    EXPECT_EQ(record["m_size"], 7);
    // Blocker? no; crate 2, teleporter 8, objective 16.
    EXPECT_EQ(record["m_obstaclesInfo"], 2 | 8 | 16);
    EXPECT_EQ(record["authoring"]["needs"]["teleporters"], "no solution without it");

    EXPECT_EQ(Run("generate --board '" + Write("bad.txt", "P.Z\n").string() + "'").exitCode, 1);
    EXPECT_EQ(Run("generate --mechanics lava").exitCode, 1);
}

}  // namespace
}  // namespace sw
