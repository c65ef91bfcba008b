/*
 * Checks the decoration of the main menu, first its growth delay as a plain function of position,
 * then its sizes and colours in a running game. The second test is one continuous visit: the
 * pieces grow, the player leaps when a sub-menu opens, and everything shrinks on the way to the
 * library. Drive moves the game on between the checks, which read the decoration's objects
 * directly, so each step relies on the screen the one before it left.
 */
#include <string>

#include <gtest/gtest.h>

#include "menus/main_menu_decoration.h"
#include "menus_test_support.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace sw {
namespace {

using testing::MenusGame;

// The delays fit 0.125 + 0.0625 for each step of x + z: (2, 0, 2) gives 0.125 + 4 x 0.0625 =
// 0.375. Halves go to the even neighbour, so 1.5 and 2.5 both count as 2 and give 0.25.
TEST(MainMenuDecorationWave, PiecesGrowAlongTheDiagonalsRoundingHalvesToEven) {
    const struct {
        engine::Vector3 at;
        float delay;
    } cases[] = {
        {{0, 0, 0}, 0.125f}, {{1, 0, 0}, 0.1875f},   {{0, 0, 1}, 0.1875f},  {{2, 0, 2}, 0.375f},
        {{4, 0, 2}, 0.5f},   {{0.5f, 0, 0}, 0.125f}, {{1.5f, 0, 0}, 0.25f}, {{2.5f, 0, 0}, 0.25f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MainMenuDecoration::GrowDelay(c.at), c.delay) << c.at.x << "," << c.at.z;
}

class MainMenuDecorationTest : public ::testing::Test {
protected:
    engine::LogCapture m_log{true};
    testing::TempDataFolder m_folder;
};

// True only if both the marker and the child for that colour are active. Colours count from 1, so
// crate 0 is asked for "Objective1".
bool ShowsColour(const engine::GameObject& crate, int colour) {
    const engine::Transform* marker = crate.GetTransform().Find("ObjectiveTypeVisuals");
    if (marker == nullptr || !marker->GetGameObject().ActiveSelf())
        return false;
    const engine::Transform* look = marker->Find("Objective" + std::to_string(colour));
    return look != nullptr && look->GetGameObject().ActiveSelf();
}

TEST_F(MainMenuDecorationTest, GrowsInColoursTheCratesJumpsOnEachNewScreenAndShrinksWhenLeft) {
    MenusGame game(m_folder.Path());
    game.Solve(0, 3);  // so that the puzzles sub-menu opens
    ASSERT_NE(MainMenuManager::Instance, nullptr);
    MainMenuDecoration* decoration = MainMenuManager::Instance->_decoration;
    ASSERT_NE(decoration, nullptr);
    ASSERT_EQ(decoration->_crateVisuals.size(), 4u);
    ASSERT_NE(decoration->_player, nullptr);
    // Only the few frames of the game's start have run, so no tile has reached full size.
    for (const engine::Transform* tile : decoration->_tiles) EXPECT_LT(tile->LocalScale().x, 1.0f);

    game.Drive("wait 1\n");
    for (const engine::Transform* tile : decoration->_tiles) EXPECT_FLOAT_EQ(tile->LocalScale().x, 1.0f);
    for (std::size_t i = 0; i < decoration->_crateVisuals.size(); ++i)
        EXPECT_TRUE(ShowsColour(*decoration->_crateVisuals[i], static_cast<int>(i) + 1)) << i;
    EXPECT_FLOAT_EQ(decoration->_player->LocalScale().y, 1.0f);

    // A new screen of the menu: the player leaps and lands where it stood.
    const float rest = decoration->_player->LocalPosition().y;
    game.Drive("tap MainMenu/Puzzles\nwait 0.4\n");
    EXPECT_GT(decoration->_player->LocalPosition().y, rest + 0.5f);
    game.Drive("wait 1\n");
    EXPECT_FLOAT_EQ(decoration->_player->LocalPosition().y, rest);
    EXPECT_FLOAT_EQ(decoration->_player->LocalScale().y, 1.0f);

    // Leaving: everything shrinks away while the next screen loads.
    const auto leaving = game.Drive("tap MainMenu/PuzzlesLibrary\nframes 12\n");
    EXPECT_EQ(leaving["context"], nullptr);
    ASSERT_EQ(MainMenuManager::Instance->_decoration, decoration);
    for (const engine::Transform* tile : decoration->_tiles) EXPECT_LT(tile->LocalScale().x, 0.5f);
    EXPECT_LT(decoration->_player->LocalScale().y, 0.5f);
}

}  // namespace
}  // namespace sw
