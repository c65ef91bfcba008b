/*
 * Runs a real ThemeManager in a headless world and checks which theme it picks, how it paints
 * materials from it and whom it tells. The fixture installs a fake store before any manager
 * exists, because a starting manager consults the current store and, failing a usable record
 * there, the saved light or dark setting. Tests then swap m_currentTheme or pass an override to
 * RefreshVisuals, and read colours back from the materials and listeners. The store pointer and
 * the two events are static, so the fixture's destructor has to undo what a test hung on them.
 */
#include "themes/theme_manager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "localization/localization_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/light.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "puzzle/string_zipper.h"
#include "theme_fixtures.h"
#include "themes/applied_theme_store.h"
#include "themes/default_themes.h"
#include "themes/theme_listeners.h"
#include "themes/theme_serializer.h"

namespace sw {
namespace {

using engine::Color;
using engine::Material;
using testing::SampleTheme;

// The player-info file, as the themes see it: counts its saves.
class FakeStore : public AppliedThemeStore {
public:
    // Hands out the very pointer that was set, so tests can compare records by identity.
    std::shared_ptr<ThemeData> GetAppliedThemeData() const override { return record; }
    // Counts each call, a null record included, which is how removing an applied theme shows up as
    // a save.
    void SetAppliedThemeData(std::shared_ptr<ThemeData> themeData) override {
        record = std::move(themeData);
        ++saves;
    }
    std::shared_ptr<ThemeData> record;
    int saves = 0;
};

// Builds a record the way the manager expects to read one: short serialization first, then zipped.
// ThemeSerializer::FromZippedShortTheme undoes both steps.
std::shared_ptr<ThemeData> RecordOf(const Theme& theme, const std::string& guid) {
    auto data = std::make_shared<ThemeData>();
    data->m_guid = guid;
    data->m_jsonZipped = StringZipper::ZipString(ThemeSerializer::GetShortSerialization(theme));
    return data;
}

class ThemeManagerTest : public ::testing::Test {
protected:
    ThemeManagerTest() { AppliedThemeStore::SetCurrent(&store); }
    // Runs before the members are destroyed, so the static pointer is reset while the store still
    // exists. The subscribed lambdas capture locals of the test body by reference; left
    // subscribed, they would be called in a later test with those locals gone. This works because
    // every Subscribe here passes the fixture as owner.
    ~ThemeManagerTest() override {
        AppliedThemeStore::SetCurrent(nullptr);
        ThemeManager::OnThemeChanged.UnsubscribeOwner(this);
        ThemeManager::OnThemeApplied.UnsubscribeOwner(this);
    }

    // A manager with one material in every group, started.
    ThemeManager& Start() {
        // The materials are filled in before the frame runs, since that frame starts the manager.
        // A test may call this twice: the second manager then starts from whatever setting and
        // store the first part of the test left behind.
        engine::GameObject* object = engine::CreateGameObject("ThemeManager");
        ThemeManager* manager = object->AddComponent<ThemeManager>();
        // Tests read element 0 of these groups without checking the size, so a group they look at
        // has to be listed here.
        for (ThemeManager::Materials* group :
             {&manager->_normalFontsMaterials, &manager->_accentFontMaterials,
              &manager->_starActiveFontMaterials, &manager->_starActiveMaterials,
              &manager->_backgroundMaterials, &manager->_blockersMaterials, &manager->_colorerMaterials,
              &manager->_conveyorBeltMaterials, &manager->_crateMaterials,
              &manager->_objectiveBottomMaterials, &manager->_playerMaterials, &manager->_switchMaterials,
              &manager->_teleporterBaseMaterials, &manager->_tileMaterials, &manager->_tileHoleMaterials,
              &manager->_moveToolMaterials, &manager->_pushToolMaterials, &manager->_pullToolMaterials})
            group->push_back(std::make_shared<Material>());
        // Eight materials for four colours, so that the index has to wrap around: materials 4 to 7
        // repeat the colours of 0 to 3.
        for (int j = 0; j < 8; ++j) {
            manager->_objectiveMaterials.push_back(std::make_shared<Material>());
            manager->_objectiveForColorerMaterials.push_back(std::make_shared<Material>());
        }
        for (int k = 0; k < 3; ++k) manager->_teleportersMaterials.push_back(std::make_shared<Material>());
        for (ThemeManager::MaterialPtr* single :
             {&manager->_iconsFontMaterials, &manager->_starInactiveMaterial,
              &manager->_ambientParticlesMaterial, &manager->_editorGridMaterial,
              &manager->_themeEditorGridMaterial, &manager->_objectiveMaterialForEditorImage,
              &manager->_toolDitherOverlayMaterial})
            *single = std::make_shared<Material>();
        runtime.RunFrame();
        return *manager;
    }

    // Declared before the store, so the world is built first and outlives it.
    engine::headless::HeadlessRuntime runtime;
    FakeStore store;
};

TEST_F(ThemeManagerTest, StartsInTheChosenDefaultThemeWhichTheToggleStores) {
    ThemeManager& first = Start();
    EXPECT_EQ(ThemeManager::Instance, &first);
    EXPECT_TRUE(first.m_currentTheme->Equals(*DefaultThemes::Light()));
    // Private copies: never the assets themselves.
    EXPECT_NE(first.m_currentTheme.get(), DefaultThemes::Light().get());
    // Only the stored choice moves here, from light to dark; a manager started afterwards is what
    // picks it up.
    first.ToggleChosenDefaultTheme();
    EXPECT_EQ(engine::Settings().GetInt(ThemeManager::DEFAULT_THEME_KEY), 1);
    EXPECT_TRUE(first.m_currentTheme->Equals(*DefaultThemes::Light()));  // the toggle does not change it

    ThemeManager& next = Start();
    EXPECT_EQ(next.GetChosenDefaultThemeType(), ThemeManager::DefaultThemeType::DarkMode);
    EXPECT_TRUE(next.m_currentTheme->Equals(*DefaultThemes::Dark()));
    EXPECT_FALSE(next.m_currentTheme->Equals(*DefaultThemes::Light()));
}

TEST_F(ThemeManagerTest, AnAppliedThemeWinsOverTheSettingAndIsTheSharedDecodedTheme) {
    // Dark is chosen in the settings so that the two sources disagree: the applied theme has to
    // win first, and the fallback below has to land on dark rather than on the light default.
    engine::Settings().SetInt(ThemeManager::DEFAULT_THEME_KEY, 1);
    store.record = RecordOf(*SampleTheme(), "applied-guid");
    ThemeManager& manager = Start();
    // Compares pointers, not contents: decoding the same record again has to give the same shared
    // theme object.
    EXPECT_EQ(manager.m_currentTheme,
              ThemeSerializer::FromZippedShortTheme(store.record->m_guid, store.record->m_jsonZipped));
    EXPECT_EQ(manager.GetAppliedThemeData(), store.record);

    // A record that holds no theme counts as none.
    store.record->m_jsonZipped.clear();
    // The store still returns a record object, now with an empty string, yet the manager reports
    // null and falls back to the setting.
    ThemeManager& next = Start();
    EXPECT_EQ(next.GetAppliedThemeData(), nullptr);
    EXPECT_TRUE(next.m_currentTheme->Equals(*DefaultThemes::Dark()));
}

TEST_F(ThemeManagerTest, SettingTheAppliedThemeSavesAndTellsExceptWhenThereIsNothingEitherSide) {
    ThemeManager& manager = Start();
    int applied = 0;
    // The fixture is passed as owner so that its destructor can remove this callback.
    ThemeManager::OnThemeApplied.Subscribe([&] { ++applied; }, this);
    manager.SetAppliedThemeData(nullptr);
    manager.SetAppliedThemeData(std::make_shared<ThemeData>());  // a record with an empty string
    EXPECT_EQ(store.saves, 0);
    EXPECT_EQ(applied, 0);

    const auto record = RecordOf(*SampleTheme(), "g");
    manager.SetAppliedThemeData(record);
    manager.SetAppliedThemeData(record);  // the same again saves again
    EXPECT_EQ(store.saves, 2);
    EXPECT_EQ(applied, 2);
    const auto current = manager.m_currentTheme;
    // Now there is a record to remove, so null counts as a change: it is saved and reaches the
    // store.
    manager.SetAppliedThemeData(nullptr);
    EXPECT_EQ(store.saves, 3);
    EXPECT_EQ(store.record, nullptr);
    EXPECT_EQ(manager.m_currentTheme, current);  // applying never changes what is shown
}

TEST_F(ThemeManagerTest, RefreshWritesEveryGroupFromTheTheme) {
    ThemeManager& m = Start();
    auto theme = SampleTheme();
    // A tint that differs from white in red and alpha makes a forgotten multiplication visible in
    // the expectations below.
    theme->m_uiTintColor = {0.5f, 1.0f, 1.0f, 0.5f};
    // Red is chosen to pass 1 once brightened: 0.9 * 1.35 = 1.215, so clamping would fail the
    // test.
    theme->m_objectiveColors[2] = {0.9f, 0.5f, 0.1f, 1.0f};
    // Both this slot and the teleporter base's tint are marked unused, to show that these two are
    // read regardless of the flag.
    theme->m_colorerColors.m_white = {false, {0.3f, 0.2f, 0.1f, 1.0f}};
    theme->m_teleporterBaseColors.m_tint = {false, {0.5f, 0.5f, 0.5f, 1.0f}};
    m.m_currentTheme = theme;
    // Needed because starting has already painted the materials from the default theme; colours
    // left from that would make HasColor true for slots the sample theme does not use.
    m._crateMaterials[0] = std::make_shared<Material>();  // nothing in it from the start
    // Null means no override, so the theme just put in m_currentTheme is painted.
    m.RefreshVisuals(nullptr);
    const Theme& t = *theme;
    const Color tint = t.m_uiTintColor;

    EXPECT_EQ(m._normalFontsMaterials[0]->GetColor("_OutlineColor"), t.m_uiOutlineColor * tint);
    // Normal fonts take the outline alone; their face colour must not be written.
    EXPECT_FALSE(m._normalFontsMaterials[0]->HasColor("_FaceColor"));
    EXPECT_EQ(m._accentFontMaterials[0]->GetColor("_FaceColor"), t.m_uiAccentColor * tint);
    EXPECT_EQ(m._iconsFontMaterials->GetColor("_FaceColor"), t.m_uiContentColor * tint);
    EXPECT_EQ(m._starInactiveMaterial->GetColor("White"), t.m_uiStarInactiveColor * tint);
    EXPECT_EQ(m._ambientParticlesMaterial->GetColor("_BaseColor"), t.m_ambientParticlesColor);
    EXPECT_EQ(m._backgroundMaterials[0]->GetColor("BottomColor"), t.m_backgroundBottomColor);
    EXPECT_EQ(m._themeEditorGridMaterial->GetColor("ColorTint"), t.m_editorGridColor);
    // Colorer paint brightened past 1.
    EXPECT_EQ(m._colorerMaterials[0]->GetColor("Magenta"), t.m_objectiveColors[2] * 1.35f);
    EXPECT_GT(m._colorerMaterials[0]->GetColor("Magenta").r, 1.0f);
    // Objective material j: colour (j mod 4) + 1 and the secondary colour; the
    // colorer's white slot even though it is not used.
    EXPECT_EQ(m._objectiveMaterials[5]->GetColor("White"), t.m_objectiveColors[2]);
    // For material 5 the first colour is 5 mod 4 + 1 = 2, while the secondary colour is entry 0 of
    // the list.
    EXPECT_EQ(m._objectiveMaterials[5]->GetColor("Yellow"), t.m_objectiveColors[0]);
    EXPECT_EQ(m._objectiveForColorerMaterials[5]->GetColor("Yellow"), (Color{0.3f, 0.2f, 0.1f, 1.0f}));
    EXPECT_EQ(m._objectiveMaterialForEditorImage->GetColor("White"), t.m_objectiveColors[1]);
    const Color w = t.m_playerColors.m_white.m_color;
    // The player's cyan is its white slot moved 60% of the way to full white: a channel of 0.5
    // becomes 0.5 + 0.5 * 0.6 = 0.8.
    EXPECT_EQ(m._playerMaterials[0]->GetColor("Cyan"), (w + (Color{1, 1, 1, 1} - w) * 0.6f));
    // Teleporter pads times the base's tint slot (used or not); the shine as it is.
    EXPECT_EQ(m._teleportersMaterials[1]->GetColor("Color2"),
              (t.m_teleporterColors[1].m_color2 * Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(m._teleportersMaterials[1]->GetColor("ShineColor"), t.m_teleporterColors[1].m_shineColor);
    // Element sets: used slots only.
    const Theme::GameElementColors& crate = t.m_crateColors;
    // An unused slot must leave its property unset, not write the transparent black the sample
    // theme keeps there.
    for (int i = 0; i < Theme::GameElementColors::SLOT_COUNT; ++i) {
        const char* property = ThemeManager::SLOT_PROPERTIES[i];
        EXPECT_EQ(m._crateMaterials[0]->HasColor(property), crate.Slot(i).m_isUsed) << property;
        if (crate.Slot(i).m_isUsed) {
            EXPECT_EQ(m._crateMaterials[0]->GetColor(property), crate.Slot(i).m_color) << property;
        }
    }
}

TEST_F(ThemeManagerTest, NoShadowBelowFollowsTheSelfShadowFlag) {
    ThemeManager& m = Start();
    // Tiles have their own column because their threshold differs from the other elements' once
    // self-shadow is allowed: -0.015 against -10.
    struct Case {
        bool noSelfShadow;
        float element, tiles;
    };
    for (const Case c : {Case{true, 10.0f, 10.0f}, Case{false, -10.0f, -0.015f}}) {
        auto theme = SampleTheme();
        // The flag is set on all sets alike because a refresh copies it from the tiles to the tile
        // holes and from the move tool to the other tools; a differing source would override the
        // case under test.
        for (int s = 0; s < Theme::ELEMENT_SET_COUNT; ++s)
            theme->ElementSet(s).m_noSelfShadow = c.noSelfShadow;
        m.RefreshVisuals(theme);
        for (const ThemeManager::Materials* group :
             {&m._blockersMaterials, &m._crateMaterials, &m._switchMaterials, &m._tileHoleMaterials,
              &m._pullToolMaterials})
            EXPECT_EQ((*group)[0]->GetFloat("NoShadowBelow"), c.element);
        EXPECT_EQ(m._tileMaterials[0]->GetFloat("NoShadowBelow"), c.tiles);
    }
}

TEST_F(ThemeManagerTest, AppliedThemesTileHolesAndToolsFollowTheTilesAndTheMoveTool) {
    ThemeManager& m = Start();
    auto theme = SampleTheme();
    // A copy by value, since the refresh writes into the theme it is given and the original push
    // tool slots are needed for comparison afterwards.
    const Theme::GameElementColors pushBefore = theme->m_pushToolColors;
    m.RefreshVisuals(theme);
    const Theme& t = *theme;
    EXPECT_EQ(t.m_tileHoleColors.m_noSelfShadow, t.m_tileColors.m_noSelfShadow);
    EXPECT_TRUE(t.m_tileHoleColors.m_tint.Equals(t.m_tileColors.m_tint));
    EXPECT_TRUE(t.m_tileHoleColors.m_white.Equals(t.m_tileColors.m_white));
    for (const Theme::GameElementColors* tool : {&t.m_pushToolColors, &t.m_pullToolColors}) {
        EXPECT_EQ(tool->m_noSelfShadow, t.m_moveToolColors.m_noSelfShadow);
        // Pointers to members let the same slot be compared in the tool and in the move tool.
        for (auto slot : {&Theme::GameElementColors::m_tint, &Theme::GameElementColors::m_yellow,
                          &Theme::GameElementColors::m_magenta, &Theme::GameElementColors::m_red})
            EXPECT_TRUE((tool->*slot).Equals(t.m_moveToolColors.*slot));
    }
    // Their own slots stay.
    EXPECT_TRUE(t.m_pushToolColors.m_white.Equals(pushBefore.m_white));
    EXPECT_TRUE(t.m_pushToolColors.m_black.Equals(pushBefore.m_black));
    EXPECT_EQ(m._pushToolMaterials[0]->GetColor("White"), pushBefore.m_white.m_color);
}

TEST_F(ThemeManagerTest, AnOverrideIsCurrentOnlyDuringTheEventAndNotForRichText) {
    ThemeManager& m = Start();
    const auto current = m.m_currentTheme;
    const auto other = SampleTheme();
    std::vector<const Theme*> seen;
    // Records what is current at the moment of the event; by the time RefreshVisuals returns, the
    // override has been taken back.
    ThemeManager::OnThemeChanged.Subscribe(
        [&] { seen.push_back(ThemeManager::Instance->m_currentTheme.get()); }, this);
    auto* localization = engine::CreateGameObject("Localization")->AddComponent<LocalizationManager>();
    m.RefreshVisuals(other);
    // Asserted rather than expected, because the next line indexes the vector.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], other.get());
    // Built from the manager's own theme, not the override: rich text keeps the content colour of
    // the theme that stays.
    std::string expected = "#" + ThemeSerializer::ColorText(current->UiContentColorWithTint());
    // The cast to unsigned char is required, as std::tolower is undefined for negative values
    // other than EOF.
    for (char& ch : expected) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(localization->UiContentColorHex(), expected);
    EXPECT_EQ(m.m_currentTheme, current);
}

TEST_F(ThemeManagerTest, TheAnimatedChangeBlendsAPrivateCopyForHalfASecond) {
    ThemeManager& m = Start();
    const auto lightCopy = m.m_currentTheme;
    // A copy with its own address, so the pointer comparison at the end proves that the target
    // itself becomes current, not merely an equal theme.
    const auto target = DefaultThemes::Dark()->GetCopy();
    int refreshes = 0;
    // Subscribed after the manager has started, so the count covers the animation alone.
    ThemeManager::OnThemeChanged.Subscribe([&] { ++refreshes; }, this);
    m.ChangeThemeAnimated(target);
    EXPECT_NE(m.m_currentTheme, lightCopy);  // the blend never writes into the theme it started from
    runtime.RunFrames(3);
    EXPECT_TRUE(m.IsChangingTheme());
    EXPECT_FALSE(m.m_currentTheme->Equals(*lightCopy));
    EXPECT_FALSE(m.m_currentTheme->Equals(*target));
    // The starting theme still equals the light default in mid-blend, which shows that the mixing
    // went into another object.
    EXPECT_TRUE(lightCopy->Equals(*DefaultThemes::Light()));
    runtime.RunFrames(27);  // 30 frames at 60 per second: 0.5 s
    EXPECT_FALSE(m.IsChangingTheme());
    EXPECT_EQ(m.m_currentTheme, target);
    EXPECT_EQ(refreshes, 30);
}

TEST_F(ThemeManagerTest, TheLightDarkSwitchTogglesOnlyWhileNoThemeIsApplied) {
    ThemeManager& m = Start();
    m.SwitchDefaultThemeAnimated();
    EXPECT_EQ(m.GetChosenDefaultThemeType(), ThemeManager::DefaultThemeType::DarkMode);
    // Forty frames outlast the 30 of the blend, so the final theme is in place.
    runtime.RunFrames(40);
    EXPECT_TRUE(m.m_currentTheme->Equals(*DefaultThemes::Dark()));

    // Placed in the store directly, without telling the manager; the switch must still notice it.
    // This time it removes the applied theme and leaves the chosen default at dark.
    store.record = RecordOf(*SampleTheme(), "g");
    m.SwitchDefaultThemeAnimated();
    EXPECT_EQ(m.GetChosenDefaultThemeType(), ThemeManager::DefaultThemeType::DarkMode);
    EXPECT_EQ(store.record, nullptr);
    runtime.RunFrames(40);
    EXPECT_TRUE(m.m_currentTheme->Equals(*DefaultThemes::Dark()));
}

TEST_F(ThemeManagerTest, ListenersTakeTheirColoursAndKeepThemWhileDisabled) {
    ThemeManager& m = Start();
    engine::GameObject* object = engine::CreateGameObject("Graphic");
    Color shown{0, 0, 0, 0};
    auto* element = object->AddComponent<ThemeUiElement>();
    // The graphic is a callback taking a colour, so a lambda can stand for it and keep the last
    // colour it was given.
    element->_maskableGraphic = [&](const Color& c) { shown = c; };
    auto* sun = object->AddComponent<engine::DirectionalLight>();
    // Sits on the same object as the directional light whose colour it sets.
    object->AddComponent<ThemeLight>();
    runtime.RunFrame();
    // A reference into the manager's current theme, so it is used before that theme is replaced
    // below.
    const Theme& light = *m.m_currentTheme;
    EXPECT_EQ(shown, light.m_uiAccentColor * light.m_uiTintColor);
    EXPECT_EQ(sun->color, light.m_directionLightColor);

    auto theme = SampleTheme();
    theme->m_uiTintColor = {0.5f, 0.5f, 0.5f, 0.5f};
    m.m_currentTheme = theme;
    m.RefreshVisuals(nullptr);
    // Repaints at once, with no refresh in between. Alpha ends at 0.5 and not 0.25: the half
    // passed here and the tint's half are not multiplied together.
    element->SetThemeColor(ThemeUiElement::ThemeColor::StarInactive, true, 0.5f);
    const Color c = theme->m_uiStarInactiveColor;
    EXPECT_EQ(shown, (Color{0.5f * c.r, 0.5f * c.g, 0.5f * c.b, 0.5f}));

    // While the object is inactive the refresh below must pass the light by, and activating it
    // again does not catch up on the missed change.
    object->SetActive(false);
    m.m_currentTheme = DefaultThemes::Dark()->GetCopy();
    m.RefreshVisuals(nullptr);
    EXPECT_EQ(sun->color, theme->m_directionLightColor);
    object->SetActive(true);
    EXPECT_EQ(sun->color, theme->m_directionLightColor);  // until the next change
    m.RefreshVisuals(nullptr);
    EXPECT_EQ(sun->color, DefaultThemes::Dark()->m_directionLightColor);
}

}  // namespace
}  // namespace sw
