/*
 * Checks the scheduling of coroutines: when a Routine resumes, what it waits for, and what stops
 * it. StartRoutine runs the body up to its first co_await, and the runtime resumes it during later
 * frames. Tests note progress in the fixture's steps, often with the frame number, and compare the
 * whole list. A routine may have an owner component, whose object's deactivation or destruction
 * ends it, or a null owner.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw::engine {
namespace {

struct Owner : ComponentT<Owner> {};

class RoutineTest : public ::testing::Test {
public:
    std::vector<std::string> steps;
    headless::HeadlessRuntime runtime;  // 60 frames per second
    World& world = runtime.GetWorld();
    GameObject* object = world.CreateGameObject("owner");
    Owner* owner = object->AddComponent<Owner>();

    // Being a member coroutine, it keeps only the this pointer and a copy of seconds, so the
    // fixture must outlive it. The frame numbers it notes show on which frame the wait ended.
    Routine Timed(float seconds) {
        steps.push_back("begin " + std::to_string(Time::FrameCount()));
        co_await WaitForSeconds{seconds};
        steps.push_back("end " + std::to_string(Time::FrameCount()));
    }
};

TEST_F(RoutineTest, RunsSynchronouslyToTheFirstAwait) {
    // A lambda's captures live in the lambda object, not in the coroutine, so the lambda must stay
    // in a named variable for as long as its routine can resume. Passing a temporary to
    // StartRoutine would leave the captures dangling after the first await.
    auto r = [this]() -> Routine {
        steps.push_back("a");
        co_await NextFrame{};
        steps.push_back("b");
        co_await NextFrame{};
        steps.push_back("c");
    };
    RoutineHandle h = StartRoutine(owner, r());
    EXPECT_EQ(steps, std::vector<std::string>{"a"});
    EXPECT_TRUE(runtime.Routines().IsRunning(h));
    runtime.RunFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b"}));
    // The first of these frames adds "c" and finishes the routine; the second shows that nothing
    // more is run.
    runtime.RunFrames(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(runtime.Routines().IsRunning(h));
    EXPECT_EQ(runtime.Routines().Count(), 0u);
}

TEST_F(RoutineTest, WaitForSecondsCountsGameTime) {
    runtime.RunFrames(4);
    StartRoutine(owner, Timed(0.25f));  // 15 frames of 1/60 s
    // 14 frames are 0.233 s, just short of 0.25 s. The 15th completes the wait, so a start on
    // frame 4 ends on frame 19.
    runtime.RunFrames(14);
    EXPECT_EQ(steps, std::vector<std::string>{"begin 4"});
    runtime.RunFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"begin 4", "end 19"}));
}

TEST_F(RoutineTest, WaitForSecondsFollowsTheTimeScale) {
    Time::SetTimeScale(0.5f);
    StartRoutine(owner, Timed(0.25f));
    // At half speed a frame counts 1/120 s, so the same 0.25 s takes 30 frames instead of 15.
    runtime.RunFrames(29);
    EXPECT_EQ(steps.size(), 1u);
    runtime.RunFrame();
    EXPECT_EQ(steps.size(), 2u);
}

TEST_F(RoutineTest, WaitUntilIsCheckedFromTheNextFrame) {
    bool ready = true;
    int checks = 0;
    auto r = [&]() -> Routine {
        co_await WaitUntil{[&] {
            ++checks;
            return ready;
        }};
        steps.push_back("ready");
    };
    StartRoutine(owner, r());
    // The condition already holds, but it is not asked at the start: a WaitUntil costs at least
    // one frame.
    EXPECT_EQ(checks, 0);
    runtime.RunFrame();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(steps, std::vector<std::string>{"ready"});

    ready = false;
    steps.clear();
    // Calling the lambda again makes a fresh coroutine, this time without an owner, which must run
    // all the same.
    StartRoutine(nullptr, r());
    runtime.RunFrames(3);
    EXPECT_TRUE(steps.empty());
    ready = true;
    runtime.RunFrame();
    EXPECT_EQ(steps, std::vector<std::string>{"ready"});
}

// Every way a routine's owner can go away stops it.
TEST_F(RoutineTest, StopsWithItsOwner) {
    struct Case {
        const char* name;
        std::function<void(RoutineTest&, RoutineHandle)> stop;
        bool stops;
        int ticks;  // steps run by the end
    };
    // Each routine ticks once when started and once in the frame before the stop, which makes 2.
    // Destroy acts only at the end of the next frame, so a third tick gets in. Disabling the
    // component stops nothing, so both later frames tick: 4.
    const Case cases[] = {
        {"StopRoutine", [](RoutineTest& t, RoutineHandle h) { t.runtime.Routines().StopRoutine(h); }, true,
         2},
        {"StopAllRoutines", [](RoutineTest& t, RoutineHandle) { StopAllRoutines(t.owner); }, true, 2},
        {"Destroy", [](RoutineTest& t, RoutineHandle) { t.world.Destroy(t.object); }, true,
         3},  // at the end of the frame
        {"deactivate object", [](RoutineTest& t, RoutineHandle) { t.object->SetActive(false); }, true, 2},
        {"disable component", [](RoutineTest& t, RoutineHandle) { t.owner->SetEnabled(false); }, false, 4},
    };
    for (const Case& c : cases) {
        // A fresh owner per case.
        object = world.CreateGameObject(c.name);
        // The stop functions reach the object and owner through the fixture, so these members must
        // be replaced, not shadowed by locals.
        owner = object->AddComponent<Owner>();
        int ticks = 0;
        auto forever = [&]() -> Routine {
            while (true) {
                ++ticks;
                co_await NextFrame{};
            }
        };
        RoutineHandle h = StartRoutine(owner, forever());
        runtime.RunFrame();
        c.stop(*this, h);
        runtime.RunFrames(2);
        EXPECT_EQ(runtime.Routines().IsRunning(h), !c.stops) << c.name;
        EXPECT_EQ(ticks, c.ticks) << c.name;
        // The routine that survives its case refers to ticks and to the lambda, both of which end
        // with this loop pass, so it must be stopped here.
        runtime.Routines().StopRoutine(h);
    }
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnObject) {
    auto r = [this]() -> Routine {
        co_await NextFrame{};
        steps.push_back("destroying");
        // The owner dies while its routine is on the call stack. The coroutine must not be freed
        // under its own feet, so the stop takes effect at the next await.
        world.DestroyImmediate(object);
        steps.push_back("still running until the next await");
        co_await NextFrame{};
        steps.push_back("never");
    };
    StartRoutine(owner, r());
    runtime.RunFrames(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"destroying", "still running until the next await"}));
    EXPECT_EQ(runtime.Routines().Count(), 0u);
}

TEST_F(RoutineTest, InactiveOwnerCannotStartAndExceptionsAreLogged) {
    LogCapture log;
    object->SetActive(false);
    auto r = [this]() -> Routine {
        steps.push_back("ran");
        co_return;
    };
    // Calling r() only creates the coroutine; its body waits for StartRoutine. A refused start
    // therefore runs nothing, not even the part before a first await.
    EXPECT_FALSE(StartRoutine(owner, r()).IsValid());
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));

    auto failing = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    RoutineHandle h = StartRoutine(nullptr, failing());
    // The exception leaves the body during this frame. It ends that routine and is logged, but
    // must not escape from RunFrame.
    runtime.RunFrame();
    EXPECT_FALSE(runtime.Routines().IsRunning(h));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST_F(RoutineTest, RoutinesStartedByRoutinesWaitTheirTurn) {
    auto inner = [this]() -> Routine {
        steps.push_back("inner " + std::to_string(Time::FrameCount()));
        co_await NextFrame{};
        steps.push_back("inner " + std::to_string(Time::FrameCount()));
    };
    auto outer = [&, this]() -> Routine {
        co_await NextFrame{};
        // StartRoutine runs inner to its first await before it returns, so "inner 1" precedes
        // "outer 1". The new routine is not resumed again in the same frame, which puts its second
        // entry on frame 2.
        StartRoutine(owner, inner());
        steps.push_back("outer " + std::to_string(Time::FrameCount()));
    };
    StartRoutine(owner, outer());
    runtime.RunFrames(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner 1", "outer 1", "inner 2"}));
}

}  // namespace
}  // namespace sw::engine
