/*
 * Boots the game through its start scene on a headless runtime and checks the two stages apart:
 * what exists once the scene is loaded, and what has happened after the first frame. The fixture
 * supplies a temporary data folder with saved records and a puzzle catalogue, and an environment
 * variable leads the game to its assets. Files and variable must be in place before the start
 * scene loads, because the managers read them while they are being created.
 */
#include "data/boot_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/achievements_manager.h"
#include "data/app_review_manager.h"
#include "data/game_manager.h"
#include "data/notifications_manager.h"
#include "data/player_data_manager.h"
#include "data/scene_loader.h"
#include "data_test_support.h"
#include "localization/localization_manager.h"
#include "online/firebase_manager.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw {
namespace {

// Points the game at an assets folder for the length of a test.
class AssetsFolder {
public:
    explicit AssetsFolder(const std::filesystem::path& path) {
        // The old value is copied before setenv runs, since the pointer from getenv may no longer
        // be valid after the variable changes.
        const char* old = std::getenv(GameManager::ASSETS_FOLDER_ENV);
        if (old != nullptr)
            m_old = old;
        setenv(GameManager::ASSETS_FOLDER_ENV, path.c_str(), 1);
    }
    ~AssetsFolder() {
        if (m_old)
            setenv(GameManager::ASSETS_FOLDER_ENV, m_old->c_str(), 1);
        else
            unsetenv(GameManager::ASSETS_FOLDER_ENV);
    }

private:
    // Empty when the variable was not set at all, which the destructor restores by unsetting it;
    // an empty string would be a different state.
    std::optional<std::string> m_old;
};

class BootTest : public ::testing::Test {
protected:
    // A first run that leaves the player's records of two built-in puzzles and
    // of an online one on disk.
    void WritePlayedRecords() {
        // This runtime ends with the method, so the test's own runtime can get the records only
        // from disk.
        engine::headless::HeadlessRuntime runtime;
        PlayerDataManager* data =
            runtime.GetWorld().CreateGameObject("Data")->AddComponent<PlayerDataManager>();
        auto record = [](int stars) {
            auto played = std::make_shared<PlayedPuzzleData>();
            played->m_solved = true;
            played->m_starsCount = stars;
            return played;
        };
        data->m_playedPuzzlesData.GetData().Set("first", record(3));
        data->m_playedPuzzlesData.GetData().Set("second", record(2));
        data->m_playedPuzzlesData.GetData().Set("online", record(3));
        // A failed assertion returns from this method only; the calling test would carry on.
        ASSERT_TRUE(data->m_playedPuzzlesData.Save(true));
    }

    void WriteCatalogue() {
        // The test has to pass the same "assets" folder to AssetsFolder for the catalogue to be
        // found.
        const std::filesystem::path folder = m_folder.Path() / "assets" / "puzzles";
        std::filesystem::create_directories(folder);
        engine::files::WriteFileAtomic(
            folder / "catalogue.json",
            R"([{"m_guid":"first","m_solution":[1]},{"m_guid":"second","m_solution":[1]},)"
            R"({"m_guid":"third","m_solution":[1]}])");
    }

    engine::LogCapture m_log{true};
    testing::TempDataFolder m_folder;
};

TEST_F(BootTest, EveryLongLivedComponentExistsBeforeAnyFirstRunThenTheMainMenuOpens) {
    WritePlayedRecords();
    WriteCatalogue();
    AssetsFolder assets(m_folder.Path() / "assets");

    // Declared after assets, so it is destroyed first and the variable stays set for as long as
    // the game runs.
    engine::headless::HeadlessRuntime runtime;
    engine::SceneManager& scenes = runtime.Scenes();
    BootManager::RegisterStartScene(scenes);
    // The scene only creates one named object, which is looked up later as proof that the menu was
    // really loaded.
    scenes.Register(SceneLoader::MAIN_MENU_SCENE, [] { engine::CreateGameObject("MainMenuScreen"); });
    scenes.LoadScene(BootManager::START_SCENE_NAME);

    // Created: every instance is set and the data files are read...
    ASSERT_NE(PlayerDataManager::Instance, nullptr);
    EXPECT_NE(PlayerDataManager::Instance->GetPlayedPuzzleData("first"), nullptr);
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_EQ(GameManager::Instance->BuiltInPuzzles().m_puzzlesData.size(), 3u);
    EXPECT_NE(FirebaseManager::Instance, nullptr);
    EXPECT_NE(SceneLoader::Instance, nullptr);
    ASSERT_NE(NotificationsManager::Instance, nullptr);
    EXPECT_NE(AchievementsManager::Instance, nullptr);
    EXPECT_NE(AppReviewManager::Instance, nullptr);
    EXPECT_NE(LocalizationManager::Instance, nullptr);
    EXPECT_NE(BootManager::Instance, nullptr);
    // ...but nobody has run its first-run step yet.
    EXPECT_EQ(GameManager::Instance->OriginalScreenWidth(), 0);
    // The records are already read at this point, but the stars are not added up until the first
    // frame.
    EXPECT_EQ(GameManager::Instance->OwnedStars(), 0);
    EXPECT_FALSE(NotificationsManager::Instance->ChannelRegistered());
    EXPECT_EQ(scenes.ActiveSceneName(), BootManager::START_SCENE_NAME);

    runtime.RunFrame();
    // Kept so that the check after further frames can tell the same surviving object from a newly
    // created one.
    GameManager* game = GameManager::Instance;
    ASSERT_NE(game, nullptr);
    EXPECT_GT(game->OriginalScreenWidth(), 0);
    // "first" gives 3 and "second" 2, while "third" was never played. Counting "online", which is
    // not in the catalogue, would make it 8.
    EXPECT_EQ(game->OwnedStars(), 5);  // built-in puzzles only
    EXPECT_EQ(game->NextStarsThreshold(), game->GetRequiredStars(1));
    EXPECT_TRUE(NotificationsManager::Instance->ChannelRegistered());
    EXPECT_EQ(scenes.ActiveSceneName(), SceneLoader::MAIN_MENU_SCENE);
    EXPECT_NE(runtime.GetWorld().Find("MainMenuScreen"), nullptr);
    // The boot manager went with the start scene; the others live on.
    EXPECT_EQ(BootManager::Instance, nullptr);
    runtime.RunFrames(3);
    EXPECT_EQ(GameManager::Instance, game);
    EXPECT_NE(PlayerDataManager::Instance, nullptr);
    EXPECT_NE(FirebaseManager::Instance, nullptr);
    EXPECT_NE(SceneLoader::Instance, nullptr);
    EXPECT_NE(NotificationsManager::Instance, nullptr);
    EXPECT_NE(AchievementsManager::Instance, nullptr);
    EXPECT_NE(AppReviewManager::Instance, nullptr);
}

TEST_F(BootTest, WithoutACatalogueAssetThereAreNoBuiltInPuzzles) {
    // Nothing creates this folder. Setting the variable to it also keeps a value from the
    // surrounding environment from supplying a catalogue.
    AssetsFolder assets(m_folder.Path() / "no-assets-here");
    engine::headless::HeadlessRuntime runtime;
    BootManager::RegisterStartScene(runtime.Scenes());
    runtime.Scenes().Register(SceneLoader::MAIN_MENU_SCENE, [] {});
    runtime.Scenes().LoadScene(BootManager::START_SCENE_NAME);
    runtime.RunFrame();
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_TRUE(GameManager::Instance->BuiltInPuzzles().m_puzzlesData.empty());
    EXPECT_EQ(GameManager::Instance->OwnedStars(), 0);
    EXPECT_EQ(GameManager::Instance->NextStarsThreshold(), 6);
    // A missing catalogue is an accepted state, not an error. The log capture belongs to the
    // fixture, so it has been listening since before the boot.
    EXPECT_EQ(m_log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace sw
