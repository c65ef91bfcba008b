#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "menus/menus_test_support.h"
#include "menus/popup_prompt.h"
#include "platform/engine/camera.h"
#include "platform/engine/display.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "puzzle/string_zipper.h"
#include "theme_browser/online_theme_search_ui.h"
#include "theme_browser/theme_preview_ui.h"
#include "theme_browser/theme_screens.h"
#include "theme_browser/theme_selection_manager.h"
#include "themes/default_themes.h"
#include "themes/theme_edition_manager.h"
#include "themes/theme_scene_focus_area.h"
#include "themes/theme_serializer.h"

namespace sw {
namespace {

using nlohmann::json;
using testing::MenusGame;
using Mode = GameManager::GameMode;

// The menus with the two theme screens, a first puzzle solved (the themes
// section waits for one).
class ThemesGame {
public:
    explicit ThemesGame(const std::filesystem::path& folder) : game(folder) {
        ThemeScreens::Register(game.Runtime().Scenes());
        game.Solve(0, 3);
    }
    ~ThemesGame() {
        ThemeSelectionManager::CurrentThemeData = nullptr;
        ThemeSelectionManager::LastValidThemeData = nullptr;
    }
    json Drive(const std::string& script) { return game.Drive(script); }
    // The browser of the player's created themes, from the main menu.
    json OpenCreatedThemes() {
        return Drive("wait 0.5\ntap MainMenu/Themes\nwait 0.5\ntap MainMenu/CreateTheme\nwait 1.5\n");
    }
    // A point of the model scene's area as the editor's camera sees it now,
    // as fractions of the screen for tap-at.
    static std::string AreaPoint(ThemeSceneFocusArea::AreaType type) {
        for (ThemeSceneFocusArea* area : ThemeEditionManager::Instance->_themeSceneFocusAreas)
            if (area->_areaType == type) {
                const engine::Vector2 c = (area->_bottomLeft + area->_topRight) * 0.5f;
                const engine::Vector3 p =
                    ThemeEditionManager::Instance->_camera->WorldToScreenPoint({c.x, 0.0f, c.y});
                return std::to_string(p.x / static_cast<float>(engine::Display::Width())) + " " +
                       std::to_string(1.0f - p.y / static_cast<float>(engine::Display::Height()));
            }
        return "0.5 0.5";
    }
    static std::shared_ptr<Theme> Current() { return ThemeManager::Instance->m_currentTheme; }
    static std::shared_ptr<ThemeData> Applied() { return ThemeManager::Instance->GetAppliedThemeData(); }
    static std::vector<std::shared_ptr<ThemeData>>& Created() {
        return PlayerDataManager::Instance->m_createdThemesData.GetData().m_themes;
    }

    MenusGame game;
};

// Equal up to the one-byte steps of the stored colour text.
bool ThemeColorsMatch(engine::Color a, engine::Color b) {
    const float step = 1.0f / 255.0f + 1e-4f;
    return std::abs(a.r - b.r) <= step && std::abs(a.g - b.g) <= step && std::abs(a.b - b.b) <= step &&
           std::abs(a.a - b.a) <= step;
}

bool SetsMatch(const Theme::GameElementColors& a, const Theme::GameElementColors& b) {
    for (int i = 0; i < Theme::GameElementColors::SLOT_COUNT; ++i)
        if (a.Slot(i).m_isUsed != b.Slot(i).m_isUsed ||
            !ThemeColorsMatch(a.Slot(i).m_color, b.Slot(i).m_color))
            return false;
    return a.m_noSelfShadow == b.m_noSelfShadow;
}

class ThemeBrowserTest : public ::testing::Test {
protected:
    engine::LogCapture m_log{true};
    testing::TempDataFolder m_folder;
};

TEST_F(ThemeBrowserTest, AnEmptyListGlidesToTheDefaultThemeWithNothingToBrowse) {
    ThemesGame g(m_folder.Path());
    const json browser = g.OpenCreatedThemes();
    ASSERT_EQ(browser["scene"], SceneLoader::THEME_SELECTION_SCENE);
    EXPECT_EQ(browser["context"], "Theme Selection - Main UI");
    ThemeSelectionManager* m = ThemeSelectionManager::Instance;
    EXPECT_EQ(m->CurrentIndex(), -1);
    EXPECT_EQ(m->_counterText->GetText(), "0 / 0");
    EXPECT_FALSE(m->_previousButton->IsInteractable());
    EXPECT_FALSE(m->_nextButton->IsInteractable());
    for (ThemePreviewUI* card : m->_themePreviewsPool) EXPECT_FALSE(card->GetGameObject().ActiveSelf());
    EXPECT_TRUE(g.Current()->Equals(*ThemeManager::Instance->GetChosenDefaultTheme()));
    // The template prompt offers only the two defaults: nothing is applied or selected.
    const json prompt = g.Drive("tap ThemeSelection/Create\nwait 0.5\n");
    EXPECT_EQ(prompt["popup"], "ThemeTemplates");
    EXPECT_EQ(MenusGame::WidgetOf(prompt, "ThemeTemplates/Applied"), nullptr);
    EXPECT_EQ(MenusGame::WidgetOf(prompt, "ThemeTemplates/Current"), nullptr);
    EXPECT_NE(MenusGame::WidgetOf(prompt, "ThemeTemplates/Light"), nullptr);
    EXPECT_NE(MenusGame::WidgetOf(prompt, "ThemeTemplates/Dark"), nullptr);
}

// A theme made from the dark template, its crates and accent recoloured with
// the picker: leaving stores and applies it, the browser shows it as the
// applied card, the menu shows it, and so does the next run.
TEST_F(ThemeBrowserTest, ACreatedThemeIsStoredAppliedShownAsACardAndKeptByTheNextRun) {
    std::string guid;
    Theme::GameElementColors crates;
    engine::Color accent;
    {
        ThemesGame g(m_folder.Path());
        g.OpenCreatedThemes();
        const json editor =
            g.Drive("tap ThemeSelection/Create\nwait 0.5\ntap ThemeTemplates/Dark\nwait 1.5\n");
        ASSERT_EQ(editor["scene"], SceneLoader::THEME_EDITION_SCENE);
        EXPECT_EQ(editor["context"], "Theme Edition - Main UI");
        // The editor starts exactly on the template, on a private copy.
        const std::shared_ptr<const Theme> dark = DefaultThemes::Dark();
        EXPECT_TRUE(g.Current()->Equals(*dark));
        EXPECT_NE(g.Current().get(), dark.get());
        ASSERT_EQ(g.Created().size(), 1u);
        EXPECT_TRUE(g.Created()[0]->m_jsonZipped.empty());

        // The crates: their group, a colour picked on the hue bar, confirmed.
        const json cratesGroup = g.Drive(
            "tap-at " + ThemesGame::AreaPoint(ThemeSceneFocusArea::AreaType::Crates) + "\nwait 0.6\n");
        EXPECT_EQ(cratesGroup["context"], "Theme Edition - Gameplay Colors");
        const json picked = g.Drive(
            "tap ThemeEdition/Color1\nwait 0.4\ntap ThemeEdition/Picker/Hue\ntap ThemeEdition/Picker/Square\n"
            "wait 0.2\ntap ThemeEdition/Picker/Confirm\nwait 0.4\n");
        EXPECT_EQ(picked["context"], "Theme Edition - Gameplay Colors");
        crates = g.Current()->m_crateColors;
        EXPECT_FALSE(SetsMatch(crates, dark->m_crateColors));
        // The interface accent, the first of the interface group.
        const json ui = g.Drive(
            "tap ThemeEdition/Back\nwait 0.6\ntap ThemeEdition/UIColors\nwait 0.6\ntap ThemeEdition/Color0\n"
            "wait 0.4\ntap ThemeEdition/Picker/Hue\nwait 0.2\ntap ThemeEdition/Picker/Confirm\nwait 0.4\n");
        EXPECT_EQ(ui["context"], "Theme Edition - UI Colors");
        accent = g.Current()->m_uiAccentColor;
        EXPECT_FALSE(ThemeColorsMatch(accent, dark->m_uiAccentColor));

        const json back = g.Drive("tap ThemeEdition/Back\nwait 0.6\ntap ThemeEdition/Exit\nwait 1.5\n");
        ASSERT_EQ(back["scene"], SceneLoader::THEME_SELECTION_SCENE);
        ASSERT_EQ(g.Created().size(), 1u);
        guid = g.Created()[0]->m_guid;
        ASSERT_NE(g.Applied(), nullptr);
        EXPECT_EQ(g.Applied()->m_guid, guid);
        ThemeSelectionManager* m = ThemeSelectionManager::Instance;
        EXPECT_EQ(m->CurrentIndex(), 0);
        EXPECT_EQ(m->_counterText->GetText(), "1 / 1");
        ThemePreviewUI* card = m->CardAt(0);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->IsSelected());
        EXPECT_FLOAT_EQ(card->_appliedThemeLine->GetTransform().LocalScale().x, 1.0f);
        EXPECT_NE(card->PreviewTexture(), nullptr);
        EXPECT_NE(card->_themeTitle->GetText().find(g.Created()[0]->GetShortID()), std::string::npos);
        // The stored theme is the edited one.
        const std::shared_ptr<Theme> stored =
            ThemeSerializer::DecodeZippedShortTheme(g.Created()[0]->m_jsonZipped);
        EXPECT_TRUE(SetsMatch(stored->m_crateColors, crates));
        EXPECT_TRUE(ThemeColorsMatch(stored->m_uiAccentColor, accent));

        const json menu = g.Drive("tap ThemeSelection/Exit\nwait 1.5\n");
        EXPECT_EQ(menu["scene"], SceneLoader::MAIN_MENU_SCENE);
        EXPECT_TRUE(ThemeColorsMatch(g.Current()->m_uiAccentColor, accent));
    }
    // The next run starts on the applied theme.
    ThemesGame again(m_folder.Path());
    again.Drive("wait 0.5\n");
    ASSERT_NE(ThemesGame::Applied(), nullptr);
    EXPECT_EQ(ThemesGame::Applied()->m_guid, guid);
    EXPECT_TRUE(SetsMatch(ThemesGame::Current()->m_crateColors, crates));
    EXPECT_TRUE(ThemeColorsMatch(ThemesGame::Current()->m_uiAccentColor, accent));
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

std::shared_ptr<ThemeData> Record(const Theme& theme) {
    auto record = std::make_shared<ThemeData>();
    record->m_jsonZipped = StringZipper::ZipString(ThemeSerializer::GetShortSerialization(theme));
    return record;
}

// The player's created themes: dark, light, dark with a red accent.
void MakeThemes(int count) {
    auto& list = PlayerDataManager::Instance->m_createdThemesData.GetData().m_themes;
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<Theme> theme =
            (i % 2 == 0 ? DefaultThemes::Dark() : DefaultThemes::Light())->GetCopy();
        if (i >= 2)
            theme->m_uiAccentColor = {0.9f, 0.1f + 0.05f * static_cast<float>(i), 0.1f, 1};
        list.push_back(Record(*theme));
    }
    PlayerDataManager::Instance->m_createdThemesData.Save(true);
}

TEST_F(ThemeBrowserTest, TheArrowsMoveTheSelectionAndTheStripSnapsToIt) {
    ThemesGame g(m_folder.Path());
    MakeThemes(3);
    g.OpenCreatedThemes();
    ThemeSelectionManager* m = ThemeSelectionManager::Instance;
    ASSERT_EQ(m->CurrentIndex(), 0);
    EXPECT_EQ(m->_counterText->GetText(), "1 / 3");
    EXPECT_FALSE(m->_previousButton->IsInteractable());
    g.Drive("tap ThemeSelection/Next\nwait 1\ntap ThemeSelection/Next\nwait 1.5\n");
    EXPECT_EQ(m->CurrentIndex(), 2);
    EXPECT_EQ(m->_counterText->GetText(), "3 / 3");
    EXPECT_NEAR(m->StripOffset(), -600.0f, 1.0f);
    EXPECT_FALSE(m->_nextButton->IsInteractable());
    // At rest the screen has glided onto the selected theme.
    EXPECT_TRUE(ThemesGame::Current()->Equals(*m->SelectedTheme()));
    g.Drive("tap ThemeSelection/Previous\nwait 1.5\n");
    EXPECT_EQ(m->CurrentIndex(), 1);
    EXPECT_NEAR(m->StripOffset(), -300.0f, 1.0f);
    EXPECT_TRUE(ThemesGame::Current()->Equals(*DefaultThemes::Light()));
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

TEST_F(ThemeBrowserTest, BackFromTheEditorTheNewThemeIsSelectedAndTheArrowsStillWork) {
    ThemesGame g(m_folder.Path());
    MakeThemes(1);
    g.OpenCreatedThemes();
    g.Drive(
        "tap ThemeSelection/Create\nwait 0.5\ntap ThemeTemplates/Light\nwait 1.5\ntap "
        "ThemeEdition/Exit\nwait 2\n");
    ThemeSelectionManager* m = ThemeSelectionManager::Instance;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CurrentIndex(), 1);
    EXPECT_EQ(ThemesGame::Applied(), ThemesGame::Created()[1]);
    g.Drive("tap ThemeSelection/Previous\nwait 1.5\n");
    EXPECT_EQ(m->CurrentIndex(), 0);
}

}  // namespace
}  // namespace sw
