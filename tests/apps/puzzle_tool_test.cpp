/*
 * Runs the command-line tool as a separate process and checks what its encode, decode and generate
 * commands leave in the exit code, standard output and standard error. The worked example's JSON
 * is the common input: tests turn it into a compact string, through the tool or through
 * StringZipper directly, and feed the result back in. Using both routes ties the program's output
 * to the library's format.
 */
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
#include "puzzle/puzzle_fixtures.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

using Outcome = testing::ToolOutcome;

class PuzzleToolTest : public testing::ToolRunnerTest {};

TEST_F(PuzzleToolTest, EncodeThenDecodeRoundTrips) {
    const Outcome encoded = Run("encode " + Quote(Write("puzzle.json", testing::WORKED_EXAMPLE_JSON + "\n")));
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    EXPECT_EQ(encoded.out.rfind("MQEAAEJaaDkxQVkm", 0), 0u) << encoded.out;
    EXPECT_EQ(encoded.err, "");
    // The first output line without its line feed, ready to go back to the tool as one argument.
    const std::string compact = encoded.out.substr(0, encoded.out.find('\n'));
    EXPECT_EQ(StringZipper::UnzipString(compact), testing::WORKED_EXAMPLE_JSON);

    const Outcome decoded = Run("decode " + Quote(compact));
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_EQ(decoded.out, testing::WORKED_EXAMPLE_JSON + "\n");

    // stdin both ways.
    EXPECT_EQ(Run("encode", testing::WORKED_EXAMPLE_JSON).out, encoded.out);
    // A lone dash makes decode read standard input, and the line feed after the string must not
    // change the result.
    EXPECT_EQ(Run("decode -", compact + "\n").out, decoded.out);
}

TEST_F(PuzzleToolTest, DecodeDrawsTheBoardInTheNotationTheGeneratorReads) {
    const std::string compact = StringZipper::ZipString(testing::WORKED_EXAMPLE_JSON);
    const Outcome decoded = Run("decode " + Quote(compact) + " --board");
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    // With --board the JSON takes the first line, so the drawing starts after the first line feed.
    // The row P1A: is z = 0, where the crate at x = 1 is the 1; the teleporter ends (0, 1) and (3,
    // 1) go into the extra tp line.
    const std::string board = decoded.out.substr(decoded.out.find('\n') + 1);
    EXPECT_EQ(board, ".O .\nP1A:\ntp 0 1 3 1 type1\n");

    // What an author pastes into a board file is what generate --board proves.
    const Outcome proved = Run("generate --board " + Quote(Write("board.txt", board).string()));
    ASSERT_EQ(proved.exitCode, 0) << proved.err;
    EXPECT_NE(proved.out.find("\"m_solution\":[0,2,23]"), std::string::npos) << proved.out;
}

TEST_F(PuzzleToolTest, DecodeRefusesToDrawWhatTheNotationCannotShow) {
    // A crate standing on an objective: two things on one cell.
    std::string json = testing::WORKED_EXAMPLE_JSON;
    const std::string crate = R"("cr":[{"x":1,"z":0,"t":1}])";
    // Moves the crate from x = 1 to x = 2, where the objective A stands. If the crate text were
    // not found, replace would throw instead of leaving the puzzle unchanged.
    json.replace(json.find(crate), crate.size(), R"("cr":[{"x":2,"z":0,"t":1}])");
    const Outcome decoded = Run("decode " + Quote(StringZipper::ZipString(json)) + " --board");
    EXPECT_EQ(decoded.exitCode, 1);
    // No valid puzzle has two things on one cell: the puzzle is refused
    // before anything is drawn.
    EXPECT_NE(decoded.err.find("cell (2, 0) holds two obstacles"), std::string::npos) << decoded.err;
    EXPECT_EQ(decoded.out, "");
}

TEST_F(PuzzleToolTest, BadInputFailsWithOneLine) {
    // A default puzzle, cut below just before its "c" key and closed again with a brace, gives an
    // object that lacks the keys from there on.
    const std::string missingKey = PuzzleSerializer::GetShortSerialization(PuzzleDescription());
    const std::string cases[] = {
        "decode 'not*base64'",
        "decode " + Quote(StringZipper::ZipString("{\"p\":1}")),
        "encode " + Quote(Write("bad.json", missingKey.substr(0, missingKey.find(",\"c\":")) + "}")),
        "encode " + Quote((m_dir / "missing.json").string()),
        "decode",
        "frobnicate",
    };
    for (const std::string& arguments : cases) {
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.exitCode, 1) << arguments;
        EXPECT_EQ(outcome.out, "") << arguments;
        EXPECT_EQ(outcome.err.rfind("slidewise-puzzle: ", 0), 0u) << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
    EXPECT_NE(Run("encode " + Quote(Write("bad2.json", "{}"))).err.find("missing key \"p\""),
              std::string::npos);
}

TEST_F(PuzzleToolTest, HelpListsTheCommands) {
    const Outcome help = Run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("encode [FILE]"), std::string::npos);
    EXPECT_NE(help.out.find("decode STRING"), std::string::npos);
    EXPECT_EQ(Run("decode --help").exitCode, 0);
}

}  // namespace
}  // namespace sw
