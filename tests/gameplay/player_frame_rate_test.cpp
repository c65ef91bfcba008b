// The end of a play must not depend on the frame rate or the game speed:
// every play of the table ends in the same board state (positions on the grid
// and heights) at 30, 60 and 144 frames per second and game speeds 1 and 3.
//
// Left out on purpose: plays where a tool meets an object that was already
// moving before the play (a crate still sliding from an earlier push set
// going by hand). Where the tool first meets it then depends on how the
// frames fall, so the rules themselves make the outcome step-dependent.
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameplay/play_runner.h"

namespace sw::testing {
namespace {

struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> extras;
    std::vector<Play> plays;
};

constexpr PlayerAction MOVE = PlayerAction::Move;
constexpr PlayerAction PUSH = PlayerAction::Push;
constexpr PlayerAction PULL = PlayerAction::Pull;
constexpr Direction UP = Direction::Up;
constexpr Direction RIGHT = Direction::Right;
constexpr Direction DOWN = Direction::Down;
constexpr Direction LEFT = Direction::Left;

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"crate onto its objective",
         {"......", "P..1.A", "......"},
         {},
         {{PUSH, RIGHT}, {MOVE, RIGHT}, {MOVE, UP}}},
        {"pull across a hole, push it in, walk over it",
         {".......", "P.O..c.", "......."},
         {},
         {{PULL, RIGHT}, {PUSH, RIGHT}, {MOVE, RIGHT}}},
        {"dragged towards a wall over a hole, then into a belt",
         {"..>....", "PO...#.", "......."},
         {},
         {{PULL, RIGHT}, {MOVE, UP}, {MOVE, LEFT}, {MOVE, UP}}},
        {"teleporter, bump switch and toggle blocker",
         {"...t..b", "P.c....", "......."},
         {"tp 4 1 4 2 type1"},
         {{PUSH, RIGHT}, {MOVE, UP}, {MOVE, RIGHT}, {PUSH, RIGHT}}},
        {"a crate on a belt fires a ground switch",
         {".c>s...", "P......", "......."},
         {},
         {{MOVE, UP}, {PUSH, RIGHT}, {MOVE, DOWN}}},
        {"pass-through blockers and a rough patch",
         {"....:..", "P.U.c..", "..u...."},
         {},
         {{PUSH, RIGHT}, {PULL, RIGHT}, {MOVE, UP}, {MOVE, RIGHT}}},
        // The crate keeps its speed on the belt, waiting for the wall to go;
        // the play must still end, however coarse the steps (on an even column
        // a half-tile tick rounds it back onto its own tile).
        {"a crate waiting on a belt", {"P..c>#.", "......."}, {}, {{PUSH, RIGHT}, {MOVE, DOWN}}},
        // The tool's first hit test comes earlier with smaller steps; at 144
        // frames per second it would reach back to the crate behind the player.
        {"crate right behind the player and a colorer",
         {"cP..c...", "........"},
         {"co 6 1 2"},
         {{PUSH, RIGHT}, {PULL, LEFT}, {PUSH, LEFT}, {MOVE, RIGHT}}},
    };
    return cases;
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PlayerFrameRateTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlayerFrameRateTest, EndsTheSameWhateverTheFrameRateAndSpeed) {
    const Case& c = GetParam();
    const PlayResult reference =
        RunPlays(c.rows, c.extras, c.plays, {.framesPerSecond = 60.0f, .gameSpeed = 1.0f});
    ASSERT_TRUE(reference.finished) << reference.message;
    const BoardState expected = OnGrid(reference.state);
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        for (float speed : {1.0f, 3.0f}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(fps)) + " fps, speed " + std::to_string(speed));
            const PlayResult result =
                RunPlays(c.rows, c.extras, c.plays, {.framesPerSecond = fps, .gameSpeed = speed});
            ASSERT_TRUE(result.finished) << result.message;
            EXPECT_EQ(OnGrid(result.state), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, PlayerFrameRateTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(PlayerFrameRateTest, AtTheLargestStepThePlaysStillEndTheSame) {
    // Six frames per second: half a tile per frame at game speed 1.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const PlayResult reference = RunPlays(c.rows, c.extras, c.plays, {});
        const PlayResult coarse = RunPlays(c.rows, c.extras, c.plays, {.framesPerSecond = 6.0f});
        ASSERT_TRUE(coarse.finished) << coarse.message;
        EXPECT_EQ(OnGrid(coarse.state), OnGrid(reference.state));
    }
}

}  // namespace
}  // namespace sw::testing
