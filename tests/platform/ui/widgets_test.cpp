/*
 * Drives widgets the way a person would: a test builds them on a Screen, runs a frame to lay them
 * out, sends taps, drags, wheel turns or keys through the simulated input, and reads the state
 * back. Positions are in pixels with y growing upwards and the centre at (500, 500), so a tap
 * position follows from a widget's anchors and size. Widget events are caught by callbacks that
 * write into test variables. ListFixture adds a ready-made scrolling list for the ScrollRect
 * tests.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/text_input.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_test_support.h"

namespace sw::ui {
namespace {

using engine::Key;
using testing::UiScreen;

// A 1000 x 1000 screen, one canvas unit a pixel.
struct Screen {
    // Members are built in order, so the screen size is set and the world exists before the canvas
    // is made. The canvas reference is good until ui's destructor destroys the world's objects.
    UiScreen ui{1000, 1000};
    Canvas& canvas = CreateCanvas("C", 0, {1000, 1000}, 0);
    void Frames(int n = 1) { ui.person->Frames(n); }
    engine::headless::SimulatedInput& Person() { return *ui.person; }
};

// A vertical list of 20 buttons of 100 units in a 300-unit viewport at the centre.
struct ListFixture {
    Screen s;
    ScrollRect* scroll = nullptr;
    // Written as a constructor call because {20, 0} would make a vector of two elements.
    std::vector<int> clicks = std::vector<int>(20, 0);

    // The viewport covers x 300 to 700 and y 350 to 650. The button callbacks keep this, so a
    // fixture must stay where it was built and not be copied or moved.
    ListFixture() {
        engine::GameObject& view = CreateWidget(s.canvas.GetTransform(), "View");
        Rt(view).Pin({0.5f, 0.5f}, {0, 0}, {400, 300});
        AddImage(view, "White", {0.9f, 0.9f, 0.9f, 1});
        view.AddComponent<RectMask>();
        engine::GameObject& content = CreateWidget(view.GetTransform(), "Content");
        // Anchors and pivot on the top edge make the content's anchored y the distance scrolled: 0
        // shows the first item, and 2000 - 300 = 1700 shows the last.
        Rt(content).anchorMin = {0, 1};
        Rt(content).anchorMax = {1, 1};
        Rt(content).pivot = {0.5f, 1};
        Rt(content).sizeDelta = {0, 2000};
        for (int i = 0; i < 20; ++i) {
            Button& b = CreateButton(content.GetTransform(), "B" + std::to_string(i),
                                     "L/B" + std::to_string(i), "Item " + std::to_string(i));
            Rt(b.GetGameObject()).Stretch({0, 1}, {1, 1});
            Rt(b.GetGameObject()).pivot = {0.5f, 1};
            Rt(b.GetGameObject()).sizeDelta = {0, 100};
            // Item i lies from 100 * i to 100 * i + 100 below the content's top.
            Rt(b.GetGameObject()).SetAnchoredPosition({0, -100.0f * i});
            b.onClick.Subscribe([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
        }
        scroll = view.AddComponent<ScrollRect>();
        scroll->content = &Rt(content);
        // One frame lays the list out, so the first tap finds the buttons in place.
        s.Frames();
    }
    float Y() const { return scroll->content->AnchoredPosition().y; }
};

TEST(ScrollRectTest, ADragScrollsCancelsThePressAndGlidesToAStop) {
    ListFixture f;
    // A tap on the first item is a click.
    f.s.Person().Tap({500, 600});
    // At rest the first item covers y 550 to 650, and the tap at 600 hits its middle.
    EXPECT_EQ(f.clicks[0], 1);
    // A drag that starts on it moves the list instead and clicks nothing.
    f.s.Person().Drag({500, 520}, {500, 720}, 4, true);
    EXPECT_EQ(f.clicks[0], 1);
    const float afterDrag = f.Y();
    EXPECT_GT(afterDrag, 150.0f);
    // The pointer was still moving up when it let go, and that speed carries the list on.
    EXPECT_GT(f.scroll->Velocity().y, 0.0f);
    f.s.Frames(5);
    EXPECT_GT(f.Y(), afterDrag);  // still gliding
    f.s.Frames(300);
    // Compared with exactly zero: the glide has to end, not just become very slow.
    EXPECT_EQ(f.scroll->Velocity().y, 0.0f);
}

TEST(ScrollRectTest, ContentDraggedPastAnEndComesBack) {
    ListFixture f;
    f.s.Person().Drag({500, 600}, {500, 300}, 3, true);  // pulls the top down
    f.s.Frames();
    // A frame after the release the list is still past its end, so it comes back over time and
    // does not jump.
    EXPECT_LT(f.Y(), 0.0f);
    f.s.Frames(120);
    EXPECT_NEAR(f.Y(), 0.0f, 0.01f);
    EXPECT_EQ(f.scroll->Overshoot(), Vector2(0.0f));
}

TEST(ScrollRectTest, TheWheelAndCodeScrollWithinTheEnds) {
    ListFixture f;
    // The pointer is put over the viewport before the wheel turns.
    f.s.Person().MoveMouse({500, 500});
    f.s.Person().Scroll({0, -2});  // towards the player: further down the list
    // Two notches move the list 120 units, so a notch is 60.
    EXPECT_FLOAT_EQ(f.Y(), 120.0f);
    f.s.Person().Scroll({0, 100});
    // A hundred notches back would be 6000 units, but the wheel stops at the end, where a drag may
    // pull past it.
    EXPECT_FLOAT_EQ(f.Y(), 0.0f);
    // Normalized y runs from 0 at the bottom to 1 at the top, so 0 gives the largest offset, 1700.
    f.scroll->SetNormalizedPosition({0, 0});
    EXPECT_FLOAT_EQ(f.Y(), 1700.0f);
    f.s.Frames();
    EXPECT_NEAR(f.scroll->NormalizedPosition().y, 0.0f, 1e-5f);
    // The last item is now where a tap reaches it.
    f.s.Person().Tap({500, 400});
    // With the list at 1700 the last item covers y 350 to 450, and 400 is its middle.
    EXPECT_EQ(f.clicks[19], 1);
}

TEST(WidgetsTest, ASliderFollowsThePointerAndStaysWithinItsRange) {
    Screen s;
    engine::GameObject& track = CreateWidget(s.canvas.GetTransform(), "Slider");
    Rt(track).Pin({0.5f, 0.5f}, {0, 0}, {400, 40});
    AddImage(track);
    Slider* slider = track.AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> seen;
    slider->onValueChanged.Subscribe([&seen](float v) { seen.push_back(v); });
    s.Frames();
    // The track runs from x 300 to 700, so this tap is at 0.72 of the range: 7.2, which
    // wholeNumbers rounds to 7.
    s.Person().Tap({300 + 400 * 0.72f, 500});
    EXPECT_EQ(slider->Value(), 7);
    // The drag ends far beyond the track and even the screen, and the value stops at the maximum.
    s.Person().Drag({400, 500}, {2000, 500}, 5, true);
    EXPECT_EQ(slider->Value(), 10);
    EXPECT_EQ(slider->ValueJson(), "10");
    slider->SetValue(-3);
    EXPECT_EQ(slider->Value(), 0);
    // The first event already carried the rounded value.
    EXPECT_EQ(seen.front(), 7);
}

TEST(WidgetsTest, AToggleSwitchesOnClickAndItsCheckmarkFollows) {
    Screen s;
    engine::GameObject& box = CreateWidget(s.canvas.GetTransform(), "Toggle");
    AddImage(box);
    Toggle* toggle = box.AddComponent<Toggle>();
    engine::GameObject& mark = CreateWidget(box.GetTransform(), "Check");
    toggle->graphic = &AddImage(mark, "Circle");
    int changes = 0;
    toggle->onValueChanged.Subscribe([&changes](bool) { ++changes; });
    s.Frames();
    // The toggle starts off. Its checkmark is present as an object then, but not drawn.
    EXPECT_FALSE(mark.GetComponent<Image>()->IsDrawn());
    s.Person().Click({500, 500});
    s.Frames();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(mark.GetComponent<Image>()->IsDrawn());
    toggle->SetIsOn(true);  // no change, no event
    EXPECT_EQ(changes, 1);
}

TEST(WidgetsTest, ADropdownOpensOverEverythingAndAChoiceClosesIt) {
    Screen s;
    engine::GameObject& d = CreateWidget(s.canvas.GetTransform(), "Order");
    // The dropdown covers x 350 to 650 and y 660 to 740.
    Rt(d).Pin({0.5f, 0.5f}, {0, 200}, {300, 80});
    AddImage(d);
    Dropdown* dropdown = d.AddComponent<Dropdown>();
    dropdown->id = "T/Order";
    dropdown->options = {"Latest", "Popular", "Size"};
    // No option has the index -1, so a missing event would show.
    int chosen = -1;
    dropdown->onValueChanged.Subscribe([&chosen](int i) { chosen = i; });
    s.Frames();
    s.Person().Tap({500, 700});
    s.Frames();
    ASSERT_TRUE(dropdown->IsExpanded());
    // The third option lies under the dropdown, two rows down.
    s.Person().Tap({500, 660 - 80 * 2.5f});
    s.Frames();
    // The rows are 80 high and start at 660, so the tap at 460 hits the middle of the third, from
    // 500 down to 420.
    EXPECT_EQ(chosen, 2);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->DisplayText(), "Size");
    // Opened again, a tap beside the list closes it without a change.
    s.Person().Tap({500, 700});
    s.Frames();
    s.Person().Tap({50, 50});
    s.Frames();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->Value(), 2);
}

TEST(WidgetsTest, AnInputFieldTakesTypedTextUpToItsLimitAndEditsIt) {
    Screen s;
    engine::GameObject& field = CreateWidget(s.canvas.GetTransform(), "Name");
    Rt(field).Pin({0.5f, 0.5f}, {0, 0}, {600, 80});
    AddImage(field);
    InputField* input = field.AddComponent<InputField>();
    engine::GameObject& text = CreateWidget(field.GetTransform(), "Text");
    Rt(text).Stretch();
    input->textComponent = &AddText(text, "", 36, {0, 0, 0, 1}, HorizontalAlign::Left);
    // The limit counts characters, not bytes: "日本<col" is six characters but ten bytes.
    input->characterLimit = 6;
    s.Frames();
    // Typing before it has the focus goes nowhere.
    s.Person().Type("no");
    EXPECT_EQ(input->GetText(), "");
    s.Person().Tap({500, 500});
    ASSERT_TRUE(input->IsEditing());
    EXPECT_TRUE(EventSystem::HasFocusedElement());
    EXPECT_TRUE(TextInput::Active());
    s.Person().Type("日本<color=#ff0000>");
    EXPECT_EQ(input->GetText(), "日本<col");  // six characters
    s.Frames();
    EXPECT_EQ(input->textComponent->ShownText(), "日本<col");  // shown as typed
    s.Person().KeyPress(Key::Backspace);
    EXPECT_EQ(input->GetText(), "日本<co");
    s.Person().KeyPress(Key::LeftArrow);
    s.Person().KeyPress(Key::LeftArrow);
    s.Person().KeyPress(Key::LeftArrow);
    s.Person().KeyPress(Key::Shift, Key::LeftArrow);
    // The caret went from behind the last of five characters to behind the second, and Shift with
    // the arrow then selected that one. Selection offsets count bytes, and "本" takes three in
    // UTF-8.
    EXPECT_EQ(input->SelectionEnd() - input->SelectionBegin(), 3u);  // "本" selected
    s.Person().Type("x");
    // Typing replaces the selection and leaves the caret behind the "x", where the composition
    // appears next.
    EXPECT_EQ(input->GetText(), "日x<co");
    // An input method's composition shows at the caret until typed.
    TextInput::SetComposition("に");
    s.Frames();
    EXPECT_EQ(input->textComponent->ShownText(), "日xに<co");
    TextInput::SetComposition("");
    std::string submitted;
    input->onSubmit.Subscribe([&submitted](const std::string& t) { submitted = t; });
    s.Person().KeyPress(Key::Return);
    // The composed character was shown but never became part of the text, so it is not submitted.
    // Return also ends the editing and the text input.
    EXPECT_EQ(submitted, "日x<co");
    EXPECT_FALSE(input->IsEditing());
    EXPECT_FALSE(TextInput::Active());
}

}  // namespace
}  // namespace sw::ui
