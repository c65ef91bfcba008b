/*
 * Checks the game's own review prompt: a request brings it up on the current screen, and each way
 * out of it opens the right link or none. The fixture installs the prompt as the review manager's
 * hook and replaces the URL opener with one that records links. A test starts a game, calls
 * PromptReview, runs some frames through a script and then compares the screen dump with the
 * recorded links.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/app_review_manager.h"
#include "localization/localization_manager.h"
#include "menus/review_prompt.h"
#include "menus_test_support.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace sw {
namespace {

using nlohmann::json;
using testing::MenusGame;

// The hook, the request count and the URL opener are static and outlive a test, so they are set up
// before and put back after each one.
class ReviewPromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppReviewManager::ClearRequests();
        ReviewPrompt::Install();
        // Records the link and reports success, so no browser or mail program starts during the
        // tests.
        engine::Application::SetUrlOpener([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        AppReviewManager::s_showReviewPrompt = nullptr;
        // The opener holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        engine::Application::SetUrlOpener(nullptr);
        AppReviewManager::ClearRequests();
    }

    engine::LogCapture m_log{true};
    testing::TempDataFolder m_folder;
    std::vector<std::string> m_opened;
};

TEST_F(ReviewPromptTest, AReviewRequestShowsTheGamesOwnPromptOnTheCurrentScreen) {
    MenusGame game(m_folder.Path());
    const json before = game.Drive("wait 0.5\n");
    // The dump holds a JSON null under popup while no popup is up.
    EXPECT_EQ(before["popup"], nullptr);
    AppReviewManager::PromptReview();
    const json shown = game.Drive("wait 0.5\n");
    EXPECT_EQ(shown["popup"], ReviewPrompt::NAME);
    EXPECT_EQ(MenusGame::TextOf(shown, "ReviewPrompt/Panel/Text"),
              LocalizationManager::Text("UI/Review prompt"));
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(ReviewPromptTest, WithoutTheGamesPromptARequestShowsNothing) {
    // Undoes the Install from SetUp for this test.
    AppReviewManager::s_showReviewPrompt = nullptr;
    MenusGame game(m_folder.Path());
    AppReviewManager::PromptReview();
    EXPECT_EQ(game.Drive("wait 0.5\n")["popup"], nullptr);
    // The request is counted even though there is no hook to show anything.
    EXPECT_EQ(AppReviewManager::PromptRequestCount(), 1u);
}

TEST_F(ReviewPromptTest, EachWayOutOpensItsOwnLinkOrNone) {
    struct Case {
        const char* name;
        const char* input;
        std::optional<std::string> reviewUrl;  // none: not set
        std::optional<std::string> opened;     // none: nothing opens
    };
    const std::string feedback = "feedback";  // stands for the contact mail link
    const Case cases[] = {
        {"rate, page not set", "tap ReviewPrompt/Accept", std::nullopt,
         std::string(ReviewPrompt::DEFAULT_REVIEW_URL)},
        {"rate, page set", "tap ReviewPrompt/Accept", std::string("https://example.org/rate"),
         std::string("https://example.org/rate")},
        {"send feedback", "tap ReviewPrompt/Decline", std::string("https://example.org/rate"), feedback},
        {"tap outside", "tap-at 0.05 0.05", std::string("https://example.org/rate"), std::nullopt},
        {"escape", "key Escape", std::string("https://example.org/rate"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps a review page stored by one case out of the next. It is
        // declared before the game and so outlives it.
        testing::TempDataFolder folder;
        MenusGame game(folder.Path());
        engine::Settings().SetString(MainMenuManager::SUPPORT_EMAIL_KEY, "help@example.org");
        if (c.reviewUrl)
            engine::Settings().SetString(ReviewPrompt::REVIEW_URL_KEY, *c.reviewUrl);
        // The list belongs to the fixture and would still hold the links of the case before.
        m_opened.clear();
        AppReviewManager::PromptReview();
        game.Drive("wait 0.5\n");
        const json after = game.Drive(std::string(c.input) + "\nwait 1\n");
        EXPECT_EQ(after["popup"], nullptr);
        // The contact link is asked for here, while the game runs with the support address set
        // above, so the table can hold just a marker for it.
        std::vector<std::string> expected;
        if (c.opened)
            expected.push_back(*c.opened == feedback ? MainMenuManager::ContactLink() : *c.opened);
        EXPECT_EQ(m_opened, expected);
        if (c.opened && *c.opened == feedback) {
            ASSERT_FALSE(m_opened.empty());
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix and leaves the subject open.
            EXPECT_EQ(m_opened.front().rfind("mailto:help@example.org?subject=", 0), 0u);
        }
    }
}

TEST_F(ReviewPromptTest, TheButtonsSayRateAndSendFeedback) {
    MenusGame game(m_folder.Path());
    AppReviewManager::PromptReview();
    const json shown = game.Drive("wait 0.5\n");
    EXPECT_EQ(MenusGame::TextOf(shown, "ReviewPrompt/Accept"), LocalizationManager::Text("UI/Rate"));
    EXPECT_EQ(MenusGame::TextOf(shown, "ReviewPrompt/Decline"),
              LocalizationManager::Text("UI/Send feedback"));
}

}  // namespace
}  // namespace sw
