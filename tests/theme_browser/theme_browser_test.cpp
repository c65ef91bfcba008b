#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localization/localization_manager.h"
#include "menus/menus_test_support.h"
#include "menus/popup_prompt.h"
#include "online/firestore_data.h"
#include "platform/engine/camera.h"
#include "platform/engine/display.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/meshes.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "puzzle/string_zipper.h"
#include "theme_browser/generate_theme_preview.h"
#include "theme_browser/online_theme_info_ui.h"
#include "theme_browser/online_theme_search_ui.h"
#include "theme_browser/theme_model_scene.h"
#include "theme_browser/theme_preview_ui.h"
#include "theme_browser/theme_screens.h"
#include "theme_browser/theme_selection_manager.h"
#include "theme_browser/theme_template_button.h"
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
        ThemeSelectionManager::s_getCreatedThemes = nullptr;
    }
    json Drive(const std::string& script) { return game.Drive(script); }
    // From the created themes' browser: a new theme from the light template,
    // the editor opening on it (a wait after it lets its camera arrive).
    static constexpr const char* CREATE_FROM_LIGHT =
        "tap ThemeSelection/Create\nwait 0.5\ntap ThemeTemplates/Light\n";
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

// The colours the whole screen shows, each within the blend's snapping distance.
bool LooksLike(const Theme& a, const Theme& b) {
    const auto near = [](engine::Color x, engine::Color y) {
        return std::abs(x.r - y.r) <= Theme::MIN_DISTANCE && std::abs(x.g - y.g) <= Theme::MIN_DISTANCE &&
               std::abs(x.b - y.b) <= Theme::MIN_DISTANCE;
    };
    return near(a.m_backgroundTopColor, b.m_backgroundTopColor) &&
           near(a.m_backgroundBottomColor, b.m_backgroundBottomColor) &&
           near(a.m_uiAccentColor, b.m_uiAccentColor) && near(a.m_uiBackgroundColor, b.m_uiBackgroundColor) &&
           near(a.m_uiContentColor, b.m_uiContentColor);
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
    // Each choice wears its own theme's button, whatever the screen shows: the
    // theme's content colour on its button colour, which keeps the label
    // readable (its accent may not carry the content colour).
    const ui::Button* dark = ThemeSelectionManager::Instance->_templateButtons[3];
    EXPECT_TRUE(ThemeColorsMatch(dark->GetGameObject().GetComponent<ui::Image>()->GetColor(),
                                 DefaultThemes::Dark()->UiButtonColorWithTint()));
    const ui::Button* light = ThemeSelectionManager::Instance->_templateButtons[2];
    EXPECT_TRUE(ThemeColorsMatch(light->GetGameObject().GetComponent<ui::Image>()->GetColor(),
                                 DefaultThemes::Light()->UiButtonColorWithTint()));
    for (const auto& [button, theme] :
         {std::pair{dark, DefaultThemes::Dark()}, std::pair{light, DefaultThemes::Light()}})
        EXPECT_TRUE(
            ThemeColorsMatch(button->GetGameObject().GetComponent<ThemeTemplateButton>()->_label->GetColor(),
                             theme->UiContentColorWithTint()));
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
    g.Drive(std::string(ThemesGame::CREATE_FROM_LIGHT) + "wait 1.5\ntap ThemeEdition/Exit\nwait 2\n");
    ThemeSelectionManager* m = ThemeSelectionManager::Instance;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CurrentIndex(), 1);
    EXPECT_EQ(ThemesGame::Applied(), ThemesGame::Created()[1]);
    g.Drive("tap ThemeSelection/Previous\nwait 1.5\n");
    EXPECT_EQ(m->CurrentIndex(), 0);
}

TEST_F(ThemeBrowserTest, TheEditorsFirstVisitShowsItsTutorialOnceTheCameraHasArrived) {
    std::string editorText;
    const std::string openEditor = std::string(ThemesGame::CREATE_FROM_LIGHT) + "wait 2\n";
    {
        ThemesGame g(m_folder.Path());
        editorText = LocalizationManager::Text("Tutorial/Theme editor");
        g.OpenCreatedThemes();
        const json first = g.Drive(openEditor);
        ASSERT_EQ(first["scene"], SceneLoader::THEME_EDITION_SCENE);
        EXPECT_EQ(MenusGame::TextOf(first, "Tutorials/Text"), editorText);
        // A tap goes on (and reaches the scene under it, as the text asks).
        const json read = g.Drive("tap-text " + editorText + "\nwait 1\n");
        EXPECT_EQ(MenusGame::TextOf(read, "Tutorials/Text"), "");
        EXPECT_EQ(read["scene"], SceneLoader::THEME_EDITION_SCENE);
    }
    // The next run remembers it: the editor opens without it.
    ThemesGame again(m_folder.Path());
    again.OpenCreatedThemes();
    const json second = again.Drive(openEditor);
    ASSERT_EQ(second["scene"], SceneLoader::THEME_EDITION_SCENE);
    EXPECT_EQ(MenusGame::TextOf(second, "Tutorials/Text"), "");
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// A press, a drag by dx pixels over some frames, and (optionally) the release,
// on the strip's band.
void Drag(ThemesGame& g, float dx, int frames, bool release) {
    const ui::Rect band = ThemeSelectionManager::Instance->_band->ScreenRect();
    const engine::Vector2 start{band.x + band.width / 2, band.y + band.height / 2};
    engine::Input::QueueTouchDown(0, start);
    g.game.Runtime().RunFrame();
    for (int i = 1; i <= frames; ++i) {
        engine::Input::QueueTouchMove(
            0, {start.x + dx * static_cast<float>(i) / static_cast<float>(frames), start.y});
        g.game.Runtime().RunFrame();
    }
    if (release) {
        engine::Input::QueueTouchUp(0, {start.x + dx, start.y});
        g.game.Runtime().RunFrame();
    }
}

TEST_F(ThemeBrowserTest, DraggingBlendsTheTwoCardsAroundTheCentreAndTheFirstCardStopsTheStrip) {
    ThemesGame g(m_folder.Path());
    MakeThemes(3);
    g.OpenCreatedThemes();
    ThemeSelectionManager* m = ThemeSelectionManager::Instance;
    const std::shared_ptr<const Theme> dark = DefaultThemes::Dark(), light = DefaultThemes::Light();
    // Towards the left end from the first card: the offset stays at 0 and
    // the screen stays on the first theme.
    Drag(g, 400, 8, false);
    EXPECT_FLOAT_EQ(m->StripOffset(), 0.0f);
    EXPECT_EQ(m->CurrentIndex(), 0);
    EXPECT_TRUE(LooksLike(*ThemesGame::Current(), *dark));
    engine::Input::QueueTouchUp(0, {0, 0});
    g.Drive("wait 1\n");
    // A third of the way to the second card: a mix, still on the first.
    const float scale = m->_canvas->ScaleFactor();
    Drag(g, -100 * scale, 4, false);
    EXPECT_NEAR(m->StripOffset(), -100.0f, 1.0f);
    EXPECT_EQ(m->CurrentIndex(), 0);
    EXPECT_FALSE(LooksLike(*ThemesGame::Current(), *dark));
    EXPECT_FALSE(LooksLike(*ThemesGame::Current(), *light));
    // Past half way the selection moves on; let go, it settles on the second.
    const ui::Rect band = m->_band->ScreenRect();
    const engine::Vector2 start{band.x + band.width / 2, band.y + band.height / 2};
    for (int i = 1; i <= 4; ++i) {
        engine::Input::QueueTouchMove(0, {start.x - (100 + 25 * static_cast<float>(i)) * scale, start.y});
        g.game.Runtime().RunFrame();
    }
    engine::Input::QueueTouchUp(0, {start.x - 200 * scale, start.y});
    g.game.Runtime().RunFrame();
    EXPECT_EQ(m->CurrentIndex(), 1);
    g.Drive("wait 2\n");
    EXPECT_EQ(m->CurrentIndex(), 1);
    EXPECT_NEAR(m->StripOffset(), -300.0f, 1.0f);
    EXPECT_TRUE(ThemesGame::Current()->Equals(*light));
    // No blend wrote into a cached theme: each record still decodes to what it holds.
    for (const auto& record : ThemesGame::Created()) {
        const auto cached = ThemeSerializer::FromZippedShortTheme(record->m_guid, record->m_jsonZipped);
        EXPECT_TRUE(cached->Equals(*ThemeSerializer::DecodeZippedShortTheme(record->m_jsonZipped)));
        EXPECT_NE(cached.get(), ThemesGame::Current().get());
    }
}

TEST_F(ThemeBrowserTest, ALongPressOnACardIsADragUnlessTheListHoldsOneTheme) {
    struct Case {
        int themes;
        float heldSeconds;
        bool menuOpens;
    };
    for (const Case c : {Case{2, 0.3f, false}, Case{1, 0.3f, true}, Case{2, 0.1f, true}}) {
        testing::TempDataFolder folder;
        ThemesGame g(folder.Path());
        MakeThemes(c.themes);
        g.OpenCreatedThemes();
        ThemeSelectionManager* m = ThemeSelectionManager::Instance;
        ThemePreviewUI* card = m->CardAt(0);
        ASSERT_NE(card, nullptr);
        const ui::Rect r = card->_cardButton->GetGameObject().GetComponent<ui::RectTransform>()->ScreenRect();
        const engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 4};
        engine::Input::QueueTouchDown(0, at);
        g.game.Runtime().RunFrame();
        g.Drive("wait " + std::to_string(c.heldSeconds) + "\n");
        engine::Input::QueueTouchUp(0, at);
        g.game.Runtime().RunFrame();
        EXPECT_EQ(card->GetMenuStatus() == ThemePreviewUI::MenuStatus::Opening, c.menuOpens)
            << c.themes << " themes, held " << c.heldSeconds;
    }
}

TEST_F(ThemeBrowserTest, DeletingAsksFirstAndTheAppliedThemeIsClearedBeforeTheListIsSaved) {
    ThemesGame g(m_folder.Path());
    MakeThemes(3);
    ThemeManager::Instance->SetAppliedThemeData(ThemesGame::Created()[1]);
    const std::string applied = ThemesGame::Created()[1]->m_guid;
    const std::string other = ThemesGame::Created()[2]->m_guid;
    g.OpenCreatedThemes();
    ThemeSelectionManager* m = ThemeSelectionManager::Instance;
    EXPECT_EQ(m->CurrentIndex(), 1);  // the browser opens on the applied theme

    // Declined: nothing changes.
    json prompt = g.Drive("tap ThemeSelection/Menu\nwait 0.5\ntap ThemeSelection/Delete\nwait 0.5\n");
    EXPECT_EQ(prompt["popup"], "ThemeSelectionPrompt");
    EXPECT_NE(MenusGame::TextOf(prompt, "ThemeSelectionPrompt/Panel/Text")
                  .find(ThemesGame::Created()[1]->GetShortID()),
              std::string::npos);
    g.Drive("tap ThemeSelectionPrompt/Decline\nwait 0.5\n");
    EXPECT_EQ(ThemesGame::Created().size(), 3u);

    // Another theme: the applied one stays.
    g.Drive(
        "tap ThemeSelection/Next\nwait 1\ntap ThemeSelection/Menu\nwait 0.5\ntap ThemeSelection/Delete\n"
        "wait 0.5\ntap ThemeSelectionPrompt/Accept\nwait 1\n");
    ASSERT_EQ(ThemesGame::Created().size(), 2u);
    EXPECT_EQ(ThemesGame::Applied()->m_guid, applied);
    EXPECT_EQ(m->CurrentIndex(), 1);
    EXPECT_EQ(m->_counterText->GetText(), "2 / 2");
    for (const auto& record : ThemesGame::Created()) EXPECT_NE(record->m_guid, other);

    // The applied one: nothing is applied any more, and the files say so.
    g.Drive(
        "tap ThemeSelection/Menu\nwait 0.5\ntap ThemeSelection/Delete\nwait 0.5\n"
        "tap ThemeSelectionPrompt/Accept\nwait 1\n");
    ASSERT_EQ(ThemesGame::Created().size(), 1u);
    EXPECT_EQ(ThemesGame::Applied(), nullptr);
    EXPECT_EQ(m->CurrentIndex(), 0);
    EXPECT_NE(m->CardAt(0), nullptr);
    PlayerDataManager::Instance->m_createdThemesData.Load();
    EXPECT_EQ(PlayerDataManager::Instance->m_createdThemesData.GetData().m_themes.size(), 1u);
}

TEST_F(ThemeBrowserTest, ACardIsFilledOnceForARecordAndItsAppliedLineGrowsOrJumps) {
    ThemesGame g(m_folder.Path());
    MakeThemes(2);
    g.OpenCreatedThemes();
    ThemeSelectionManager* m = ThemeSelectionManager::Instance;
    ThemePreviewUI* card = m->CardAt(1);
    ASSERT_NE(card, nullptr);
    const int pictures = m->_generateThemePreview->Fills();
    const auto texture = card->PreviewTexture();
    card->SetThemeData(ThemesGame::Created()[1], m->_generateThemePreview);
    EXPECT_EQ(m->_generateThemePreview->Fills(), pictures);
    card->SetThemeData(ThemesGame::Created()[0], m->_generateThemePreview);
    EXPECT_EQ(m->_generateThemePreview->Fills(), pictures + 1);
    EXPECT_EQ(card->PreviewTexture(), texture);  // the same picture, taken again

    engine::Transform& line = card->_appliedThemeLine->GetTransform();
    card->RefreshUI(false, ThemesGame::Created()[0], true);
    EXPECT_FLOAT_EQ(line.LocalScale().x, 1.0f);
    card->RefreshUI(false, nullptr, true);
    EXPECT_FLOAT_EQ(line.LocalScale().x, 0.0f);
    // Half grown, it finishes in a quarter of a second's half.
    line.SetLocalScale({0.5f, 1, 1});
    card->RefreshUI(false, ThemesGame::Created()[0], false);
    g.Drive("wait 0.1\n");
    EXPECT_LT(line.LocalScale().x, 1.0f);
    g.Drive("wait 0.05\n");
    EXPECT_FLOAT_EQ(line.LocalScale().x, 1.0f);
}

TEST(OnlineThemeSearchUITest, QueriesFollowTheChoicesAndAnInputIsUsedOnce) {
    struct Case {
        OnlineThemeSearchUI::SearchKind kind;
        OnlineThemeSearchUI::OrderBy order;
        bool ascending;
        std::string input;
        json where;
        json orderBy;
        bool setsFilter;
    };
    const Case cases[] = {
        {OnlineThemeSearchUI::SearchKind::ThemeId,
         OnlineThemeSearchUI::OrderBy::Date,
         false,
         "",
         nullptr,
         {{"field", "creationTime"}, {"direction", "desc"}},
         false},
        {OnlineThemeSearchUI::SearchKind::ThemeId,
         OnlineThemeSearchUI::OrderBy::Popularity,
         true,
         "",
         nullptr,
         {{"field", "score"}, {"direction", "asc"}},
         false},
        {OnlineThemeSearchUI::SearchKind::ThemeId, OnlineThemeSearchUI::OrderBy::Popularity, true, "abcd1234",
         json::array({{{"field", "shortGuid"}, {"op", "=="}, {"value", "#abcd1234"}}}), nullptr, false},
        {OnlineThemeSearchUI::SearchKind::Username, OnlineThemeSearchUI::OrderBy::Date, false, "Mika",
         json::array({{{"field", "creatorName"}, {"op", "=="}, {"value", "Mika"}}}), nullptr, true},
    };
    for (const Case& c : cases) {
        OnlineThemeSearchUI search;
        search._themeIdOrUsername = c.kind;
        search.OnThemeIdOrUsernameDropdownValueChanged();
        search._orderBy = c.order;
        if (c.ascending)
            search.ToggleOrderDirection();
        search.SetInput(c.input);
        std::string filter = "before";
        const json query = search.GetQuery(filter);
        EXPECT_EQ(query["collection"], "CreatedThemes");
        EXPECT_EQ(query["limit"], 6);
        EXPECT_EQ(query.contains("where") ? query["where"] : json(nullptr), c.where) << c.input;
        EXPECT_EQ(query.contains("orderBy") ? query["orderBy"] : json(nullptr), c.orderBy) << c.input;
        EXPECT_EQ(filter, c.setsFilter ? LocalizationManager::Text("UI/Themes by", {c.input}) : "before");
        EXPECT_TRUE(search._themeIdInputField.empty());
    }
    OnlineThemeSearchUI search;
    EXPECT_TRUE(OnlineThemeSearchUI::IsDefaultQuery(search.GetQuery(*std::make_unique<std::string>())));
    // A theme id is the short id without its "#": eight characters at most; a user name twenty.
    search.SetInput("abcdefghijkl");
    EXPECT_EQ(search._themeIdInputField, "abcdefgh");
    search._themeIdOrUsername = OnlineThemeSearchUI::SearchKind::Username;
    search.OnThemeIdOrUsernameDropdownValueChanged();
    EXPECT_EQ(search._placeHolder, "VelmoraGames");
    search.SetInput(std::string(25, 'x'));
    EXPECT_EQ(search._themeIdInputField.size(), 20u);
    EXPECT_FLOAT_EQ(search._orderDirectionIconAngle, 180.0f);
    search.ToggleOrderDirection();
    EXPECT_FLOAT_EQ(search._orderDirectionIconAngle, 0.0f);
}

// The published themes, page by page, from a stand-in for the gateway.
TEST_F(ThemeBrowserTest, PublishedThemesComeSixAtATimeAndAShortPageEndsThePaging) {
    ThemesGame g(m_folder.Path());
    std::vector<json> queries;
    int served = 0;
    const int total = 8;
    ThemeSelectionManager::s_getCreatedThemes = [&](const json& query, auto onSuccess, auto) {
        queries.push_back(query);
        ThemeSelectionManager::Documents page;
        std::string last;
        for (int i = 0; i < 6 && served < total; ++i, ++served) {
            page.push_back(Record(*DefaultThemes::Dark()));
            last = "CreatedThemes/" + page.back()->m_guid;
        }
        onSuccess(std::move(page), last);
    };
    GameManager::Instance->m_currentGameMode = Mode::OnlineThemes;
    SceneLoader::Instance->LoadScene(SceneLoader::THEME_SELECTION_SCENE);
    g.Drive("wait 1.5\n");
    ThemeSelectionManager* m = ThemeSelectionManager::Instance;
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_TRUE(OnlineThemeSearchUI::IsDefaultQuery(queries[0]));
    EXPECT_EQ(m->ThemeCount(), 6u);
    EXPECT_EQ(m->_counterText->GetText(), "1 / -");
    EXPECT_EQ(m->_descriptionText->GetText(), LocalizationManager::Text("UI/Latest themes"));
    // Selecting far enough into the page asks for the next one, after the last document.
    const int distance = m->IndexDistanceToLoadNewThemes();
    int index = 0;
    while (queries.size() == 1 && index < 5) {
        g.Drive("tap ThemeSelection/Next\nwait 0.6\n");
        ++index;
    }
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_LT(6, distance + index);
    EXPECT_GE(6, distance + index - 1);
    EXPECT_TRUE(queries[1].contains("startAfter"));
    EXPECT_EQ(m->ThemeCount(), 8u);
    // Two came: no more pages, and the counter shows the real total.
    EXPECT_EQ(m->_counterText->GetText(), std::to_string(index + 1) + " / 8");
    g.Drive("tap ThemeSelection/Next\nwait 0.6\ntap ThemeSelection/Next\nwait 0.6\n");
    EXPECT_EQ(queries.size(), 2u);
    ThemeSelectionManager::s_getCreatedThemes = nullptr;
}

TEST_F(ThemeBrowserTest, WithoutTheCommunityServiceThePublishedThemesSayTheSearchFailed) {
    ThemesGame g(m_folder.Path());
    GameManager::Instance->m_currentGameMode = Mode::OnlineThemes;
    SceneLoader::Instance->LoadScene(SceneLoader::THEME_SELECTION_SCENE);
    const json screen = g.Drive("wait 1.5\n");
    EXPECT_EQ(screen["popup"], "ThemeSelectionInfo");
    EXPECT_EQ(MenusGame::TextOf(screen, "ThemeSelectionInfo/Panel/Text"),
              LocalizationManager::Text("Gameplay/Theme search failed"));
    EXPECT_EQ(ThemeSelectionManager::Instance->CurrentIndex(), -1);
    EXPECT_EQ(ThemeSelectionManager::Instance->_counterText->GetText(), "0 / 0");
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

TEST_F(ThemeBrowserTest, TheCreatorAndLikesPanelWaitsForASignedInPlayerAndCountsNoLikeBelowZero) {
    ThemesGame g(m_folder.Path());
    auto& library = PlayerDataManager::Instance->m_libraryThemesData.GetData().m_themes;
    library.push_back(Record(*DefaultThemes::Light()));
    GameManager::Instance->m_currentGameMode = Mode::ThemesLibrary;
    SceneLoader::Instance->LoadScene(SceneLoader::THEME_SELECTION_SCENE);
    const json screen = g.Drive("wait 1.5\n");
    EXPECT_EQ(MenusGame::TextOf(screen, "ThemeSelection/Header/Description"),
              LocalizationManager::Text("UI/My library"));
    ThemePreviewUI* card = ThemeSelectionManager::Instance->CardAt(0);
    ASSERT_NE(card, nullptr);
    // Offline: no panel; in the library there is nothing to edit.
    EXPECT_FALSE(card->_onlineThemeInfo->ActiveSelf());
    EXPECT_FALSE(card->_editThemeButton->GetGameObject().ActiveSelf());
    EXPECT_TRUE(card->_deleteThemeButton->GetGameObject().ActiveSelf());

    OnlineThemeInfoUI& info = *card->_onlineThemeInfoUI;
    FirestoreData::CreatedThemeFromFirestore theme;
    theme.creatorName = "Mika";
    theme.score = -3;
    info.UpdateInfo(theme);
    EXPECT_EQ(info._creatorName->GetText(), "Mika");
    EXPECT_EQ(info._likesCountText->GetText(), "0");
    const int punches = info.Punches();
    info.UpdateInfo(theme);  // the same count again: no punch
    EXPECT_EQ(info.Punches(), punches);
    theme.score = 4;
    info.UpdateInfo(theme);
    EXPECT_EQ(info._likesCountText->GetText(), "4");
    EXPECT_EQ(info.Punches(), punches + 1);
    info.UpdateInfo(std::nullopt);
    EXPECT_EQ(info._creatorName->GetText(), "-");
    EXPECT_EQ(info._likesCountText->GetText(), "-");
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

TEST_F(ThemeBrowserTest, ThePublishedThemesShareTheScreenWithTheCreatedOnesOnceThereAreAny) {
    ThemesGame g(m_folder.Path());
    MakeThemes(2);
    const json created = g.OpenCreatedThemes();
    EXPECT_EQ(MenusGame::WidgetOf(created, "ThemeSelection/Submitted"), nullptr);
    g.Drive("tap ThemeSelection/Exit\nwait 1.5\n");
    PlayerDataManager::Instance->m_submittedThemesData.GetData().m_themes.push_back(
        Record(*DefaultThemes::Light()));
    g.Drive("tap MainMenu/CreateTheme\nwait 1.5\n");
    const json submitted = g.Drive("tap ThemeSelection/Submitted\nwait 1\n");
    ThemeSelectionManager* m = ThemeSelectionManager::Instance;
    EXPECT_EQ(m->GetMode(), Mode::SubmittedThemes);
    EXPECT_EQ(m->ThemeCount(), 1u);
    EXPECT_EQ(MenusGame::TextOf(submitted, "ThemeSelection/Header/Description"),
              LocalizationManager::Text("UI/Submitted themes"));
    // Nothing to create, edit or delete among published themes.
    EXPECT_EQ(MenusGame::WidgetOf(submitted, "ThemeSelection/Create"), nullptr);
    EXPECT_FALSE(m->CardAt(0)->_editThemeButton->GetGameObject().ActiveSelf());
    EXPECT_FALSE(m->CardAt(0)->_deleteThemeButton->GetGameObject().ActiveSelf());
    m->ShowDeleteThemePrompt();
    EXPECT_FALSE(PopupPrompt::HasVisiblePopup());
    g.Drive("tap ThemeSelection/Submitted\nwait 1\n");
    EXPECT_EQ(m->GetMode(), Mode::CreatedThemes);
    EXPECT_EQ(m->ThemeCount(), 2u);
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

TEST_F(ThemeBrowserTest, TheSearchPromptRunsItsQueryAndTellsWhatTheListIs) {
    ThemesGame g(m_folder.Path());
    std::vector<json> queries;
    ThemeSelectionManager::s_getCreatedThemes = [&](const json& query, auto onSuccess, auto) {
        queries.push_back(query);
        onSuccess({Record(*DefaultThemes::Light())}, "");
    };
    GameManager::Instance->m_currentGameMode = Mode::OnlineThemes;
    SceneLoader::Instance->LoadScene(SceneLoader::THEME_SELECTION_SCENE);
    g.Drive("wait 1.5\n");
    ThemeSelectionManager* m = ThemeSelectionManager::Instance;
    ASSERT_NE(m->_onlineThemesSearch, nullptr);
    // One short page: the counter knows the total at once.
    EXPECT_EQ(m->_counterText->GetText(), "1 / 1");
    const json prompt = g.Drive("tap ThemeSelection/Create\nwait 0.5\n");
    EXPECT_EQ(prompt["popup"], "ThemeSearch");
    m->_onlineThemesSearch->_themeIdInput->SetText("abcd1234");
    g.Drive("tap ThemeSearch/Accept\nwait 1.5\n");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[1]["where"][0]["value"], "#abcd1234");
    EXPECT_FALSE(queries[1].contains("orderBy"));
    EXPECT_EQ(m->_descriptionText->GetText(), LocalizationManager::Text("UI/Search results"));
    EXPECT_TRUE(m->_onlineThemesSearch->_themeIdInput->GetText().empty());
    // A creator's themes: the description names them.
    g.Drive("tap ThemeSelection/Create\nwait 0.5\n");
    m->_onlineThemesSearch->_themeIdOrUsernameDropdown->SetValue(1);
    m->_onlineThemesSearch->_themeIdInput->SetText("Mika");
    g.Drive("tap ThemeSearch/Accept\nwait 1.5\n");
    ASSERT_EQ(queries.size(), 3u);
    EXPECT_EQ(queries[2]["where"][0]["field"], "creatorName");
    EXPECT_EQ(m->_descriptionText->GetText(), LocalizationManager::Text("UI/Themes by", {"Mika"}));
    ThemeSelectionManager::s_getCreatedThemes = nullptr;
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// Puts the screen back as it was for the tests after this one, however this
// one ends.
struct ScreenReset {
    ~ScreenReset() { engine::Display::Reset(); }
};

// The corners of the box from lo to hi that the camera does not show on a
// width x height screen strictly between top and bottom (pixels from the
// top, as the dump measures) and inside the sides; none when it frames the
// whole box there.
std::vector<std::string> CornersOutside(const engine::Camera& camera, engine::Vector3 lo, engine::Vector3 hi,
                                        int width, int height, float top, float bottom) {
    std::vector<std::string> outside;
    for (const float x : {lo.x, hi.x})
        for (const float y : {lo.y, hi.y})
            for (const float z : {lo.z, hi.z}) {
                const engine::Vector3 p = camera.WorldToScreenPoint({x, y, z});
                const float fromTop = static_cast<float>(height) - p.y;
                if (!(fromTop > top && fromTop < bottom && p.x > 0.0f && p.x < static_cast<float>(width)))
                    outside.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
            }
    return outside;
}

// With no card in front of it (an empty list), the model scene stands wholly
// between the header and the arrows, on a wide screen and an upright one, and
// on a window resized under it: every corner of its floor, from the slabs'
// underside to the top of its tallest look, is seen below the one and above
// the other.
TEST_F(ThemeBrowserTest, TheModelSceneStandsClearOfTheHeaderAndTheArrowsOnEveryScreenShape) {
    ScreenReset reset;
    struct Case {
        const char* name;
        int openedWidth, openedHeight;  // when the browser opened
        int width, height;              // when it is looked at
    };
    const Case cases[] = {
        {"wide", 1280, 720, 1280, 720},
        {"upright", 720, 1280, 720, 1280},
        {"turned upright", 1280, 720, 720, 1280},
        {"turned wide", 720, 1280, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Display::SetScreenSize(c.openedWidth, c.openedHeight);
        ThemesGame g(m_folder.Path());
        g.OpenCreatedThemes();
        ASSERT_EQ(ThemeSelectionManager::Instance->ThemeCount(), 0u);
        engine::Display::SetScreenSize(c.width, c.height);
        const json browser = g.Drive("frames 1\n");
        const json* header = MenusGame::WidgetOf(browser, "ThemeSelection/Header");
        const json* previous = MenusGame::WidgetOf(browser, "ThemeSelection/Previous");
        ASSERT_NE(header, nullptr);
        ASSERT_NE(previous, nullptr);
        // Pixels from the top, as the dump measures.
        const float headerBottom =
            (*header)["rect"]["y"].get<float>() + (*header)["rect"]["height"].get<float>();
        const float arrowsTop = (*previous)["rect"]["y"];
        constexpr float H = ThemeModelScene::HALF_EXTENT;
        EXPECT_EQ(
            CornersOutside(*engine::Camera::Main(), {-H, -engine::meshes::TILE_THICKNESS, -H},
                           {H, ThemeModelScene::MODEL_HEIGHT, H}, c.width, c.height, headerBottom, arrowsTop),
            std::vector<std::string>{});
    }
}

// The editor frames its sample board for the screen it stands on, and again
// at once when the window is resized (or a phone turns) under it: every
// corner of the scene (or of the area looked at), from the slabs' underside
// to the top of the tallest look, is on the screen, and the whole scene
// stands below the editor's bar.
TEST_F(ThemeBrowserTest, TheEditorsSampleBoardIsFramedAgainAtOnceForAResizedScreen) {
    ScreenReset reset;
    using Area = ThemeSceneFocusArea::AreaType;
    struct Case {
        const char* name;
        int openedWidth, openedHeight;  // when the editor opened
        int width, height;              // when it is looked at
        bool cratesFocused = false;     // the crates' area looked at, else the whole scene
    };
    const Case cases[] = {
        {"wide", 1280, 720, 1280, 720},
        {"upright", 720, 1280, 720, 1280},
        {"turned upright", 1280, 720, 720, 1280},
        {"turned wide", 720, 1280, 1280, 720},
        {"turned upright on the crates", 1280, 720, 720, 1280, true},
        {"turned wide on the crates", 720, 1280, 1280, 720, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Display::SetScreenSize(c.openedWidth, c.openedHeight);
        ThemesGame g(m_folder.Path());
        g.OpenCreatedThemes();
        const json opened = g.Drive(std::string(ThemesGame::CREATE_FROM_LIGHT) + "wait 1.5\n");
        ASSERT_EQ(opened["scene"], SceneLoader::THEME_EDITION_SCENE);
        float left = -ThemeModelScene::HALF_EXTENT, right = ThemeModelScene::HALF_EXTENT;
        float front = -ThemeModelScene::HALF_EXTENT, back = ThemeModelScene::HALF_EXTENT;
        if (c.cratesFocused) {
            const json focused = g.Drive("tap-at " + ThemesGame::AreaPoint(Area::Crates) + "\nwait 0.6\n");
            ASSERT_EQ(focused["context"], "Theme Edition - Gameplay Colors");
            for (const ThemeSceneFocusArea* area : ThemeEditionManager::Instance->_themeSceneFocusAreas)
                if (area->_areaType == Area::Crates) {
                    left = area->_bottomLeft.x, front = area->_bottomLeft.y;
                    right = area->_topRight.x, back = area->_topRight.y;
                }
        }
        engine::Display::SetScreenSize(c.width, c.height);
        const json editor = g.Drive("frames 1\n");
        // Pixels from the top, as the dump measures; looking at an area, the
        // bar gives way to the group's panel.
        float barBottom = 0;
        if (!c.cratesFocused) {
            const json* exit = MenusGame::WidgetOf(editor, "ThemeEdition/Exit");
            ASSERT_NE(exit, nullptr);
            barBottom = (*exit)["rect"]["y"].get<float>() + (*exit)["rect"]["height"].get<float>();
        }
        EXPECT_EQ(CornersOutside(*ThemeEditionManager::Instance->_camera,
                                 {left, -engine::meshes::TILE_THICKNESS, front},
                                 {right, ThemeModelScene::MODEL_HEIGHT, back}, c.width, c.height, barBottom,
                                 static_cast<float>(c.height)),
                  std::vector<std::string>{});
    }
}

// On a wide screen the first visit's tutorial shows its bubble in a column at
// the right: while it is shown, the sample board stands wholly left of it and
// below the editor's bar, and once it is gone the board is centred again. On
// an upright screen the bubble stands above the board and nothing moves.
TEST_F(ThemeBrowserTest, TheEditorsSampleBoardStandsClearOfTheTutorialsBubble) {
    ScreenReset reset;
    for (const auto& [width, height] : {std::pair{1280, 720}, {720, 1280}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        engine::Display::SetScreenSize(width, height);
        testing::TempDataFolder folder;  // a first visit each time
        ThemesGame g(folder.Path());
        g.OpenCreatedThemes();
        const json shown = g.Drive(std::string(ThemesGame::CREATE_FROM_LIGHT) + "wait 2.5\n");
        ASSERT_EQ(shown["scene"], SceneLoader::THEME_EDITION_SCENE);
        const json* bubble = MenusGame::WidgetOf(shown, "Tutorials/Bubble");
        const json* exit = MenusGame::WidgetOf(shown, "ThemeEdition/Exit");
        ASSERT_NE(bubble, nullptr);
        ASSERT_NE(exit, nullptr);
        const engine::Transform& overview = *ThemeEditionManager::Instance->_cameraInitialPositionTransform;
        const engine::Camera& camera = *ThemeEditionManager::Instance->_camera;
        constexpr float H = ThemeModelScene::HALF_EXTENT;
        const engine::Vector3 lo{-H, -engine::meshes::TILE_THICKNESS, -H},
            hi{H, ThemeModelScene::MODEL_HEIGHT, H};
        // Pixels from the top and the left, as the dump measures.
        const float barBottom = (*exit)["rect"]["y"].get<float>() + (*exit)["rect"]["height"].get<float>();
        const bool wide = width > height;
        const float clearOf = wide ? (*bubble)["rect"]["x"].get<float>() : static_cast<float>(width);
        EXPECT_EQ(CornersOutside(camera, lo, hi, static_cast<int>(clearOf), height, barBottom,
                                 static_cast<float>(height)),
                  std::vector<std::string>{});
        EXPECT_EQ(overview.Position().x > 0.01f, wide) << "the overview moved across";
        // The bubble goes at a tap, and the overview stands centred again.
        const json read =
            g.Drive("tap-text " + LocalizationManager::Text("Tutorial/Theme editor") + "\nwait 1\n");
        EXPECT_EQ(MenusGame::TextOf(read, "Tutorials/Text"), "");
        EXPECT_NEAR(overview.Position().x, 0.0f, 1e-4f);
    }
}

// Every close-up the editor's camera moves to shows what it is about wholly
// above the group's panel and below the top of the screen, on a wide screen
// and an upright one: each area (every corner of its cells, from the slabs'
// underside to the top of the tallest look), and for the environment the
// whole scene, kept in the lower half of that band so the background has the
// rest.
TEST_F(ThemeBrowserTest, EveryCloseUpOfTheEditorStandsAboveTheGroupsPanelOnEveryScreenShape) {
    ScreenReset reset;
    for (const auto& [width, height] : {std::pair{1280, 720}, {720, 1280}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        engine::Display::SetScreenSize(width, height);
        ThemesGame g(m_folder.Path());
        g.OpenCreatedThemes();
        ASSERT_EQ(g.Drive(std::string(ThemesGame::CREATE_FROM_LIGHT) + "wait 1.5\n")["scene"],
                  SceneLoader::THEME_EDITION_SCENE);
        struct CloseUp {
            std::string name, tap;
            engine::Vector3 min, max;  // the box that must be seen
            const char* context;
        };
        std::vector<CloseUp> closeUps;
        for (const ThemeSceneFocusArea* area : ThemeEditionManager::Instance->_themeSceneFocusAreas)
            closeUps.push_back({"area " + std::to_string(static_cast<int>(area->_areaType)),
                                ThemesGame::AreaPoint(area->_areaType),
                                {area->_bottomLeft.x, -engine::meshes::TILE_THICKNESS, area->_bottomLeft.y},
                                {area->_topRight.x, ThemeModelScene::MODEL_HEIGHT, area->_topRight.y},
                                "Theme Edition - Gameplay Colors"});
        // Off the board, low on the left: no area and no widget there.
        constexpr float H = ThemeModelScene::HALF_EXTENT;
        closeUps.push_back({"environment",
                            "0.03 0.97",
                            {-H, -engine::meshes::TILE_THICKNESS, -H},
                            {H, ThemeModelScene::MODEL_HEIGHT, H},
                            "Theme Edition - Environment Colors"});
        for (const CloseUp& c : closeUps) {
            SCOPED_TRACE(c.name);
            const json focused = g.Drive("tap-at " + c.tap + "\nwait 0.6\n");
            ASSERT_EQ(focused["context"], c.context);
            const json* panel = MenusGame::WidgetOf(focused, "ThemeEditionUi/GroupPanel");
            ASSERT_NE(panel, nullptr);
            // Pixels from the top, as the dump measures.
            const float panelTop = (*panel)["rect"]["y"];
            const bool environment = c.name == "environment";
            EXPECT_EQ(CornersOutside(*ThemeEditionManager::Instance->_camera, c.min, c.max, width, height,
                                     environment ? panelTop / 2 : 0.0f, panelTop),
                      std::vector<std::string>{});
            ASSERT_EQ(g.Drive("tap ThemeEdition/Back\nwait 0.6\n")["context"], "Theme Edition - Main UI");
        }
    }
}

// Every text with words the browser shows, the header, an open card menu and
// the search prompt behind it among them, is in Japanese as soon as the
// language changes, as on the other screens.
TEST_F(ThemeBrowserTest, EveryTextWithWordsFollowsALanguageChangeAtOnce) {
    struct Case {
        const char* name;
        Mode mode;
        std::string script;        // from the open browser to what is compared
        std::string creator = {};  // typed in the search prompt the script opened, then accepted
    };
    const Case cases[] = {
        {"created themes, none yet", Mode::CreatedThemes, ""},
        {"a card's menu in the library", Mode::ThemesLibrary, "tap ThemeSelection/Menu\nwait 0.5\n"},
        {"the latest published themes", Mode::OnlineThemes, ""},
        {"the search prompt", Mode::OnlineThemes, "tap ThemeSelection/Create\nwait 0.5\n"},
        {"a search's results", Mode::OnlineThemes,
         "tap ThemeSelection/Create\nwait 0.5\ntap ThemeSearch/Direction\ntap ThemeSearch/Accept\nwait "
         "1.5\n"},
        {"a creator's themes", Mode::OnlineThemes, "tap ThemeSelection/Create\nwait 0.5\n", "Mika"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThemesGame g(m_folder.Path());
        ThemeSelectionManager::s_getCreatedThemes = [](const json&, auto onSuccess, auto) {
            onSuccess({Record(*DefaultThemes::Light())}, "");
        };
        auto& library = PlayerDataManager::Instance->m_libraryThemesData.GetData().m_themes;
        library.assign({Record(*DefaultThemes::Dark())});
        GameManager::Instance->m_currentGameMode = c.mode;
        SceneLoader::Instance->LoadScene(SceneLoader::THEME_SELECTION_SCENE);
        g.Drive("wait 1.5\n");
        json english = g.Drive(c.script);
        if (!c.creator.empty()) {
            OnlineThemeSearchUI& search = *ThemeSelectionManager::Instance->_onlineThemesSearch;
            search._themeIdOrUsernameDropdown->SetValue(1);
            search._themeIdInput->SetText(c.creator);
            english = g.Drive("tap ThemeSearch/Accept\nwait 1.5\n");
        }
        const json japanese = g.Drive("language Japanese\nframes 1\n");
        int compared = 0;
        // A theme's short id, an example of what to type, and "OK", which
        // Japanese writes as English does.
        EXPECT_EQ(MenusGame::TextsLeftUnchanged(
                      english, japanese,
                      [](const std::string& id, const std::string& text) {
                          return text.starts_with("#") || id.ends_with("/Placeholder") || text == "OK";
                      },
                      compared),
                  std::vector<std::string>{})
            << "kept their English texts";
        EXPECT_GT(compared, 0);
        g.Drive("language English\nframes 1\n");
        library.clear();
    }
}

}  // namespace
}  // namespace sw
