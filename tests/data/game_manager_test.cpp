/*
 * Drives a GameManager on a headless runtime and checks game speed, battery saving, star
 * requirements, earned stars and the loading of the built-in puzzle catalogue. Tests of the first
 * run prepare settings, display or saved player data, then call Game() to add the component with a
 * generated catalogue, and then run one frame. The other tests call the manager's setters and
 * calculations directly, without a frame. Tables of cases hold the expected numbers, and NewRun()
 * gives a case a fresh runtime where the first run has to happen again.
 */
#include "data/game_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "data/achievements_manager.h"
#include "data/notifications_manager.h"
#include "data/player_data_manager.h"
#include "data_test_support.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/world.h"

namespace sw {
namespace {

using engine::Display;
using engine::LogLevel;

// The guids count up from builtin-0, so a test can name a built-in puzzle when it writes a played
// record. A count of 0 gives an empty catalogue, not a null one.
std::shared_ptr<PuzzlesData> Catalogue(size_t count) {
    auto catalogue = std::make_shared<PuzzlesData>();
    for (size_t i = 0; i < count; ++i) {
        PuzzleData puzzle;
        puzzle.m_guid = "builtin-" + std::to_string(i);
        catalogue->m_puzzlesData.push_back(puzzle);
    }
    return catalogue;
}

// A game manager on a headless runtime with a temporary data folder; its
// first run happens at the first frame.
class GameManagerTest : public testing::PlayerDataTest {
protected:
    // The display values and both request lists are static state that outlives a test, so each
    // test begins by clearing them.
    GameManagerTest() {
        Display::Reset();
        AchievementsManager::ClearRequests();
        NotificationsManager::ClearRequests();
    }
    ~GameManagerTest() override { Display::Reset(); }

    // A new run of the program on the same data folder.
    void NewRun() {
        // m_game points into the old runtime's world, so it is cleared before that runtime goes.
        // The separate reset() matters: assigning directly would construct the new runtime while
        // the old one was still alive.
        m_object = nullptr;
        m_manager = nullptr;
        m_game = nullptr;
        m_runtime.reset();
        m_runtime = std::make_unique<engine::headless::HeadlessRuntime>();
    }

    // The catalogue is set before any frame runs, so the first run already finds it. The returned
    // reference is good only until NewRun() destroys the runtime that owns the component.
    GameManager& Game(size_t builtInPuzzles = 60) {
        m_game = m_runtime->GetWorld().CreateGameObject("Game")->AddComponent<GameManager>();
        m_game->SetPuzzlesData(Catalogue(builtInPuzzles));
        return *m_game;
    }

    GameManager* m_game = nullptr;
};

TEST(GameManagerModes, ValuesAreTheStoredOnes) {
    using Mode = GameManager::GameMode;
    // The numbers are written out so that reordering the enum, or inserting a mode in the middle,
    // fails here instead of silently changing the meaning of stored values.
    const std::pair<Mode, int> modes[] = {
        {Mode::NormalPuzzles, 0},   {Mode::CreatedPuzzles, 1}, {Mode::SubmittedPuzzles, 2},
        {Mode::OnlinePuzzles, 3},   {Mode::PuzzlesLibrary, 4}, {Mode::CreatedThemes, 5},
        {Mode::SubmittedThemes, 6}, {Mode::OnlineThemes, 7},   {Mode::ThemesLibrary, 8}};
    for (const auto& [mode, value] : modes) EXPECT_EQ(static_cast<int>(mode), value);
}

TEST_F(GameManagerTest, SpeedLevelsAreClampedMappedAndStored) {
    GameManager& game = Game();
    struct Case {
        int assigned, level;
        float speed;
    };
    // Levels are limited to 1 to 5 and each level adds half a step of speed: level 4 gives 1 + 3 *
    // 0.5 = 2.5. The speeds are multiples of 0.5, which floats hold exactly, so EXPECT_EQ is
    // enough.
    const Case cases[] = {{-4, 1, 1.0f}, {0, 1, 1.0f}, {1, 1, 1.0f}, {2, 2, 1.5f},      {3, 3, 2.0f},
                          {4, 4, 2.5f},  {5, 5, 3.0f}, {9, 5, 3.0f}, {INT_MIN, 1, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assigned);
        game.SetGameSpeedLevel(c.assigned);
        EXPECT_EQ(game.GameSpeedLevel(), c.level);
        EXPECT_EQ(game.GameSpeed, c.speed);
        // The default of -1 is no valid level, so a key that was never written fails the check.
        // What must be stored is the clamped level, not the assigned number.
        EXPECT_EQ(engine::Settings().GetInt(GameManager::GAME_SPEED_LEVEL_KEY, -1), c.level);
    }
}

TEST_F(GameManagerTest, FirstRunTakesSpeedAndBatterySavingFromTheSettingsWithoutRewritingThem) {
    struct Case {
        bool hasLevel;
        int level;
        bool hasBattery;
        int battery;
        float speed;
        bool saving;
    };
    // A stored level of 7 runs at the speed of level 5, and only a battery value of exactly 1
    // turns saving on; 2 and -1 count as off. Without a stored level the speed is 1.
    const Case cases[] = {
        {false, 0, false, 0, 1.0f, false}, {true, 3, true, 1, 2.0f, true},    {true, 7, true, 2, 3.0f, false},
        {true, 1, true, 0, 1.0f, false},   {false, 0, true, -1, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " battery " << c.battery);
        NewRun();
        engine::SettingsStore& settings = engine::Settings();
        // The settings have to be in place before the first frame, because that is when the
        // manager takes them over.
        if (c.hasLevel)
            settings.SetInt(GameManager::GAME_SPEED_LEVEL_KEY, c.level);
        if (c.hasBattery)
            settings.SetInt(GameManager::BATTERY_SAVING_MODE_KEY, c.battery);
        GameManager& game = Game();
        m_runtime->RunFrame();
        EXPECT_EQ(game.GameSpeed, c.speed);
        EXPECT_EQ(game.BatterySavingModeOn(), c.saving);
        // Falling back to a default must not create the key, and an odd value such as 2 must still
        // be there afterwards, unchanged.
        EXPECT_EQ(settings.HasKey(GameManager::BATTERY_SAVING_MODE_KEY), c.hasBattery);
        if (c.hasBattery) {
            EXPECT_EQ(settings.GetInt(GameManager::BATTERY_SAVING_MODE_KEY), c.battery);
        }
    }
}

TEST_F(GameManagerTest, BatterySavingHalvesTheFrameRateAndRendersAtThreeQuarters) {
    struct Case {
        int width, height, hz;
        bool on;
        int renderWidth, renderHeight, frameRate;
    };
    // Each side is scaled by 0.75 and rounded to the nearest pixel: 1081 gives 810.75 and so 811,
    // and 1 gives 0.75 and so 1, never 0. The halved frame rate drops its fraction instead, so 75
    // Hz becomes 37.
    const Case cases[] = {
        {1080, 2340, 60, true, 810, 1755, 30},   {1080, 2340, 60, false, 1080, 2340, 60},
        {1081, 1, 60, true, 811, 1, 30},         {1920, 1080, 75, true, 1440, 810, 37},
        {1920, 1080, 75, false, 1920, 1080, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " " << c.hz << " Hz " << c.on);
        NewRun();
        // Reset() drops the reduced size and frame rate of the previous case. The new screen
        // values are set before the manager's first frame, so the original size it reports is the
        // one of this case.
        Display::Reset();
        Display::SetScreenSize(c.width, c.height);
        Display::SetRefreshRate(c.hz);
        GameManager& game = Game();
        m_runtime->RunFrame();
        EXPECT_EQ(game.OriginalScreenWidth(), c.width);
        EXPECT_EQ(game.OriginalScreenHeight(), c.height);
        game.SetBatterySavingModeOn(c.on);
        EXPECT_EQ(engine::Settings().GetInt(GameManager::BATTERY_SAVING_MODE_KEY, -1), c.on ? 1 : 0);
        EXPECT_EQ(Display::TargetFrameRate(), c.frameRate);
        EXPECT_EQ(Display::RenderWidth(), c.renderWidth);
        EXPECT_EQ(Display::RenderHeight(), c.renderHeight);
    }
}

TEST_F(GameManagerTest, RequiredStarsPerPage) {
    struct Case {
        size_t puzzles;
        int page, required;
    };
    // The expected values follow 6 * page + floor(54 * page * page / puzzles). For 60 puzzles and
    // page 10 that is 60 + 90 = 150; for a single puzzle and page 1 it is 6 + 54 = 60.
    const Case cases[] = {
        {60, 0, 0},
        {60, 1, 6},   // 6 + floor(0.9)
        {60, 2, 15},  // 12 + floor(3.6)
        {60, 3, 26},  // 18 + floor(8.1)
        {60, 10, 150},
        {1, 1, 60},
        // The quotient is 5164.99... exactly; in single precision it rounds
        // to 5165, and that is the requirement every player has always seen.
        {4229, 636, 3816 + 5165},
        // No built-in puzzles: only the linear part.
        {0, 1, 6},
        {0, 4, 24},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.puzzles << " puzzles, page " << c.page);
        NewRun();
        EXPECT_EQ(Game(c.puzzles).GetRequiredStars(c.page), c.required);
    }
}

TEST_F(GameManagerTest, RequiredStarsOfHugePagesStayInRange) {
    GameManager& game = Game(1);
    // With one puzzle the quadratic part of page 100000 is 54 * 10^10, far beyond an int, so the
    // result has to stop at INT_MAX instead of wrapping round.
    EXPECT_EQ(game.GetRequiredStars(100000), INT_MAX);
    EXPECT_EQ(game.GetRequiredStars(INT_MAX), INT_MAX);
    game.SetOwnedStars(INT_MAX);
    // No requirement can be greater than INT_MAX owned stars, so a search that only waits for a
    // larger one would never end. It has to stop at the saturated value.
    game.CalculateNextThreshold();  // terminates
    EXPECT_EQ(game.NextStarsThreshold(), INT_MAX);
}

TEST_F(GameManagerTest, NextThresholdIsTheFirstRequirementAboveTheOwnedStars) {
    struct Case {
        int owned, threshold;
    };
    // The threshold is strictly above the owned stars: 5 stars still aim at 6, while exactly 6
    // already aim at 15. The last pair goes from page 10 with 150 to page 11 with 66 + 108 = 174.
    const Case cases[] = {{0, 6}, {5, 6}, {6, 15}, {14, 15}, {15, 26}, {98, 105}, {150, 174}};
    GameManager& game = Game(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owned);
        game.SetOwnedStars(c.owned);
        game.CalculateNextThreshold();
        EXPECT_EQ(game.NextStarsThreshold(), c.threshold);
    }
}

TEST_F(GameManagerTest, OwnedStarsCountSolvedBuiltInPuzzlesOnly) {
    PlayerDataManager& data = Start();
    auto record = [](bool solved, int stars) {
        auto played = std::make_shared<PlayedPuzzleData>();
        played->m_solved = solved;
        played->m_starsCount = stars;
        return played;
    };
    auto& played = data.m_playedPuzzlesData.GetData();
    played.Set("builtin-0", record(true, 3));
    played.Set("builtin-1", record(true, 1));
    played.Set("builtin-2", record(false, 2));     // not solved: does not count
    played.Set("online-puzzle", record(true, 3));  // not built in
    // An assertion, because the second half of the test reads these records back from the file and
    // would mean nothing without it.
    ASSERT_TRUE(data.m_playedPuzzlesData.Save(true));

    // A new run: the records come from the file.
    NewRun();
    // The player data is started before the game manager's first frame, since that frame adds up
    // the stars from the played records.
    Start();
    GameManager& game = Game(60);
    m_runtime->RunFrame();
    // 3 + 1 from the two solved built-in puzzles. Counting the unsolved one as well would give 6,
    // and counting the online one would give 7.
    EXPECT_EQ(game.OwnedStars(), 4);
    EXPECT_EQ(game.NextStarsThreshold(), 6);
}

TEST_F(GameManagerTest, EarnedStarsNotifyPagesSubmissionsAndUnlockAchievements) {
    using Achievement = AchievementsManager::Achievement;
    struct Case {
        int owned, earned;
        std::vector<std::string> messages;
        std::vector<Achievement> achievements;
    };
    const std::string expert = "Notification/Puzzle expert - description";
    const std::string puzzles = "Notification/Can submit puzzles";
    const std::string themes = "Notification/Can submit themes";
    // Reaching a page threshold sends the expert message, once even if several pages open: 98 + 53
    // = 151 passes 105, 120 and 136. The submission messages come only when the total crosses 100
    // for puzzles or 150 for themes. Achievements look at the new total alone, so
    // PuzzleEnthusiast, due from 50, is requested again on every later call.
    const Case cases[] = {
        // With 120 built-in puzzles the pages open at 6, 13, 22, ... 105, 120, 136, 154, ...
        {98, 3, {puzzles}, {Achievement::PuzzleEnthusiast}},  // the threshold stays 105
        {148, 3, {themes}, {Achievement::PuzzleEnthusiast}},  // and 154 here
        {103, 3, {expert}, {Achievement::PuzzleEnthusiast}},  // 105 -> 120
        {98, 53, {expert, puzzles, themes}, {Achievement::PuzzleEnthusiast}},
        {100, 2, {}, {Achievement::PuzzleEnthusiast}},  // already past 100
        {3, 3, {expert}, {}},                           // 6 -> 13
        {47, 2, {}, {}},                                // 49: not yet
        {48, 2, {}, {Achievement::PuzzleEnthusiast}},
        {198, 3, {}, {Achievement::PuzzleEnthusiast, Achievement::PuzzlePro}},
        {358, 2, {}, {Achievement::PuzzleEnthusiast, Achievement::PuzzlePro, Achievement::PuzzlesGenius}},
    };
    GameManager& game = Game(120);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.owned << " + " << c.earned);
        NotificationsManager::ClearRequests();
        AchievementsManager::ClearRequests();
        game.SetOwnedStars(c.owned);
        // EarnBuiltInPuzzleStars compares with the stored threshold, so it must first be brought
        // in line with the stars just assigned; otherwise the value of the previous case would
        // decide about the expert message.
        game.CalculateNextThreshold();
        game.EarnBuiltInPuzzleStars(c.earned);
        EXPECT_EQ(game.OwnedStars(), c.owned + c.earned);
        std::vector<std::string> shown;
        for (const auto& n : NotificationsManager::ShownNotifications()) {
            shown.push_back(n.descriptionLocalizationKey);
            EXPECT_EQ(n.icon, n.descriptionLocalizationKey == themes ? TextIcon::Icon::Theme
                                                                     : TextIcon::Icon::Puzzle);
        }
        // Comparing whole vectors also fixes the order: expert, then puzzles, then themes.
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(AchievementsManager::UnlockRequests(), c.achievements);
    }
}

TEST_F(GameManagerTest, CatalogueAssetIsAListOfPuzzleRecords) {
    GameManager& game = Game();
    const auto path = m_folder.File("catalogue.json");
    // The second record leaves out most fields, which must not make the load fail.
    engine::files::WriteFileAtomic(
        path,
        R"( [{"m_guid":"a","m_solution":[0,11,23],"m_obstaclesInfo":3,"m_size":9,"m_jsonZipped":"zip","m_creatorID":"",)"
        R"("m_creatorName":"","m_creationTime":""},{"m_guid":"b","m_solution":[]}] )");
    std::shared_ptr<PuzzlesData> catalogue = GameManager::LoadPuzzlesData(path);
    ASSERT_EQ(catalogue->m_puzzlesData.size(), 2u);
    EXPECT_EQ(catalogue->m_puzzlesData[0].m_guid, "a");
    EXPECT_EQ(catalogue->m_puzzlesData[0].m_solution, (std::vector<int32_t>{0, 11, 23}));
    EXPECT_EQ(catalogue->m_puzzlesData[0].m_size, 9);
    EXPECT_EQ(catalogue->m_puzzlesData[1].m_guid, "b");
    game.SetPuzzlesData(catalogue);
    // The index is the position in the catalogue set last, which replaces the 60 generated
    // puzzles. An unknown guid gives -1.
    EXPECT_EQ(game.BuiltInPuzzleIndex("b"), 1);
    EXPECT_EQ(game.BuiltInPuzzleIndex("c"), -1);
}

TEST_F(GameManagerTest, MissingOrBrokenCatalogueGivesNoBuiltInPuzzles) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        bool error;
    };
    // A file that does not exist is an ordinary state and logs nothing, while an existing file
    // that cannot be read as a list of records, even an empty one, logs exactly one error. An
    // empty list is valid.
    const Case cases[] = {
        {"missing", nullptr, false},
        {"not a list", R"({"m_puzzles":[]})", true},
        {"bad json", R"([{"m_guid":)", true},
        {"wrong type", R"([{"m_guid":5}])", true},
        {"empty", "", true},
        {"empty list", "[]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = m_folder.File(std::string("catalogue-") + c.name + ".json");
        if (c.text != nullptr)
            engine::files::WriteFileAtomic(path, c.text);
        engine::LogCapture log;
        std::shared_ptr<PuzzlesData> catalogue = GameManager::LoadPuzzlesData(path);
        // Callers get an empty catalogue on failure, never a null pointer.
        ASSERT_NE(catalogue, nullptr);
        EXPECT_TRUE(catalogue->m_puzzlesData.empty());
        EXPECT_EQ(log.Count(LogLevel::Error), c.error ? 1u : 0u);
    }
}

}  // namespace
}  // namespace sw
