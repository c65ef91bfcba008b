// Puzzles and codes written to break the tool, as a stranger could publish
// them: each is refused with one line naming what is wrong and exit code 1,
// before any board is built or any play runs.
#include <gtest/gtest.h>

#include <string>

#include "apps/tool_runner.h"
#include "puzzle/string_zipper.h"

namespace sw {
namespace {

using Outcome = testing::ToolOutcome;

// Adds nothing of its own: Run, Write and Quote come from the base, and the class gives these
// tests their own suite name.
class HostileInputTest : public testing::ToolRunnerTest {};

// A short JSON with the given parts; the rest empty.
std::string Json(const std::string& player, const std::string& ground, const std::string& crates = "",
                 const std::string& blockers = "", const std::string& objectives = "") {
    // The lists are passed without their brackets, the player as a whole object. Tiles and the
    // player give a cell as x and y, the obstacles as x and z: a crate with x 1 and z 0 stands on
    // the tile with x 1 and y 0.
    return R"({"p":)" + player + R"(,"g":[)" + ground + R"(],"h":[],"b":[)" + blockers + R"(],"cr":[)" +
           crates + R"(],"co":[],"t":[],"o":[)" + objectives + R"(],"sw":[],"c":[]})";
}

// Three tiles, (0, 0) to (2, 0): the cases put things at x 1 or 2 to have a tile under them, and
// at (5, 5) or (9, 9) to have none.
const std::string ROW = R"({"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0})";

TEST_F(HostileInputTest, BrokenPuzzlesAreRefusedByEveryCommand) {
    const struct {
        const char* name;
        std::string json;
        const char* error;
    } cases[] = {
        {"CoordinatesAtTheInt32Limits",
         Json(R"({"x":2147483647,"y":-2147483648})",
              R"({"x":2147483647,"y":-2147483648},{"x":-2147483648,"y":0})"),
         "outside the board's extent"},
        {"CoordinatesNearABillion",
         Json(R"({"x":1000000000,"y":0})", R"({"x":1000000000,"y":0},{"x":1000000001,"y":0})"),
         "cell (1000000000, 0) is outside the board's extent"},
        {"TwoCratesOnOneTile", Json(R"({"x":0,"y":0})", ROW, R"({"x":1,"z":0,"t":0},{"x":1,"z":0,"t":1})"),
         "cell (1, 0) holds two obstacles (a crate and a crate)"},
        {"CrateWallAndObjectiveOnOneTile",
         Json(R"({"x":0,"y":0})", ROW, R"({"x":2,"z":0,"t":1})", R"({"x":2,"z":0,"t":0})",
              R"({"x":2,"z":0,"t":1})"),
         "cell (2, 0) holds two obstacles"},
        {"ObstacleOnNoTile", Json(R"({"x":0,"y":0})", ROW, R"({"x":5,"z":5,"t":0})"),
         "cell (5, 5): a crate stands on no tile"},
        {"PlayerOnNoTile", Json(R"({"x":9,"y":9})", ROW), "the player's start cell (9, 9) is on no tile"},
        {"PlayerOnACrate", Json(R"({"x":1,"y":0})", ROW, R"({"x":1,"z":0,"t":0})"),
         "the player's start cell (1, 0) is on a crate"},
        {"NoTiles", Json(R"({"x":0,"y":0})", ""), "is on no tile"},
        {"UnknownSubType", Json(R"({"x":0,"y":0})", ROW, "", R"({"x":2,"z":0,"t":9})"),
         "has blocker type 9, which does not exist"},
    };
    for (const auto& c : cases) {
        const std::string compact = StringZipper::ZipString(c.json);
        // Encode gets the JSON as input, the others the zipped text as an argument, so the same
        // broken puzzle must be caught on both ways in. The 1 after replay and verify is a single
        // play code.
        for (const std::string& command :
             {std::string("encode"), "decode " + compact, "replay " + compact + " 1", "solve " + compact,
              "verify " + compact + " 1"}) {
            const Outcome outcome = Run(command, command == "encode" ? c.json : "");
            EXPECT_EQ(outcome.exitCode, 1) << c.name << ": " << command << "\n" << outcome.out;
            EXPECT_NE(outcome.err.find(c.error), std::string::npos) << c.name << ": " << command << "\n"
                                                                    << outcome.err;
            // Standard output must stay empty, so that a refused puzzle cannot pass for a result.
            EXPECT_EQ(outcome.out, "") << c.name << ": " << command;
        }
    }
}

TEST_F(HostileInputTest, ShortJsonWithBytesAfterItsEndIsRefused) {
    // The length is needed because the literal starts with a NUL byte: without it the appended
    // string would be empty. The 8 counts that byte and the seven letters.
    const std::string json = Json(R"({"x":0,"y":0})", ROW) + std::string("\0garbage", 8);
    const Outcome encoded = Run("encode " + Quote(Write("nul.json", json)));
    EXPECT_EQ(encoded.exitCode, 1);
    EXPECT_NE(encoded.err.find("NUL byte"), std::string::npos) << encoded.err;
    const Outcome decoded = Run("decode " + StringZipper::ZipString(json));
    EXPECT_EQ(decoded.exitCode, 1);
    EXPECT_NE(decoded.err.find("NUL byte"), std::string::npos) << decoded.err;
}

// Code lists are capped, so no list of plays can make a command run for minutes.
TEST_F(HostileInputTest, MoreCodesThanASolutionMayHoldAreRefused) {
    const std::string compact = StringZipper::ZipString(Json(R"({"x":0,"y":0})", ROW));
    std::string codes;
    // One code more than 10000: the even i give 3 and the odd ones 1, each with a leading space
    // that parts it from the text before it.
    for (int i = 0; i < 10001; ++i) codes += i % 2 ? " 1" : " 3";
    for (const std::string& command : {std::string("replay"), std::string("verify")}) {
        const Outcome outcome = Run(command + " " + compact + codes);
        EXPECT_EQ(outcome.exitCode, 1) << command;
        EXPECT_NE(outcome.err.find("10000"), std::string::npos) << command << ": " << outcome.err;
    }
}

// 100,000 tiles in a string of some 150 kB: refused at once instead of a
// search of minutes.
TEST_F(HostileInputTest, ABoardOfTooManyTilesIsRefusedBeforeItIsBuilt) {
    std::string ground;
    // 400 times 250 makes 100000 tiles, ten times the limit named in the expected message.
    // `ground` is empty only at the first tile, which therefore gets no comma before it.
    for (int x = 0; x < 400; ++x)
        for (int z = 0; z < 250; ++z)
            ground += (ground.empty() ? "" : ",") + std::string(R"({"x":)") + std::to_string(x) + R"(,"y":)" +
                      std::to_string(z) + "}";
    const std::string compact = StringZipper::ZipString(Json(R"({"x":0,"y":0})", ground));
    // The dash makes solve read the zipped text from its input, as a string this long can exceed
    // what a system takes as one argument.
    const Outcome outcome = Run("solve -", compact);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("100000 tiles, more than the 10000"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace sw
