#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_test_support.h"

namespace sw::ui {
namespace {

using testing::UiScreen;

// Counts what a GPU backend would be asked to do.
struct CountingBackend : UiRenderBackend {
    int uploads = 0, lists = 0, listUploads = 0, drawCalls = 0;
    void UploadPage(int, const UiAtlas::Page&) override { ++uploads; }
    void Draw(int, const UiDrawList& list, Vector2, bool changed) override {
        ++lists;
        listUploads += changed ? 1 : 0;
        drawCalls += static_cast<int>(list.commands.size());
    }
};

// A screen of 100 widgets, half of them labelled buttons' backgrounds and
// half texts, on two canvases.
void BuildScreen(std::vector<Text*>& texts) {
    Canvas& main = CreateCanvas("Main");
    Canvas& popup = CreateCanvas("Popup", 10);
    for (int i = 0; i < 50; ++i) {
        Canvas& canvas = i < 40 ? main : popup;
        engine::GameObject& w = CreateWidget(canvas.GetTransform(), "W" + std::to_string(i));
        Rt(w).Pin({0, 1}, {20.0f + (i % 5) * 200.0f, -20.0f - (i / 5) * 90.0f}, {180, 80});
        Rt(w).pivot = {0, 1};
        AddImage(w, "Rounded", {0.2f, 0.3f, 0.8f, 1}, true);
        engine::GameObject& label = CreateWidget(w.GetTransform(), "Label");
        Rt(label).Stretch();
        texts.push_back(&AddText(label, "Label " + std::to_string(i), 30, {1, 1, 1, 1}));
    }
}

TEST(UiRendererTest, AScreenDrawsInAHandfulOfCallsAndNothingIsRedoneWhenNothingChanged) {
    UiScreen screen;
    std::vector<Text*> texts;
    BuildScreen(texts);
    UiRenderer renderer;
    CountingBackend first;
    renderer.Submit(first);
    // One call per canvas: shapes and glyphs share the atlas page.
    EXPECT_EQ(first.lists, 2);
    EXPECT_EQ(first.drawCalls, 2);
    EXPECT_GE(first.uploads, 1);
    int shapes = 0;
    for (Text* t : texts) shapes += t->ShapeCount();
    EXPECT_EQ(shapes, 50);

    CountingBackend again;
    renderer.Submit(again);
    EXPECT_EQ(again.uploads, 0);
    EXPECT_EQ(again.listUploads, 0);
    EXPECT_EQ(again.drawCalls, 2);
    shapes = 0;
    for (Text* t : texts) shapes += t->ShapeCount();
    EXPECT_EQ(shapes, 50);
    for (Canvas* c : Canvas::All()) EXPECT_EQ(c->LastStats().graphicsRebuilt, 0);

    // One text changes: it is shaped again, its canvas's list alone is sent again.
    texts[45]->SetText("Changed");
    CountingBackend changed;
    renderer.Submit(changed);
    EXPECT_EQ(texts[45]->ShapeCount(), 2);
    EXPECT_EQ(texts[0]->ShapeCount(), 1);
    EXPECT_EQ(changed.listUploads, 1);
    EXPECT_EQ(changed.drawCalls, 2);
}

}  // namespace
}  // namespace sw::ui
