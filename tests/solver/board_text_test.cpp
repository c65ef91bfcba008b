/*
 * Checks the text form of boards: reading, drawing back, splitting a file into rows and extra
 * lines, templates, and refusals. Parsed boards are compared through their short serialization,
 * with the gameplay fixtures' parser as the reference.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "gameplay/board_fixture.h"
#include "puzzle/puzzle_serializer.h"
#include "solver/board_text.h"

namespace sw::solver {
namespace {

std::string Serialized(const PuzzleDescription& description) {
    return PuzzleSerializer::GetShortSerialization(description);
}

TEST(BoardTextTest, ReadsBoardsAsTheGameplayFixturesDo) {
    const BoardText text{{"#:tTuU<.", "c1234^..", "ABCDv>sb", "P.O....."}, {"tp 7 3 1 0 type2", "co 6 2 3"}};
    EXPECT_EQ(Serialized(ParseBoardText(text).description),
              Serialized(testing::ParseBoard(text.rows, text.extras)));
}

TEST(BoardTextTest, DrawsWhatItReads) {
    // Blanks and dots are mixed on purpose, since drawing has to give back the same character for
    // each cell.
    const BoardText text{{" ..1A", "P.O.:", "..> s"}, {"co 0 0 2", "tp 1 1 2 2 type3"}};
    const BoardText drawn = DrawBoardText(ParseBoardText(text).description);
    EXPECT_EQ(drawn.rows, text.rows);
    // Colorers first, then teleporter pairs, each pair once.
    EXPECT_EQ(drawn.extras, text.extras);
}

TEST(BoardTextTest, SplitsAFileIntoRowsAndExtraLines) {
    // Covers both line endings and a blank last line, which must yield neither a row nor an extra.
    // The second row contains a space, so a space alone does not make a line an extra.
    const BoardText text = SplitBoardText("P.1.A\r\n. ..#\ntp 0 0 4 0 type1\n\n");
    EXPECT_EQ(text.rows, (std::vector<std::string>{"P.1.A", ". ..#"}));
    EXPECT_EQ(text.extras, (std::vector<std::string>{"tp 0 0 4 0 type1"}));
}

TEST(BoardTextTest, TemplatesMayLeaveCellsOpenAndThePlayerOut) {
    // The three question marks become open cells but still count among the 2 x 3 = 6 tiles.
    const ParsedBoard parsed = ParseBoardText({{"??#", "?.."}, {}}, true);
    EXPECT_FALSE(parsed.hasPlayer);
    EXPECT_EQ(parsed.openCells.size(), 3u);
    EXPECT_EQ(parsed.description.m_tileDescriptions.size(), 6u);
    // This board has its player, so only the open cells can cause the refusal when the template
    // flag is left out.
    EXPECT_THROW(ParseBoardText({{"??#", "P.."}, {}}), std::invalid_argument);
}

TEST(BoardTextTest, RefusesWhatItCannotRead) {
    // In order: an unknown letter, no player, two players, a teleporter end on the wall at 2 0, a
    // colorer with 7, and an unknown extra.
    for (const BoardText& bad : std::vector<BoardText>{{{"P.Z"}, {}},
                                                       {{"..."}, {}},
                                                       {{"PP."}, {}},
                                                       {{"P.#"}, {"tp 1 0 2 0 type1"}},
                                                       {{"P.."}, {"co 1 0 7"}},
                                                       {{"P.."}, {"wall 1 0"}}}) {
        EXPECT_THROW(ParseBoardText(bad), std::invalid_argument) << bad.rows[0];
    }
}

}  // namespace
}  // namespace sw::solver
