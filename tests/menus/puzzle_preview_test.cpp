/*
 * Checks the board pictures on the puzzle selection cards and the heights of blockers in the board
 * model. The first test drives a whole game to the selection screen, compares six cards with their
 * own puzzles' decoded descriptions, then turns pages while watching the world's object count. The
 * second calls the height function directly, with no game running.
 */
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "menus/board_model.h"
#include "menus/puzzle_preview_ui.h"
#include "menus_test_support.h"
#include "platform/engine/log.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/transform.h"
#include "puzzle/puzzle_geometry_utils.h"
#include "puzzle/puzzle_serializer.h"

namespace sw {
namespace {

using testing::MenusGame;

class PuzzlePreviewTest : public ::testing::Test {
protected:
    engine::LogCapture m_log{true};
    testing::TempDataFolder m_folder;
};

// Needs the selection screen open, and k below the number of its cards.
PuzzlePreviewUI& Card(int k) {
    return *PuzzleSelectionManager::Instance->_puzzlePreviewUIs[static_cast<std::size_t>(k)];
}

TEST_F(PuzzlePreviewTest, EachCardModelsItsBoardAtItsScaleAndPagesReuseThePiecesFromThePool) {
    // A local of the test body, so the game is destroyed before the fixture's folder and log
    // capture.
    MenusGame game(m_folder.Path());
    game.Drive("wait 0.5\ntap MainMenu/Play\nwait 1\n");
    ASSERT_NE(PuzzleSelectionManager::Instance, nullptr);
    for (int k = 0; k < 6; ++k) {
        PuzzlePreviewUI& card = Card(k);
        ASSERT_NE(card._puzzleData, nullptr);
        const auto description = PuzzleSerializer::FromZippedShortPuzzleDescription(
            card._puzzleData->m_guid, card._puzzleData->m_jsonZipped);
        // One piece per tile and obstacle, and the player.
        EXPECT_EQ(card._pieces.size(),
                  description->m_tileDescriptions.size() + description->m_obstacleDescriptions.size() + 1)
            << k;
        const float radius = PuzzleGeometryUtils::GetPuzzleHull(*description).m_radius;
        // A radius below 4 counts as 4, so a small board is not enlarged to fill its picture:
        // radius 2.5 gives 1/4 = 0.25, radius 8 gives 1/8 = 0.125.
        EXPECT_FLOAT_EQ(card._puzzleParent->LocalScale().x, 1.0f / std::max(radius, 4.0f)) << k;
        EXPECT_FALSE(card._hullTiles.empty()) << k;
        EXPECT_EQ(card._puzzleTexture->Width(), PuzzlePreviewUI::PICTURE_SIZE);
    }

    // Once both pages were seen, turning pages takes every piece from the pool.
    game.Drive("tap PuzzleSelection/NextPage\nwait 1\ntap PuzzleSelection/PreviousPage\nwait 1\n");
    // Counted after one round trip, since the first visit to the second page may still create
    // pieces; from here on, even one object left behind per turn would change the total.
    const std::size_t objects = game.Runtime().GetWorld().ObjectCount();
    for (int turn = 0; turn < 3; ++turn)
        game.Drive("tap PuzzleSelection/NextPage\nwait 1\ntap PuzzleSelection/PreviousPage\nwait 1\n");
    EXPECT_EQ(game.Runtime().GetWorld().ObjectCount(), objects);
}

TEST(BoardModelLooks, SwitchedBlockersThatStartLowStandBelowThoseThatStartUp) {
    const struct {
        BlockerType type;
        float lift;
    } cases[] = {
        {BlockerType::Basic, 0.0f},         {BlockerType::RoughPatch, 0.0f},
        {BlockerType::ToggleUp, 0.0f},      {BlockerType::ToggleDown, -0.48f},
        {BlockerType::PassThroughUp, 0.0f}, {BlockerType::PassThroughDown, -0.5f},
    };
    for (const auto& c : cases) {
        BlockerDescription blocker;
        blocker.m_blockerType = c.type;
        EXPECT_FLOAT_EQ(BoardModel::LiftOf(blocker), c.lift) << static_cast<int>(c.type);
    }
}

}  // namespace
}  // namespace sw
