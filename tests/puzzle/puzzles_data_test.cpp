/*
 * Pins down the puzzle record and the small value codes that go with it. A new record draws its
 * own guid and leaves the other fields empty, and the short id is derived from that guid on
 * request. Solution codes are taken through encoding and back, and direction steps are checked
 * against their reverse.
 */
#include "puzzle/puzzles_data.h"

#include <gtest/gtest.h>

#include <set>

#include "puzzle/direction.h"
#include "puzzle/guid.h"
#include "puzzle/solution_code.h"

namespace sw {
namespace {

TEST(PuzzleDataTest, NewRecordHasAFreshGuidAndNothingElse) {
    PuzzleData a, b;
    EXPECT_TRUE(IsGuidString(a.m_guid)) << a.m_guid;
    // Eight digits, a dash, four digits and a dash fill indexes 0 to 13, so index 14 is the first
    // digit of the third group, where a guid keeps its version.
    EXPECT_EQ(a.m_guid[14], '4');  // version 4
    EXPECT_NE(a.m_guid, b.m_guid);
    EXPECT_FALSE(a.m_solution.has_value());
    EXPECT_EQ(a.m_obstaclesInfo, 0);
    EXPECT_EQ(a.m_size, 0);
    EXPECT_TRUE(a.m_jsonZipped.empty());
}

TEST(PuzzleDataTest, GuidsDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) EXPECT_TRUE(seen.insert(NewGuidString()).second);
}

TEST(PuzzleDataTest, ShortIdIsTheFirstEightDigitsAndCached) {
    PuzzleData data;
    data.m_guid = "3f2a9c1e-0000-4000-8000-000000000000";
    EXPECT_EQ(data.GetShortID(), "#3f2a9c1e");
    // The first call stored its result, so a guid changed later no longer shows in the short id.
    data.m_guid = "aaaaaaaa-0000-4000-8000-000000000000";
    EXPECT_EQ(data.GetShortID(), "#3f2a9c1e");
}

TEST(PuzzleDataTest, HasSolutionNeedsAtLeastOneCode) {
    PuzzleData data;
    EXPECT_FALSE(data.HasSolution());
    // An engaged optional holding an empty list still counts as no solution.
    data.m_solution = std::vector<int32_t>{};
    EXPECT_FALSE(data.HasSolution());
    data.m_solution->push_back(23);
    EXPECT_TRUE(data.HasSolution());
}

TEST(SolutionCodeTest, ActionTimesTenPlusDirection) {
    // Pull is 2 and Left is 3: 2 x 10 + 3 = 23.
    EXPECT_EQ(EncodeSolutionCode(PlayerAction::Pull, Direction::Left), 23);
    EXPECT_EQ(EncodeSolutionCode(PlayerAction::Move, Direction::Up), 0);
    for (int a = 0; a < 3; ++a) {
        for (int d = 0; d < 4; ++d) {
            const int32_t code = EncodeSolutionCode(static_cast<PlayerAction>(a), static_cast<Direction>(d));
            EXPECT_EQ(SolutionCodeAction(code), static_cast<PlayerAction>(a));
            EXPECT_EQ(SolutionCodeDirection(code), static_cast<Direction>(d));
        }
    }
}

TEST(PuzzleDirectionTest, StepsAndReverse) {
    EXPECT_EQ(DirectionStep(Direction::Up), engine::Vector3Int(0, 0, 1));
    EXPECT_EQ(DirectionStep(Direction::Right), engine::Vector3Int(1, 0, 0));
    EXPECT_EQ(DirectionStep(Direction::Down), engine::Vector3Int(0, 0, -1));
    EXPECT_EQ(DirectionStep(Direction::Left), engine::Vector3Int(-1, 0, 0));
    for (int d = 0; d < 4; ++d) {
        const auto dir = static_cast<Direction>(d);
        EXPECT_EQ(DirectionStep(Reverse(dir)), -DirectionStep(dir));
    }
}

}  // namespace
}  // namespace sw
