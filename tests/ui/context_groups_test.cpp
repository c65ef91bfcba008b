// Screen contexts driving their widget groups, and the show and hide
// animations of the widgets, on small screens built in the test.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "ui/ui_contexts_hierarchy.h"
#include "ui/ui_contexts_manager.h"

namespace sw {
namespace {

using engine::Vector3;

// A widget at (100, 50) with a button inside, hidden 300 units below.
struct Widget {
    engine::GameObject* object = nullptr;
    ui::Button* button = nullptr;

    // The z of 7 is there to be left alone: hiding moves the widget in x and y, and the tests
    // compare the whole vector to prove it.
    static Widget Make(const std::string& name) {
        Widget w;
        w.object = engine::CreateGameObject(name);
        w.object->AddComponent<ui::RectTransform>();
        w.object->GetTransform().SetLocalPosition({100, 50, 7});
        engine::GameObject* child = engine::CreateGameObject(name + "Button", &w.object->GetTransform());
        child->AddComponent<ui::RectTransform>();
        w.button = child->AddComponent<ui::Button>();
        return w;
    }
    // The movement is the offset from the shown to the hidden place, so y goes from 50 to 50 - 300
    // = -250. The default duration of 0.5 s makes a show 30 frames long and a hide 15.
    UIAnimation Animation(float duration = 0.5f) const {
        UIAnimation a;
        a.m_transform = &object->GetTransform();
        a.m_movement = {0, -300, 0};
        a.m_duration = duration;
        return a;
    }
    Vector3 Position() const { return object->GetTransform().LocalPosition(); }
};

class ContextGroupsTest : public ::testing::Test {
protected:
    // The speed function is static, so it is reset here, where it happens even if an ASSERT ends
    // the test early.
    ~ContextGroupsTest() override { UIAnimation::s_gameSpeed = nullptr; }

    // A manager with one group per (contexts, widget), awake and started.
    UIContextsManager* Manager(std::vector<std::pair<std::vector<const UIContext*>, UIAnimation>> groups,
                               const UIContext* initial = nullptr, bool gameSpeedDependent = false) {
        engine::GameObject* object = engine::CreateGameObject("Contexts");
        // The component is added to an inactive object so that it does not wake before its fields
        // are set. Activating the object at the end wakes it with its groups and initial context
        // in place.
        object->SetActive(false);
        auto* m = object->AddComponent<UIContextsManager>();
        m->_initialContext = initial;
        for (auto& [contexts, animation] : groups) {
            ContextUIGroup group;
            group._uiContexts = contexts;
            group._gameSpeedDependent = gameSpeedDependent;
            group._uiAnimations.push_back(animation);
            m->_contextUIGroups.push_back(std::move(group));
        }
        object->SetActive(true);
        return m;
    }
    // Adding 0.5 rounds to the nearest frame instead of cutting off: a product of 17.99 gives 18
    // frames, not 17.
    void Seconds(float s) { runtime.RunFrames(static_cast<int>(s * 60 + 0.5f)); }

    engine::headless::HeadlessRuntime runtime;
    // The contexts form a small tree: Screen holds Playing and Solved, and Playing holds Before
    // and During. A group listed for a parent is shown while any context below that parent is
    // current.
    UIContext screen{"Screen", nullptr};
    UIContext playing{"Playing", &screen};
    UIContext before{"Before", &playing};
    UIContext during{"During", &playing};
    UIContext solved{"Solved", &screen};
};

// The initial context is Before, a child of Playing, so the Playing group shows, while the Solved
// group stays at its hidden place.
TEST_F(ContextGroupsTest, WidgetsHideAtOnceWhenCreatedAndTheInitialContextsGroupsShowAnimated) {
    Widget shown = Widget::Make("Shown"), away = Widget::Make("Away");
    Manager({{{&playing}, shown.Animation()}, {{&solved}, away.Animation()}}, &before);
    // Placed at the hidden position at once, in the rectangle's plane only.
    EXPECT_EQ(shown.Position(), Vector3(100, -250, 7));
    EXPECT_FALSE(shown.button->IsInteractable());
    runtime.RunFrames(1);  // the first run changes to the initial context
    // 15 of the show's 30 frames, so the widget must be somewhere between its two places.
    Seconds(0.25f);
    EXPECT_GT(shown.Position().y, -250.0f);
    EXPECT_LT(shown.Position().y, 50.0f);
    EXPECT_FALSE(shown.button->IsInteractable());  // still arriving
    // 18 more frames bring the total past 30, and the button works only once the show has
    // finished.
    Seconds(0.3f);
    EXPECT_EQ(shown.Position(), Vector3(100, 50, 7));
    EXPECT_TRUE(shown.button->IsInteractable());
    EXPECT_EQ(away.Position(), Vector3(100, -250, 7));
}

TEST_F(ContextGroupsTest, AParentsGroupStaysBetweenItsChildrenAndHidesForASiblingOfTheParent) {
    Widget w = Widget::Make("Controls");
    UIContextsManager* m = Manager({{{&playing}, w.Animation()}}, &before);
    Seconds(1);
    // During and Before share the parent Playing, so its group stays shown through both changes. A
    // hide started by either one would have moved the widget or switched its button off by the
    // next frame.
    m->ChangeContext(&during);
    m->ChangeContext(&before);
    runtime.RunFrames(1);
    EXPECT_EQ(w.Position(), Vector3(100, 50, 7));  // no flicker
    EXPECT_TRUE(w.button->IsInteractable());
    m->ChangeContext(&solved);
    EXPECT_FALSE(w.button->IsInteractable());  // off at once
    // 18 frames: enough for a hide of 15, too few for a full show of 30.
    Seconds(0.3f);
    EXPECT_EQ(w.Position(), Vector3(100, -250, 7));  // a hide takes half a show
}

TEST_F(ContextGroupsTest, NoneHidesEveryGroupAndBothEventsTellIt) {
    Widget a = Widget::Make("A"), b = Widget::Make("B");
    UIContextsManager* m = Manager({{{&screen}, a.Animation()}, {{&before}, b.Animation()}}, &before);
    // Both groups finish showing first, so the hide below starts from a settled state.
    Seconds(1);
    std::vector<std::pair<const UIContext*, const UIContext*>> own, main;
    m->OnContextChanged.Subscribe([&](const UIContext* p, const UIContext* c) { own.emplace_back(p, c); });
    // Unlike OnContextChanged, which belongs to one manager, this event is static. Its lambda
    // refers to the local vector main, hence the owner and the unsubscribe at the end.
    UIContextsManager::OnMainContextChanged.Subscribe(
        [&](const UIContext* p, const UIContext* c) { main.emplace_back(p, c); }, this);
    m->ChangeContext(&before);  // the current one: nothing at all
    EXPECT_TRUE(own.empty());
    EXPECT_FALSE(a.object->GetTransform().LocalPosition() != Vector3(100, 50, 7));
    m->ChangeContext(nullptr);
    Seconds(0.3f);
    EXPECT_EQ(a.Position().y, -250.0f);
    EXPECT_EQ(b.Position().y, -250.0f);
    // One pair, although two groups were hidden: the events tell of the change of context, not of
    // widgets.
    const std::vector<std::pair<const UIContext*, const UIContext*>> expected{{&before, nullptr}};
    EXPECT_EQ(own, expected);
    EXPECT_EQ(main, expected);
    UIContextsManager::OnMainContextChanged.UnsubscribeOwner(this);
}

// Covers both ways of being away, fully hidden and still arriving, with both wishes.
TEST_F(ContextGroupsTest, AButtonSwitchedWhileItsWidgetIsAwayTakesThatStateWhenTheShowFinishes) {
    struct Case {
        const char* when;
        bool wished;
    };
    for (const Case c :
         {Case{"hidden", false}, Case{"hidden", true}, Case{"showing", false}, Case{"showing", true}}) {
        Widget w = Widget::Make("Panel");
        // The button starts in the opposite state, so restoring what was saved at hiding time,
        // instead of the later wish, would fail.
        w.button->SetInteractable(!c.wished);
        UIContextsManager* m = Manager({{{&before}, w.Animation()}});
        if (std::string(c.when) == "showing") {
            m->ChangeContext(&before);
            // 10 of 30 frames: the widget is on its way and the button is still off.
            runtime.RunFrames(10);
        }
        m->SetButtonInteractability(*w.button, c.wished);
        EXPECT_FALSE(w.button->IsInteractable()) << c.when;  // away: off whatever is wished
        // Starts the show in the "hidden" rounds. In the "showing" rounds this context is already
        // current, so the call does nothing and the running show goes on.
        m->ChangeContext(&before);
        runtime.RunFrames(40);
        EXPECT_EQ(w.button->IsInteractable(), c.wished) << c.when << " " << c.wished;
        // Shown: switched at once.
        m->SetButtonInteractability(*w.button, !c.wished);
        EXPECT_EQ(w.button->IsInteractable(), !c.wished);
    }
    // A button no widget holds is left alone.
    ui::Button* loose = engine::CreateGameObject("Loose")->AddComponent<ui::Button>();
    // With no groups the manager knows no widget, so the request finds nothing to act on.
    UIContextsManager* m = Manager({});
    m->SetButtonInteractability(*loose, false);
    EXPECT_TRUE(loose->IsInteractable());
}

// Uses the animation directly, without a manager, as a manager ignores a change to the current
// context and would not ask twice.
TEST_F(ContextGroupsTest, ShowAndHideTwiceDoNothingMore) {
    Widget w = Widget::Make("Panel");
    UIAnimation a = w.Animation();
    a.Initialize(true);
    a.Show(false);
    runtime.RunFrames(15);
    const float y = w.Position().y;
    // A restart would put the widget back near -250, below the height it had reached by the middle
    // of the show.
    a.Show(false);  // not restarted from the hidden place
    runtime.RunFrames(1);
    EXPECT_GT(w.Position().y, y);
    runtime.RunFrames(30);
    a.Hide(false, false);
    // 8 of the hide's 15 frames. A second Hide that started over from the shown place would lift
    // the widget above this height.
    runtime.RunFrames(8);
    const float hiding = w.Position().y;
    a.Hide(false, false);
    runtime.RunFrames(1);
    EXPECT_LT(w.Position().y, hiding);
    // The hide is still under way, at 9 of 15 frames, and is stopped before the local animation
    // goes out of scope.
    a.KillOngoingTween();
}

TEST_F(ContextGroupsTest, AShowDuringAHideTurnsBackFromWhereItIs) {
    Widget w = Widget::Make("Panel");
    UIAnimation a = w.Animation();
    a.Initialize(false);
    a.Hide(false, false);
    // 6 of the hide's 15 frames, so the turn comes at a place that is neither end.
    runtime.RunFrames(6);
    const float turned = w.Position().y;
    ASSERT_LT(turned, 50.0f);
    ASSERT_GT(turned, -250.0f);
    a.Show(false);
    runtime.RunFrames(1);
    EXPECT_GT(w.Position().y, turned);  // up from there, not from the hidden place
    // The upper bound rules out a jump towards the shown place: one frame may move the widget only
    // a little.
    EXPECT_LT(w.Position().y, turned + 40.0f);
    a.KillOngoingTween();
}

TEST_F(ContextGroupsTest, AHideDuringAShowKeepsTheStatesSavedBeforeTheShow) {
    Widget w = Widget::Make("Panel");
    UIAnimation a = w.Animation();
    a.Initialize(true);  // saved: interactable
    a.Show(false);
    runtime.RunFrames(10);
    // Saving the button's state again at this point would record it as off, and the next show
    // would then leave it off for good.
    a.Hide(false, false);  // the button is off now, but that is the animation's doing
    a.Show(false);
    runtime.RunFrames(40);
    EXPECT_TRUE(w.button->IsInteractable());
}

TEST_F(ContextGroupsTest, AtGameSpeedThreeAGameSpeedDependentShowTakesAThird) {
    // The speed is supplied as a function, set before the managers are built. Only the group
    // marked as depending on it divides its duration: 0.5 s / 3 is about 0.167 s, or 10 frames,
    // when the other show has run a third of its 30.
    UIAnimation::s_gameSpeed = [] { return 3.0f; };
    Widget fast = Widget::Make("Fast"), slow = Widget::Make("Slow");
    UIContextsManager* m = Manager({{{&before}, fast.Animation()}}, nullptr, true);
    UIContextsManager* other = Manager({{{&before}, slow.Animation()}}, nullptr, false);
    m->ChangeContext(&before);
    other->ChangeContext(&before);
    runtime.RunFrames(10);  // 0.5 / 3 s
    EXPECT_EQ(fast.Position(), Vector3(100, 50, 7));
    EXPECT_TRUE(fast.button->IsInteractable());
    EXPECT_LT(slow.Position().y, 50.0f);
}

TEST_F(ContextGroupsTest, ScaleAnimationsGrowBackFromTheHiddenScale) {
    engine::GameObject* object = engine::CreateGameObject("Card");
    // A scale other than 1 proves that the show returns to the object's own scale, remembered
    // before Initialize set it to zero.
    object->GetTransform().SetLocalScale({2, 2, 2});
    UIAnimation a;
    a.m_transform = &object->GetTransform();
    a.m_hidingType = UIAnimation::HidingType::Scale;
    a.m_movement = {0, 0, 0};
    a.Initialize(true);
    EXPECT_EQ(object->GetTransform().LocalScale(), Vector3(0, 0, 0));
    a.Show(false);
    // m_duration keeps its default here, which must fit into these 31 frames.
    runtime.RunFrames(31);
    EXPECT_EQ(object->GetTransform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_TRUE(a.IsShowFinished());
}

TEST(UIContextsHierarchy, TheTreeGivesEachContextItsParentAndSkipsNodesWithoutOne) {
    std::string error;
    auto tree = UIContextsHierarchy::FromJson(
        R"([{"m_UIContext":"Root","m_uIContextTreeNodes":[{"m_UIContext":"Child",
              "m_uIContextTreeNodes":[{"m_UIContext":"Leaf"}]}]},{"m_UIContext":"Other"}])",
        &error);
    ASSERT_TRUE(tree) << error;
    const UIContext* leaf = tree->Find("Leaf");
    ASSERT_NE(leaf, nullptr);
    // Parents are compared as pointers: the tree must link to the very context that Find returns,
    // not to one with an equal name.
    EXPECT_EQ(leaf->m_parentUIContext, tree->Find("Child"));
    EXPECT_EQ(tree->Find("Child")->m_parentUIContext, tree->Find("Root"));
    EXPECT_EQ(tree->Find("Other")->m_parentUIContext, nullptr);

    // Edited: a node loses its context; it and its children drop out of the
    // refresh, and display names follow the nodes.
    tree->_UIContextsHierarchy[0].m_uIContextTreeNodes[0].m_UIContext = nullptr;
    tree->_UIContextsHierarchy[1].n_name = "Renamed";
    tree->RefreshContext();
    EXPECT_EQ(tree->Find("Child"), nullptr);
    EXPECT_EQ(tree->Find("Leaf"), nullptr);
    EXPECT_NE(tree->Find("Renamed"), nullptr);

    // In order: not a list, a repeated name, an empty name, a node without a name, and children
    // that are not a list.
    for (const char* bad :
         {"{}", "[{\"m_UIContext\":\"A\"},{\"m_UIContext\":\"A\"}]", "[{\"m_UIContext\":\"\"}]",
          "[{\"m_uIContextTreeNodes\":[]}]", "[{\"m_UIContext\":\"A\",\"m_uIContextTreeNodes\":3}]"})
        EXPECT_FALSE(UIContextsHierarchy::FromJson(bad, &error)) << bad;
}

TEST(UIContextsHierarchy, TheShippedTreeHoldsTheScreensContexts) {
    const std::filesystem::path repository =
        std::filesystem::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path();
    std::string error;
    std::ifstream in(repository / "assets" / UIContextsHierarchy::ASSET);
    // A file that does not open yields an empty text, which is no JSON, so the test then stops at
    // the ASSERT on the tree.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto tree = UIContextsHierarchy::FromJson(text, &error);
    ASSERT_TRUE(tree) << error;
    const UIContext* before = tree->Find("Puzzle - Before Play");
    const UIContext* during = tree->Find("Puzzle - During Play");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(during, nullptr);
    // Sharing a parent is what lets a group listed for that parent stay on screen when play
    // starts.
    EXPECT_EQ(before->m_parentUIContext, during->m_parentUIContext);
    for (const char* name : {"Puzzle - Editor", "Puzzle - Puzzle Cleared", "Main Menu - Themes Menu",
                             "Puzzle Selection - Puzzles Locked", "Theme Card - Menu Open",
                             "Theme Edition - UI Color Selection"})
        EXPECT_NE(tree->Find(name), nullptr) << name;
}

}  // namespace
}  // namespace sw
