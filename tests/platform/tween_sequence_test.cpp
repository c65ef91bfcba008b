/*
 * Checks how a sequence places tweens, intervals, callbacks and other sequences on one time line
 * and plays them as a single unit. Each test builds a sequence through the fixture's manager,
 * steps that manager by hand with chosen times, and reads the written floats or the recorded
 * callback names. Steps often jump over several items at once, because the outcome must match what
 * small steps would give: items run in time order and each starts from the values left by the one
 * before. End values are compared exactly, values in between with a float tolerance.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/tween.h"

namespace sw::engine {
namespace {

class SequenceTest : public ::testing::Test {
protected:
    // A linear tween of `value` (they all share it unless told).
    Tween Linear(float end, float duration, float* target = nullptr) {
        // The lambdas keep this pointer, so a local passed as target has to outlive the updates
        // that drive the tween. Linear easing makes the expected values plain fractions of the
        // time.
        float* v = target ? target : &value;
        return tweens.To([v] { return *v; }, [v](float x) { *v = x; }, end, duration).SetEase(Ease::Linear);
    }
    Sequence NewSeq() { return tweens.NewSequence(); }
    std::function<void()> Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }

    TweenManager tweens;
    float value = 0.0f;
    std::vector<std::string> calls;
};

TEST_F(SequenceTest, AppendedTweensReadTheirStartWhenTheirTurnComes) {
    Sequence sequence = NewSeq();
    sequence.Append(Linear(1.0f, 0.5f)).Append(Linear(-1.0f, 0.5f));
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.0f);
    // One step over the boundary: the first ends on 1, the second starts from 1.
    tweens.Update(0.75f);
    // The first tween uses 0.5 s of the step. The other 0.25 s is half of the second, which runs
    // from 1 to -1 and so stands at 0.
    EXPECT_FLOAT_EQ(value, 0.0f);
    tweens.Update(0.25f);
    EXPECT_EQ(value, -1.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, NestedTweensBelongToTheSequence) {
    Tween inner = Linear(1.0f, 0.5f);
    Sequence sequence = NewSeq().AppendInterval(1.0f).Append(inner);
    // The appended tween has left the manager's own count; only the sequence is counted.
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    EXPECT_TRUE(inner.IsNested());
    inner.Kill(true);  // no effect: the sequence drives it
    inner.Pause();
    tweens.Update(0.75f);
    EXPECT_EQ(value, 0.0f);  // not updated on its own while the sequence waits
    tweens.Update(0.5f);
    // At 1.25 s the interval of 1 s is over and the inner tween is 0.25 s into its 0.5 s.
    EXPECT_FLOAT_EQ(value, 0.5f);
    tweens.Update(0.25f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, JoinInsertAndIntervalsPlaceItemsInTime) {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    Sequence sequence = NewSeq();
    sequence.Append(Linear(1.0f, 1.0f, &a))
        .Append(Linear(1.0f, 1.0f, &b))
        .Join(Linear(1.0f, 2.0f, &c))                         // starts with b at 1
        .Insert(0.5f, Linear(1.0f, 1.0f, &d).SetDelay(0.5f))  // 0.5 + its delay
        .AppendInterval(0.5f)
        .PrependInterval(1.0f);
    // Before the prepend, a runs from 0 to 1, b and d from 1 to 2, and c from 1 to 3; the interval
    // ends at 3.5. PrependInterval moves all of it back by 1 s, giving 4.5.
    EXPECT_FLOAT_EQ(sequence.Duration(), 4.5f);
    tweens.Update(2.5f);  // 1.5 on the original time line
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    // c started at 1 and lasts 2 s, so at 1.5 it is a quarter done.
    EXPECT_FLOAT_EQ(c, 0.25f);
    EXPECT_FLOAT_EQ(d, 0.5f);
    tweens.Update(1.5f);
    EXPECT_TRUE(sequence.IsActive());  // the trailing interval
    tweens.Update(0.5f);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(c, 1.0f);
}

TEST_F(SequenceTest, CallbacksFireOnceWhenTimePassesThemEvenInOneBigStep) {
    Sequence sequence = NewSeq();
    // The callback at 0.5 is added after the one at 1 but has to fire before it: time decides the
    // order, not the order of the calls here.
    sequence.InsertCallback(0.0f, Note("at 0"))
        .Append(Linear(1.0f, 1.0f))
        .AppendCallback(Note("after tween"))
        .InsertCallback(0.5f, Note("at 0.5"))
        .AppendInterval(1.0f)
        .AppendCallback(Note("end"))
        .OnComplete(Note("complete"));
    tweens.Update(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"at 0"}));
    tweens.Update(5.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"at 0", "at 0.5", "after tween", "end", "complete"}));
    // The finished sequence must stay silent on later updates.
    tweens.Update(5.0f);
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(SequenceTest, CallbacksSeeTheValuesOfTheirMoment) {
    float seen = -1.0f;
    NewSeq().Append(Linear(2.0f, 1.0f)).AppendCallback([&] { seen = value; }).Append(Linear(5.0f, 1.0f));
    tweens.Update(3.0f);
    // The step of 3 s covers the whole time line, yet the callback at 1 s must run before the
    // second tween writes anything.
    EXPECT_EQ(seen, 2.0f);
    EXPECT_EQ(value, 5.0f);
}

TEST_F(SequenceTest, RestartLoopsRewindAndRefireCallbacks) {
    int starts = 0, loopsDone = 0;
    Sequence sequence = NewSeq();
    sequence.AppendCallback([&] { ++starts; })
        .Append(Linear(1.0f, 0.5f))
        .Append(Linear(3.0f, 0.5f))
        .SetLoops(3)
        .OnStepComplete([&] { ++loopsDone; });
    tweens.Update(1.25f);  // loop 2, a quarter in: the first tween again, from its start value 0
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(loopsDone, 1);
    // This passes the end at 3 s: the third loop still fires its callback once, and no fourth one
    // begins.
    tweens.Update(2.0f);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(loopsDone, 3);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimeLineBackwards) {
    Sequence sequence = NewSeq();
    sequence.Append(Linear(1.0f, 1.0f)).Append(Linear(2.0f, 1.0f)).SetLoops(2, LoopType::Yoyo);
    tweens.Update(1.5f);
    EXPECT_FLOAT_EQ(value, 1.5f);
    tweens.Update(1.0f);  // 0.5 s into the way back
    // The way out takes 2 s, so 2.5 s in total is position 1.5 on the time line again, halfway
    // through the second tween.
    EXPECT_FLOAT_EQ(value, 1.5f);
    tweens.Update(1.0f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    tweens.Update(1.0f);
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, EndlessLoopingSequenceKeepsGoing) {
    int passes = 0;
    Sequence sequence =
        NewSeq().AppendCallback([&] { ++passes; }).Append(Linear(1.0f, 0.5f)).AppendInterval(0.5f);
    sequence.SetLoops(-1);
    for (int i = 0; i < 600; ++i) tweens.Update(1.0f / 60.0f);
    EXPECT_TRUE(sequence.IsPlaying());
    // One pass lasts 1 s. The eleventh starts right at 10 s, so the sum of 600 float steps must
    // not fall short of it.
    EXPECT_EQ(passes, 11);  // at 0, 1, ..., 10 s
}

TEST_F(SequenceTest, KillCompletingSetsEveryEndValueWithoutInnerCallbacks) {
    float other = 0.0f;
    Sequence sequence = NewSeq();
    sequence.Append(Linear(1.0f, 1.0f))
        .AppendCallback(Note("inner"))
        .Append(Linear(4.0f, 1.0f, &other))
        .OnComplete(Note("complete"))
        .OnKill(Note("kill"));
    tweens.Update(0.5f);
    // At 0.5 s the second tween has not started, but completing must still bring it to its end
    // value. The callback between the two is skipped.
    sequence.Kill(true);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(other, 4.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(SequenceTest, CompleteWithCallbacksFiresTheInnerOnes) {
    Sequence sequence =
        NewSeq().Append(Linear(1.0f, 1.0f)).AppendCallback(Note("inner")).OnComplete(Note("complete"));
    // The argument asks for the callbacks on the time line too; they run before OnComplete.
    sequence.Complete(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"inner", "complete"}));
}

TEST_F(SequenceTest, KillWithoutCompletingStopsEverything) {
    Sequence sequence =
        NewSeq().Append(Linear(1.0f, 1.0f)).AppendCallback(Note("inner")).OnComplete(Note("complete"));
    tweens.Update(0.5f);
    sequence.Kill();
    tweens.Update(5.0f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SequenceTest, ACallbackThatKillsItsSequenceStopsTheRestOfTheStep) {
    Sequence sequence = NewSeq();
    // The lambda holds the handle by reference and kills the sequence while the manager is
    // stepping it. The step has 1.5 s left at that point, which must not reach the last tween.
    sequence.AppendInterval(0.5f).AppendCallback([&] { sequence.Kill(); }).Append(Linear(1.0f, 1.0f));
    tweens.Update(2.0f);
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, NestedSequencesRunOnTheParentTimeLine) {
    float other = 0.0f;
    Sequence inner =
        NewSeq().AppendInterval(0.5f).Append(Linear(1.0f, 1.0f)).AppendCallback(Note("inner end"));
    Sequence outer = NewSeq();
    outer.Append(Linear(1.0f, 1.0f, &other)).Append(inner).AppendCallback(Note("outer end"));
    // The inner sequence lasts 1.5 s and starts at 1, after the first tween.
    EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
    tweens.Update(2.0f);
    EXPECT_EQ(other, 1.0f);
    // At 2 s the inner sequence is at 1 s, which is 0.5 s past its own interval.
    EXPECT_FLOAT_EQ(value, 0.5f);
    tweens.Update(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"inner end", "outer end"}));
}

TEST_F(SequenceTest, KillTargetSilencesNestedTweensAndTheSequenceGoesOn) {
    int object = 0;
    float other = 0.0f;
    Sequence sequence = NewSeq();
    sequence.Append(Linear(1.0f, 1.0f).SetTarget(&object)).Join(Linear(1.0f, 1.0f, &other));
    tweens.Update(0.5f);
    EXPECT_EQ(tweens.KillTarget(&object), 1);
    tweens.Update(0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);  // no longer written
    EXPECT_FLOAT_EQ(other, 0.75f);
    EXPECT_TRUE(sequence.IsActive());
    sequence.SetTarget(&object);
    // The count is 1 for the sequence itself; the tween silenced above is not counted again.
    EXPECT_EQ(tweens.KillTarget(&object), 1);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, DelayAndEaseOfTheSequence) {
    Sequence sequence = NewSeq().Append(Linear(1.0f, 1.0f)).SetDelay(1.0f).SetEase(Ease::InQuad);
    tweens.Update(1.5f);
    // The delay leaves 0.5 s. The ease bends the time of the whole sequence, InQuad(0.5) = 0.25,
    // and the linear tween inside follows it.
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(SequenceTest, ItemsCannotBeAddedOnceItRunsOrTwice) {
    LogCapture log;
    Tween shared = Linear(1.0f, 1.0f);
    Sequence first = NewSeq().Append(shared);
    Sequence second = NewSeq().Append(shared);  // refused: it belongs to the first
    EXPECT_FLOAT_EQ(second.Duration(), 0.0f);
    tweens.Update(0.1f);
    first.Append(Linear(2.0f, 1.0f));
    EXPECT_FLOAT_EQ(first.Duration(), 1.0f);
    // One warning comes from appending the shared tween twice, the other from appending after the
    // first update.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(SequenceTest, RestartPlaysTheWholeTimeLineAgain) {
    Sequence sequence = NewSeq();
    sequence.AppendCallback(Note("start"))
        .Append(Linear(1.0f, 1.0f))
        .Append(Linear(2.0f, 1.0f))
        .SetAutoKill(false);
    tweens.Update(3.0f);
    EXPECT_TRUE(sequence.IsComplete());
    sequence.Restart();
    // Restart writes the start value back at once, before the next update.
    EXPECT_EQ(value, 0.0f);
    tweens.Update(1.5f);
    EXPECT_FLOAT_EQ(value, 1.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "start"}));
}

}  // namespace
}  // namespace sw::engine
