/*
 * Drives the puzzle selection screen through text scripts of taps and waits, and checks the JSON
 * dump of the screen that each script returns. Tests that use the fixture start a game on a
 * temporary data folder, put stars, settings or library entries in place, load the scene and then
 * read cards, titles and the page text. Pages are counted from zero in code and settings but from
 * one on screen. The last rules test calls the static page and filter functions directly and needs
 * no running game.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/puzzle_preview_ui.h"
#include "menus_test_support.h"
#include "platform/engine/log.h"

namespace sw {
namespace {

using nlohmann::json;
using testing::MenusGame;
using Mode = GameManager::GameMode;

class PuzzleSelectionTest : public ::testing::Test {
protected:
    engine::LogCapture m_log{true};
    // Stands for the player's device. Two games started one after the other on this folder share
    // its settings file, which is how a restart is played out.
    testing::TempDataFolder m_folder;
};

// Here k is the place on the visible page, from 0 to 5, not the puzzle's number: on page two, card
// 0 is titled #7.
std::string CardTitle(const json& dump, int k) {
    return MenusGame::TextOf(dump, "PuzzleSelection/Card" + std::to_string(k) + "/Title");
}
// The lock counts as shown when its rectangle has a width above zero. A lock widget absent from
// the dump reads as not locked.
bool CardLocked(const json& dump, int k) {
    const json* lock = MenusGame::WidgetOf(dump, "PuzzleSelection/Card" + std::to_string(k) + "/Lock");
    return lock != nullptr && (*lock)["rect"]["width"].get<float>() > 0;
}

TEST_F(PuzzleSelectionTest, AFreshPlayerPlaysFromTheMainMenuOntoPageOneWithOnlyTheFirstPuzzleOpen) {
    MenusGame game(m_folder.Path());
    const json menu = game.Drive("wait 0.5\n");
    EXPECT_EQ(menu["scene"], SceneLoader::MAIN_MENU_SCENE);
    ASSERT_NE(MenusGame::WidgetOf(menu, MainMenuManager::PLAY_ID), nullptr);

    const json page = game.Drive("tap MainMenu/Play\nwait 1\n");
    EXPECT_EQ(page["scene"], SceneLoader::PUZZLE_SELECTION_SCENE);
    EXPECT_EQ(page["context"], "Puzzle Selection - Main UI");
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(CardTitle(page, k), "#" + std::to_string(k + 1));
        // Each puzzle opens once the one before it is solved; the first always.
        EXPECT_EQ(CardLocked(page, k), k > 0) << k;
    }
    EXPECT_EQ(MenusGame::TextOf(page, PuzzleSelectionManager::TITLE_ID), "First Steps");
    // A puzzle gives three stars at most, so the total follows the number of built-in puzzles.
    const int total = 3 * static_cast<int>(GameManager::Instance->BuiltInPuzzles().m_puzzlesData.size());
    EXPECT_EQ(MenusGame::TextOf(page, PuzzleSelectionManager::STARS_ID), "0/" + std::to_string(total));
    EXPECT_EQ(MenusGame::TextOf(page, PuzzleSelectionManager::PAGE_ID), "1 / 22");

    // Page 2 is locked by stars and says how many it takes.
    const json locked = game.Drive("tap PuzzleSelection/NextPage\nwait 1\n");
    EXPECT_EQ(locked["context"], "Puzzle Selection - Puzzles Locked");
    // GetRequiredStars takes the page index from zero, so 1 asks for page two.
    EXPECT_EQ(MenusGame::TextOf(locked, PuzzleSelectionManager::LOCK_TEXT_ID),
              "0/" + std::to_string(GameManager::Instance->GetRequiredStars(1)));
    EXPECT_EQ(MenusGame::TextOf(locked, PuzzleSelectionManager::TITLE_ID), "Sliding Along");
    EXPECT_EQ(CardTitle(locked, 0), "#7");

    // A locked card only bounces its lock; the first card opens its puzzle.
    game.Drive("tap PuzzleSelection/PreviousPage\nwait 1\ntap PuzzleSelection/Card1\nwait 1\n");
    EXPECT_EQ(game.Opened(), nullptr);
    game.Drive("tap PuzzleSelection/Card0\nwait 1\n");
    // Stops the test here if nothing opened, because the next line reads through the pointer.
    ASSERT_NE(game.Opened(), nullptr);
    EXPECT_EQ(game.Opened()->m_guid, GameManager::Instance->BuiltInPuzzles().m_puzzlesData[0].m_guid);
    EXPECT_EQ(game.Runtime().Scenes().ActiveSceneName(), SceneLoader::PUZZLE_SCENE);
}

TEST_F(PuzzleSelectionTest, PageTwoOpensExactlyWhenTheOwnedStarsReachItsRequirement) {
    MenusGame game(m_folder.Path());
    const int required = GameManager::Instance->GetRequiredStars(1);
    // The cases below are built around six stars, so a changed requirement must stop the test here
    // and not fail later in a puzzling way.
    ASSERT_EQ(required, 6);
    struct Case {
        std::vector<int> stars;  // of puzzles 1, 2, ...
        bool pageLocked;
    };
    // The sums are 5, one short of the six needed, then exactly 6, then 18. The cases run in one
    // game, so the second solves the same two puzzles again: owned stars must then be 6 and not 5
    // + 6 = 11.
    const std::vector<Case> cases = {{{3, 2}, true}, {{3, 3}, false}, {{3, 3, 3, 3, 3, 3}, false}};
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.stars.size(); ++i) game.Solve(static_cast<int>(i), c.stars[i]);
        // The page and the mode are set before the scene loads, so that it comes up on page two in
        // the normal puzzles.
        engine::Settings().SetInt(PuzzleSelectionManager::PageKey(Mode::NormalPuzzles), 1);
        GameManager::Instance->m_currentGameMode = Mode::NormalPuzzles;
        SceneLoader::Instance->LoadScene(SceneLoader::PUZZLE_SELECTION_SCENE);
        const json page = game.Drive("wait 1\n");
        int owned = 0;
        for (const int s : c.stars) owned += s;
        EXPECT_EQ(page["context"] == "Puzzle Selection - Puzzles Locked", c.pageLocked) << owned;
        EXPECT_EQ(GameManager::Instance->OwnedStars(), owned);
        // Puzzle 7 waits for puzzle 6 whatever the page says.
        EXPECT_EQ(CardLocked(page, 0), c.stars.size() < 6) << owned;
    }
}

TEST_F(PuzzleSelectionTest, ThePageOfEachModeIsKeptAndAStoredPageBeyondTheListOpensTheLast) {
    {
        // The inner block ends this game before the next one starts on the same folder.
        MenusGame game(m_folder.Path());
        engine::Settings().SetInt(PuzzleSelectionManager::PageKey(Mode::NormalPuzzles), 50);
        GameManager::Instance->m_currentGameMode = Mode::NormalPuzzles;
        SceneLoader::Instance->LoadScene(SceneLoader::PUZZLE_SELECTION_SCENE);
        const json last = game.Drive("wait 1\n");
        EXPECT_EQ(MenusGame::TextOf(last, PuzzleSelectionManager::PAGE_ID), "22 / 22");
        EXPECT_EQ(CardTitle(last, 5), "#132");
        game.Drive("tap PuzzleSelection/PreviousPage\nwait 1\ntap PuzzleSelection/PreviousPage\nwait 1\n");
        // The stored 50 was cut to the last index, 21, shown as 22 / 22. Two steps back from there
        // give 19.
        EXPECT_EQ(engine::Settings().GetInt("NormalPuzzlesPAGE_KEY"), 19);
        // The other modes keep their own.
        EXPECT_FALSE(engine::Settings().HasKey("CreatedPuzzlesPAGE_KEY"));
    }
    // The next run: the settings file still has the page.
    MenusGame again(m_folder.Path());
    EXPECT_EQ(engine::Settings().GetInt("NormalPuzzlesPAGE_KEY"), 19);
}

TEST_F(PuzzleSelectionTest, PlayGoesToThePageOfTheFirstUnsolvedPuzzleAndLeavingComesBackToTheMenu) {
    MenusGame game(m_folder.Path());
    // Puzzles #1 to #8 are solved, so the first unsolved one has index 8. With six cards to a page
    // that is page index 8 / 6 = 1, shown as 2, and card 8 - 6 = 2. Their 24 stars also pass the
    // page's requirement of 6.
    for (int i = 0; i < 8; ++i) game.Solve(i, 3);
    const json page = game.Drive("wait 0.5\ntap MainMenu/Play\nwait 1\n");
    EXPECT_EQ(MenusGame::TextOf(page, PuzzleSelectionManager::PAGE_ID), "2 / 22");
    EXPECT_EQ(page["context"], "Puzzle Selection - Main UI");
    EXPECT_FALSE(CardLocked(page, 2));  // #9 follows a solved #8
    EXPECT_TRUE(CardLocked(page, 3));
    const json menu = game.Drive("tap PuzzleSelection/Exit\nwait 1\n");
    EXPECT_EQ(menu["scene"], SceneLoader::MAIN_MENU_SCENE);
    // The list is static and would outlive the scene, so leaving has to empty it.
    EXPECT_TRUE(PuzzleSelectionManager::PuzzlesData.empty());
}

TEST(PuzzleSelectionRules, PagesTitlesAndLibraryFilters) {
    // MaxPage gives the index of the last page, not the number of pages. An empty list still has
    // page 0, six puzzles fit on it, and the seventh starts page 1.
    EXPECT_EQ(PuzzleSelectionManager::MaxPage(0), 0);
    EXPECT_EQ(PuzzleSelectionManager::MaxPage(6), 0);
    EXPECT_EQ(PuzzleSelectionManager::MaxPage(7), 1);
    EXPECT_EQ(PuzzleSelectionManager::MaxPage(13), 2);
    EXPECT_EQ(PuzzleSelectionManager::PageKey(Mode::PuzzlesLibrary), "PuzzlesLibraryPAGE_KEY");
    using F = PuzzleSelectionManager;
    // The last toggle switched off leaves the filter as it was.
    EXPECT_EQ(F::ComposeLibraryFilter({false, false, false, false}, F::ThreeStars), F::ThreeStars);
    // The toggles stand in the order no star, one, two and three stars, so the first and third
    // give NoStar with TwoStars.
    EXPECT_EQ(F::ComposeLibraryFilter({true, false, true, false}, F::ThreeStars), F::NoStar | F::TwoStars);
    EXPECT_TRUE(F::FilterAllows(F::ThreeStars, 3));
    EXPECT_FALSE(F::FilterAllows(F::ThreeStars, 2));
    // A puzzle without stars has a flag of its own and does not pass as one star.
    EXPECT_FALSE(F::FilterAllows(F::OneStar, 0));
    EXPECT_STREQ(F::DescriptionKey(Mode::PuzzlesLibrary, F::ALL_LIBRARY_FILTER), "UI/My library");
    EXPECT_STREQ(F::DescriptionKey(Mode::PuzzlesLibrary, 15), "UI/My library");
    EXPECT_STREQ(F::DescriptionKey(Mode::PuzzlesLibrary, F::ThreeStars), "UI/My library - filtered");
}

TEST_F(PuzzleSelectionTest, TheLibraryListsThePuzzlesItsFilterLetThroughAndTheLastToggleStaysOn) {
    MenusGame game(m_folder.Path());
    const auto& builtIn = GameManager::Instance->BuiltInPuzzles().m_puzzlesData;
    auto& library = PlayerDataManager::Instance->m_libraryPuzzlesData.GetData().m_puzzles;
    // The library gets its own copies of the first four built-in puzzles. Solving a built-in
    // puzzle below also counts for its copy, as the filtered list shows.
    for (int i = 0; i < 4; ++i)
        library.push_back(std::make_shared<PuzzleData>(builtIn[static_cast<std::size_t>(i)]));
    game.Solve(0, 3);
    game.Solve(1, 1);
    game.Solve(2, 3);  // and the fourth never played
    GameManager::Instance->m_currentGameMode = Mode::PuzzlesLibrary;
    SceneLoader::Instance->LoadScene(SceneLoader::PUZZLE_SELECTION_SCENE);
    const json all = game.Drive("wait 1\n");
    EXPECT_EQ(MenusGame::TextOf(all, PuzzleSelectionManager::TITLE_ID), "My library");
    EXPECT_EQ(PuzzleSelectionManager::PuzzlesData.size(), 4u);
    // Library cards carry the puzzle's short ID, where the normal pages show a running number.
    EXPECT_EQ(CardTitle(all, 0), builtIn[0].GetShortID());

    // Only three stars: switch the other three off and accept.
    const json filtered = game.Drive(
        "tap PuzzleSelection/Action\nwait 1\ntap PuzzleSelection/Filter0\ntap PuzzleSelection/Filter1\n"
        "tap PuzzleSelection/Filter2\ntap PuzzleSelection/Filter3\nwait 0.2\n"
        "tap LibraryFilter/Accept\nwait 1\n");
    // The four toggles start switched on. The first three taps switch off no star, one star and
    // two stars; the fourth finds three stars as the last one left and cannot switch it off.
    EXPECT_EQ(engine::Settings().GetInt(PuzzleSelectionManager::LIBRARY_FILTER_KEY),
              PuzzleSelectionManager::ThreeStars);
    // Puzzles 0 and 2 have three stars, while puzzle 1 has one and puzzle 3 none. Two entries
    // remain, and the second is built-in puzzle 2.
    ASSERT_EQ(PuzzleSelectionManager::PuzzlesData.size(), 2u);
    EXPECT_EQ(PuzzleSelectionManager::PuzzlesData[1]->m_guid, builtIn[2].m_guid);
    EXPECT_EQ(MenusGame::TextOf(filtered, PuzzleSelectionManager::TITLE_ID), "My library (filtered)");
    // Two puzzles fill cards 0 and 1, so the third card must be left without a title.
    EXPECT_EQ(CardTitle(filtered, 2), "");
}

}  // namespace
}  // namespace sw
