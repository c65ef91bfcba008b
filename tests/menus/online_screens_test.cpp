// The online screens as a signed-in player meets them, on the community
// service run inside the game: the online puzzle list in pages of six with
// the seventh puzzle only opening the next page, the search prompt by
// creator, by short id and by obstacle kinds, the leaderboard pop-up and the
// profile with its live counters and username editing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "community/embedded_cloud_service.h"
#include "gameplay/completion_fixture.h"
#include "menus/fit_to_screen.h"
#include "menus/leaderboard_ui.h"
#include "menus/menus_test_support.h"
#include "menus/obstacle_filter_button.h"
#include "menus/online_puzzle_info_ui.h"
#include "menus/online_puzzle_search_ui.h"
#include "menus/player_profile_ui.h"
#include "menus/popup_prompt.h"
#include "online/firebase_manager.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/log.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "service/document_service.h"
#include "service/service_fixture.h"
#include "service/storage.h"

namespace sw {
namespace {

using namespace std::chrono;
using json = nlohmann::json;
using testing::MenusGame;

// The time server is never asked: the device clock is enough here.
void OfflineClock(const std::filesystem::path& folder) {
    engine::FileSettingsStore settings(folder / "settings.json");
    settings.SetString(TimeManager::TIME_SERVER_HOST_KEY, "");
    settings.Save();
}

class OnlineScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        OfflineClock(m_folder.Path());
        {
            // An operator's setting: no waiting between two publications.
            auto storage = service::OpenSqliteStorage(
                (m_folder.Path() / cloud::EmbeddedCloudService::DATABASE_FILE_NAME).string(), 1);
            service::DocumentService documents(*storage, {});
            documents.SetGameInfoSetting("hoursToPuzzleSubmission", 0);
        }
        cloud::SetCloudService(cloud::EmbeddedCloudService::Open(
            m_folder.Path() / cloud::EmbeddedCloudService::DATABASE_FILE_NAME,
            service::testing::CataloguePath()));
        m_game = std::make_unique<MenusGame>(m_folder.Path());
        ASSERT_TRUE(RunUntil([] {
            return FirebaseManager::Instance != nullptr && FirebaseManager::Instance->IsLoggedIn() &&
                   FirebaseManager::Instance->LastPlayerData().has_value();
        }));
    }
    void TearDown() override {
        m_game.reset();
        FirebaseManager::Screens = {};
        PuzzleSelectionManager::_currentQuery = nullptr;
        PuzzleSelectionManager::_onlineList = PuzzleSelectionManager::OnlineList::Latest;
        PuzzleSelectionManager::_onlineListCreator.clear();
        cloud::SetCloudService(nullptr);
    }

    bool RunUntil(const std::function<bool()>& done, milliseconds limit = seconds(15)) {
        const auto end = steady_clock::now() + limit;
        while (steady_clock::now() < end) {
            m_game->Runtime().RunFrame();
            if (done())
                return true;
            std::this_thread::sleep_for(milliseconds(1));
        }
        return false;
    }
    void Settle() {
        RunUntil([] { return false; }, milliseconds(300));
    }
    FirebaseManager& Firebase() { return *FirebaseManager::Instance; }

    // Enough stars to publish, then `count` small puzzles published one by
    // one (the newest last).
    std::vector<std::shared_ptr<PuzzleData>> PublishPuzzles(int count) {
        const int builtIn = static_cast<int>(GameManager::Instance->BuiltInPuzzles().m_puzzlesData.size());
        for (int i = 0; i < builtIn; ++i) m_game->Solve(i, 3);
        std::vector<std::shared_ptr<PuzzleData>> published;
        for (int i = 0; i < count; ++i) {
            auto puzzle = testing::SmallPuzzle(testing::ReferenceOfLength(2));
            puzzle->m_creatorID = Firebase().CurrentUserId();
            PlayerDataManager::Instance->m_createdPuzzlesData.GetData().m_puzzles.push_back(puzzle);
            Firebase().SubmitPuzzle(puzzle, {});
            EXPECT_TRUE(RunUntil([&] { return Exists("CreatedPuzzles/" + puzzle->m_guid); }));
            // Creation times apart, so that newest first is one order.
            std::this_thread::sleep_for(milliseconds(5));
            published.push_back(puzzle);
        }
        return published;
    }
    bool Exists(const std::string& path) {
        bool done = false, exists = false;
        cloud::GetCloudService()->Get(path, [&](cloud::CloudResult result) {
            exists = result.ok && result.body.value("exists", false);
            done = true;
        });
        RunUntil([&] { return done; }, seconds(5));
        return exists;
    }

    // Two puzzles published by AnnTheMaker, and the online list open on
    // them: what the search prompt's tests start from.
    std::vector<std::shared_ptr<PuzzleData>> OpenOnlineListOfAnnsTwoPuzzles() {
        auto published = PublishPuzzles(2);
        Firebase().ChangeUsername("AnnTheMaker");
        Settle();
        OpenOnlineList();
        return published;
    }

    // Opens the online list as the menu does.
    json OpenOnlineList() {
        // The puzzles' sub-menu opens once a puzzle is solved.
        if (GameManager::Instance->OwnedStars() == 0)
            m_game->Solve(0, 3);
        m_game->Drive("wait 1\ntap MainMenu/Puzzles\nwait 0.6\ntap MainMenu/SearchPuzzle\nwait 0.6");
        EXPECT_TRUE(RunUntil([] {
            return PuzzleSelectionManager::Instance != nullptr &&
                   !PuzzleSelectionManager::Instance->IsQuerying();
        }));
        return m_game->Drive("wait 0.6");
    }
    std::vector<std::string> CardTitles(const json& dump) {
        std::vector<std::string> titles;
        for (int k = 0; k < PuzzleSelectionManager::PUZZLES_PER_PAGE; ++k) {
            const std::string title = MenusGame::TextOf(dump, "PuzzleSelection/Card" + std::to_string(k));
            if (!title.empty())
                titles.push_back(title);
        }
        return titles;
    }
    static std::vector<std::string> ShortIds(const std::vector<std::shared_ptr<PuzzleData>>& puzzles,
                                             int from, int to) {
        std::vector<std::string> ids;
        for (int i = from; i >= to; --i) ids.push_back(puzzles[static_cast<std::size_t>(i)]->GetShortID());
        return ids;
    }

    static std::vector<std::string> Sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    engine::LogCapture m_log{true};
    testing::TempDataFolder m_folder;
    std::unique_ptr<MenusGame> m_game;
};

TEST_F(OnlineScreensTest, TheOnlineListShowsSixAPageAndTheSeventhOnlyOpensTheNext) {
    const auto published = PublishPuzzles(8);
    Firebase().LikePuzzle(published[7]->m_guid);
    Settle();
    json dump = OpenOnlineList();
    EXPECT_EQ(MenusGame::TextOf(dump, PuzzleSelectionManager::TITLE_ID), "Latest puzzles");
    // Newest first; more may exist, so the last page is not known yet.
    EXPECT_EQ(CardTitles(dump), ShortIds(published, 7, 2));
    EXPECT_EQ(MenusGame::TextOf(dump, PuzzleSelectionManager::PAGE_ID), "1 / -");
    EXPECT_EQ(PuzzleSelectionManager::PuzzlesData.size(), 7u);
    // Each card follows its puzzle's counters: the newest has the like.
    ASSERT_TRUE(RunUntil([&] {
        dump = m_game->Drive("frames 1");
        return MenusGame::TextOf(dump, "PuzzleSelection/Card0/Online/Likes") == "1";
    }));
    EXPECT_EQ(MenusGame::TextOf(dump, "PuzzleSelection/Card0/Online/Title"),
              published[7]->GetShortID() + " / " + Firebase().LastPlayerData()->username);
    EXPECT_EQ(MenusGame::TextOf(dump, "PuzzleSelection/Card1/Online/Likes"), "0");
    EXPECT_EQ(MenusGame::TextOf(dump, "PuzzleSelection/Card1/Online/Started"), "0");

    dump = m_game->Drive("tap PuzzleSelection/NextPage\nwait 0.2");
    ASSERT_TRUE(RunUntil([] { return !PuzzleSelectionManager::Instance->IsQuerying(); }));
    dump = m_game->Drive("wait 1");
    // The seventh of the first answer came again as the first of the second.
    EXPECT_EQ(CardTitles(dump), ShortIds(published, 1, 0));
    EXPECT_EQ(PuzzleSelectionManager::PuzzlesData.size(), 8u);
    EXPECT_EQ(MenusGame::TextOf(dump, PuzzleSelectionManager::PAGE_ID), "2 / 2");

    // Back and forth between pages already fetched asks nothing again.
    dump = m_game->Drive("tap PuzzleSelection/PreviousPage\nwait 1\ntap PuzzleSelection/NextPage\nwait 1");
    EXPECT_FALSE(PuzzleSelectionManager::Instance->IsQuerying());
    EXPECT_EQ(PuzzleSelectionManager::PuzzlesData.size(), 8u);
    EXPECT_EQ(CardTitles(dump), ShortIds(published, 1, 0));

    // A card opens its puzzle, the panel over it notwithstanding.
    m_game->Drive("tap PuzzleSelection/Card0\nwait 1");
    ASSERT_NE(m_game->Opened(), nullptr);
    EXPECT_EQ(m_game->Opened()->m_guid, published[1]->m_guid);
}

TEST_F(OnlineScreensTest, TheSearchPromptFindsByCreatorByShortIdAndByObstacleKinds) {
    const auto published = OpenOnlineListOfAnnsTwoPuzzles();
    PuzzleSelectionManager& selection = *PuzzleSelectionManager::Instance;
    OnlinePuzzleSearchUI& search = *selection._onlinePuzzleSearchUI;

    struct Case {
        const char* name;
        int idOrUsername;
        std::string text;
        // Include (2) or exclude (1) blockers; the other kinds ignored.
        ObstacleFilterButton::FilterType blockers;
        std::string header;
        std::vector<std::string> titles;
    };
    const std::string firstId = published[0]->GetShortID().substr(1);
    const std::vector<Case> cases = {
        {"by creator", 1, "AnnTheMaker", ObstacleFilterButton::FilterType::DoesntCare,
         "Puzzles by AnnTheMaker", Sorted(ShortIds(published, 1, 0))},
        {"by short id",
         0,
         firstId,
         ObstacleFilterButton::FilterType::Include,
         "Search results",
         {published[0]->GetShortID()}},
        {"nobody of that name",
         1,
         "Nobody",
         ObstacleFilterButton::FilterType::DoesntCare,
         "Puzzles by Nobody",
         {}},
        // The small puzzle has no blockers: excluding them finds both.
        {"without blockers", 0, "", ObstacleFilterButton::FilterType::Exclude, "Search results",
         ShortIds(published, 1, 0)},
        {"with blockers", 0, "", ObstacleFilterButton::FilterType::Include, "Search results", {}},
        {"the plain list again", 0, "", ObstacleFilterButton::FilterType::DoesntCare, "Latest puzzles",
         ShortIds(published, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_game->Drive("tap PuzzleSelection/Action\nwait 0.6");
        ASSERT_EQ(PopupPrompt::VisiblePopup(), selection._onlinePuzzlesSearchPrompt);
        search._idOrUsernameDropdown->SetValue(c.idOrUsername);
        search._textInput->SetText(c.text);
        search._filterButtons[0]->Filter = c.blockers;
        m_game->Drive("tap OnlinePuzzleSearch/Accept\nwait 0.2");
        ASSERT_TRUE(RunUntil([&] { return !selection.IsQuerying(); }));
        const json dump = m_game->Drive("wait 1");
        EXPECT_EQ(MenusGame::TextOf(dump, PuzzleSelectionManager::TITLE_ID), c.header);
        // A search by text adds no order.
        EXPECT_EQ(c.text.empty() ? CardTitles(dump) : Sorted(CardTitles(dump)), c.titles);
        // A typed id or name is used once.
        EXPECT_EQ(search._textInput->GetText(), "");
    }
}

TEST_F(OnlineScreensTest, TheSearchFieldTakesAnIdOrANameOfTheirLengths) {
    OpenOnlineList();
    OnlinePuzzleSearchUI& search = *PuzzleSelectionManager::Instance->_onlinePuzzleSearchUI;
    search._idOrUsernameDropdown->SetValue(1);
    EXPECT_EQ(search._textInput->characterLimit, OnlinePuzzleSearchUI::USERNAME_CHARACTER_LIMIT);
    EXPECT_EQ(search._placeholder->GetText(), "VelmoraGames");
    search._textInput->SetText("AnnTheMakerOfPuzzles");
    search._idOrUsernameDropdown->SetValue(0);
    EXPECT_EQ(search._textInput->characterLimit, OnlinePuzzleSearchUI::ID_CHARACTER_LIMIT);
    EXPECT_EQ(search._placeholder->GetText(), "abcd1234");
    EXPECT_EQ(search._textInput->GetText(), "AnnTheMa");

    // Difficulty, descending: the fewest solved first.
    search._textInput->SetText("");
    search._orderDropdown->SetValue(static_cast<int>(CommunityQueries::PuzzleOrder::Difficulty));
    std::string header = "unchanged";
    bool isDefault = true;
    json query = search.GetQuery(header, isDefault);
    EXPECT_EQ(query["orderBy"], (json{{"field", "solvedRatio"}, {"direction", "asc"}}));
    EXPECT_FALSE(isDefault);
    EXPECT_EQ(header, "unchanged");
    search.ToggleOrderDirection();
    query = search.GetQuery(header, isDefault);
    EXPECT_EQ(query["orderBy"], (json{{"field", "solvedRatio"}, {"direction", "desc"}}));
}

// Every text with words the online list shows, its header whatever the list
// is, the cards' shortest known solutions and the search prompt over it, is in
// Japanese as soon as the language changes, as on the other screens.
TEST_F(OnlineScreensTest, EveryTextWithWordsOfTheOnlineListFollowsALanguageChangeAtOnce) {
    const auto published = OpenOnlineListOfAnnsTwoPuzzles();
    PuzzleSelectionManager& selection = *PuzzleSelectionManager::Instance;
    OnlinePuzzleSearchUI& search = *selection._onlinePuzzleSearchUI;
    const std::string searchFor = "tap PuzzleSelection/Action\nwait 0.6\n";
    const std::string accept = "tap OnlinePuzzleSearch/Accept\nwait 0.2\n";

    struct Case {
        const char* name;
        std::function<void()> open;  // from the list as the last case left it
        std::string header;          // in English
    };
    const Case cases[] = {
        {"the latest puzzles", [] {}, "Latest puzzles"},
        {"a search's results",
         [&] {
             m_game->Drive(searchFor);
             search._filterButtons[0]->Filter = ObstacleFilterButton::FilterType::Exclude;
             m_game->Drive(accept);
         },
         "Search results"},
        {"a creator's puzzles, searched by name",
         [&] {
             m_game->Drive(searchFor);
             search._filterButtons[0]->Filter = ObstacleFilterButton::FilterType::DoesntCare;
             search._idOrUsernameDropdown->SetValue(1);
             search._textInput->SetText("AnnTheMaker");
             m_game->Drive(accept);
         },
         "Puzzles by AnnTheMaker"},
        {"a creator's puzzles, from a card",
         [&] { selection.ShowPuzzlesFromThisCreator(Firebase().CurrentUserId(), "Mika"); },
         "Puzzles by Mika"},
        // Left open: the last case.
        {"the search prompt", [&] { m_game->Drive(searchFor); }, "Puzzles by Mika"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        ASSERT_TRUE(RunUntil([&] { return !selection.IsQuerying(); }));
        // Until the cards' counters (and their shortest solutions) are there.
        json english;
        ASSERT_TRUE(RunUntil([&] {
            english = m_game->Drive("frames 1");
            return MenusGame::TextOf(english, "PuzzleSelection/Card0/Online/Shortest") != "";
        }));
        EXPECT_EQ(MenusGame::TextOf(english, PuzzleSelectionManager::TITLE_ID), c.header);
        const json japanese = m_game->Drive("language Japanese\nframes 1");
        int compared = 0;
        // A card's short id and creator, the online count ("x 2") and an
        // example of what to type.
        EXPECT_EQ(MenusGame::TextsLeftUnchanged(
                      english, japanese,
                      [](const std::string& id, const std::string& text) {
                          return text.starts_with("#") || text.starts_with("x ") ||
                                 id.ends_with("/Placeholder");
                      },
                      compared),
                  std::vector<std::string>{})
            << "kept their English texts";
        EXPECT_GT(compared, 0);
        m_game->Drive("language English\nframes 1");
    }
}

TEST_F(OnlineScreensTest, TheLeaderboardPopupListsPlayersByTheChosenCounter) {
    const auto published = PublishPuzzles(1);
    Firebase().ChangeUsername("AnnTheMaker");
    // One like on her puzzle (a creator's plays of her own puzzle are not
    // counted, so she has no online stars).
    Firebase().LikePuzzle(published[0]->m_guid);
    Settle();
    m_game->Drive("wait 1\ntap MainMenu/Puzzles\nwait 0.6\ntap MainMenu/PuzzlesLeaderboards\nwait 1.5");
    ASSERT_NE(PopupPrompt::VisiblePopup(), nullptr);
    const std::string row0 = std::string(LeaderboardUI::ROW_ID) + "0";
    // Online stars first: nobody has any, and a counter of 0 is never listed.
    json dump = m_game->Drive("frames 1");
    EXPECT_EQ(MenusGame::TextOf(dump, row0 + "/Username"), "");

    // Puzzle makers by likes.
    m_game->Drive("tap Leaderboard/Counter2");
    ASSERT_TRUE(RunUntil([&] {
        dump = m_game->Drive("frames 1");
        return MenusGame::TextOf(dump, row0 + "/Username") == "AnnTheMaker";
    }));
    dump = m_game->Drive("wait 0.5");
    EXPECT_EQ(MenusGame::TextOf(dump, row0 + "/Position"), "1.");
    EXPECT_EQ(MenusGame::TextOf(dump, row0 + "/Score"), "1");
    EXPECT_EQ(MenusGame::TextOf(dump, std::string(LeaderboardUI::ROW_ID) + "1/Username"), "");
    EXPECT_EQ(MenusGame::TextOf(dump, LeaderboardUI::PAGE_ID), "1 / 1");
}

TEST_F(OnlineScreensTest, TheProfileShowsTheCountersAndRefusesABadName) {
    PublishPuzzles(1);
    Settle();
    json dump = m_game->Drive("wait 1\ntap MainMenu/Profile\nwait 1");
    ASSERT_NE(PopupPrompt::VisiblePopup(), nullptr);
    const std::string submitted =
        std::string(PlayerProfileUI::COUNTER_ID) + std::to_string(PlayerProfileUI::PuzzlesSubmitted);
    ASSERT_TRUE(RunUntil([&] { return MenusGame::TextOf(m_game->Drive("frames 1"), submitted) == "1"; }));

    struct Case {
        const char* name;
        std::string typed;
        std::string message;  // "" when the name is taken
    };
    const std::vector<Case> cases = {
        {"too short", "Al", "A name needs at least 3 characters."},
        {"with a blank", "Ann Maker", "A name cannot contain spaces."},
        {"a good one", "AnnTheMaker", ""},
    };
    PlayerProfileUI* profile = MainMenuManager::Instance->_playerProfileUI;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile->Open();
        m_game->Drive("wait 0.6");
        profile->ToggleUsernameEditing();
        ASSERT_TRUE(profile->_editingUsername);
        profile->_usernameInput->SetText(c.typed);
        profile->ToggleUsernameEditing();
        dump = m_game->Drive("wait 0.6");
        if (c.message.empty()) {
            EXPECT_EQ(MenusGame::TextOf(dump, PlayerProfileUI::USERNAME_ID), c.typed);
            EXPECT_EQ(Firebase().LastPlayerData()->username, c.typed);
        } else {
            ASSERT_NE(dump["popup"], nullptr);
            EXPECT_NE(dump.dump().find(c.message), std::string::npos);
        }
    }
}

TEST(OnlinePuzzleInfoTest, CountersShowTheirSharesOfStartedAndSolved) {
    FirestoreData::CreatedPuzzleFromFirestore p;
    p.shortGuid = "#abcd1234";
    p.creatorName = "AnnTheMaker";
    p.score = -2;
    p.started = 10;
    p.oneStar = 1;
    p.twoStars = 1;
    p.threeStars = 2;
    auto texts = OnlinePuzzleInfoUI::TextsFor(p, true);
    EXPECT_EQ(texts.title, "#abcd1234 / AnnTheMaker");
    EXPECT_EQ(texts.counters[OnlinePuzzleInfoUI::Likes], "0");
    EXPECT_EQ(texts.counters[OnlinePuzzleInfoUI::Started], "10");
    EXPECT_EQ(texts.counters[OnlinePuzzleInfoUI::Solved], "4   (40%)");
    EXPECT_EQ(texts.counters[OnlinePuzzleInfoUI::OneStar], "1   (25%)");
    EXPECT_EQ(texts.counters[OnlinePuzzleInfoUI::ThreeStars], "2   (50%)");
    // Without percentages, on the puzzle screen.
    EXPECT_EQ(OnlinePuzzleInfoUI::TextsFor(p, false).counters[OnlinePuzzleInfoUI::Solved], "4");

    struct Case {
        int count, total;
        std::string text;
    };
    // Halves go to the even neighbour.
    for (const Case& c :
         std::vector<Case>{{1, 8, "1   (12%)"}, {3, 8, "3   (38%)"}, {0, 5, "0"}, {2, 3, "2   (67%)"}})
        EXPECT_EQ(OnlinePuzzleInfoUI::CounterText(c.count, c.total, true), c.text)
            << c.count << "/" << c.total;

    // Started but solved by nobody: zeros without percentages.
    p.oneStar = p.twoStars = p.threeStars = 0;
    texts = OnlinePuzzleInfoUI::TextsFor(p, true);
    EXPECT_EQ(texts.counters[OnlinePuzzleInfoUI::Solved], "0");
    EXPECT_EQ(texts.counters[OnlinePuzzleInfoUI::ThreeStars], "0");
    // A deleted or hidden puzzle: dashes, the likes as they were.
    const auto gone = OnlinePuzzleInfoUI::TextsFor(std::nullopt, true, texts);
    EXPECT_EQ(gone.title, "- / -");
    EXPECT_EQ(gone.counters[OnlinePuzzleInfoUI::Started], "-");
    EXPECT_EQ(gone.counters[OnlinePuzzleInfoUI::Likes], "0");
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

TEST(FitToScreenTest, ATallPanelShrinksToALandscapeScreenAndNeverGrows) {
    struct Case {
        float height, screen, scale;
    };
    // A phone held upright has room; a 16:9 window (1080 canvas units tall) does not.
    for (const Case& c :
         std::vector<Case>{{1500, 1920, 1.0f}, {1500, 1080, 1000.0f / 1500}, {1000, 1080, 1.0f}})
        EXPECT_FLOAT_EQ(FitToScreen::ScaleFor(c.height, 40, c.screen), c.scale)
            << c.height << " on " << c.screen;
}

}  // namespace
}  // namespace sw
