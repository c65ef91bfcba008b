/*
 * Checks how World creates, copies, finds and destroys objects, and when component callbacks run.
 * The fixture gives each test a new headless runtime with its own world. An inactive object serves
 * as a template: its components do not wake, while an active copy made by Instantiate wakes at
 * once. Destroy marks objects, which searches then skip, and the next RunFrame removes them.
 * Recorder components write their callbacks into the fixture's call list, so a test can compare
 * the order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "call_log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw::engine {
namespace {

using testing::Recorder;
using Calls = std::vector<std::string>;

// Holds the kinds of state a copy must get right: a plain value, a pointer to another object, and
// a pointer and a count that Awake sets.
struct Counter : ComponentT<Counter> {
    int value = 0;
    GameObject* other = nullptr;
    Transform* visual = nullptr;
    int awakes = 0;
    void Awake() override {
        ++awakes;
        // Looked up by name during Awake, so the result shows whether the children were already
        // there.
        visual = GetTransform().Find("Visual");
    }
};

// Has no data; the tests ask just which objects carry one.
struct Marker : ComponentT<Marker> {};

class WorldTest : public ::testing::Test {
protected:
    Calls calls;  // outlives the runtime, which still calls OnDisable/OnDestroy
    headless::HeadlessRuntime runtime;
    // Taken from runtime, so it has to be declared after it.
    World& world = runtime.GetWorld();
};

TEST_F(WorldTest, InstantiateCopiesTheWholeHierarchy) {
    GameObject* tmpl = world.CreateGameObject("Crate");
    // Switched off before the Counter is added, so the template's Awake does not run.
    tmpl->SetActive(false);
    tmpl->SetTag("Crate");
    tmpl->GetTransform().SetLocalPosition({1, 2, 3});
    tmpl->GetTransform().SetLocalScale({2, 2, 2});
    auto* counter = tmpl->AddComponent<Counter>();
    counter->value = 7;
    // Points at the template itself, so a copy that redirected such pointers to the new object
    // would be noticed.
    counter->other = tmpl;
    GameObject* visual = world.CreateGameObject("Visual", &tmpl->GetTransform());
    visual->GetTransform().SetLocalRotation(Euler(0, 90, 0));
    visual->AddComponent<Marker>();
    GameObject* hidden = world.CreateGameObject("Hidden", &visual->GetTransform());
    // This object is inactive in its own right, and its copy must stay so although the root of the
    // copy is switched on.
    hidden->SetActive(false);

    GameObject* copy = world.Instantiate(*tmpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, tmpl);
    EXPECT_EQ(copy->Name(), "Crate");
    EXPECT_EQ(copy->Tag(), "Crate");
    // The template is inactive, but Instantiate makes the copy active unless told otherwise. That
    // is also why the copy's Awake has run once.
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->GetTransform().LocalScale(), Vector3(2, 2, 2));

    auto* c = copy->GetComponent<Counter>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, counter);
    EXPECT_EQ(&c->GetGameObject(), copy);
    EXPECT_EQ(c->value, 7);
    EXPECT_EQ(c->other, tmpl);  // plain fields are copied as they are
    EXPECT_EQ(c->awakes, 1);
    EXPECT_EQ(counter->awakes, 0);  // the template never ran
    // Awake already sees the copied children.
    ASSERT_NE(c->visual, nullptr);
    EXPECT_EQ(&c->visual->GetGameObject().GetTransform(), copy->GetTransform().Find("Visual"));
    // The copy found its own child, not the one under the template.
    EXPECT_NE(c->visual, &visual->GetTransform());

    Transform* v = copy->GetTransform().Find("Visual");
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->GetGameObject().GetComponent<Marker>(), nullptr);
    EXPECT_NEAR(v->LocalEulerAngles().y, 90.0f, 1e-3f);
    // A path with a slash goes down the levels, and unlike World's Find this lookup also reaches
    // inactive objects.
    Transform* h = copy->GetTransform().Find("Visual/Hidden");
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->GetGameObject().ActiveSelf());
    // Hidden hangs under Visual, so the root has a single direct child.
    EXPECT_EQ(copy->GetTransform().ChildCount(), 1u);

    std::set<int> ids;
    for (GameObject* o : {tmpl, visual, hidden, copy, &v->GetGameObject(), &h->GetGameObject()})
        ids.insert(o->GetInstanceID());
    // Three originals and three copies; a shared id would make the set smaller than six.
    EXPECT_EQ(ids.size(), 6u);
}

TEST_F(WorldTest, InstantiateUnderParentAndInactive) {
    GameObject* board = world.CreateGameObject("Board");
    board->GetTransform().SetPosition({10, 0, 0});
    GameObject* tmpl = world.CreateGameObject("Tile");
    tmpl->SetActive(false);
    tmpl->GetTransform().SetLocalPosition({1, 0, 0});
    tmpl->AddComponent<Counter>();

    // The third argument keeps the copy inactive, which puts its Awake off until SetActive(true).
    GameObject* copy = world.Instantiate(*tmpl, &board->GetTransform(), false);
    EXPECT_EQ(copy->GetTransform().Parent(), &board->GetTransform());
    // The copy keeps its local position under the new parent: 10 + 1 = 11.
    EXPECT_EQ(copy->GetTransform().Position(), Vector3(11, 0, 0));
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetComponent<Counter>()->awakes, 0);
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<Counter>()->awakes, 1);
}

TEST_F(WorldTest, InstantiateCopiesCallOrderAfterOriginal) {
    GameObject* tmpl = world.CreateGameObject("t");
    tmpl->SetActive(false);
    tmpl->AddComponent<Recorder>(&calls, "t");
    GameObject* first = world.CreateGameObject("first");
    first->AddComponent<Recorder>(&calls, "first");
    // Awake and OnEnable run inside this call, before SetLabel, so they are logged under the
    // copied label "t". From Start on the copy logs as "copy".
    GameObject* copy = world.Instantiate(*tmpl);
    copy->GetComponent<Recorder>()->SetLabel("copy");
    runtime.RunFrame();
    // The copy comes after "first", which was created before it, and does not take the place of
    // its older template. Start waits for the frame and runs for both objects before the first
    // Update.
    EXPECT_EQ(calls,
              (Calls{"first.Awake", "first.OnEnable", "t.Awake", "t.OnEnable", "first.Start", "copy.Start",
                     "first.Update", "copy.Update", "first.LateUpdate", "copy.LateUpdate"}));
}

TEST_F(WorldTest, InstanceIdsAreNeverReused) {
    GameObject* a = world.CreateGameObject("a");
    const int id = a->GetInstanceID();
    world.DestroyImmediate(a);
    GameObject* b = world.CreateGameObject("b");
    // Ids must grow, which is more than being different: the new object may get the old one's
    // memory, but not its id.
    EXPECT_GT(b->GetInstanceID(), id);
}

TEST_F(WorldTest, DestroyRemovesChildrenAtEndOfFrame) {
    GameObject* parent = world.CreateGameObject("parent");
    GameObject* child = world.CreateGameObject("child", &parent->GetTransform());
    GameObject* other = world.CreateGameObject("other");
    world.Destroy(parent);
    // The mark reaches the children at once. The child pointer may be read here, but no longer
    // after RunFrame, which removes the object.
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_EQ(world.ObjectCount(), 3u);  // still there until the frame ends
    EXPECT_EQ(world.Find("child"), nullptr);
    runtime.RunFrame();
    EXPECT_EQ(world.ObjectCount(), 1u);
    EXPECT_EQ(world.RootObjects(), std::vector<GameObject*>{other});
}

TEST_F(WorldTest, DestroyingAChildDetachesItFromItsParent) {
    GameObject* parent = world.CreateGameObject("parent");
    GameObject* a = world.CreateGameObject("a", &parent->GetTransform());
    world.CreateGameObject("b", &parent->GetTransform());
    world.Destroy(a);
    world.Destroy(a);  // twice is harmless
    runtime.RunFrame();
    // Stops the test on a wrong count, because the next line reads child 0.
    ASSERT_EQ(parent->GetTransform().ChildCount(), 1u);
    EXPECT_EQ(parent->GetTransform().GetChild(0)->GetGameObject().Name(), "b");
}

TEST_F(WorldTest, OnDestroyMayDestroyMoreObjectsTheSameFrame) {
    GameObject* a = world.CreateGameObject("a");
    GameObject* b = world.CreateGameObject("b");
    // The second Destroy comes from inside the destruction of the first object, so removal has to
    // take in objects marked while it is under way.
    a->AddComponent<Recorder>(&calls, "a")->onDestroy = [&](Recorder&) { world.Destroy(b); };
    b->AddComponent<Recorder>(&calls, "b");
    world.Destroy(a);
    runtime.RunFrame();
    // If b were left for the next frame, the count would be 1.
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(WorldTest, DestroyKillsTweensOfTheObjectAndItsTransform) {
    GameObject* a = world.CreateGameObject("a");
    GameObject* child = world.CreateGameObject("child", &a->GetTransform());
    float x = 0, y = 0, z = 0;
    // The three targets differ: a child's transform, the destroyed object itself, and the address
    // of a float that belongs to no object.
    Tween onTransform =
        To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).SetTarget(&child->GetTransform());
    Tween onObject = To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f).SetTarget(a);
    Tween unrelated = To([&] { return z; }, [&](float v) { z = v; }, 1.0f, 1.0f).SetTarget(&z);
    runtime.RunFrame();
    world.Destroy(a);
    runtime.RunFrame();
    EXPECT_FALSE(onTransform.IsActive());
    EXPECT_FALSE(onObject.IsActive());
    // Still running, which shows that the other two were stopped by the destruction and had not
    // simply reached their end.
    EXPECT_TRUE(unrelated.IsActive());
}

TEST_F(WorldTest, FindSkipsInactiveAndDestroyedObjects) {
    GameObject* player = world.CreateGameObject("Player");
    player->SetTag("Player");
    GameObject* ghost = world.CreateGameObject("Ghost");
    ghost->SetTag("Player");
    ghost->SetActive(false);
    GameObject* second = world.CreateGameObject("Second");
    second->SetTag("Player");

    EXPECT_EQ(world.FindWithTag("Player"), player);
    // The results come in creation order. Ghost has the tag too but is inactive.
    EXPECT_EQ(world.FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{player, second}));
    EXPECT_EQ(world.Find("Ghost"), nullptr);
    EXPECT_EQ(world.FindWithTag("Nothing"), nullptr);
    world.Destroy(player);
    // No frame has run since Destroy; the mark alone hides the player.
    EXPECT_EQ(world.FindWithTag("Player"), second);
    EXPECT_EQ(FindWithTag("Player"), second);  // the free function, on the current runtime
}

// The tree is root, then mid with leaf below it, and the inactive off beside mid.
TEST_F(WorldTest, GetComponentInChildrenAndParent) {
    GameObject* root = world.CreateGameObject("root");
    GameObject* mid = world.CreateGameObject("mid", &root->GetTransform());
    GameObject* leaf = world.CreateGameObject("leaf", &mid->GetTransform());
    GameObject* off = world.CreateGameObject("off", &root->GetTransform());
    off->SetActive(false);
    auto* m1 = leaf->AddComponent<Marker>();
    auto* m2 = off->AddComponent<Marker>();
    auto* counter = root->AddComponent<Counter>();

    EXPECT_EQ(root->GetComponentInChildren<Marker>(), m1);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), std::vector<Marker*>{m1});
    // Passing true takes in inactive objects. The leaf's marker comes first although leaf lies
    // deeper than off.
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{m1, m2}));
    EXPECT_EQ(leaf->GetComponentInParent<Counter>(), counter);
    // The search upwards begins at the object itself.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), m1);
    EXPECT_EQ(off->GetComponentInParent<Marker>(), nullptr);  // only on active objects
    EXPECT_EQ(off->GetComponentInParent<Marker>(true), m2);
    // The inactive start is passed over, but the search goes on up to the active root.
    EXPECT_EQ(off->GetComponentInParent<Counter>(), counter);
    // GetComponent looks at its own object and not at the leaf below.
    EXPECT_EQ(mid->GetComponent<Marker>(), nullptr);
}

TEST_F(WorldTest, DontDestroyOnLoadRefusesChildren) {
    // Made before the call, so that the warning is captured.
    LogCapture log;
    GameObject* root = world.CreateGameObject("root");
    GameObject* child = world.CreateGameObject("child", &root->GetTransform());
    world.DontDestroyOnLoad(child);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "root objects"));
}

}  // namespace
}  // namespace sw::engine
