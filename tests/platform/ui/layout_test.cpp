/*
 * Checks how widget rectangles are worked out and turned into draw commands. It starts with the
 * anchor arithmetic and the canvas scale on their own, then builds canvases, calls Layout and
 * reads back screen rectangles, rebuild counts and the draw list. Changes made to widgets show in
 * those results only after the next Layout, so each test lays out again before it looks.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/ui_test_support.h"

namespace sw::ui {
namespace {

using testing::UiScreen;

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

// Anchors, pivot, position and size against a 400 x 200 parent at (0, 0).
TEST(RectTransformTest, EachEdgeFollowsItsAnchorAndOffset) {
    // A side's length is the parent's length times the gap between the anchors, plus the size
    // given here. The position then moves the pivot away from its place between the anchors.
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect expect;
    };
    // Top-right: the anchor is (400, 200), the offset puts the pivot at (390, 180), and taking off
    // 100 x 50 gives the corner (290, 130). With insets: the width is 400 - 30 = 370 and the pivot
    // x is 200 + 5 = 205, so the left edge is 205 - 185 = 20.
    const Case cases[] = {
        {"pinned centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 75, 100, 50}},
        {"pinned top-right, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {290, 130, 100, 50}},
        {"pinned bottom-left, offset", {0, 0}, {0, 0}, {0, 0}, {5, 7}, {10, 10}, {5, 7, 10, 10}},
        {"stretched fully", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 400, 200}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-30, -20}, {20, 10, 370, 180}},
        {"a top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, {0, 140, 400, 60}},
        {"a right column, half height",
         {1, 0.25f},
         {1, 0.75f},
         {1, 0.5f},
         {0, 0},
         {80, 0},
         {320, 50, 80, 100}},
    };
    UiScreen screen;
    engine::GameObject* object = engine::CreateGameObject("W");
    RectTransform* rt = object->AddComponent<RectTransform>();
    // One transform serves all cases, so each case has to set all five values, or the previous one
    // would leak into it. RectIn takes the parent rectangle as an argument, so no canvas or layout
    // is needed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.size;
        rt->SetAnchoredPosition(c.position);
        ExpectRect(rt->RectIn({0, 0, 400, 200}), c.expect.x, c.expect.y, c.expect.width, c.expect.height);
    }
}

TEST(CanvasScalerTest, OneLayoutServesAWideWindowAndAnUprightPhone) {
    // At match 0.5 both ratios count equally. For the 1280 x 720 window below they are about 1.185
    // and 0.375, whose product is 0.444, and its root gives a scale of about 0.667.
    CanvasScaler scaler;  // 1080 x 1920, match 0.5
    // The phone it was drawn for: one unit a pixel.
    EXPECT_FLOAT_EQ(scaler.ScaleFactor({1080, 1920}), 1.0f);
    // Twice as many pixels each way: twice the scale.
    EXPECT_FLOAT_EQ(scaler.ScaleFactor({2160, 3840}), 2.0f);
    // A 16:9 window: the geometric mean of the width and height ratios.
    EXPECT_NEAR(scaler.ScaleFactor({1280, 720}), std::sqrt((1280.0f / 1080) * (720.0f / 1920)), 1e-5f);
    // Match 0 looks at the width alone: 540 / 1080 = 0.5, however tall the screen. Match 1 looks
    // at the height alone: 960 / 1920 = 0.5.
    scaler.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(scaler.ScaleFactor({540, 5000}), 0.5f);
    scaler.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(scaler.ScaleFactor({5000, 960}), 0.5f);
}

TEST(CanvasTest, ChildrenLayOutInCanvasUnitsAndReportScreenPixels) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        UiScreen screen(w, h);
        Canvas& canvas = CreateCanvas("C", 0, {1080, 1920}, 0.5f);
        engine::GameObject& bar = CreateWidget(canvas.GetTransform(), "TopBar");
        // Both anchors lie on the top edge and the pivot is at the widget's top, so the bar hangs
        // down from the edge. A width of 0 here means no difference from the parent's full width.
        Rt(bar).anchorMin = {0, 1};
        Rt(bar).anchorMax = {1, 1};
        Rt(bar).pivot = {0.5f, 1};
        Rt(bar).sizeDelta = {0, 100};
        AddImage(bar);
        screen.runtime.RunFrame();
        canvas.Layout();
        // Turns canvas units into pixels. It is about 0.667 for both screen shapes, so the bar is
        // about 66.7 pixels high in each.
        const float s = canvas.ScaleFactor();
        const Rect r = Rt(bar).ScreenRect();
        // Whatever the shape of the screen, the bar spans its width at its top, 100 units high.
        EXPECT_NEAR(r.x, 0, 1e-3f);
        EXPECT_NEAR(r.width, static_cast<float>(w), 1e-2f);
        EXPECT_NEAR(r.YMax(), static_cast<float>(h), 1e-2f);
        EXPECT_NEAR(r.height, 100 * s, 1e-3f);
    }
}

TEST(CanvasTest, ALocalScaleScalesTheWidgetAndItsChildrenAboutItsPivot) {
    UiScreen screen(1000, 1000);
    Canvas& canvas = CreateCanvas("C", 0, {1000, 1000}, 0);
    engine::GameObject& panel = CreateWidget(canvas.GetTransform(), "Panel");
    Rt(panel).Pin({0.5f, 0.5f}, {0, 0}, {200, 100});
    engine::GameObject& child = CreateWidget(panel.GetTransform(), "Child");
    Rt(child).Stretch();
    panel.GetTransform().SetLocalScale({2, 0.5f, 1});
    canvas.Layout();
    // The pivot is the centre (500, 500). The width doubles to 400 and the height halves to 50, so
    // the corner is (300, 475).
    ExpectRect(Rt(panel).ScreenRect(), 300, 475, 400, 50);
    // The child fills the unscaled panel and then takes on the panel's scale once, which lands it
    // on the same pixels.
    ExpectRect(Rt(child).ScreenRect(), 300, 475, 400, 50);
    // Its own rectangle is still the unscaled one: children anchor to it.
    ExpectRect(Rt(panel).LocalRect(), 400, 450, 200, 100);
}

TEST(CanvasTest, NothingIsRedoneWhenNothingChanged) {
    UiScreen screen;
    Canvas& canvas = CreateCanvas("C");
    for (int i = 0; i < 20; ++i) {
        engine::GameObject& w = CreateWidget(canvas.GetTransform(), "W" + std::to_string(i));
        Rt(w).Pin({0.5f, 0.5f}, {i * 10.0f, 0}, {50, 50});
        AddImage(w, "Rounded", {1, 0, 0, 1}, true);
    }
    canvas.Layout();
    // The first Layout builds everything. An unchanged version after the second shows that the
    // draw list was left alone, not rebuilt with the same contents.
    const std::uint64_t version = canvas.DrawList().version;
    canvas.Layout();
    EXPECT_EQ(canvas.LastStats().rectsChanged, 0);
    EXPECT_EQ(canvas.LastStats().graphicsRebuilt, 0);
    EXPECT_EQ(canvas.DrawList().version, version);

    // One widget moved: only it and the draw list are made again.
    engine::GameObject* third = &canvas.GetTransform().GetChild(2)->GetGameObject();
    Rt(*third).SetAnchoredPosition({0, 40});
    canvas.Layout();
    EXPECT_EQ(canvas.LastStats().rectsChanged, 1);
    EXPECT_EQ(canvas.LastStats().graphicsRebuilt, 1);
    EXPECT_NE(canvas.DrawList().version, version);

    // A colour change alone remakes that graphic's quads.
    third->GetComponent<Image>()->SetColor({0, 1, 0, 1});
    canvas.Layout();
    EXPECT_EQ(canvas.LastStats().rectsChanged, 0);
    EXPECT_EQ(canvas.LastStats().graphicsRebuilt, 1);
}

TEST(CanvasTest, ACanvasOfSlicedImagesDrawsInOneCallAndHiddenBranchesDrawNothing) {
    UiScreen screen;
    Canvas& canvas = CreateCanvas("C");
    engine::GameObject& panel = CreateWidget(canvas.GetTransform(), "Panel");
    AddImage(panel, "Rounded", {1, 1, 1, 1}, true);
    for (int i = 0; i < 10; ++i)
        AddImage(CreateWidget(panel.GetTransform(), "I" + std::to_string(i)), "Circle");
    canvas.Layout();
    // Both sprites have to end up in the same command, so a change that puts them on different
    // pages would break this. The index count below is 19 quads at two triangles each, or 114.
    ASSERT_EQ(canvas.DrawList().commands.size(), 1u);
    // Nine quads for the sliced panel, one per circle.
    EXPECT_EQ(canvas.DrawList().indices.size(), (9u + 10u) * 6u);

    // The group on the panel also hides the ten circles below it, with nothing changed on them.
    panel.AddComponent<CanvasGroup>()->alpha = 0.0f;
    canvas.Layout();
    EXPECT_TRUE(canvas.DrawList().indices.empty());
    // Visible again first, so that the empty list below can only come from the panel being
    // inactive.
    panel.GetComponent<CanvasGroup>()->alpha = 1.0f;
    panel.SetActive(false);
    canvas.Layout();
    EXPECT_TRUE(canvas.DrawList().indices.empty());
    EXPECT_FALSE(panel.GetComponent<Image>()->IsDrawn());
}

TEST(CanvasTest, AMaskClipsItsChildrenInTheirOwnDrawCall) {
    UiScreen screen(1000, 1000);
    Canvas& canvas = CreateCanvas("C", 0, {1000, 1000}, 0);
    engine::GameObject& viewport = CreateWidget(canvas.GetTransform(), "Viewport");
    Rt(viewport).Pin({0.5f, 0.5f}, {0, 0}, {200, 200});
    viewport.AddComponent<RectMask>();
    AddImage(CreateWidget(viewport.GetTransform(), "Inside"));
    AddImage(CreateWidget(canvas.GetTransform(), "Outside"));
    canvas.Layout();
    const auto& commands = canvas.DrawList().commands;
    // A command carries a single clip rectangle, so clipped and unclipped images can't share one.
    // Commands follow the order of the widgets, which puts the masked image first.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_TRUE(commands[0].clipped);
    // The clip is the viewport's own rectangle: 200 x 200 about the centre (500, 500).
    ExpectRect(commands[0].clip, 400, 400, 200, 200);
    EXPECT_FALSE(commands[1].clipped);
}

TEST(SafeAreaTest, APanelFitsTheSafeAreaAndFollowsItsChanges) {
    UiScreen screen(1000, 2000);
    // Given as x, y, width and height with y upwards, so 100 pixels are lost at the bottom and
    // 2000 - 1900 = 100 at the top.
    engine::Display::SetSafeArea({0, 100, 1000, 1800});  // a notch above, a bar below
    Canvas& canvas = CreateCanvas("C", 0, {1000, 2000}, 0);
    engine::GameObject& panel = CreateWidget(canvas.GetTransform(), "Panel");
    Rt(panel).Stretch();
    panel.AddComponent<ResizeToScreenSafeArea>();
    canvas.Layout();
    ExpectRect(Rt(panel).ScreenRect(), 0, 100, 1000, 1800);
    // Turned sideways, with the notch on the left.
    engine::Display::SetScreenSize(2000, 1000);
    engine::Display::SetSafeArea({120, 0, 1880, 1000});
    // A frame runs before Layout here so that the component can pick up the new safe area. The
    // first fit above needed no frame.
    screen.person->Frames();
    canvas.Layout();
    ExpectRect(Rt(panel).ScreenRect(), 120, 0, 1880, 1000);
}

}  // namespace
}  // namespace sw::ui
