/*
 * Checks that an achievement reaches the platform once, is kept on the device and is counted in
 * the options menu. AchievementsManager is used through static members, so its request counts and
 * sign-in flag outlive a game and are reset around each test.
 */
#include "data/achievements_manager.h"

#include <string>

#include <gtest/gtest.h>

#include "menus_test_support.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"

namespace sw {
namespace {

using Achievement = AchievementsManager::Achievement;

// The folder belongs to the test rather than to a game, so two games in one test can share what
// was saved.
class AchievementsTest : public ::testing::Test {
protected:
    AchievementsTest() { AchievementsManager::ClearRequests(); }
    ~AchievementsTest() override {
        AchievementsManager::s_localUserSignedIn = true;
        AchievementsManager::ClearRequests();
    }
    engine::LogCapture m_log{true};
    testing::TempDataFolder m_folder;
};

TEST_F(AchievementsTest, EachIsAskedOfThePlatformOnceKeptOnTheDeviceAndCountedInTheOptions) {
    testing::MenusGame game(m_folder.Path());
    // Signed out: nothing is kept, so the next qualifying event asks again.
    AchievementsManager::s_localUserSignedIn = false;
    AchievementsManager::UnlockAchievement(Achievement::PuzzlePro);
    EXPECT_FALSE(AchievementsManager::IsUnlocked(Achievement::PuzzlePro));
    EXPECT_EQ(AchievementsManager::PlatformUnlockCount(Achievement::PuzzlePro), 0u);

    AchievementsManager::s_localUserSignedIn = true;
    for (int i = 0; i < 2; ++i) AchievementsManager::UnlockAchievement(Achievement::PuzzlePro);
    AchievementsManager::UnlockAchievement(Achievement::PuzzleCreator);
    // The signed-out attempt counts as a request too: 1 + 2 = 3, of which only one reached the
    // platform.
    EXPECT_EQ(AchievementsManager::UnlockRequestCount(Achievement::PuzzlePro), 3u);
    EXPECT_EQ(AchievementsManager::PlatformUnlockCount(Achievement::PuzzlePro), 1u);
    EXPECT_TRUE(AchievementsManager::IsUnlocked(Achievement::PuzzlePro));
    EXPECT_TRUE(engine::Settings().HasKey(AchievementsManager::Identifier(Achievement::PuzzleCreator)));
    EXPECT_FALSE(AchievementsManager::IsUnlocked(Achievement::PuzzleMaster));

    const auto options = game.Drive("wait 0.5\ntap MainMenu/Options\nwait 1\n");
    // PuzzlePro and PuzzleCreator are the two.
    EXPECT_EQ(testing::MenusGame::TextOf(options, MainMenuManager::ACHIEVEMENTS_ID), "Achievements: 2/5");
}

TEST_F(AchievementsTest, UnlockedAchievementsStayUnlockedInTheNextRun) {
    {
        // The inner scope ends the first game before the second opens the same folder.
        testing::MenusGame game(m_folder.Path());
        AchievementsManager::UnlockAchievement(Achievement::PuzzleEnthusiast);
    }
    // Clears the counts, so the zero below speaks for the second run alone.
    AchievementsManager::ClearRequests();
    testing::MenusGame again(m_folder.Path());
    EXPECT_TRUE(AchievementsManager::IsUnlocked(Achievement::PuzzleEnthusiast));
    AchievementsManager::UnlockAchievement(Achievement::PuzzleEnthusiast);
    EXPECT_EQ(AchievementsManager::PlatformUnlockCount(Achievement::PuzzleEnthusiast), 0u);
}

}  // namespace
}  // namespace sw
