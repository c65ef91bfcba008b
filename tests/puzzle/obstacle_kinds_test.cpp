/*
 * Checks the OBSTACLE_KINDS table and the code that relies on it. The first two tests walk the
 * table itself, so a new row is covered without a change here: one goes from a row to a
 * description and back, the other from a board letter through the parser and back to text. The
 * last test compares with written-out values instead, because stored puzzles depend on them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "online/firestore_data.h"
#include "puzzle/obstacle_kinds.h"
#include "solver/board_text.h"

namespace sw {
namespace {

TEST(ObstacleKinds, EachRowMakesAndRecognisesDescriptionsOfItsOwnKindOnly) {
    for (const ObstacleKind& row : OBSTACLE_KINDS) {
        SCOPED_TRACE(row.name);
        const auto made = row.make();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->m_type, row.type);
        // Addresses are compared, so a lookup must return the table's own row and not an equal
        // copy.
        EXPECT_EQ(FindObstacleKind(row.type), &row);
        EXPECT_EQ(KindOfDescription(*made), &row);
        for (const ObstacleKind& other : OBSTACLE_KINDS) {
            if (&other != &row) {
                EXPECT_FALSE(other.isOfKind(*made)) << other.name;
            }
        }
        row.setSubType(*made, row.lastSubType);
        EXPECT_EQ(row.subType(*made), row.lastSubType);
    }
    // One past the last type and -1 must both give null instead of reading outside the table.
    EXPECT_EQ(FindObstacleKind(static_cast<ObstacleType>(OBSTACLE_TYPE_COUNT)), nullptr);
    EXPECT_EQ(FindObstacleKind(static_cast<ObstacleType>(-1)), nullptr);
}

TEST(ObstacleKinds, EveryBoardLetterIsOneKindAndSubTypeAndDrawsBackTheSame) {
    // Shared by all rows, so a letter used twice is found within a row as well as between rows.
    std::set<char> seen;
    for (const ObstacleKind& row : OBSTACLE_KINDS) {
        for (const char letter : row.boardLetters) {
            // A space in boardLetters is a place without a letter.
            if (letter == ' ')
                continue;
            SCOPED_TRACE(std::string(row.name) + " '" + letter + "'");
            EXPECT_TRUE(seen.insert(letter).second) << "the letter is taken";
            const int32_t subType = row.SubTypeOfLetter(letter);
            EXPECT_TRUE(row.ValidSubType(subType));
            const solver::ParsedBoard parsed = solver::ParseBoardText({{std::string("P") + letter}, {}});
            ASSERT_EQ(parsed.description.m_obstacleDescriptions.size(), 1u);
            const ObstacleDescription& read = *parsed.description.m_obstacleDescriptions[0];
            EXPECT_EQ(KindOfDescription(read), &row);
            EXPECT_EQ(row.subType(read), subType);
            EXPECT_EQ(solver::DrawBoardText(parsed.description).rows[0], std::string("P") + letter);
        }
    }
    // None of these characters may be used as an obstacle's letter.
    for (const char taken : {'.', 'O', 'P', ' ', '?'}) EXPECT_EQ(seen.count(taken), 0u) << taken;
}

TEST(ObstacleKinds, SearchCodesAndMaskBitsStayAsPublishedPuzzlesStoreThem) {
    // Published puzzles in the cloud carry these codes and bits.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"b", 1 << 0}, {"cb", 1 << 2}, {"t", 1 << 3}, {"s", 1 << 5}, {"co", 1 << 6}};
    // The sizes must agree before the loop indexes both lists. The order of the kinds is checked
    // along with their codes and bits.
    ASSERT_EQ(FirestoreData::SEARCHABLE_KINDS.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(FirestoreData::SEARCHABLE_KINDS[i].code, expected[i].first);
        EXPECT_EQ(FirestoreData::SEARCHABLE_KINDS[i].bit, expected[i].second);
    }
    EXPECT_EQ(FirestoreData::CRATE_BIT, 1 << 1);

    PuzzleDescription board = solver::ParseBoardText({{"P1A.s."}, {"co 3 0 2"}}).description;
    // A null entry must be passed over when the mask is built.
    board.m_obstacleDescriptions.push_back(nullptr);
    // The mask is 2 + 16 + 32 + 64 = 114; the bits of kinds that are not on the board stay 0.
    EXPECT_EQ(ObstaclesInfo(board), (1 << 1) | (1 << 4) | (1 << 5) | (1 << 6));
}

}  // namespace
}  // namespace sw
