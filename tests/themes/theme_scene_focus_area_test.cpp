/*
 * Checks which colour entries ThemeSceneFocusArea hands out per area, and how an area's objects
 * slide aside and return. The fixture starts a headless runtime, adds a ThemeManager, runs one
 * frame and then installs the sample theme as the current one. The table tests read and write
 * through the getters and setters of a ThemeModifier and compare the result with the manager's
 * current theme. The movement tests build an area with MakeArea, call Hide or Show, and must run
 * frames before they look at the position, because the slide is spread over many frames.
 */
#include "themes/theme_scene_focus_area.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "theme_fixtures.h"
#include "themes/theme_manager.h"

namespace sw {
namespace {

using engine::Color;
using engine::Vector3;
using Area = ThemeSceneFocusArea::AreaType;

class ThemeElementTableTest : public ::testing::Test {
protected:
    // The frame runs before the sample theme is assigned, so whatever the manager does in its
    // first frame is over by then and the tests start from the sample's values.
    ThemeElementTableTest() {
        manager = engine::CreateGameObject("ThemeManager")->AddComponent<ThemeManager>();
        runtime.RunFrame();
        manager->m_currentTheme = testing::SampleTheme();
    }
    // Follows the manager's pointer on each call. A reference taken earlier still names the former
    // theme once m_currentTheme has been replaced.
    Theme& Current() { return *manager->m_currentTheme; }

    // The object stays inactive until its fields are set, so activation finds the associated
    // objects and both corners in place. The corners hold x and z: this rectangle spans x from -1
    // to 3 and z from 2 to 4.
    ThemeSceneFocusArea& MakeArea(Vector3 objectsAt) {
        engine::GameObject* objects = engine::CreateGameObject("Models");
        objects->GetTransform().SetPosition(objectsAt);
        engine::GameObject* object = engine::CreateGameObject("Area");
        object->SetActive(false);
        auto* area = object->AddComponent<ThemeSceneFocusArea>();
        area->_associatedObjects = objects;
        area->_bottomLeft = {-1.0f, 2.0f};
        area->_topRight = {3.0f, 4.0f};
        object->SetActive(true);
        return *area;
    }
    float ObjectsX(const ThemeSceneFocusArea& area) {
        return area._associatedObjects->GetTransform().Position().x;
    }

    // Members are initialised before the constructor body runs, so the runtime already exists when
    // the body creates the first game object.
    engine::headless::HeadlessRuntime runtime;
    ThemeManager* manager = nullptr;
};

// Each entry reads exactly the theme value the table names, in button order.
TEST_F(ThemeElementTableTest, EveryAreaOffersItsValuesInTheirOrder) {
    const Theme& t = Current();
    const auto w = [](const Theme::GameElementColors& s) { return s.m_white.m_color; };
    const auto y = [](const Theme::GameElementColors& s) { return s.m_yellow.m_color; };
    const auto m = [](const Theme::GameElementColors& s) { return s.m_magenta.m_color; };
    const auto r = [](const Theme::GameElementColors& s) { return s.m_red.m_color; };
    struct Case {
        Area area;
        // Null means that the area must offer no self-shadow entry at all, not an entry that reads
        // false.
        const Theme::GameElementColors* selfShadow;
        std::vector<Color> colors;
    };
    // The order is part of the contract and is not uniform. Objectives list indices 1 to 4 before
    // index 0, Player puts red before magenta, and Tiles end with the yellow of the separate hole
    // set. Teleporter3 takes its own three colours from array index 2. The value 13 stands for an
    // area without entries: it must give an empty group.
    const Case cases[] = {
        {Area::Blockers,
         &t.m_blockerColors,
         {w(t.m_blockerColors), y(t.m_blockerColors), m(t.m_blockerColors), r(t.m_blockerColors)}},
        {Area::Colorer, &t.m_colorerColors, {w(t.m_colorerColors), t.m_colorerColors.m_green.m_color}},
        {Area::ConveyorBelts,
         &t.m_conveyorBeltColors,
         {w(t.m_conveyorBeltColors), y(t.m_conveyorBeltColors)}},
        {Area::Crates,
         &t.m_crateColors,
         {w(t.m_crateColors), y(t.m_crateColors), m(t.m_crateColors), r(t.m_crateColors)}},
        {Area::Objectives,
         &t.m_objectiveBottomColors,
         {t.m_objectiveColors[1], t.m_objectiveColors[2], t.m_objectiveColors[3], t.m_objectiveColors[4],
          t.m_objectiveColors[0], w(t.m_objectiveBottomColors), y(t.m_objectiveBottomColors)}},
        {Area::Player,
         &t.m_playerColors,
         {w(t.m_playerColors), y(t.m_playerColors), r(t.m_playerColors), m(t.m_playerColors)}},
        {Area::Switches, &t.m_switchColors, {w(t.m_switchColors), y(t.m_switchColors)}},
        {Area::Teleporter3,
         &t.m_teleporterBaseColors,
         {w(t.m_teleporterBaseColors), y(t.m_teleporterBaseColors), t.m_teleporterColors[2].m_color1,
          t.m_teleporterColors[2].m_color2, t.m_teleporterColors[2].m_shineColor}},
        {Area::Tiles,
         &t.m_tileColors,
         {w(t.m_tileColors), y(t.m_tileColors), m(t.m_tileColors), r(t.m_tileColors),
          t.m_tileColors.m_cyan.m_color, y(t.m_tileHoleColors)}},
        {Area::Tools,
         &t.m_moveToolColors,
         {w(t.m_moveToolColors), w(t.m_pushToolColors), w(t.m_pullToolColors), y(t.m_moveToolColors),
          m(t.m_moveToolColors), r(t.m_moveToolColors)}},
        {Area::Fireworks, nullptr, {t.m_fireworksColor1, t.m_fireworksColor2}},
        {static_cast<Area>(13), nullptr, {}},
    };
    for (const Case& c : cases) {
        const ThemeModifier group = ThemeSceneFocusArea::GetThemeModifier(c.area);
        // A size mismatch has to end the test here, since the loop below indexes the group by the
        // expected count.
        ASSERT_EQ(group.m_colorModifiers.size(), c.colors.size()) << static_cast<int>(c.area);
        for (std::size_t i = 0; i < c.colors.size(); ++i)
            EXPECT_EQ(group.m_colorModifiers[i].m_getValue(), c.colors[i])
                << static_cast<int>(c.area) << " " << i;
        // Asserted, not just expected, because the optional is dereferenced next.
        ASSERT_EQ(group.m_noSelfShadowModifier.has_value(), c.selfShadow != nullptr);
        if (c.selfShadow != nullptr) {
            EXPECT_EQ(group.m_noSelfShadowModifier->m_getValue(), c.selfShadow->m_noSelfShadow);
        }
    }
    EXPECT_EQ(ThemeModifier::InterfaceGroup().m_colorModifiers.size(), 7u);
    EXPECT_EQ(ThemeModifier::EnvironmentGroup().m_colorModifiers[2].m_getValue(), t.m_editorGridColor);
}

TEST_F(ThemeElementTableTest, AnEntryWritesOnlyItsColourIntoWhicheverThemeIsCurrentThen) {
    const ThemeModifier tools = ThemeSceneFocusArea::GetThemeModifier(Area::Tools);
    // A new current theme after the group was built: the entry follows it.
    manager->m_currentTheme = testing::SampleTheme();
    // The slot is marked unused first, so a setter that also switched the slot on would be
    // noticed.
    Current().m_pushToolColors.m_white.m_isUsed = false;
    // A copy by value, taken after the flag is cleared, so the only difference the write may cause
    // is the colour.
    const Theme before = Current();
    // Entry 1 of the tools is the white of the push tool, as the table test above lists it.
    tools.m_colorModifiers[1].m_setValue({0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(Current().m_pushToolColors.m_white.m_color, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_FALSE(Current().m_pushToolColors.m_white.m_isUsed);
    // With the written slot put back, the theme must match the copy again. Equality is asked from
    // both sides because a theme skips the slots it does not use itself.
    Current().m_pushToolColors.m_white = before.m_pushToolColors.m_white;
    EXPECT_TRUE(Current().Equals(before));
    EXPECT_TRUE(before.Equals(Current()));

    // The three teleporter areas share the base colours.
    ThemeSceneFocusArea::GetThemeModifier(Area::Teleporter1).m_colorModifiers[0].m_setValue({1, 0, 1, 1});
    // The write went through the Teleporter1 entry and is read through Teleporter3, so both must
    // reach the same base set.
    EXPECT_EQ(ThemeSceneFocusArea::GetThemeModifier(Area::Teleporter3).m_colorModifiers[0].m_getValue(),
              (Color{1, 0, 1, 1}));
    ThemeSceneFocusArea::GetThemeModifier(Area::Crates).m_noSelfShadowModifier->m_setValue(true);
    EXPECT_TRUE(Current().m_crateColors.m_noSelfShadow);
}

TEST_F(ThemeElementTableTest, TheRectangleIncludesItsBorderAndIgnoresHeight) {
    ThemeSceneFocusArea& area = MakeArea({0, 0, 0});
    struct Case {
        Vector3 point;
        bool inside;
    };
    // The first two points are opposite corners, the second at height 9. The last two miss by 0.01
    // on a single axis, x and then z.
    for (const Case c : {Case{{-1, 0, 2}, true}, Case{{3, 9, 4}, true}, Case{{1, -5, 3}, true},
                         Case{{3.01f, 0, 3}, false}, Case{{0, 0, 1.99f}, false}})
        EXPECT_EQ(area.IsInArea(c.point), c.inside) << c.point.x << " " << c.point.z;
}

TEST_F(ThemeElementTableTest, HidingSlidesAwayFromTheFocusAndShowingBringsItBack) {
    struct Case {
        float objectsX, focusX, expected;
    };
    // The objects travel 15 units along x, so from 2 they end at 2 + 15 = 17 or 2 - 15 = -13. With
    // equal x, a focus of 2 is positive and gives 17, while -3 gives -3 - 15 = -18.
    const Case cases[] = {
        {2.0f, -4.0f, 17.0f},                          // focus on the left: slide right
        {2.0f, 6.0f, -13.0f},                          // on the right: slide left
        {2.0f, 2.0f, 17.0f},                           // same x: the focus's sign decides
        {-3.0f, -3.0f, -18.0f}, {0.0f, 0.0f, -15.0f},  // 0 counts as negative
    };
    for (const Case& c : cases) {
        ThemeSceneFocusArea& area = MakeArea({c.objectsX, 1, 5});
        area.Hide({c.focusX, 0, 0});
        // Thirty-one frames are enough for the slide to finish; the next test shows that after ten
        // it is still under way.
        runtime.RunFrames(31);
        EXPECT_FLOAT_EQ(ObjectsX(area), c.expected) << c.objectsX << " " << c.focusX;
        EXPECT_EQ(area._associatedObjects->GetTransform().Position().z, 5.0f);
    }
}

TEST_F(ThemeElementTableTest, ShowingDuringAHideStopsItAndShowingInPlaceDoesNothing) {
    ThemeSceneFocusArea& area = MakeArea({2, 0, 0});
    // Nothing has been hidden yet, so the position must stay at exactly 2 while frames pass.
    area.Show();
    runtime.RunFrames(5);
    EXPECT_EQ(ObjectsX(area), 2.0f);
    area.Hide({-10, 0, 0});
    runtime.RunFrames(10);
    // Strictly between 2 and 17, which proves that the Show below interrupts a running slide
    // instead of following a finished one.
    const float halfway = ObjectsX(area);
    EXPECT_GT(halfway, 2.0f);
    EXPECT_LT(halfway, 17.0f);
    area.Show();
    runtime.RunFrames(31);
    EXPECT_FLOAT_EQ(ObjectsX(area), 2.0f);
    // The remembered home must not be replaced by the position the objects had when the hide was
    // interrupted.
    EXPECT_EQ(area.GetObjectsInitialPosition(), Vector3(2, 0, 0));
}

}  // namespace
}  // namespace sw
