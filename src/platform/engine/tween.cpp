/*
 * Runs timed changes of values, alone or nested in sequences. Handles refer weakly to cores owned
 * by a manager or a parent sequence; complete, goto and restart requests pass through Control,
 * which holds them back during the core's own step. Each Update scales the time and gives it to
 * Step, which spends the delay and calls GotoFull to find the loop, write the value and fire
 * callbacks. A sequence maps its time onto its items and moves them through GotoFull as well.
 * Killing sets a flag; Sweep later drops the core and its index entries.
 */
#include "platform/engine/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/log.h"

namespace sw::engine {

namespace detail {

// How a move along the time line treats callbacks.
enum class Mode {
    // In a sequence the mode is handed down to the nested tweens, so one choice at the top governs
    // the whole tree.
    Update,  // a normal step: every callback fires
    Jump,    // Goto/Complete: the tweens' own callbacks fire, sequence callbacks do not
    Silent,  // rewinding a sequence for its next loop: nothing fires
};

// Beyond this many loops in one step the intermediate loops are skipped
// rather than played one by one (a frame of hours on a tiny looping tween).
constexpr std::int64_t MAX_LOOPS_PER_STEP = 1000;

void Fire(std::function<void()>& slot) {
    if (!slot)
        return;
    // Called from a moved-out copy so that a callback may replace itself (or
    // its tween may be destroyed by a handle) without pulling the function
    // from under its own feet; a nested fire of the same slot is skipped.
    std::function<void()> callback = std::move(slot);
    // A moved-from function has no promised state, so the slot is emptied by hand; the test after
    // the call depends on it.
    slot = nullptr;
    callback();
    // Still empty means the callback set no successor, so the old one goes back and can fire again
    // on the next update or loop. The slot must outlive the call, which is why callers hold a
    // shared pointer to the core.
    if (!slot)
        slot = std::move(callback);
}

// Negative, NaN and infinite times all become 0, so the sums and comparisons on the time line need
// no checks of their own.
double Sanitize(float value) {
    return std::isfinite(value) && value > 0.0f ? static_cast<double>(value) : 0.0;
}

// The time line shared by single tweens and sequences: position, loops, callbacks and kill state.
// Subclasses supply the length of one loop and what to apply at a point of it.
class TweenCore {
public:
    virtual ~TweenCore() = default;

    virtual SequenceCore* AsSequence() { return nullptr; }
    virtual double LoopDuration() const = 0;

    // Gives -1 for endless, otherwise at least 1; a stored 0 counts as one loop. Use this rather
    // than the loops field in calculations.
    int EffectiveLoops() const {
        // An endless loop of nothing would never get anywhere.
        if (loops < 0 && LoopDuration() <= 0.0)
            return 1;
        return loops == 0 ? 1 : loops;
    }
    double FullDuration() const {
        const int n = EffectiveLoops();
        // Three loops of 2 seconds give 6. Infinity for an endless tween means that no finite time
        // reaches its end.
        return n < 0 ? std::numeric_limits<double>::infinity() : LoopDuration() * n;
    }
    TweenCore* Root() {
        TweenCore* core = this;
        while (core->parent) core = core->parent;
        return core;
    }
    // Delay and loops are fixed from here on: a sequence has already worked out the item's start
    // and end from them.
    bool Locked() const { return started || parent != nullptr; }

    // Moves the tween to time `to` of its own time line (delay excluded).
    void GotoFull(double to, Mode mode);
    // Marks this and everything inside it as killed, without callbacks.
    virtual void MarkKilled() { killed = true; }

    // Settings.
    Ease ease = Ease::OutQuad;
    double delay = 0.0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    const void* target = nullptr;
    // The manager that holds this tween at the top level (none once inside a
    // sequence): told when the target changes, for its index.
    TweenManager* manager = nullptr;
    bool ignoreTimeScale = false;
    double timeScale = 1.0;
    bool autoKill = true;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State.
    TweenCore* parent = nullptr;  // the sequence it belongs to
    bool killed = false;          // inside a sequence also: silenced
    bool playing = true;
    bool started = false;
    bool complete = false;
    // Runs from 0 up to delay and is kept apart from position, which stays at 0 while the tween
    // waits.
    double elapsedDelay = 0.0;
    // Time over all loops, from 0 to FullDuration; 5 in a tween of 2-second loops means halfway
    // through the third.
    double position = 0.0;
    // Loops finished at the current position. At the end it equals EffectiveLoops, one more than
    // the index of the loop being shown.
    std::int64_t completedLoops = 0;

    // Control calls that arrive while this root tween is being stepped (from
    // one of its own callbacks) run once the step is over.
    enum class Deferred {
        None,
        Complete,
        CompleteWithCallbacks,
        KillCompleted,
        Goto,
        Restart,
        RestartNoDelay
    };
    // Above 0 while Step or Control works on this tween. SilenceTarget reads it at the root to
    // learn whether a sequence is mid-step.
    int applying = 0;
    // There is one slot, so a later request made during the same step replaces an earlier one.
    Deferred deferred = Deferred::None;
    double deferredTime = 0.0;
    bool deferredPlay = false;

protected:
    // Runs once, on the first move and before onStart; this is where start values are read and
    // sequence items sorted.
    virtual void Startup() {}
    // Applies loop `loopIndex` at time `loopPosition` of that loop.
    virtual void ApplyAt(std::int64_t loopIndex, double loopPosition, bool atEnd, Mode mode) = 0;
};

// Every move of a tween ends up here, with an absolute time rather than a step. The state is
// updated before the value is written and the callbacks fire last, so they see the new position.
// Each callback or setter may kill the tween, hence the check of killed after each of them.
void TweenCore::GotoFull(double to, Mode mode) {
    if (killed)
        return;
    if (!started) {
        started = true;
        Startup();
        if (mode != Mode::Silent)
            Fire(onStart);
        if (killed)
            return;
    }
    const double full = FullDuration();
    const double loopDuration = LoopDuration();
    const std::int64_t previousLoops = completedLoops;
    // Written as a negation so that NaN becomes 0 as well.
    if (!(to > 0.0))
        to = 0.0;
    // A tween without length has a full duration of 0 and is at its end at once, so the division
    // by loopDuration below never sees 0.
    const bool atEnd = to >= full;
    std::int64_t loopIndex;
    double loopPosition;
    if (atEnd) {
        to = full;
        completedLoops = EffectiveLoops();
        // The end belongs to the last loop at its full length, not to the start of a loop after
        // it: three loops of 2 seconds at time 6 give index 2 and position 2.
        loopIndex = completedLoops - 1;
        loopPosition = loopDuration;
    } else {
        // With 2-second loops, time 5 gives 2 whole loops and position 1 in the loop with index 2.
        const double loopsDone = std::floor(to / loopDuration);
        // The cap keeps the cast within 64 bits and, being below 2^53, the index is still exact as
        // a double.
        loopIndex =
            loopsDone >= 9.0e15 ? static_cast<std::int64_t>(9.0e15) : static_cast<std::int64_t>(loopsDone);
        loopPosition = std::clamp(to - static_cast<double>(loopIndex) * loopDuration, 0.0, loopDuration);
        completedLoops = loopIndex;
    }
    position = to;
    // Moving off the end allows onComplete to fire again later. At the end the flag is left alone,
    // so a repeated move there does not fire it twice.
    if (!atEnd)
        complete = false;
    ApplyAt(loopIndex, loopPosition, atEnd, mode);
    if (killed)
        return;
    // The completed state is recorded even though nothing fires; Rewind and Restart clear it
    // afterwards where the tween is to play again.
    if (mode == Mode::Silent) {
        complete = atEnd;
        return;
    }
    Fire(onUpdate);
    if (killed)
        return;
    // Negative after a move back, and then the loop does not run. A step over 3 loops fires
    // onStepComplete three times, one over 5000 loops 1000 times.
    const std::int64_t steps = std::min(completedLoops - previousLoops, MAX_LOOPS_PER_STEP);
    for (std::int64_t i = 0; i < steps; ++i) {
        Fire(onStepComplete);
        if (killed)
            return;
    }
    if (atEnd && !complete) {
        complete = true;
        Fire(onComplete);
    }
}

// A tween that writes one value: from its start value (read at startup) to its
// end value along the eased progress.
class TweenerCore : public TweenCore {
public:
    explicit TweenerCore(double duration) : m_duration(duration) {}
    double LoopDuration() const override { return m_duration; }

protected:
    // increments: loops completed before this one, for incremental loops (else 0).
    virtual void Write(float progress, std::int64_t increments) = 0;

    void ApplyAt(std::int64_t loopIndex, double loopPosition, bool /*atEnd*/, Mode /*mode*/) override {
        // Without a duration the value goes straight to the end.
        double t = m_duration > 0.0 ? loopPosition / m_duration : 1.0;
        // Odd loops of a yoyo run backwards: a quarter of the way into loop 1, t is 0.75.
        if (loopType == LoopType::Yoyo && loopIndex % 2 == 1)
            t = 1.0 - t;
        // Eased after the turn, so the way back passes through the same values as the way there.
        const float progress = EaseValue(ease, static_cast<float>(t));
        Write(progress, loopType == LoopType::Incremental ? loopIndex : 0);
    }

private:
    double m_duration;
};

// The value at an eased progress between start and end, moved on by whole changes for incremental
// loops. T needs addition, subtraction and multiplication by a float.
template <class T>
T Interpolate(const T& start, const T& end, float progress, std::int64_t increments) {
    // The end points are returned as they are, so that a finished tween sits
    // exactly on its end value (start + (end - start) * 1 need not be end).
    if (increments == 0) {
        if (progress == 1.0f)
            return end;
        if (progress == 0.0f)
            return start;
        return start + (end - start) * progress;
    }
    const T change = end - start;
    // From 10 to 15 with 2 loops done and progress 0.5, the change of 5 is applied 2.5 times,
    // which gives 22.5.
    return start + change * (static_cast<float>(increments) + progress);
}

// Rotations cannot be added like vectors, so they are blended by slerp and further loops are
// multiplied on as turns.
template <>
Quaternion Interpolate<Quaternion>(const Quaternion& start, const Quaternion& end, float progress,
                                   std::int64_t increments) {
    Quaternion value = progress == 1.0f ? end : progress == 0.0f ? start : glm::slerp(start, end, progress);
    if (increments != 0) {
        // Each completed loop adds the whole turn from start to end once more.
        const Quaternion delta = glm::normalize(end * glm::inverse(start));
        // The turn is taken apart into angle and axis because the angle can be multiplied: 90
        // degrees with 2 loops done adds 180.
        const float angle = glm::angle(delta);
        // With start equal to end there is no turn to add.
        if (angle > 0.0f) {
            const Vector3 axis = glm::axis(delta);
            // The turn was defined by end = delta * start, so it must be applied from the left
            // here as well.
            value = glm::angleAxis(angle * static_cast<float>(increments), axis) * value;
        }
    }
    return value;
}

// Drives a value through a getter and a setter. Both may be empty: without a setter nothing is
// written.
template <class T>
class ValueCore : public TweenerCore {
public:
    ValueCore(std::function<T()> getter, std::function<void(T)> setter, T end, double duration)
        : TweenerCore(duration), m_getter(std::move(getter)), m_setter(std::move(setter)), m_end(end) {}

protected:
    // Read when the tween first moves, not when it is created, so a tween that waits or follows
    // another begins at the value found then. Without a getter it starts, and stays, at the end
    // value in ordinary loops.
    void Startup() override { m_start = m_getter ? m_getter() : m_end; }
    void Write(float progress, std::int64_t increments) override {
        if (m_setter)
            m_setter(Interpolate(m_start, m_end, progress, increments));
    }

private:
    std::function<T()> m_getter;
    std::function<void(T)> m_setter;
    T m_start{};
    T m_end;
};

// Leaves the writing to a function that gets the eased progress and the number of earlier loops;
// that number is 0 unless the loops are incremental.
class CustomCore : public TweenerCore {
public:
    CustomCore(std::function<void()> startup, std::function<void(float, int)> apply, double duration)
        : TweenerCore(duration), m_startup(std::move(startup)), m_apply(std::move(apply)) {}

protected:
    void Startup() override {
        if (m_startup)
            m_startup();
    }
    void Write(float progress, std::int64_t increments) override {
        // Capped first, since a 64-bit loop count need not fit the int that the function takes.
        const auto loop =
            static_cast<int>(std::min<std::int64_t>(increments, std::numeric_limits<int>::max()));
        if (m_apply)
            m_apply(progress, loop);
    }

private:
    std::function<void()> m_startup;
    std::function<void(float, int)> m_apply;
};

// A time line of nested tweens and callbacks.
class SequenceCore : public TweenCore {
public:
    // Start and end are seconds on the sequence's time line for one loop. A callback has both at
    // the same time; a tween's span covers all its loops but not its delay.
    struct Item {
        double start = 0.0;
        double end = 0.0;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
    };

    // The base class starts with OutQuad, which would bend the time of every nested tween.
    SequenceCore() { ease = Ease::Linear; }

    SequenceCore* AsSequence() override { return this; }
    double LoopDuration() const override { return duration; }

    // Nested tweens are marked too, which makes their handles inert together with the sequence's.
    void MarkKilled() override {
        killed = true;
        for (Item& item : items)
            if (item.tween)
                item.tween->MarkKilled();
    }

    // Silences every nested tween of target; returns how many.
    int SilenceTarget(const void* target, bool complete) {
        int count = 0;
        for (Item& item : items) {
            if (!item.tween || item.tween->killed)
                continue;
            // A matching nested sequence is silenced whole; otherwise the search goes on inside
            // it.
            if (item.tween->target == target) {
                // Not while the sequence is mid-step (a callback of its own
                // destroyed the target): the tween only stops writing then.
                if (complete && Root()->applying == 0)
                    item.tween->GotoFull(item.tween->FullDuration(), Mode::Jump);
                // The item stays in the list with its times, so the sequence keeps its length and
                // the items after it their place. The nested tween's onKill does not fire.
                item.tween->MarkKilled();
                ++count;
            } else if (SequenceCore* inner = item.tween->AsSequence()) {
                count += inner->SilenceTarget(target, complete);
            }
            // Completing a nested tween runs its callbacks, and one of them may have killed this
            // sequence.
            if (killed)
                break;
        }
        return count;
    }

    void ForEachNested(const std::function<void(TweenCore&)>& visit) {
        for (Item& item : items) {
            if (!item.tween)
                continue;
            visit(*item.tween);
            if (SequenceCore* inner = item.tween->AsSequence())
                inner->ForEachNested(visit);
        }
    }

    std::vector<Item> items;
    // Length of one loop: the latest end of any item or interval. Append places the next tween
    // here.
    double duration = 0.0;
    // Where Join places its tween: the time at which the last tween was added, before that tween's
    // own delay.
    double lastInsert = 0.0;

protected:
    void Startup() override {
        // Items run in time order whatever order they were added in, so that a
        // tween that follows another on the same property reads its start
        // value after the earlier one has finished.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.start < b.start; });
    }

    // Plays the items from the last applied point to the wanted one, finishing each loop in
    // between. With 2-second loops, going from 1.5 to time 0.5 of the next loop moves 1.5 to 2,
    // rewinds, then moves 0 to 0.5. The loop index and time reached are kept in m_cycle and
    // m_cycleTime for the next call.
    void ApplyAt(std::int64_t loopIndex, double loopPosition, bool /*atEnd*/, Mode mode) override {
        if (loopIndex < m_cycle || (loopIndex == m_cycle && loopPosition < m_cycleTime)) {
            // Back in time (Restart, Goto): rewind everything, then play forward
            // to the wanted time.
            Rewind();
            if (killed)
                return;
            m_cycle = 0;
            m_cycleTime = 0.0;
            m_fresh = true;
        }
        if (loopIndex - m_cycle > MAX_LOOPS_PER_STEP) {
            // Skip whole loops that nobody could see, keeping the yoyo direction.
            std::int64_t skip = loopIndex - m_cycle - MAX_LOOPS_PER_STEP;
            // An even skip keeps odd loops odd. From loop 0 to 2505 the surplus is 1505, so 1504
            // loops are skipped and 1001 are played.
            if (skip % 2 == 1)
                --skip;
            m_cycle += skip;
        }
        while (m_cycle < loopIndex) {
            // The rest of the current loop is played before m_cycle changes, because TimelineAt
            // takes its direction from m_cycle.
            MoveCycle(m_cycleTime, duration, mode);
            if (killed)
                return;
            ++m_cycle;
            m_cycleTime = 0.0;
            // A yoyo turns round where it stands: the end of one loop is the start of the next on
            // the time line, so nothing is rewound. Its start point is not marked fresh either, or
            // a callback at the turn would fire twice.
            if (loopType != LoopType::Yoyo) {
                Rewind();
                if (killed)
                    return;
                m_fresh = true;
            }
        }
        MoveCycle(m_cycleTime, loopPosition, mode);
    }

private:
    // Where on the time line a loop time lies (reversed on the way back of a
    // yoyo; an eased sequence runs its time line at the eased pace).
    double TimelineAt(double cycleTime) const {
        if (duration <= 0.0)
            return 0.0;
        double t = cycleTime / duration;
        // In loop 1 of a 4-second yoyo, time 1 gives t = 0.25, turned into 0.75, which is 3 on the
        // time line.
        if (loopType == LoopType::Yoyo && m_cycle % 2 == 1)
            t = 1.0 - t;
        if (ease != Ease::Linear)
            t = EaseValue(ease, static_cast<float>(t));
        // Whatever the ease returns, the result stays within the time line that the items were
        // laid out on.
        return std::clamp(t, 0.0, 1.0) * duration;
    }

    void MoveCycle(double fromTime, double toTime, Mode mode) {
        // Taken before the flag is cleared below; the move still needs to know whether its start
        // point has been passed.
        const bool includeFrom = m_fresh;
        // A silent move is a rewind to the start: the next real move still
        // passes the start point.
        if (mode != Mode::Silent)
            m_fresh = false;
        m_cycleTime = toTime;
        const double from = TimelineAt(fromTime);
        const double to = TimelineAt(toTime);
        // The direction is judged on the time line, since a later time in an odd yoyo loop lies
        // further back. A fresh move of length 0 still counts, so items at time 0 run even when
        // the step is 0.
        if (to > from || (to == from && includeFrom)) {
            MoveForward(from, to, includeFrom, mode);
        } else if (to < from) {
            MoveBackward(from, to, mode);
        }
    }

    // Passes the stretch after from up to and including to, so neighbouring moves share no point.
    // A callback at 1.0 fires in the move from 0.9 to 1.0 and not in the one from 1.0 to 1.1.
    void MoveForward(double from, double to, bool includeFrom, Mode mode) {
        for (size_t i = 0; i < items.size() && !killed; ++i) {
            Item& item = items[i];
            if (!item.tween) {
                const bool passed =
                    (includeFrom ? item.start >= from : item.start > from) && item.start <= to;
                if (passed && mode == Mode::Update)
                    Fire(item.callback);
                continue;
            }
            if (item.tween->killed || item.start > to)
                continue;
            // Finished by an earlier move; applying it again would overwrite what later tweens of
            // the same property have written.
            if (includeFrom ? item.end < from : item.end <= from)
                continue;
            // For an item from 1 to 3, a move to 2.5 gives it time 1.5, and a move to 10 gives it
            // 2, its full length.
            item.tween->GotoFull(std::clamp(to - item.start, 0.0, item.end - item.start), mode);
        }
    }

    // The mirror of MoveForward: last item first, so that the earliest tween of a property writes
    // last. Callbacks fire on the way back as well, from the target time up to but not including
    // the starting point.
    void MoveBackward(double from, double to, Mode mode) {
        for (size_t i = items.size(); i-- > 0 && !killed;) {
            Item& item = items[i];
            if (!item.tween) {
                if (item.start >= to && item.start < from && mode == Mode::Update)
                    Fire(item.callback);
                continue;
            }
            // Leaves out items not yet reached and those that end before the target time, which
            // keep their end values.
            if (item.tween->killed || item.start > from || item.end < to)
                continue;
            item.tween->GotoFull(std::clamp(to - item.start, 0.0, item.end - item.start), mode);
        }
    }

    // Puts every started item back at its start, latest first, so that tweens
    // of the same property leave the earliest one's start value.
    void Rewind() {
        for (size_t i = items.size(); i-- > 0 && !killed;) {
            Item& item = items[i];
            // An item that has not started is left alone: moving it would start it and read its
            // start value too early.
            if (item.tween && item.tween->started && !item.tween->killed) {
                item.tween->GotoFull(0.0, Mode::Silent);
                // A tween without length counts as complete even at time 0, so the silent move
                // sets the flag again; it must be off for the next loop to fire onComplete.
                item.tween->complete = false;
            }
        }
    }

    std::int64_t m_cycle = 0;
    double m_cycleTime = 0.0;
    bool m_fresh = true;  // the next move includes its start point (a callback at 0 fires)
};

// Steps, completes, moves or restarts a top-level tween; a call from inside
// the tween's own callbacks is held back until the running step is over.
void Control(const std::shared_ptr<TweenCore>& core, TweenCore::Deferred op, double time = 0.0,
             bool play = false);

// The flag is set before onKill fires, so the callback finds its handle already inert and a second
// kill does nothing. Nested tweens are marked without their onKill.
void KillCore(const std::shared_ptr<TweenCore>& core) {
    if (core->killed)
        return;
    core->MarkKilled();
    Fire(core->onKill);
}

// Carries out one request. Control calls it with applying raised, so requests made by callbacks in
// here are stored rather than run inside this one.
void RunOp(const std::shared_ptr<TweenCore>& core, TweenCore::Deferred op, double time, bool play) {
    using D = TweenCore::Deferred;
    switch (op) {
        case D::None:
            break;
        case D::Complete:
        case D::CompleteWithCallbacks:
        case D::KillCompleted: {
            // An endless tween has no end to go to: a completing kill stops it where it stands,
            // and a plain Complete does nothing.
            if (core->EffectiveLoops() < 0) {
                if (op == D::KillCompleted)
                    KillCore(core);
                break;
            }
            // The delay counts as spent, or the next step would go on waiting although the tween
            // has been moved.
            core->elapsedDelay = core->delay;
            if (!core->complete)
                core->GotoFull(core->FullDuration(),
                               op == D::CompleteWithCallbacks ? Mode::Update : Mode::Jump);
            // A completing kill ends the tween even with autoKill off; a plain Complete leaves
            // such a tween in place, ready for Restart.
            if (!core->killed && (op == D::KillCompleted || (core->complete && core->autoKill)))
                KillCore(core);
            break;
        }
        case D::Goto: {
            core->elapsedDelay = core->delay;
            core->GotoFull(time, Mode::Jump);
            // Set after the move, so it overrides a Pause or Play made by a callback on the way.
            core->playing = play;
            if (!core->killed && core->complete && core->autoKill)
                KillCore(core);
            break;
        }
        case D::Restart:
        case D::RestartNoDelay: {
            // A tween that has not started has nothing to put back. One that has started keeps its
            // start value and does not fire onStart again.
            if (core->started)
                core->GotoFull(0.0, Mode::Silent);
            core->complete = false;
            core->playing = true;
            // Setting the elapsed part to the full delay skips the wait.
            core->elapsedDelay = op == D::Restart ? 0.0 : core->delay;
            break;
        }
    }
}

// Nested tweens are refused, because the sequence alone decides their time.
void Control(const std::shared_ptr<TweenCore>& core, TweenCore::Deferred op, double time, bool play) {
    if (core->killed || core->parent)
        return;
    if (core->applying > 0) {
        core->deferred = op;
        core->deferredTime = time;
        core->deferredPlay = play;
        return;
    }
    ++core->applying;
    RunOp(core, op, time, play);
    // A request stored by a callback runs next, and it may store another. The slot is cleared
    // before each run so that a new request is not lost.
    while (core->deferred != TweenCore::Deferred::None && !core->killed) {
        const auto next = core->deferred;
        core->deferred = TweenCore::Deferred::None;
        RunOp(core, next, core->deferredTime, core->deferredPlay);
    }
    --core->applying;
}

// Moves a top-level tween by one frame. The own time scale applies to the delay as well as to the
// playing time.
void Step(const std::shared_ptr<TweenCore>& core, double dt) {
    ++core->applying;
    double step = dt * core->timeScale;
    if (!(step > 0.0) || !std::isfinite(step))
        step = 0.0;
    bool run = true;
    if (core->elapsedDelay < core->delay) {
        core->elapsedDelay += step;
        // With a delay of 1, 0.9 elapsed and a step of 0.25, the wait is over and 0.15 is left for
        // the tween.
        if (core->elapsedDelay < core->delay) {
            run = false;
        } else {
            // What the delay did not use of this step goes to the tween.
            step = core->elapsedDelay - core->delay;
            core->elapsedDelay = core->delay;
        }
    }
    if (run) {
        // A step of 0 still gets here, so with time standing still the tween starts, writes its
        // value and fires onUpdate.
        core->GotoFull(core->position + step, Mode::Update);
        if (!core->killed && core->complete && core->autoKill)
            KillCore(core);
    }
    // Must be lowered before Control is called, which would otherwise store the request again
    // instead of running it.
    --core->applying;
    if (core->deferred != TweenCore::Deferred::None && !core->killed) {
        const auto next = core->deferred;
        core->deferred = TweenCore::Deferred::None;
        Control(core, next, core->deferredTime, core->deferredPlay);
    }
}

}  // namespace detail

using detail::TweenCore;

// ---- Tween handle ----

namespace {

// The live core behind a handle, or null when the handle is inert.
std::shared_ptr<TweenCore> Live(const std::weak_ptr<TweenCore>& weak) {
    // The shared pointer keeps the core alive for the whole of the calling method, even if a
    // callback makes the manager drop it.
    auto core = weak.lock();
    if (!core || core->killed)
        return nullptr;
    return core;
}

// True when the change must not be made; the warning names the refused call.
bool Refuse(const TweenCore& core, const char* what) {
    if (!core.Locked())
        return false;
    LogWarning(std::string("Tween: ") + what + " ignored: the tween has started or belongs to a sequence");
    return true;
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (auto core = Live(m_core))
        core->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto core = Live(m_core); core && !Refuse(*core, "SetDelay"))
        core->delay = detail::Sanitize(seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType loopType) {
    if (auto core = Live(m_core); core && !Refuse(*core, "SetLoops")) {
        // Any negative count is stored as -1 for endless, and 0 becomes 1.
        core->loops = loops < 0 ? -1 : std::max(loops, 1);
        core->loopType = loopType;
    }
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (auto core = Live(m_core)) {
        const void* before = core->target;
        core->target = target;
        // The manager finds plain tweens by target through an index, which has to follow the
        // change. The old target is passed along because the core already holds the new one.
        if (core->manager != nullptr && core->parent == nullptr && before != target)
            core->manager->Retarget(core, before);
    }
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (auto core = Live(m_core))
        core->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    // A scale that is zero, negative or not finite holds the tween still without pausing it.
    if (auto core = Live(m_core))
        core->timeScale = std::isfinite(scale) && scale > 0.0f ? scale : 0.0;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto core = Live(m_core); core && !core->parent)
        core->autoKill = autoKill;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto core = Live(m_core))
        core->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto core = Live(m_core))
        core->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (auto core = Live(m_core))
        core->onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto core = Live(m_core))
        core->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (auto core = Live(m_core))
        core->onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    auto core = Live(m_core);
    // A nested tween cannot be killed alone; KillTarget can silence it inside its sequence.
    if (!core || core->parent)
        return;
    if (complete) {
        detail::Control(core, TweenCore::Deferred::KillCompleted);
    } else {
        // Takes effect at once even from the tween's own callback, since GotoFull checks the flag
        // after each one. A completing kill waits for the step to end.
        detail::KillCore(core);
    }
}

void Tween::Complete(bool withCallbacks) {
    if (auto core = Live(m_core))
        detail::Control(
            core, withCallbacks ? TweenCore::Deferred::CompleteWithCallbacks : TweenCore::Deferred::Complete);
}

void Tween::Pause() {
    if (auto core = Live(m_core); core && !core->parent)
        core->playing = false;
}

void Tween::Play() {
    if (auto core = Live(m_core); core && !core->parent)
        core->playing = true;
}

void Tween::Restart(bool includeDelay) {
    if (auto core = Live(m_core))
        detail::Control(core,
                        includeDelay ? TweenCore::Deferred::Restart : TweenCore::Deferred::RestartNoDelay);
}

void Tween::Goto(float t, bool andPlay) {
    // NaN and infinity leave the tween as it is, while a negative time goes to the start.
    if (!std::isfinite(t))
        return;
    if (auto core = Live(m_core))
        detail::Control(core, TweenCore::Deferred::Goto, std::max(0.0f, t), andPlay);
}

bool Tween::IsActive() const {
    return Live(m_core) != nullptr;
}

bool Tween::IsPlaying() const {
    auto core = Live(m_core);
    if (!core || core->complete)
        return false;
    // A nested tween moves when the top of its tree moves, so the root's state counts too. A tween
    // that is waiting out its delay is reported as playing.
    const TweenCore* root = core->Root();
    return core->playing && root->playing && !root->complete;
}

bool Tween::IsComplete() const {
    auto core = Live(m_core);
    return core && core->complete;
}

bool Tween::IsNested() const {
    auto core = Live(m_core);
    return core && core->parent;
}

float Tween::Duration(bool includeLoops) const {
    auto core = Live(m_core);
    if (!core)
        return 0.0f;
    return static_cast<float>(includeLoops ? core->FullDuration() : core->LoopDuration());
}

float Tween::Elapsed(bool includeLoops) const {
    auto core = Live(m_core);
    if (!core)
        return 0.0f;
    if (includeLoops)
        return static_cast<float>(core->position);
    // At the end all loops are counted as completed and the subtraction below would give 0, so the
    // full loop length is returned.
    if (core->complete)
        return static_cast<float>(core->LoopDuration());
    // With 2-second loops at position 5, 2 loops are done and 1 second is left.
    return static_cast<float>(core->position -
                              static_cast<double>(core->completedLoops) * core->LoopDuration());
}

int Tween::CompletedLoops() const {
    auto core = Live(m_core);
    if (!core)
        return 0;
    return static_cast<int>(std::min<std::int64_t>(core->completedLoops, std::numeric_limits<int>::max()));
}

const void* Tween::Target() const {
    auto core = Live(m_core);
    return core ? core->target : nullptr;
}

bool operator==(const Tween& a, const Tween& b) {
    // Compares which core the handles refer to, not its state, and works after the core is gone.
    // Handles that never had a core are equal.
    return !a.m_core.owner_before(b.m_core) && !b.m_core.owner_before(a.m_core);
}

// ---- Sequence handle ----

detail::SequenceCore* Sequence::Core() const {
    auto core = Live(m_core);
    return core ? core->AsSequence() : nullptr;
}

namespace {

// Takes `tween` into `sequence` at `atTime` (its delay on top); false when it
// cannot be taken.
bool Place(detail::SequenceCore* sequence, double atTime, const std::shared_ptr<TweenCore>& child) {
    if (!sequence)
        return false;
    if (sequence->Locked()) {
        LogWarning("Sequence: items can only be added before the sequence starts");
        return false;
    }
    if (!child) {
        LogWarning("Sequence: cannot add a tween that is no longer active");
        return false;
    }
    // Also keeps a sequence from being put into itself, and a tween from being driven by two time
    // lines.
    if (child.get() == sequence || child->parent || child->started) {
        LogWarning("Sequence: cannot add a tween that has started or already belongs to a sequence");
        return false;
    }
    if (child->loops < 0) {
        LogWarning("Sequence: a nested tween cannot loop for ever; it plays once");
        // Must be changed before FullDuration is read below, which would make the end infinite.
        child->loops = 1;
    }
    // From here on the sequence drives the child. The manager skips cores with a parent and drops
    // them at its next sweep; the item's shared pointer keeps the child alive.
    child->parent = sequence;
    // The delay becomes part of the start time. At 2 with a delay of 0.5 and two loops of 1
    // second, the item runs from 2.5 to 4.5.
    const double start = atTime + child->delay;
    const double end = start + child->FullDuration();
    sequence->items.push_back({start, end, child, nullptr});
    sequence->duration = std::max(sequence->duration, end);
    // Stored without the delay, so a joined tween starts at the same base time and adds its own
    // delay.
    sequence->lastInsert = atTime;
    return true;
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    if (detail::SequenceCore* sequence = Core())
        Place(sequence, sequence->duration, Live(tween.m_core));
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (detail::SequenceCore* sequence = Core())
        Place(sequence, sequence->lastInsert, Live(tween.m_core));
    return *this;
}

Sequence& Sequence::Insert(float atTime, Tween tween) {
    if (detail::SequenceCore* sequence = Core())
        Place(sequence, detail::Sanitize(atTime), Live(tween.m_core));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    detail::SequenceCore* sequence = Core();
    if (!sequence || Refuse(*sequence, "AppendInterval"))
        return *this;
    // A Join after an interval starts with the gap, an Append after it: with 2 seconds so far and
    // an interval of 1, Join goes to 2 and Append to 3.
    sequence->lastInsert = sequence->duration;
    sequence->duration += detail::Sanitize(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    detail::SequenceCore* sequence = Core();
    if (!sequence || Refuse(*sequence, "PrependInterval"))
        return *this;
    const double shift = detail::Sanitize(seconds);
    for (auto& item : sequence->items) {
        item.start += shift;
        item.end += shift;
    }
    sequence->duration += shift;
    // A following Join therefore lands at the very start, inside the new gap.
    sequence->lastInsert = 0.0;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    detail::SequenceCore* sequence = Core();
    if (!sequence || Refuse(*sequence, "AppendCallback"))
        return *this;
    // Neither the length nor lastInsert changes, so a Join after a callback still lines up with
    // the last tween.
    sequence->items.push_back({sequence->duration, sequence->duration, nullptr, std::move(callback)});
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    detail::SequenceCore* sequence = Core();
    if (!sequence || Refuse(*sequence, "InsertCallback"))
        return *this;
    const double at = detail::Sanitize(atTime);
    sequence->items.push_back({at, at, nullptr, std::move(callback)});
    // A callback later than everything else lengthens the sequence, or its time would never be
    // reached.
    sequence->duration = std::max(sequence->duration, at);
    return *this;
}

// ---- TweenManager ----

namespace {

// The managers alive on this thread, oldest first; the last one is current, so a newer manager
// takes over until it is destroyed.
std::vector<TweenManager*>& Managers() {
    thread_local std::vector<TweenManager*> managers;
    return managers;
}

}  // namespace

TweenManager::TweenManager() {
    Managers().push_back(this);
}

TweenManager::~TweenManager() {
    auto& managers = Managers();
    // Searched for rather than popped, as managers need not be destroyed in the reverse order of
    // creation.
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
    // No callbacks at shutdown: what they would touch may be gone already.
    for (auto& core : m_tweens) core->MarkKilled();
    for (auto& core : m_pending) core->MarkKilled();
}

TweenManager* TweenManager::Current() {
    auto& managers = Managers();
    return managers.empty() ? nullptr : managers.back();
}

void TweenManager::Update(float dt) {
    if (m_updating > 0) {
        LogWarning("TweenManager::Update called from inside a tween callback; ignored");
        return;
    }
    ++m_updating;
    // Tweens made since the last update join before the loop and get the full step. Those made by
    // callbacks during the loop wait for the next update.
    for (auto& core : m_pending) m_tweens.push_back(std::move(core));
    m_pending.clear();
    const double scaled = detail::Sanitize(dt);
    const double game = scaled * (std::isfinite(timeScale) && timeScale > 0.0f ? timeScale : 0.0f);
    // Tweens created meanwhile go to m_pending, so indices stay valid.
    for (size_t i = 0; i < m_tweens.size(); ++i) {
        // A copy, so that the core outlives its own callbacks.
        std::shared_ptr<TweenCore> core = m_tweens[i];
        if (core->killed || core->parent || !core->playing || core->complete)
            continue;
        detail::Step(core, core->ignoreTimeScale ? scaled : game);
    }
    // Lowered before Sweep, which leaves m_pending alone while the count is above 0.
    --m_updating;
    Sweep();
}

void TweenManager::Sweep() {
    // Decides on removal and also takes the core out of the lookup lists. That is sound because
    // remove_if asks exactly once for each element.
    auto gone = [this](const std::shared_ptr<TweenCore>& core) {
        if (!core->killed && !core->parent)
            return false;
        if (core->manager == this) {
            Unindex(*core);
            core->manager = nullptr;
        }
        return true;
    };
    m_tweens.erase(std::remove_if(m_tweens.begin(), m_tweens.end(), gone), m_tweens.end());
    if (m_updating == 0)
        m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), gone), m_pending.end());
}

void TweenManager::Retarget(const std::shared_ptr<TweenCore>& core, const void* before) {
    // Sequences are all looked at by KillTarget; only plain tweens are indexed.
    if (core->AsSequence() != nullptr)
        return;
    if (before != nullptr) {
        if (const auto found = m_byTarget.find(before); found != m_byTarget.end()) {
            std::erase(found->second, core);
            // Empty lists are removed so that the map does not fill up with targets that have no
            // tweens.
            if (found->second.empty())
                m_byTarget.erase(found);
        }
    }
    if (core->target != nullptr)
        m_byTarget[core->target].push_back(core);
}

void TweenManager::Unindex(TweenCore& core) {
    // Sequences are listed in m_sequences instead of the target index, so KillTarget can search
    // inside each of them.
    if (core.AsSequence() != nullptr) {
        std::erase_if(m_sequences, [&core](const auto& s) { return s.get() == &core; });
    }
    if (core.target == nullptr)
        return;
    const auto found = m_byTarget.find(core.target);
    if (found == m_byTarget.end())
        return;
    std::erase_if(found->second, [&core](const auto& t) { return t.get() == &core; });
    if (found->second.empty())
        m_byTarget.erase(found);
}

// Kills the tweens of a target, and the sequences that carry it, and counts them. A sequence with
// another target plays on with just the matching nested tweens silenced.
int TweenManager::KillTarget(const void* target, bool complete) {
    if (!target)
        return 0;
    // Copies: callbacks fired by the kills may create or kill tweens, which
    // are not this call's business.
    std::vector<std::shared_ptr<TweenCore>> hit;
    if (const auto found = m_byTarget.find(target); found != m_byTarget.end())
        hit = found->second;
    const std::vector<std::shared_ptr<TweenCore>> sequences = m_sequences;
    int count = 0;
    for (auto& core : hit) {
        // Checked again for each one, because a callback of an earlier kill may have killed,
        // nested or retargeted it.
        if (core->killed || core->parent || core->target != target)
            continue;
        Tween(core).Kill(complete);
        ++count;
    }
    for (const auto& core : sequences) {
        if (core->killed || core->parent)
            continue;
        if (core->target == target) {
            Tween(core).Kill(complete);
            ++count;
        } else if (detail::SequenceCore* sequence = core->AsSequence()) {
            count += sequence->SilenceTarget(target, complete);
        }
    }
    // During an update the lists are being walked, so removal is left to the end of Update.
    if (m_updating == 0)
        Sweep();
    return count;
}

void TweenManager::KillAll(bool complete) {
    // Works on a copy, so tweens created by completion or kill callbacks survive the call.
    std::vector<std::shared_ptr<TweenCore>> snapshot = m_tweens;
    snapshot.insert(snapshot.end(), m_pending.begin(), m_pending.end());
    for (auto& core : snapshot)
        if (!core->killed && !core->parent)
            Tween(core).Kill(complete);
    if (m_updating == 0)
        Sweep();
}

// Nested tweens not yet swept are left out, so a sequence counts as one. Paused tweens, and
// completed ones kept by autoKill off, are counted.
size_t TweenManager::ActiveCount() const {
    size_t count = 0;
    for (const auto& core : m_tweens)
        if (!core->killed && !core->parent)
            ++count;
    for (const auto& core : m_pending)
        if (!core->killed && !core->parent)
            ++count;
    return count;
}

std::vector<Tween> TweenManager::TweensOfTarget(const void* target) const {
    std::vector<Tween> found;
    for (const auto* list : {&m_tweens, &m_pending})
        for (const auto& core : *list)
            if (!core->killed && !core->parent && core->target == target)
                found.push_back(Tween(core));
    return found;
}

// New cores go to m_pending, never straight to m_tweens, which Update may be walking. The handle
// is made first, since the core is moved away afterwards.
Tween TweenManager::Schedule(std::shared_ptr<TweenCore> core) {
    core->manager = this;
    if (core->AsSequence() != nullptr)
        m_sequences.push_back(core);
    else if (core->target != nullptr)
        m_byTarget[core->target].push_back(core);
    Tween handle(core);
    m_pending.push_back(std::move(core));
    return handle;
}

// Nothing is read or written until the first update. A duration that is not positive and finite
// becomes 0, and the value then reaches its end in that first step.
Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration) {
    return Schedule(std::make_shared<detail::ValueCore<float>>(std::move(getter), std::move(setter), end,
                                                               detail::Sanitize(duration)));
}

Tween TweenManager::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float duration) {
    return Schedule(std::make_shared<detail::ValueCore<Vector3>>(std::move(getter), std::move(setter), end,
                                                                 detail::Sanitize(duration)));
}

Tween TweenManager::To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                       Quaternion end, float duration) {
    return Schedule(std::make_shared<detail::ValueCore<Quaternion>>(std::move(getter), std::move(setter), end,
                                                                    detail::Sanitize(duration)));
}

Tween TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                       float duration) {
    return Schedule(std::make_shared<detail::ValueCore<Color>>(std::move(getter), std::move(setter), end,
                                                               detail::Sanitize(duration)));
}

// Interpolates between two given numbers without reading a start value. With incremental loops
// from 0 to 10, progress 0.5 after 2 loops reports 25.
Tween TweenManager::Virtual(float from, float to, float duration, std::function<void(float)> progress) {
    auto core = std::make_shared<detail::CustomCore>(
        nullptr,
        [from, to, progress = std::move(progress)](float eased, int loop) {
            if (progress)
                progress(detail::Interpolate(from, to, eased, loop));
        },
        detail::Sanitize(duration));
    return Schedule(std::move(core));
}

Tween TweenManager::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    // The wait is the tween's duration and the call its own step, so that the
    // caller may still set OnComplete without replacing it.
    auto core = std::make_shared<detail::CustomCore>(nullptr, nullptr, detail::Sanitize(delay));
    core->ease = Ease::Linear;
    core->ignoreTimeScale = ignoreTimeScale;
    // Fires once for each loop, so SetLoops(3) gives three calls. Setting OnStepComplete on the
    // handle replaces the call itself.
    core->onStepComplete = std::move(callback);
    return Schedule(std::move(core));
}

// Does the same bookkeeping as Schedule but hands back a Sequence, to which items can be added
// until it starts.
Sequence TweenManager::NewSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    core->manager = this;
    m_sequences.push_back(core);
    Sequence handle(core);
    m_pending.push_back(std::move(core));
    return handle;
}

Tween TweenManager::Custom(std::function<void()> startup, std::function<void(float, int)> apply,
                           float duration) {
    return Schedule(std::make_shared<detail::CustomCore>(std::move(startup), std::move(apply),
                                                         detail::Sanitize(duration)));
}

// ---- Free functions ----

namespace {

// Null, with an error logged, when this thread has no manager; the functions below then return a
// default handle instead of failing.
TweenManager* Manager() {
    TweenManager* manager = TweenManager::Current();
    if (!manager)
        LogError("Tween: no TweenManager exists; the tween is not created");
    return manager;
}

}  // namespace

// This and the functions below forward to the newest manager of the calling thread.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    TweenManager* manager = Manager();
    return manager ? manager->To(std::move(getter), std::move(setter), end, duration) : Tween();
}

Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration) {
    TweenManager* manager = Manager();
    return manager ? manager->To(std::move(getter), std::move(setter), end, duration) : Tween();
}

Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
         float duration) {
    TweenManager* manager = Manager();
    return manager ? manager->To(std::move(getter), std::move(setter), end, duration) : Tween();
}

Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    TweenManager* manager = Manager();
    return manager ? manager->To(std::move(getter), std::move(setter), end, duration) : Tween();
}

Tween Virtual(float from, float to, float duration, std::function<void(float)> progress) {
    TweenManager* manager = Manager();
    return manager ? manager->Virtual(from, to, duration, std::move(progress)) : Tween();
}

Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    TweenManager* manager = Manager();
    return manager ? manager->DelayedCall(delay, std::move(callback), ignoreTimeScale) : Tween();
}

Tween Custom(std::function<void()> startup, std::function<void(float, int)> apply, float duration) {
    TweenManager* manager = Manager();
    return manager ? manager->Custom(std::move(startup), std::move(apply), duration) : Tween();
}

Sequence NewSequence() {
    TweenManager* manager = Manager();
    return manager ? manager->NewSequence() : Sequence();
}

}  // namespace sw::engine
