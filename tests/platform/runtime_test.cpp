/*
 * Checks the runtime as a whole: the one current runtime per thread, the order of steps within a
 * frame, and the clocks behind Time. Constructing a HeadlessRuntime makes it current, and
 * destroying it clears that, so free functions such as Settings, FindWithTag and DelayedCall work
 * on whichever runtime is alive on their thread. Tests therefore keep their runtimes in scopes and
 * advance them with RunFrame, RunFrames or RunUntil.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/time.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw::engine {
namespace {

// Notes each frame step in which it is called, to check the step order.
struct StepProbe : ComponentT<StepProbe> {
    // Must be set between AddComponent and the first frame, since the callbacks use it unchecked.
    // That works because Start waits for a frame and is not called by AddComponent.
    std::vector<std::string>* log = nullptr;
    void Start() override { log->push_back("start"); }
    void Update(float) override { log->push_back("update"); }
    void LateUpdate(float) override {
        log->push_back("late");
        // Asked for in the late step, so that the "destroy" entry shows destruction coming after
        // it within the same frame.
        Destroy(&GetGameObject());
    }
    void OnDestroy() override { log->push_back("destroy"); }
};

TEST(RuntimeTest, OneAtATimeAndCurrent) {
    EXPECT_FALSE(Runtime::HasCurrent());
    EXPECT_THROW(Runtime::Current(), std::logic_error);
    {
        headless::HeadlessRuntime runtime;
        EXPECT_EQ(&Runtime::Current(), &runtime);
        EXPECT_EQ(TweenManager::Current(), &runtime.Tweens());
        // A refused second runtime must leave the first one current, although its constructor had
        // already begun.
        EXPECT_THROW(headless::HeadlessRuntime second, std::logic_error);
        EXPECT_EQ(&Runtime::Current(), &runtime);
        Settings().SetInt("A_KEY", 3);
        EXPECT_EQ(runtime.Settings().GetInt("A_KEY"), 3);
    }
    EXPECT_FALSE(Runtime::HasCurrent());
}

// Each thread has its own current runtime, world, clock and time; a runtime
// on one thread neither sees nor blocks one on another.
TEST(RuntimeTest, OnePerThreadAndApart) {
    headless::HeadlessRuntime here(50.0f);
    here.GetWorld().CreateGameObject("here")->SetTag("Mine");
    here.RunFrames(3);
    // The thread writes its findings here and they are read only after join, which makes the plain
    // bools free of data races.
    bool sawNoRuntime = false, sawOwnWorld = false, sawOwnTime = false;
    std::thread other([&] {
        sawNoRuntime = !Runtime::HasCurrent();
        headless::HeadlessRuntime there(10.0f);
        there.RunFrames(7);
        sawOwnWorld = &Runtime::Current() == &there && FindWithTag("Mine") == nullptr &&
                      there.GetWorld().ObjectCount() == 0;
        // One frame at 10 per second is 1/10 s, compared exactly. The 7 frames run here must leave
        // the other runtime's count at 3.
        sawOwnTime = Time::FrameCount() == 7 && Time::DeltaTime() == 0.1f;
    });
    other.join();
    EXPECT_TRUE(sawNoRuntime);
    EXPECT_TRUE(sawOwnWorld);
    EXPECT_TRUE(sawOwnTime);
    EXPECT_EQ(&Runtime::Current(), &here);
    EXPECT_EQ(Time::FrameCount(), 3);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    EXPECT_NE(FindWithTag("Mine"), nullptr);
}

TEST(RuntimeTest, FrameStepsRunInOrder) {
    // Declared before the runtime so that it is destroyed after it: the callbacks hold its
    // address.
    std::vector<std::string> log;
    headless::HeadlessRuntime runtime;
    runtime.Scenes().Register("S", [&] { log.push_back("scene built"); });
    runtime.Scenes().LoadSceneAsync("S");
    GameObject* o = runtime.GetWorld().CreateGameObject("probe");
    runtime.GetWorld().DontDestroyOnLoad(o);  // survives the scene's activation
    o->AddComponent<StepProbe>()->log = &log;
    auto routine = [&]() -> Routine {
        co_await NextFrame{};
        log.push_back("routine");
    };
    StartRoutine(nullptr, routine());
    // Even with no delay the call waits for the tween step of the next frame; it does not run on
    // the spot.
    DelayedCall(0.0f, [&] { log.push_back("tween"); });
    runtime.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"scene built", "start", "update", "routine", "tween", "late",
                                             "destroy"}));
}

TEST(RuntimeTest, TimeStaticsFollowTheClock) {
    headless::HeadlessRuntime runtime(50.0f);
    EXPECT_EQ(Time::FrameCount(), 0);
    runtime.RunFrames(10);
    EXPECT_EQ(Time::FrameCount(), 10);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.2f, 1e-6f);
    // Ten frames of 0.02 s make 0.2 s. At half scale the next adds only 0.01 s, giving 0.21 s,
    // while the unscaled step stays 0.02 s.
    Time::SetTimeScale(0.5f);
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.21f, 1e-6f);
}

TEST(RuntimeTest, EachRuntimeStartsTimeAfresh) {
    {
        headless::HeadlessRuntime first;
        // A scale other than 1 and a few frames leave traces that the second runtime would show if
        // time state were carried over.
        Time::SetTimeScale(2.0f);
        first.RunFrames(5);
    }
    headless::HeadlessRuntime second;
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Time::TimeSinceStart(), 0.0f);
}

TEST(RuntimeTest, RunUntilStopsWhenDoneOrOutOfFrames) {
    headless::HeadlessRuntime runtime;
    EXPECT_TRUE(runtime.RunUntil([] { return Time::FrameCount() >= 7; }, 100));
    EXPECT_EQ(Time::FrameCount(), 7);
    // The limit counts frames of this call, not the total: 7 + 5 = 12.
    EXPECT_FALSE(runtime.RunUntil([] { return false; }, 5));
    EXPECT_EQ(Time::FrameCount(), 12);
}

TEST(ClockTest, FixedAndRealClocks) {
    FixedStepClock fixed(30.0f);
    EXPECT_FLOAT_EQ(fixed.NextDeltaTime(), 1.0f / 30.0f);
    FixedStepClock broken(0.0f);  // a nonsense rate falls back to 60
    EXPECT_FLOAT_EQ(broken.NextDeltaTime(), 1.0f / 60.0f);
    // Real time cannot be predicted, so only the bounds are checked: never negative, and never
    // above the cap that a long pause would otherwise exceed.
    RealClock real;
    const float dt = real.NextDeltaTime();
    EXPECT_GE(dt, 0.0f);
    EXPECT_LE(dt, RealClock::MAX_DELTA_TIME);
}

}  // namespace
}  // namespace sw::engine
