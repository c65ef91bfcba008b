/*
 * Checks single tweens and the manager that drives them: timing, easing, delays, loops, pausing,
 * killing, targets, callbacks and the lifetime of handles. A tween reads its start through a
 * getter when it begins and writes through a setter on each step, so the tests watch plain
 * variables while they step a manager by hand. Callback order and counts matter as much as values,
 * since callbacks may kill or create tweens in the middle of an update. The last tests make their
 * own managers, or none, to check which one is current and what a handle does without one.
 */
#include "platform/engine/tween.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/log.h"

namespace sw::engine {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    // No ease is set here, so a test that expects evenly spaced values has to ask for Linear
    // itself.
    Tween FloatTo(float end, float duration) {
        return tweens.To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    void Frames(int count, float dt = FRAME) {
        for (int i = 0; i < count; ++i) tweens.Update(dt);
    }

    TweenManager tweens;
    float value = 0.0f;
};

TEST_F(TweenTest, EndsOnTheFrameWhereTheTimeIsReachedExactlyOnTheEndValue) {
    int completions = 0;
    float valueAtCompletion = -1.0f;
    // The end value must already be written when OnComplete runs, so the callback records what it
    // sees.
    Tween tween = FloatTo(0.7f, 0.5f).SetEase(Ease::InOutSine).OnComplete([&] {
        ++completions;
        valueAtCompletion = value;
    });
    value = 0.1f;
    Frames(29);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_LT(value, 0.7f);
    EXPECT_EQ(completions, 0);
    Frames(1);
    // The comparison is exact: neither the sum of 30 float steps nor the ease may leave the value
    // slightly off its end.
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(valueAtCompletion, 0.7f);
    EXPECT_FALSE(tween.IsActive());
    Frames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    FloatTo(1.0f, 1.0f);
    tweens.Update(0.5f);
    // OutQuad(0.5) = 1 - 0.5 * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayIsOver) {
    FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
    tweens.Update(0.2f);
    EXPECT_EQ(value, 0.0f);
    value = 6.0f;  // someone else moved it during the delay
    // 0.05 s of this step finish the delay; the other 0.45 s go to the tween.
    tweens.Update(0.5f);
    // The start is 6, not the 0 present when the tween was made. The 4 left to cover are 45
    // percent done, so the value is 7.8.
    EXPECT_NEAR(value, 6.0f + 4.0f * 0.45f, 1e-5f);
}

TEST_F(TweenTest, ElapsedTimeCarriesOverBetweenSteps) {
    Tween tween = FloatTo(1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.Update(0.3f);
    tweens.Update(0.3f);
    tweens.Update(0.3f);
    EXPECT_NEAR(value, 0.9f, 1e-6f);
    EXPECT_NEAR(tween.Elapsed(), 0.9f, 1e-6f);
}

// One row of the loop table: the value expected after a single step of the given time, which may
// lie beyond the last loop.
struct LoopCase {
    LoopType type;
    int loops;
    float time;
    float expected;
};

TEST_F(TweenTest, LoopTypes) {
    // A linear 0 -> 10 tween of 1 s per loop.
    const LoopCase cases[] = {
        {LoopType::Restart, 3, 1.5f, 5.0f},      {LoopType::Restart, 3, 2.25f, 2.5f},
        {LoopType::Restart, 3, 5.0f, 10.0f},     {LoopType::Yoyo, 2, 0.25f, 2.5f},
        {LoopType::Yoyo, 2, 1.25f, 7.5f},        {LoopType::Yoyo, 2, 5.0f, 0.0f},
        {LoopType::Yoyo, 3, 2.25f, 2.5f},        {LoopType::Yoyo, 3, 5.0f, 10.0f},
        {LoopType::Incremental, 3, 1.5f, 15.0f}, {LoopType::Incremental, 3, 2.25f, 22.5f},
        {LoopType::Incremental, 3, 5.0f, 30.0f},
    };
    // Yoyo goes back on its second loop, so 1.25 s gives 10 - 2.5 = 7.5, and an even number of
    // loops ends on 0. Incremental adds the full distance for each finished loop: 2.25 s gives 20
    // + 2.5 = 22.5.
    for (const LoopCase& c : cases) {
        // A new manager for each row keeps the tween of an unfinished row from running on into the
        // next.
        TweenManager manager;
        float v = 0.0f;
        int steps = 0;
        manager.To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; });
        manager.Update(c.time);
        EXPECT_NEAR(v, c.expected, 1e-4f)
            << "type " << static_cast<int>(c.type) << " loops " << c.loops << " at " << c.time;
        // A loop lasts 1 s, so the whole seconds passed are the loops finished, up to the number
        // set: 3 loops after 5 s make 3 calls, even in one step.
        EXPECT_EQ(steps, std::min(c.loops, static_cast<int>(c.time))) << "at " << c.time;
    }
}

TEST_F(TweenTest, DelayComesOnceBeforeTheFirstLoop) {
    int completions = 0;
    FloatTo(1.0f, 1.0f).SetDelay(0.5f).SetLoops(2).OnComplete([&] { ++completions; });
    // The total is 0.5 + 2 * 1 = 2.5 s; a delay repeated for each loop would make it 3.
    tweens.Update(2.4f);
    EXPECT_EQ(completions, 0);
    tweens.Update(0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCannotBeCompleted) {
    int completions = 0, kills = 0;
    Tween tween =
        FloatTo(1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; }).OnKill([&] {
            ++kills;
        });
    Frames(600);
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_TRUE(std::isinf(tween.Duration()));
    // 600 frames are 10 s, or 20 loops of 0.5 s.
    EXPECT_EQ(tween.CompletedLoops(), 20);
    // An endless tween has no end to jump to, so Complete leaves it running. Kill(true) below
    // still ends it, but without OnComplete.
    tween.Complete();
    EXPECT_TRUE(tween.IsActive());
    tween.Kill(true);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, KillWithoutCompletingStopsWhereItIs) {
    int completions = 0, kills = 0;
    Tween tween = FloatTo(1.0f, 1.0f).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    tweens.Update(0.5f);
    const float halfway = value;
    tween.Kill();
    Frames(100);
    EXPECT_EQ(value, halfway);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, KillCompletingJumpsToTheEndAndFiresOnComplete) {
    std::vector<std::string> calls;
    Tween tween = FloatTo(3.0f, 1.0f)
                      .SetDelay(1.0f)
                      .OnStart([&] { calls.push_back("start"); })
                      .OnComplete([&] { calls.push_back("complete " + std::to_string(value)); })
                      .OnKill([&] { calls.push_back("kill"); });
    value = 2.0f;
    // Completing out of the delay still runs the whole chain: start, the jump to the end value,
    // complete, then kill. The value 3.000000 in the text shows that the setter ran before
    // OnComplete.
    tween.Kill(true);  // still in its delay
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete 3.000000", "kill"}));
    tweens.Update(FRAME);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TweenTest, CompleteKeepsAnAutoKillOffTweenForRestart) {
    // Turning auto-kill off keeps the tween active after it completes, which Restart needs.
    Tween tween = FloatTo(5.0f, 1.0f).SetAutoKill(false).SetEase(Ease::Linear);
    tween.Complete();
    EXPECT_EQ(value, 5.0f);
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_FALSE(tween.IsPlaying());
    tween.Restart();
    EXPECT_EQ(value, 0.0f);  // back to the start value read the first time
    EXPECT_TRUE(tween.IsPlaying());
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(value, 2.5f);
}

TEST_F(TweenTest, PausePlayAndGoto) {
    Tween tween = FloatTo(10.0f, 1.0f).SetEase(Ease::Linear);
    tweens.Update(0.2f);
    tween.Pause();
    tweens.Update(0.5f);
    // The 0.5 s that passed during the pause is not made up later: after Play, 0.1 s moves the
    // value from 2 to 3.
    EXPECT_FLOAT_EQ(value, 2.0f);
    EXPECT_FALSE(tween.IsPlaying());
    tween.Play();
    tweens.Update(0.1f);
    EXPECT_FLOAT_EQ(value, 3.0f);
    tween.Goto(0.75f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    EXPECT_FALSE(tween.IsPlaying());  // Goto pauses unless told to play
    tween.Goto(0.25f, true);
    // Goto set the time to 0.25 s and this step adds as much again, so the value is half of 10.
    tweens.Update(0.25f);
    EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenTest, KillTargetKillsOnlyThatTargetsTweens) {
    int a = 0, b = 0;
    float other = 0.0f;
    // Targets are compared by address; the integers only serve as two distinct identities and are
    // not read.
    FloatTo(1.0f, 1.0f).SetTarget(&a);
    tweens.To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f).SetTarget(&b);
    EXPECT_EQ(tweens.TweensOfTarget(&a).size(), 1u);
    EXPECT_EQ(tweens.KillTarget(&a), 1);
    // Killed tweens are no longer found, so a second call counts none.
    EXPECT_EQ(tweens.KillTarget(&a), 0);
    tweens.Update(0.5f);
    EXPECT_EQ(value, 0.0f);
    EXPECT_GT(other, 0.0f);
    // With true the tween jumps to its end value before it goes, from wherever the 0.5 s step left
    // it.
    EXPECT_EQ(tweens.KillTarget(&b, true), 1);
    EXPECT_EQ(other, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// Kills find tweens by their target as it is now: a tween that moved to
// another target, or into a sequence, is found under its new place only.
TEST_F(TweenTest, KillTargetFollowsTargetsThatChange) {
    int a = 0, b = 0;
    Tween moved = FloatTo(1.0f, 1.0f).SetTarget(&a);
    moved.SetTarget(&b);
    EXPECT_EQ(tweens.KillTarget(&a), 0);
    // The lookup has to work both before a tween's first update and after it. Here a kill by the
    // old target has just failed, and the kill by the new one follows below.
    tweens.Update(0.5f);  // and once it is no longer pending
    EXPECT_TRUE(moved.IsActive());
    Tween cleared = FloatTo(2.0f, 1.0f).SetTarget(&a);
    // A null target takes the tween out of the lookup, but it keeps running.
    cleared.SetTarget(nullptr);
    EXPECT_EQ(tweens.KillTarget(&a), 0);
    EXPECT_EQ(tweens.KillTarget(&b), 1);
    EXPECT_FALSE(moved.IsActive());
    EXPECT_TRUE(cleared.IsActive());

    Tween nested = FloatTo(3.0f, 1.0f).SetTarget(&a);
    Sequence sequence = tweens.NewSequence().Append(nested);
    tweens.Update(0.1f);
    EXPECT_EQ(tweens.KillTarget(&a), 1);  // silenced inside the sequence, which goes on
    EXPECT_TRUE(sequence.IsActive());
}

TEST_F(TweenTest, GlobalTimeScaleAndTweensThatIgnoreIt) {
    float real = 0.0f;
    Tween scaled = FloatTo(1.0f, 1.0f);
    Tween unscaled =
        tweens.To([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f).SetIgnoreTimeScale(true);
    tweens.timeScale = 2.0f;
    // 0.5 s at a scale of 2 is 1 s for the scaled tween, which finishes. The other gets the plain
    // 0.5 s.
    tweens.Update(0.5f);
    EXPECT_FALSE(scaled.IsActive());
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(unscaled.IsActive());
    EXPECT_NEAR(unscaled.Elapsed(), 0.5f, 1e-6f);
}

TEST_F(TweenTest, KillingAndCreatingFromCallbacksDuringUpdateIsSafe) {
    float second = 0.0f, third = 0.0f;
    Tween victim;
    Tween follower;
    // This tween is made first and so is stepped first. It finishes within the 0.2 s step and
    // kills the victim before the manager gets to it.
    FloatTo(1.0f, 0.1f).OnComplete([&] {
        victim.Kill();
        follower =
            tweens.To([&] { return third; }, [&](float v) { third = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    });
    victim = tweens.To([&] { return second; }, [&](float v) { second = v; }, 1.0f, 1.0f);
    tweens.Update(0.2f);
    EXPECT_EQ(second, 0.0f);  // killed before its turn in the same update
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(third, 0.0f);  // created during the update: starts on the next one
    EXPECT_TRUE(follower.IsActive());
    tweens.Update(0.5f);
    // The follower has had just this step of 0.5 s; nothing of the update it was created in was
    // counted.
    EXPECT_FLOAT_EQ(third, 0.5f);
}

TEST_F(TweenTest, KillCompletingFromItsOwnCallbackFinishesCleanly) {
    int completions = 0;
    Tween tween;
    // The handle is declared first so that the lambda can refer to it. Killing from inside the
    // tween's own step must run OnComplete once, not again when the step goes on.
    tween = FloatTo(2.0f, 1.0f).OnUpdate([&] { tween.Kill(true); }).OnComplete([&] { ++completions; });
    tweens.Update(FRAME);
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, FinishedAndEmptyHandlesAreInert) {
    Tween empty;
    EXPECT_FALSE(empty.IsActive());
    // The setters return a handle even when there is no tween behind it, so a chain like this
    // works without checks.
    empty.SetEase(Ease::InBack).SetDelay(1.0f).OnComplete([] {}).Kill(true);
    empty.Complete();
    empty.Restart();
    EXPECT_EQ(empty.Duration(), 0.0f);

    int completions = 0;
    Tween tween = FloatTo(1.0f, 0.1f).OnComplete([&] { ++completions; });
    tweens.Update(1.0f);
    // A copy refers to the same finished tween, so it is just as dead: none of these calls may
    // bring the tween back or fire OnComplete again.
    Tween copy = tween;
    EXPECT_FALSE(copy.IsActive());
    copy.Restart();
    copy.Goto(0.0f);
    copy.Kill(true);
    tweens.Update(1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, ZeroDurationEndsOnTheFirstUpdate) {
    int completions = 0;
    FloatTo(4.0f, 0.0f).OnComplete([&] { ++completions; });
    EXPECT_EQ(value, 0.0f);  // nothing happens before the first update
    // A step of zero is enough, since a duration of 0 is already reached.
    tweens.Update(0.0f);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, QuaternionTweensSlerp) {
    Quaternion rotation = Identity();
    const Quaternion end = Euler(0.0f, 90.0f, 0.0f);
    tweens.To([&] { return rotation; }, [&](Quaternion q) { rotation = q; }, end, 1.0f).SetEase(Ease::Linear);
    tweens.Update(0.5f);
    // Slerp turns at an even rate, so half the time gives half the angle of 90 degrees.
    EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 45.0f, 1e-3f);
    EXPECT_NEAR(EulerAngles(rotation).y, 45.0f, 1e-3f);
    tweens.Update(0.5f);
    EXPECT_EQ(rotation, end);
}

TEST_F(TweenTest, ColorTweensInterpolateEveryChannel) {
    Color color{1.0f, 0.0f, 0.0f, 1.0f};
    tweens.To([&] { return color; }, [&](Color c) { color = c; }, Color{0.0f, 1.0f, 0.5f, 0.0f}, 1.0f)
        .SetEase(Ease::Linear);
    tweens.Update(0.25f);
    // Each channel runs on its own: red 1 to 0 gives 0.75, green 0 to 1 gives 0.25, blue 0 to 0.5
    // gives 0.125, and alpha 1 to 0 gives 0.75.
    EXPECT_EQ(color, (Color{0.75f, 0.25f, 0.125f, 0.75f}));
}

TEST_F(TweenTest, VectorIncrementalLoopsKeepGoing) {
    Vector3 position{1.0f, 0.0f, 0.0f};
    tweens.To([&] { return position; }, [&](Vector3 p) { position = p; }, Vector3{2.0f, 1.0f, 0.0f}, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Incremental);
    tweens.Update(1.5f);
    // The first loop adds (1, 1, 0), so the second goes on from (2, 1, 0), and half of it leads to
    // (2.5, 1.5, 0).
    EXPECT_NEAR(position.x, 2.5f, 1e-5f);
    EXPECT_NEAR(position.y, 1.5f, 1e-5f);
}

TEST_F(TweenTest, DelayedCallFiresOnceAfterItsDelayAndLeavesOnCompleteFree) {
    std::vector<std::string> calls;
    // No manager is passed: the call ends up with the fixture's, the one alive here. It keeps its
    // own callback apart from OnComplete, so setting that does not replace the call.
    DelayedCall(0.5f, [&] { calls.push_back("call"); }).OnComplete([&] { calls.push_back("complete"); });
    Frames(29);
    EXPECT_TRUE(calls.empty());
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"call", "complete"}));
    Frames(60);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TweenTest, VirtualReportsTheEasedValue) {
    std::vector<float> seen;
    Virtual(2.0f, 4.0f, 1.0f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    tweens.Update(0.5f);
    tweens.Update(0.5f);
    // Every update reports once, and the last report is the end value itself.
    EXPECT_EQ(seen, (std::vector<float>{3.0f, 4.0f}));
}

TEST(TweenManagerTest, CurrentIsTheNewestLiveManager) {
    // The test has no fixture because a manager in one would already be current here.
    EXPECT_EQ(TweenManager::Current(), nullptr);
    {
        TweenManager outer;
        EXPECT_EQ(TweenManager::Current(), &outer);
        {
            TweenManager inner;
            EXPECT_EQ(TweenManager::Current(), &inner);
        }
        // Managers nest like scopes: when the inner one is destroyed, the outer one becomes
        // current again.
        EXPECT_EQ(TweenManager::Current(), &outer);
    }
    EXPECT_EQ(TweenManager::Current(), nullptr);
}

TEST(TweenManagerTest, WithoutAManagerTweensAreInertAndLogged) {
    LogCapture log;
    float v = 0.0f;
    Tween tween = To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    // The free function still returns a handle, one without a tween, so callers need not check for
    // a manager first.
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no TweenManager"));
}

TEST(TweenManagerTest, HandlesOutliveTheirManager) {
    Tween tween;
    {
        TweenManager manager;
        float v = 0.0f;
        tween = manager.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
        EXPECT_TRUE(tween.IsActive());
    }
    EXPECT_FALSE(tween.IsActive());
    // The manager and v are both gone by now. The kill must not try to complete the tween, as the
    // setter would write to a dead variable.
    tween.Kill(true);
}

TEST(TweenManagerTest, BadStepsDoNotMoveTweens) {
    TweenManager manager;
    float v = 0.0f;
    manager.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    manager.Update(-1.0f);
    // A NaN added to the elapsed time would stay there for good, so the step has to be dropped
    // before it is added.
    manager.Update(std::numeric_limits<float>::quiet_NaN());
    manager.Update(std::numeric_limits<float>::infinity());
    EXPECT_EQ(v, 0.0f);
    // A normal step afterwards counts in full, which shows that none of the bad ones left a trace
    // in the elapsed time.
    manager.Update(0.5f);
    EXPECT_FLOAT_EQ(v, 0.5f);
}

}  // namespace
}  // namespace sw::engine
