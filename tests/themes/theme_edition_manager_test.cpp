/*
 * Drives the theme editor in a headless world, from a touch on the board to the stored theme. A
 * touch selects an area, the area's group of colours fills the row of buttons, and a button opens
 * the picker, whose changes go straight into the theme manager's current theme until they are
 * confirmed or cancelled. The fixture owns the runtime and the contexts, and the editor holds only
 * pointers to them. Most steps need an earlier SelectAt to choose the group they act on, and
 * camera or area movement needs frames to run before its result can be checked.
 */
#include "themes/theme_edition_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "puzzle/string_zipper.h"
#include "theme_fixtures.h"
#include "themes/applied_theme_store.h"
#include "themes/theme_color_button.h"
#include "themes/theme_manager.h"
#include "themes/theme_scene_focus_area.h"
#include "themes/theme_serializer.h"
#include "ui/ui_contexts_manager.h"

namespace sw {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using Area = ThemeSceneFocusArea::AreaType;
using Elements = ThemeEditionManager::ElementsType;

// Compares four channels, alpha included, with room for float rounding. The default tolerance is
// far below one 8-bit step, about 0.0039, so a colour that is off by one step still fails.
void ExpectNear(Color a, Color b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.r, b.r, tolerance);
    EXPECT_NEAR(a.g, b.g, tolerance);
    EXPECT_NEAR(a.b, b.b, tolerance);
    EXPECT_NEAR(a.a, b.a, tolerance);
}

// The editor over a model scene of two touching areas (crates at x 0..2,
// tiles at x 2..4, both z 0..2) under a camera that looks straight down on
// the board, with a row of 8 colour buttons and a picker; no contexts
// manager, so the editor keeps its context itself.
class ThemeEditionTest : public ::testing::Test {
protected:
    ThemeEditionTest() {
        engine::Display::Reset();
        engine::Display::SetScreenSize(1000, 1000);
        themes = engine::CreateGameObject("ThemeManager")->AddComponent<ThemeManager>();
        // The manager gets its first frame before the sample theme is put in, so nothing it sets
        // up in that frame can replace the sample.
        runtime.RunFrame();
        themes->m_currentTheme = testing::SampleTheme();

        crates = &MakeArea(Area::Crates, {0, 0}, {2, 2});
        tiles = &MakeArea(Area::Tiles, {2, 0}, {4, 2});

        // The camera stands over x = 2, z = 1, the middle of the two areas together. The overview
        // has the same pose, and the environment view differs only in height, 20 instead of 10, so
        // the height alone tells where the camera has moved.
        engine::GameObject* cameraObject = engine::CreateGameObject("Camera");
        cameraObject->GetTransform().SetPosition({2, 10, 1});
        cameraObject->GetTransform().SetRotation(engine::Euler(90, 0, 0));
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        engine::GameObject* overview = engine::CreateGameObject("Overview");
        overview->GetTransform().SetPosition({2, 10, 1});
        overview->GetTransform().SetRotation(engine::Euler(90, 0, 0));
        engine::GameObject* environment = engine::CreateGameObject("EnvironmentView");
        environment->GetTransform().SetPosition({2, 20, 1});
        environment->GetTransform().SetRotation(engine::Euler(90, 0, 0));

        ui::Canvas& canvas = ui::CreateCanvas("Editor");
        picker = &ui::BuildColorPicker(canvas.GetTransform(), "Test/Picker");
        // Eight buttons are meant to be more than a group needs, so that the tests can also see
        // the surplus ones hidden.
        for (int i = 0; i < 8; ++i) {
            engine::GameObject& b = ui::CreateWidget(canvas.GetTransform(), "Color" + std::to_string(i));
            auto* button = b.AddComponent<ThemeColorButton>();
            button->_colorImage = &ui::AddImage(b);
            buttons.push_back(button);
        }
        hue = &ui::CreateWidget(canvas.GetTransform(), "Hue");
        shadow = &ui::CreateWidget(canvas.GetTransform(), "SelfShadow");

        engine::GameObject* editorObject = engine::CreateGameObject("ThemeEdition");
        // The editor stays inactive until its fields are filled, so that work tied to its
        // activation does not meet null pointers. The frame at the end lets it start before a test
        // uses it. MakeArea builds its areas in the same order.
        editorObject->SetActive(false);
        editor = editorObject->AddComponent<ThemeEditionManager>();
        editor->_themeSceneFocusAreas = {crates, tiles};
        editor->_cameraTransform = &cameraObject->GetTransform();
        editor->_camera = camera;
        editor->_cameraInitialPositionTransform = &overview->GetTransform();
        editor->_environmentFocusPositionTransform = &environment->GetTransform();
        editor->_mainUIContext = &main;
        editor->_themeGameplayColorsFocusContext = &gameplayFocus;
        editor->_themeUIColorsFocusContext = &uiFocus;
        editor->_themeEnvironmentColorsFocusContext = &environmentFocus;
        editor->_themeGameplayColorSelectionContext = &gameplayPick;
        editor->_themeUIColorSelectionContext = &uiPick;
        editor->_themeEnvironmentColorSelectionContext = &environmentPick;
        editor->_themeColorButtons = buttons;
        editor->_huePanel = hue;
        editor->_selfShadowPanel = shadow;
        editor->_colorPicker = picker;
        editor->_enteredEditionSound.clear();
        editorObject->SetActive(true);
        runtime.RunFrame();
    }
    // This body runs before the members are destroyed. The contexts would otherwise go first,
    // being declared after the runtime, while the editor still pointed at them. The display is
    // global state, so it is reset for the next test.
    ~ThemeEditionTest() override {
        runtime.GetWorld().DestroyAll();
        engine::Display::Reset();
    }

    // Makes an area and the models that belong to it, both centred on the rectangle: corners (2,
    // 0) and (4, 2) give x = 3, z = 1. The y of a corner is the board's z. The models lie at
    // height 0 and the area object at height 6.
    ThemeSceneFocusArea& MakeArea(Area type, engine::Vector2 bottomLeft, engine::Vector2 topRight) {
        engine::GameObject* objects = engine::CreateGameObject("Models");
        objects->GetTransform().SetPosition(
            {(bottomLeft.x + topRight.x) / 2, 0, (bottomLeft.y + topRight.y) / 2});
        engine::GameObject* object = engine::CreateGameObject("Area");
        object->SetActive(false);
        auto* area = object->AddComponent<ThemeSceneFocusArea>();
        area->_areaType = type;
        area->_associatedObjects = objects;
        area->_bottomLeft = bottomLeft;
        area->_topRight = topRight;
        object->GetTransform().SetPosition(
            {(bottomLeft.x + topRight.x) / 2, 6, (bottomLeft.y + topRight.y) / 2});
        object->SetActive(true);
        return *area;
    }
    // Turns a board point into the screen position that SelectAt expects, so tests can name
    // touches in board coordinates. It uses the camera's present pose, so a point converted before
    // the camera moves no longer fits afterwards.
    Vector2 ScreenOf(Vector3 board) {
        const Vector3 p = camera->WorldToScreenPoint(board);
        return {p.x, p.y};
    }
    // Looks the theme up through the manager on each call, so a test sees the theme in force even
    // if the manager has been given another object meanwhile.
    Theme& Current() { return *themes->m_currentTheme; }
    // Lets time pass for movements that take several frames. The tests use 40 frames for a slide
    // or camera move to finish.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.RunFrame();
    }

    // Declared first, so it is built before the objects that live in it and destroyed after the
    // other members.
    engine::headless::HeadlessRuntime runtime;
    ThemeManager* themes = nullptr;
    ThemeSceneFocusArea* crates = nullptr;
    ThemeSceneFocusArea* tiles = nullptr;
    engine::Camera* camera = nullptr;
    ui::ColorPicker* picker = nullptr;
    std::vector<ThemeColorButton*> buttons;
    engine::GameObject* hue = nullptr;
    engine::GameObject* shadow = nullptr;
    ThemeEditionManager* editor = nullptr;
    // Owned here and handed to the editor by address. Separate contexts for focusing and for
    // picking let it tell the two stages apart for each kind of element.
    UIContext main{"Main"}, gameplayFocus{"GameplayFocus"}, uiFocus{"UiFocus"}, environmentFocus{"EnvFocus"},
        gameplayPick{"GameplayPick"}, uiPick{"UiPick"}, environmentPick{"EnvPick"};
};

TEST_F(ThemeEditionTest, ATouchSelectsTheFirstAreaHoldingItsBoardPointElseTheEnvironment) {
    // The shared border x = 2 belongs to the crates, which come first.
    ASSERT_TRUE(editor->SelectAt(ScreenOf({2, 0, 1})));
    EXPECT_EQ(editor->GetElementsType(), Elements::Gameplay);
    const ThemeModifier crateGroup = ThemeSceneFocusArea::GetThemeModifier(Area::Crates);
    // Stops the test if the sizes differ, because the loop below indexes the editor's group by the
    // expected size.
    ASSERT_EQ(editor->GetActiveThemeModifier()->m_colorModifiers.size(), crateGroup.m_colorModifiers.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Buttons follow the order of the group's modifiers, and those past its end are hidden. A
        // group of four, for example, would leave buttons 4 to 7 inactive.
        EXPECT_EQ(buttons[i]->GetGameObject().ActiveSelf(), i < crateGroup.m_colorModifiers.size()) << i;
        if (i < crateGroup.m_colorModifiers.size()) {
            EXPECT_EQ(buttons[i]->GetColor(), crateGroup.m_colorModifiers[i].m_getValue());
        }
    }
    EXPECT_TRUE(shadow->ActiveSelf());
    EXPECT_TRUE(hue->ActiveSelf());
    // The other area slides aside; a second touch, now outside the main context, does nothing.
    Frames(40);
    EXPECT_NE(tiles->_associatedObjects->GetTransform().Position().x, tiles->GetObjectsInitialPosition().x);
    EXPECT_FALSE(editor->SelectAt(ScreenOf({3, 0, 1})));
}

TEST_F(ThemeEditionTest, OffTheAreasTheEnvironmentGroupShowsAndTheCameraMovesToItsView) {
    // x = 8 lies beyond the tiles' right edge at 4, so neither area holds the point.
    ASSERT_TRUE(editor->SelectAt(ScreenOf({8, 0, 1})));
    EXPECT_EQ(editor->GetElementsType(), Elements::Environment);
    EXPECT_FALSE(shadow->ActiveSelf());  // the environment has no self-shadow switch
    Frames(40);
    // The camera started at height 10, so reaching 20 shows that it went to the environment view
    // and not to the overview.
    EXPECT_NEAR(editor->_cameraTransform->Position().y, 20, 1e-3f);
}

TEST_F(ThemeEditionTest, InterfaceColoursOpenOnlyFromTheMainContext) {
    editor->EditUIColors();
    EXPECT_EQ(editor->GetElementsType(), Elements::UI);
    EXPECT_EQ(editor->GetActiveThemeModifier()->m_colorModifiers.size(),
              ThemeModifier::InterfaceGroup().m_colorModifiers.size());
    // Every area slides aside.
    Frames(40);
    EXPECT_NE(crates->_associatedObjects->GetTransform().Position().x, crates->GetObjectsInitialPosition().x);
    // Also brings the areas back. The check after it uses exact equality, so the slide must end on
    // the stored position itself, not merely close to it.
    editor->ResetCamera();
    Frames(40);
    EXPECT_EQ(crates->_associatedObjects->GetTransform().Position().x, crates->GetObjectsInitialPosition().x);
}

TEST_F(ThemeEditionTest, CancellingAPickRestoresTheCommittedColourAfterSeveralChanges) {
    editor->SelectAt(ScreenOf({1, 0, 1}));
    // Copied by value, because the theme's own colour changes as soon as the picker does.
    const Color committed = Current().m_crateColors.m_white.m_color;
    editor->ColorButtonClicked(*buttons[0]);
    EXPECT_EQ(picker->InitialColor(), committed);
    picker->SetHsv({0.1f, 0.5f, 0.5f});
    // The second change matters: with only one, a cancel that merely undid the last change would
    // pass as well.
    picker->SetHsv({0.6f, 0.9f, 0.2f});
    EXPECT_EQ(Current().m_crateColors.m_white.m_color, picker->GetColor());  // shown at once
    EXPECT_EQ(buttons[0]->GetColor(), committed);                            // the swatch waits
    picker->Cancel();
    EXPECT_EQ(Current().m_crateColors.m_white.m_color, committed);
    EXPECT_EQ(editor->GetActiveColorButton(), nullptr);
    // A late change from the picker, with no pick open, does nothing.
    editor->OnColorModified({1, 0, 0, 1});
    EXPECT_EQ(Current().m_crateColors.m_white.m_color, committed);
}

TEST_F(ThemeEditionTest, ConfirmingAPickCommitsTheSwatch) {
    editor->SelectAt(ScreenOf({1, 0, 1}));
    editor->ColorButtonClicked(*buttons[1]);
    picker->SubmitHex("FF8000");
    picker->Confirm();
    // Hex 80 is 128, so green is 128 / 255, about 0.502, not exactly one half. The tolerance
    // covers rounding on the colour's way through the picker.
    ExpectNear(Current().m_crateColors.m_yellow.m_color, {1, 128 / 255.0f, 0, 1});
    // The swatch, which keeps the committed colour while a pick is open, takes the new one on
    // confirming.
    EXPECT_EQ(buttons[1]->GetColor(), Current().m_crateColors.m_yellow.m_color);
    EXPECT_EQ(editor->GetActiveColorButton(), nullptr);
}

TEST_F(ThemeEditionTest, TwentyHueStepsBringEveryColourOfTheGroupBack) {
    editor->SelectAt(ScreenOf({3, 0, 1}));  // tiles
    const ThemeModifier group = ThemeSceneFocusArea::GetThemeModifier(Area::Tiles);
    std::vector<Color> before;
    // The modifiers read the current theme when called, so the starting values have to be saved
    // before the first step.
    for (const ColorModifier& entry : group.m_colorModifiers) before.push_back(entry.m_getValue());
    const bool noSelfShadow = Current().m_tileColors.m_noSelfShadow;
    const Color tint = Current().m_tileColors.m_tint.m_color;
    editor->HueToTheRight();
    // Turning the hue leaves a grey as it is, so this check relies on the first tile colour of the
    // sample theme having some saturation.
    EXPECT_NE(group.m_colorModifiers[0].m_getValue(), before[0]);
    EXPECT_EQ(buttons[0]->GetColor(), group.m_colorModifiers[0].m_getValue());
    // Starts at 1 because one step has already been taken, which makes 20 in total. Coming back to
    // the start fits a step of 18 degrees, a twentieth of the hue circle.
    for (int i = 1; i < 20; ++i) editor->HueToTheRight();
    for (std::size_t i = 0; i < before.size(); ++i)
        ExpectNear(group.m_colorModifiers[i].m_getValue(), {before[i].r, before[i].g, before[i].b, 1}, 1e-4f);
    EXPECT_EQ(Current().m_tileColors.m_noSelfShadow, noSelfShadow);
    EXPECT_EQ(Current().m_tileColors.m_tint.m_color, tint);
}

TEST_F(ThemeEditionTest, TheSelfShadowSwitchWritesTheGroupsFlag) {
    // The switch acts on the selected group, so the crates must be selected first. Setting it both
    // ways keeps the test independent of the flag's starting value.
    editor->SelectAt(ScreenOf({1, 0, 1}));
    editor->SetNoSelfShadow(true);
    EXPECT_TRUE(Current().m_crateColors.m_noSelfShadow);
    editor->SetNoSelfShadow(false);
    EXPECT_FALSE(Current().m_crateColors.m_noSelfShadow);
}

// The applied record as a store would keep it.
struct MemoryStore : AppliedThemeStore {
    std::shared_ptr<ThemeData> record;
    std::shared_ptr<ThemeData> GetAppliedThemeData() const override { return record; }
    void SetAppliedThemeData(std::shared_ptr<ThemeData> themeData) override { record = std::move(themeData); }
};

TEST_F(ThemeEditionTest, LeavingStoresTheThemeAppliesItAndReturnsOnce) {
    MemoryStore store;
    auto other = std::make_shared<ThemeData>();
    other->m_jsonZipped =
        StringZipper::ZipString(ThemeSerializer::GetShortSerialization(*testing::SampleTheme()));
    // The store starts with another valid theme, so the final check proves a replacement and not
    // just the filling of an empty store.
    store.record = other;
    AppliedThemeStore::SetCurrent(&store);
    auto record = std::make_shared<ThemeData>();
    int saves = 0, returns = 0;
    std::shared_ptr<ThemeData> lastValid;
    // The callbacks below capture locals by reference, while the editor lives on until the fixture
    // is torn down. They may therefore run only during the test body.
    editor->_themeData = record;
    editor->_saveCreatedThemes = [&] {
        ++saves;
        EXPECT_FALSE(record->m_jsonZipped.empty());  // written before the file is saved
    };
    editor->_setLastValidThemeData = [&](std::shared_ptr<ThemeData> r) { lastValid = std::move(r); };
    editor->_returnToSelection = [&] { ++returns; };
    // These channels are whole 8-bit steps, 51, 102 and 153 of 255, so six-digit hex text can hold
    // them without loss and the stored theme can equal the current one.
    Current().m_crateColors.m_white.m_color = {0.2f, 0.4f, 0.6f, 1};

    editor->Exit();
    // The second call must add neither a save nor a return, which is why both counts below are 1.
    editor->Exit();
    // The store is a local, so the global pointer to it is cleared before the checks. The
    // assertion below can leave the test early and would otherwise skip this.
    AppliedThemeStore::SetCurrent(nullptr);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(returns, 1);
    // Compares the shared pointers, so the very same record must have been handed on, not a copy
    // with equal content.
    EXPECT_EQ(lastValid, record);
    EXPECT_EQ(store.record, record);  // applied, replacing the theme applied before
    const auto stored = ThemeSerializer::DecodeZippedShortTheme(record->m_jsonZipped);
    // The decoded theme is dereferenced next, so a failed decoding must end the test here.
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->Equals(Current()));
}

}  // namespace
}  // namespace sw
