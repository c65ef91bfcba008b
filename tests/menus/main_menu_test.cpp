/*
 * Plays through the main menu as a user would and checks what the screen then shows. Each test
 * starts a MenusGame on its own data folder, sends taps and waits through Drive, and reads the
 * returned dump for the scene, context, popup and texts; settings and managers are read directly
 * where the screen does not tell enough. The taps build on each other, so a popup or sub-menu left
 * open changes what the next script reaches.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "localization/localization_manager.h"
#include "menus/popup_prompt.h"
#include "menus_test_support.h"
#include "platform/engine/application.h"
#include "platform/engine/audio.h"
#include "platform/engine/log.h"

namespace sw {
namespace {

using nlohmann::json;
using testing::MenusGame;

class MainMenuTest : public ::testing::Test {
protected:
    engine::LogCapture m_log{true};
    // Holds the game's settings file. Being a member of the fixture it is new for each test and
    // outlives the MenusGame inside the test body.
    testing::TempDataFolder m_folder;
};

TEST_F(MainMenuTest, TheSubMenusWaitForAFirstPlayedPuzzleAndTheMenuReopensTheOneLeftFrom) {
    MenusGame game(m_folder.Path());
    for (const char* subMenu : {MainMenuManager::PUZZLES_ID, MainMenuManager::THEMES_ID}) {
        const json info = game.Drive(std::string("wait 0.5\ntap ") + subMenu + "\nwait 0.5\n");
        EXPECT_EQ(info["context"], "Main Menu - Sections");
        EXPECT_EQ(info["popup"], "MainMenuInfo");
        EXPECT_EQ(MenusGame::TextOf(info, "MainMenuInfo/Panel/Text"),
                  LocalizationManager::Text("UI/Solve puzzles first"));
        // The popup has to be closed, or the tap of the next round would not reach the menu.
        game.Drive("tap MainMenuInfo/Accept\nwait 0.5\n");
    }
    // One solved puzzle is what unlocks the sub-menu; the same tap that brought up the popup now
    // changes the context.
    game.Solve(0, 3);
    const json puzzles = game.Drive("tap MainMenu/Puzzles\nwait 0.5\n");
    EXPECT_EQ(puzzles["context"], "Main Menu - Puzzles Menu");
    // The library, and back: the puzzles sub-menu is open again.
    const json library = game.Drive("tap MainMenu/PuzzlesLibrary\nwait 1\n");
    EXPECT_EQ(library["scene"], SceneLoader::PUZZLE_SELECTION_SCENE);
    EXPECT_EQ(GameManager::CurrentGameMode(), GameManager::GameMode::PuzzlesLibrary);
    // The menu scene is built anew here, so the open sub-menu is remembered outside it, in static
    // flags that MenusGame resets at its end.
    const json back = game.Drive("tap PuzzleSelection/Exit\nwait 1\n");
    EXPECT_EQ(back["scene"], SceneLoader::MAIN_MENU_SCENE);
    EXPECT_EQ(back["context"], "Main Menu - Puzzles Menu");
    const json sections = game.Drive("tap MainMenu/PuzzlesBack\nwait 0.5\n");
    EXPECT_EQ(sections["context"], "Main Menu - Sections");
}

TEST_F(MainMenuTest, OnlineSectionsAskToSignInWhenOffline) {
    MenusGame game(m_folder.Path());
    // Without a solved puzzle the puzzles sub-menu would not open and the online sections could
    // not be tapped.
    game.Solve(0, 3);
    for (const char* section :
         {MainMenuManager::SEARCH_PUZZLE_ID, MainMenuManager::PUZZLES_LEADERBOARDS_ID}) {
        const json prompt = game.Drive(std::string("wait 0.5\ntap MainMenu/Puzzles\nwait 0.5\ntap ") +
                                       section + "\nwait 0.5\n");
        EXPECT_EQ(prompt["scene"], SceneLoader::MAIN_MENU_SCENE) << section;
        EXPECT_EQ(prompt["popup"], "MainMenuInfo");
        EXPECT_EQ(MenusGame::TextOf(prompt, "MainMenuInfo/Panel/Text"),
                  LocalizationManager::Text("Gameplay/Not connected"));
        // Accepting tries to sign in; offline that fails, and says so.
        const json failed = game.Drive("tap MainMenuInfo/Accept\nwait 0.5\n");
        EXPECT_EQ(MenusGame::TextOf(failed, "MainMenuInfo/Panel/Text"),
                  LocalizationManager::Text("Gameplay/Log in failed"))
            << section;
        // Closes the second message and returns to the sections, where the next round begins with
        // its tap on the puzzles.
        game.Drive("tap MainMenuInfo/Accept\nwait 0.5\ntap MainMenu/PuzzlesBack\n");
    }
}

TEST_F(MainMenuTest, OptionsChangeTheLanguageOfEveryLabelAtOnceTheVolumesBatteryAndTheme) {
    MenusGame game(m_folder.Path());
    const json english = game.Drive("wait 0.5\ntap MainMenu/Options\nwait 0.5\n");
    EXPECT_EQ(english["popup"], "OptionsPopup");
    EXPECT_EQ(MenusGame::TextOf(english, MainMenuManager::LANGUAGE_ID), "English");
    // A single frame, so the new language must show at once and not after a reload. The setting is
    // compared as well, since it is what the next start reads.
    const json french = game.Drive("tap Options/NextLanguage\nframes 1\n");
    EXPECT_EQ(MenusGame::TextOf(french, MainMenuManager::LANGUAGE_ID), "Français");
    EXPECT_EQ(engine::Settings().GetInt(LocalizationManager::GAME_LANGUAGE_KEY, -1),
              static_cast<int>(LocalizationManager::Language::French));
    // Back past English to the last language: every text with words on the
    // screen, the menu's behind the popup too, is in Japanese at once.
    const json japanese =
        game.Drive("tap Options/PreviousLanguage\nframes 1\ntap Options/PreviousLanguage\nframes 1\n");
    EXPECT_EQ(LocalizationManager::Instance->GetLanguage(), LocalizationManager::Language::Japanese);
    int compared = 0;
    // The name, and "OK", which Japanese writes as English does.
    EXPECT_EQ(
        MenusGame::TextsLeftUnchanged(
            english, japanese,
            [](const std::string&, const std::string& text) { return text == "Slidewise" || text == "OK"; },
            compared),
        std::vector<std::string>{})
        << "kept their English texts";
    // Guards against an empty comparison: with no texts looked at, the list of unchanged ones
    // would be empty too and the check above would pass.
    EXPECT_GE(compared, 12);
    game.Drive("tap Options/NextLanguage\nframes 1\n");
    EXPECT_EQ(LocalizationManager::Instance->GetLanguage(), LocalizationManager::Language::English);

    // A tap in the middle of the music slider: half volume, stored, and the
    // mixer at 20 log10(0.5 x 0.9999 + 0.0001) dB.
    game.Drive("tap Options/Music\nframes 1\n");
    // The slider stores 0.5 as 5 on a scale of ten. The fallback of -1 makes a missing setting
    // fail.
    EXPECT_FLOAT_EQ(engine::Settings().GetFloat("Music", -1), 5.0f);
    float decibels = 0;
    ASSERT_TRUE(
        engine::AudioMixer::GetFloat(SoundManager::VolumeParameter(SoundsData::SoundType::Music), decibels));
    // Half volume comes to 20 log10(0.50005), about -6.02 dB. The added 0.0001 keeps the logarithm
    // finite at volume 0, where the formula gives -80 dB.
    EXPECT_NEAR(decibels, 20.0f * std::log10(0.5f * 0.9999f + 0.0001f), 1e-4f);
    EXPECT_FLOAT_EQ(engine::Settings().GetFloat("Gameplay", -1), SoundManager::DEFAULT_VOLUME);  // untouched

    game.Drive("tap Options/BatterySaving\nframes 1\n");
    EXPECT_TRUE(GameManager::Instance->BatterySavingModeOn());
    EXPECT_EQ(engine::Settings().GetInt(GameManager::BATTERY_SAVING_MODE_KEY), 1);

    game.Drive("tap Options/DefaultTheme\nwait 1\n");
    EXPECT_EQ(ThemeManager::Instance->GetChosenDefaultThemeType(), ThemeManager::DefaultThemeType::DarkMode);
    EXPECT_EQ(engine::Settings().GetInt(ThemeManager::DEFAULT_THEME_KEY), 1);
}

TEST_F(MainMenuTest, ContactOpensAMailLinkToTheSupportAddressWithAnEscapedSubject) {
    MenusGame game(m_folder.Path());
    // Stored after the game has started but before the tap, so the address is read when the link
    // is made.
    engine::Settings().SetString(MainMenuManager::SUPPORT_EMAIL_KEY, "help@example.org");
    game.Drive("wait 0.5\ntap MainMenu/Options\nwait 0.5\ntap Options/Contact\n");
    const std::string subject = MainMenuManager::UriEscape(
        "Slidewise feedback v" + engine::Application::Version() + " - " + engine::Application::Platform());
    EXPECT_EQ(engine::Application::LastOpenedUrl(), "mailto:help@example.org?subject=" + subject + "&body=");
    // The link above is compared with UriEscape's own result, so the escaping is checked here
    // against a fixed text. It works on bytes: the é is two bytes in UTF-8 and becomes %C3%A9.
    EXPECT_EQ(MainMenuManager::UriEscape("a b&c=d?é"), "a%20b%26c%3Dd%3F%C3%A9");
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// One game goes through an upright, a wide and a very wide screen, so the menu must also adapt to
// a size change while it runs. The panel has to lie between the top edge at 0 and the screen's
// height.
TEST(MainMenuOptionsLayout, TheOptionsPanelFitsEveryScreenShapeWithItsOkButtonOnScreen) {
    engine::LogCapture log{true};
    testing::TempDataFolder folder;
    testing::MenusGame game(folder.Path());
    for (const auto& [width, height] : {std::pair{720, 1280}, {1280, 720}, {1920, 800}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const auto dump = game.Drive("size " + std::to_string(width) + "x" + std::to_string(height) +
                                     "\nwait 0.5\ntap MainMenu/Options\nwait 1\n");
        ASSERT_EQ(dump["popup"], "OptionsPopup");
        // Points into dump, so it must not be used after dump is gone.
        const auto* panel = testing::MenusGame::WidgetOf(dump, "OptionsPopup/Panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_GE((*panel)["rect"]["y"].get<float>(), 0.0f);
        EXPECT_LE((*panel)["rect"]["y"].get<float>() + (*panel)["rect"]["height"].get<float>(),
                  static_cast<float>(height));
        // The OK button is reached and closes the panel.
        const auto closed = game.Drive("tap OptionsPopup/Accept\nwait 1\n");
        EXPECT_NE(closed["popup"], "OptionsPopup");
    }
}

}  // namespace
}  // namespace sw
