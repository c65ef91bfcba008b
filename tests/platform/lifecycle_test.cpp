/*
 * Fixes the order of the component callbacks by letting Recorder components write entries such as
 * "a.Update" to one shared list. Each step changes the world or runs frames, then compares the
 * list and empties it through Take. Awake and OnEnable come at once when a component first becomes
 * active. A frame then calls Start on the components still waiting for it, next Update, then
 * LateUpdate, and last carries out the destructions asked for with Destroy. Each pass follows the
 * creation order of the objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw::engine {
namespace {

using testing::Recorder;
using Calls = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    Calls calls;  // outlives the runtime, which still calls OnDisable/OnDestroy
    headless::HeadlessRuntime runtime;
    // Initialised from runtime, so it must stay declared after it.
    World& world = runtime.GetWorld();

    // All recorders share one list, which is what makes the order across different objects
    // comparable.
    Recorder* Add(GameObject* o, const std::string& label) {
        return o->AddComponent<Recorder>(&calls, label);
    }
    // Hands over the calls so far and leaves the list empty, so the next comparison sees newer
    // calls only. A bare Take() discards the calls of the setup.
    Calls Take() { return std::exchange(calls, {}); }
};

TEST_F(LifecycleTest, FirstFramesRunInOrder) {
    GameObject* a = world.CreateGameObject("a");
    Add(a, "a1");
    Add(a, "a2");
    GameObject* b = world.CreateGameObject("b");
    Add(b, "b");
    // Both callbacks run while the component is being added, one component after the other and
    // before any frame.
    EXPECT_EQ(Take(), (Calls{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b.Awake", "b.OnEnable"}));

    runtime.RunFrame();
    // Each phase is finished for all components before the next begins, across objects too.
    EXPECT_EQ(Take(), (Calls{"a1.Start", "a2.Start", "b.Start", "a1.Update", "a2.Update", "b.Update",
                             "a1.LateUpdate", "a2.LateUpdate", "b.LateUpdate"}));
    runtime.RunFrame();
    EXPECT_EQ(Take(), (Calls{"a1.Update", "a2.Update", "b.Update", "a1.LateUpdate", "a2.LateUpdate",
                             "b.LateUpdate"}));
}

// Components without a per-frame callback are not called, and components
// that come back keep their place in the order of creation.
struct StartOnly : ComponentT<StartOnly> {
    int* starts = nullptr;
    void Start() override { ++*starts; }
};

TEST_F(LifecycleTest, ComponentsComingBackKeepTheirPlaceInTheFrame) {
    GameObject* a = world.CreateGameObject("a");
    Add(a, "a");
    GameObject* b = world.CreateGameObject("b");
    int starts = 0;
    // Setting the pointer after AddComponent is early enough, because Start waits for the next
    // frame.
    b->AddComponent<StartOnly>()->starts = &starts;
    Recorder* b1 = Add(b, "b1");
    GameObject* c = world.CreateGameObject("c");
    Add(c, "c");
    runtime.RunFrames(2);
    EXPECT_EQ(starts, 1);
    Take();

    // Taking a component out and appending it again on enable would move it behind c. The expected
    // list shows that b1 and a return to their old places.
    b1->SetEnabled(false);
    b1->SetEnabled(true);
    a->SetActive(false);
    a->SetActive(true);
    Take();
    runtime.RunFrame();
    EXPECT_EQ(Take(),
              (Calls{"a.Update", "b1.Update", "c.Update", "a.LateUpdate", "b1.LateUpdate", "c.LateUpdate"}));

    // A later component added to an early object runs after that object's others.
    Add(a, "a2");
    Take();
    runtime.RunFrame();
    // a2 is the newest component but belongs to the oldest object, so it runs between a and b1:
    // objects come first in the order, then the components within each.
    EXPECT_EQ(Take(), (Calls{"a2.Start", "a.Update", "a2.Update", "b1.Update", "c.Update", "a.LateUpdate",
                             "a2.LateUpdate", "b1.LateUpdate", "c.LateUpdate"}));
}

// Enabled during the pass: a component ahead of the one running is called
// in this pass, one behind it in the next; disabled during the pass, it is
// not called any more.
TEST_F(LifecycleTest, EnablingAndDisablingDuringUpdateFollowTheCreationOrder) {
    Recorder* a = Add(world.CreateGameObject("a"), "a");
    Recorder* b = Add(world.CreateGameObject("b"), "b");
    Recorder* c = Add(world.CreateGameObject("c"), "c");
    Recorder* d = Add(world.CreateGameObject("d"), "d");
    runtime.RunFrame();
    a->SetEnabled(false);
    d->SetEnabled(false);
    // The pass stands at the second of four places. a lies behind it and gets only LateUpdate in
    // this frame, d lies ahead and still gets Update, and c loses its turn. All four had their
    // Start in the first frame, so none is repeated.
    b->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        a->SetEnabled(true);
        d->SetEnabled(true);
        c->SetEnabled(false);
    };
    Take();
    runtime.RunFrame();
    EXPECT_EQ(Take(), (Calls{"b.Update", "a.OnEnable", "d.OnEnable", "c.OnDisable", "d.Update",
                             "a.LateUpdate", "b.LateUpdate", "d.LateUpdate"}));
}

// An inactive template is never visited; its copies are, in their own place.
TEST_F(LifecycleTest, TemplatesAreNotCalledTheirCopiesAre) {
    GameObject* original = world.CreateGameObject("template");
    original->SetActive(false);
    Add(original, "t");
    Add(world.CreateGameObject("x"), "x");
    runtime.RunFrame();
    Take();
    // The copy is active although the template is not, so it starts in the next frame without a
    // SetActive call. It was created after x and therefore runs after it.
    GameObject* copy = world.Instantiate(*original);
    copy->GetComponent<Recorder>()->SetLabel("copy");
    Take();
    runtime.RunFrame();
    EXPECT_EQ(Take(), (Calls{"copy.Start", "x.Update", "copy.Update", "x.LateUpdate", "copy.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    GameObject* a = world.CreateGameObject("a");
    Recorder* spawner = Add(a, "a");
    runtime.RunFrame();
    spawner->onUpdate = [this](Recorder& self) {
        self.onUpdate = nullptr;
        Add(world.CreateGameObject("n"), "n");
    };
    Take();
    runtime.RunFrame();
    // n wakes up in the middle of the pass but gets neither Update nor LateUpdate in that frame,
    // since its Start is still due.
    EXPECT_EQ(Take(), (Calls{"a.Update", "n.Awake", "n.OnEnable", "a.LateUpdate"}));
    runtime.RunFrame();
    EXPECT_EQ(Take(), (Calls{"n.Start", "a.Update", "n.Update", "a.LateUpdate", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsDeferredToEndOfFrame) {
    GameObject* a = world.CreateGameObject("a");
    Recorder* killer = Add(a, "a");
    GameObject* b = world.CreateGameObject("b");
    Add(b, "b");
    GameObject* c = world.CreateGameObject("c", &b->GetTransform());
    Add(c, "c");
    runtime.RunFrame();
    Take();
    killer->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        world.Destroy(b);
        // Destroy marks b and its child c at once, while their OnDisable and OnDestroy wait until
        // the frame has finished its other passes.
        EXPECT_TRUE(b->IsDestroyed());
        EXPECT_TRUE(c->IsDestroyed());
    };
    runtime.RunFrame();
    // Marked objects get no more updates; destruction comes last, disables first.
    EXPECT_EQ(Take(), (Calls{"a.Update", "a.LateUpdate", "b.OnDisable", "c.OnDisable", "b.OnDestroy",
                             "c.OnDestroy"}));
    EXPECT_EQ(world.ObjectCount(), 1u);
    EXPECT_EQ(world.Find("b"), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateOfItselfDuringUpdateIsSafe) {
    GameObject* a = world.CreateGameObject("a");
    Recorder* r = Add(a, "a");
    Add(a, "a2");
    Take();
    runtime.RunFrame();
    Take();
    // Here the callbacks of destruction run inside the Update that asked for it. The pass must
    // cope with losing the object it is visiting: a gets no LateUpdate, and a2 gets no Update
    // either.
    r->onUpdate = [&](Recorder& self) { world.DestroyImmediate(&self.GetGameObject()); };
    runtime.RunFrame();
    EXPECT_EQ(Take(), (Calls{"a.Update", "a.OnDisable", "a2.OnDisable", "a.OnDestroy", "a2.OnDestroy"}));
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, SetActiveOfParentReachesActiveChildrenOnly) {
    GameObject* p = world.CreateGameObject("p");
    Add(p, "p");
    GameObject* c1 = world.CreateGameObject("c1", &p->GetTransform());
    Add(c1, "c1");
    GameObject* c2 = world.CreateGameObject("c2", &p->GetTransform());
    // Switched off before its component is added, so that component does not even get Awake until
    // c2 is activated below.
    c2->SetActive(false);
    Add(c2, "c2");
    runtime.RunFrame();
    Take();

    p->SetActive(false);
    EXPECT_EQ(Take(), (Calls{"p.OnDisable", "c1.OnDisable"}));
    // Switching off the parent leaves the child's own flag alone. That flag is what brings c1 back
    // with p, while c2 stays off because its own flag is false.
    EXPECT_FALSE(c1->ActiveInHierarchy());
    EXPECT_TRUE(c1->ActiveSelf());
    runtime.RunFrame();
    EXPECT_EQ(Take(), Calls{});

    p->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"p.OnEnable", "c1.OnEnable"}));
    c2->SetActive(true);  // first time active: Awake now, Start next frame
    EXPECT_EQ(Take(), (Calls{"c2.Awake", "c2.OnEnable"}));
    runtime.RunFrame();
    EXPECT_EQ(Take(), (Calls{"c2.Start", "p.Update", "c1.Update", "c2.Update", "p.LateUpdate",
                             "c1.LateUpdate", "c2.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentDisabledBeforeStartStartsWhenEnabled) {
    GameObject* a = world.CreateGameObject("a");
    Recorder* r = Add(a, "a");
    // Start has not run yet and stays due: it comes in the first frame after the component is
    // enabled again, without a second Awake.
    r->SetEnabled(false);
    EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    runtime.RunFrames(2);
    EXPECT_EQ(Take(), Calls{});
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Calls{"a.OnEnable"}));
    runtime.RunFrame();
    EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledInAwakeGetsNoOnEnableButOnDestroy) {
    // A component added to an inactive object waits for the object.
    GameObject* b = world.CreateGameObject("b");
    b->SetActive(false);
    Recorder* rb = Add(b, "b");
    // The hook can still be set here because Awake waits until the object is active. Disabling
    // itself there skips OnEnable, so no OnDisable follows at the end either; OnDestroy still
    // comes because Awake has run.
    rb->onAwake = [](Recorder& self) { self.SetEnabled(false); };
    EXPECT_EQ(Take(), Calls{});
    b->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"b.Awake"}));
    runtime.RunFrame();
    world.DestroyImmediate(b);
    EXPECT_EQ(Take(), (Calls{"b.OnDestroy"}));
}

TEST_F(LifecycleTest, NeverActiveObjectGetsNoCallbacksAtAll) {
    GameObject* t = world.CreateGameObject("template");
    t->SetActive(false);
    Add(t, "t");
    runtime.RunFrames(3);
    // Destroy is carried out at the end of a frame, so one more frame has to run before the list
    // is checked. Without an Awake there is no OnDestroy.
    world.Destroy(t);
    runtime.RunFrame();
    EXPECT_EQ(Take(), Calls{});
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
    GameObject* hidden = world.CreateGameObject("hidden");
    hidden->SetActive(false);
    GameObject* a = world.CreateGameObject("a");
    Add(a, "a");
    Take();
    // The parent changes whether a is active in the hierarchy, so its callbacks follow at once,
    // without a frame. Taking the parent away enables it again.
    a->GetTransform().SetParent(&hidden->GetTransform());
    EXPECT_EQ(Take(), (Calls{"a.OnDisable"}));
    a->GetTransform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Calls{"a.OnEnable"}));
}

TEST(RuntimeShutdownTest, DisablesAndDestroysEveryObject) {
    Calls calls;
    {
        // The inner scope ends the runtime while calls is still alive, since the last callbacks
        // are written during its destruction.
        headless::HeadlessRuntime runtime;
        GameObject* a = runtime.GetWorld().CreateGameObject("a");
        a->AddComponent<Recorder>(&calls, "a");
        runtime.RunFrame();
        calls.clear();
    }
    EXPECT_EQ(calls, (Calls{"a.OnDisable", "a.OnDestroy"}));
    // A destroyed runtime must also stop being the current one.
    EXPECT_FALSE(Runtime::HasCurrent());
}

}  // namespace
}  // namespace sw::engine
