/*
 * Checks which widget or handler receives a click, a press or the Escape key. Each test builds
 * widgets on a 1000 x 1000 screen, runs a frame before using the pointer, then plays input through
 * the simulated person and reads click counters or asks EventSystem directly. Together they cover
 * drawing order, canvas groups, disabled buttons, presses that leave their widget and the stack of
 * cancel handlers.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_test_support.h"

namespace sw::ui {
namespace {

using testing::UiScreen;

// A 1000 x 1000 screen, one canvas unit a pixel.
struct Fixture {
    UiScreen screen{1000, 1000};
    Canvas& canvas = CreateCanvas("C", 0, {1000, 1000}, 0);

    // Places a button by its centre and counts its clicks through the pointer, which must stay
    // valid as long as the button can be clicked. With the pivot at (0, 0) the position is the
    // bottom-left corner: centre (500, 500) and size (200, 100) give corner (400, 450).
    Button& AddButton(const std::string& id, Vector2 centre, Vector2 size, int* clicks) {
        Button& b = CreateButton(canvas.GetTransform(), id, id, id);
        Rt(b.GetGameObject()).Pin({0, 0}, centre - size * 0.5f, size);
        Rt(b.GetGameObject()).pivot = {0, 0};
        b.onClick.Subscribe([clicks] { ++*clicks; });
        return b;
    }
    void Frames(int n = 1) { screen.person->Frames(n); }
};

TEST(EventSystemTest, AClickIsAPressReleasedInside) {
    Fixture f;
    int clicks = 0;
    f.AddButton("B", {500, 500}, {200, 100}, &clicks);
    f.Frames();
    f.screen.person->Click({500, 500});
    EXPECT_EQ(clicks, 1);
    // Pressed on it, released outside: no click.
    f.screen.person->Drag({500, 500}, {900, 900}, 5, false);
    EXPECT_EQ(clicks, 1);
    // A finger works the same.
    f.screen.person->Tap({450, 520});
    EXPECT_EQ(clicks, 2);
    // Pressed outside, released on it: no click.
    f.screen.person->Drag({900, 900}, {500, 500}, 5, true);
    EXPECT_EQ(clicks, 2);
}

TEST(EventSystemTest, TheTopmostWidgetTakesThePressAndBlocksTheOnesBelow) {
    Fixture f;
    int below = 0, above = 0, other = 0;
    f.AddButton("Below", {500, 500}, {300, 300}, &below);
    f.AddButton("Above", {500, 500}, {100, 100}, &above);  // a later sibling draws over
    // A later canvas with a higher order is over both, even when made first in the list.
    Canvas& top = CreateCanvas("Top", 5, {1000, 1000}, 0);
    Button& b = CreateButton(top.GetTransform(), "Other", "Other", "Other");
    Rt(b.GetGameObject()).Pin({0, 0}, {380, 380}, {40, 40});
    b.onClick.Subscribe([&other] { ++other; });
    f.Frames();
    // The three points tell the layers apart. (500, 500) lies in Above and Below, (620, 620) in
    // Below alone, and (390, 390) in Below and in Other on the higher canvas. Each counter ending
    // at 1 shows that one click reaches one button.
    f.screen.person->Click({500, 500});
    f.screen.person->Click({620, 620});
    f.screen.person->Click({390, 390});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(other, 1);
}

TEST(EventSystemTest, CanvasGroupsAndInteractabilityDecideWhoTakesThePress) {
    struct Case {
        const char* what;
        bool interactable, groupInteractable, groupBlocks;
        int expectTop, expectBelow;
    };
    // Being switched off and letting presses through are separate things. A button that can't be
    // used still covers what lies below it; only blocksRaycasts = false opens the way down.
    const Case cases[] = {
        {"all on", true, true, true, 1, 0},
        {"button off: still blocks, nothing clicks", false, true, true, 0, 0},
        {"group not interactable: blocks, nothing clicks", true, false, true, 0, 0},
        {"group lets raycasts through: the one below clicks", true, true, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen and canvas for each case, so no widget or count carries over.
        Fixture f;
        int top = 0, below = 0;
        f.AddButton("Below", {500, 500}, {300, 300}, &below);
        engine::GameObject& panel = CreateWidget(f.canvas.GetTransform(), "Panel");
        // The panel fills the canvas and is made after Below, so its button lies over Below's
        // centre, where the click lands.
        Rt(panel).Stretch();
        CanvasGroup* group = panel.AddComponent<CanvasGroup>();
        group->interactable = c.groupInteractable;
        group->blocksRaycasts = c.groupBlocks;
        Button& b = CreateButton(panel.GetTransform(), "Top", "Top", "Top");
        Rt(b.GetGameObject()).Pin({0.5f, 0.5f}, {0, 0}, {100, 100});
        b.onClick.Subscribe([&top] { ++top; });
        b.SetInteractable(c.interactable);
        f.Frames();
        f.screen.person->Click({500, 500});
        EXPECT_EQ(top, c.expectTop);
        EXPECT_EQ(below, c.expectBelow);
        // Holds in every case, even when nothing clicks or the group lets the press through,
        // because Below covers this point as well.
        EXPECT_EQ(EventSystem::IsPointerOverUi({500, 500}), true);
    }
}

TEST(EventSystemTest, APressBegunOnTheInterfaceBelongsToItUntilReleased) {
    Fixture f;
    int clicks = 0;
    f.AddButton("B", {100, 100}, {100, 100}, &clicks);
    f.Frames();
    EXPECT_TRUE(EventSystem::IsPointerOverUi({100, 100}));
    EXPECT_FALSE(EventSystem::IsPointerOverUi({600, 600}));
    // The same point (600, 600) is asked about before, during and after the press. Only the held
    // finger, which went down on the button, makes the answer true. A frame runs after each touch
    // step so that the event system has handled it before the question.
    f.screen.person->TouchDown(0, {100, 100});
    f.Frames();
    f.screen.person->TouchMove(0, {600, 600});
    f.Frames();
    // Away from every widget, still the interface's.
    EXPECT_TRUE(EventSystem::IsPointerOverUi({600, 600}));
    f.screen.person->TouchUp(0, {600, 600});
    f.Frames();
    EXPECT_FALSE(EventSystem::IsPointerOverUi({600, 600}));
}

TEST(EventSystemTest, AClickedButtonThatIsNotInteractableDoesNothing) {
    Fixture f;
    int clicks = 0;
    Button& b = f.AddButton("B", {500, 500}, {200, 100}, &clicks);
    // Click called from code obeys the same rule as a pointer: it returns whether the click was
    // accepted, and a refused one raises no onClick.
    EXPECT_TRUE(b.Click());
    b.SetInteractable(false);
    EXPECT_FALSE(b.Click());
    f.Frames();
    EXPECT_EQ(b.CurrentState(), Selectable::State::Disabled);
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystemTest, EscapeGoesToTheNewestCancelHandlerThatTakesIt) {
    Fixture f;
    std::vector<int> calls;
    EventSystem& es = EventSystem::Ensure();
    // A handler returns true to take the key, which ends the search, or false to pass it on to the
    // next older one.
    es.PushCancelHandler([&] {
        calls.push_back(1);
        return true;
    });
    const int second = es.PushCancelHandler([&] {
        calls.push_back(2);
        return false;
    });
    f.screen.person->KeyPress(engine::Key::Escape);
    // The newer handler was asked first and declined, so the older one was asked too.
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
    // The number returned by PushCancelHandler is the handle for removing it. After that, Escape
    // adds only a 1.
    es.RemoveCancelHandler(second);
    f.screen.person->KeyPress(engine::Key::Escape);
    EXPECT_EQ(calls, (std::vector<int>{2, 1, 1}));
}

}  // namespace
}  // namespace sw::ui
