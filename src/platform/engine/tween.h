#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/ease.h"
#include "platform/engine/math.h"

namespace sw::engine {

enum class LoopType {
    Restart,      // every loop runs from the start value to the end value
    Yoyo,         // odd loops run backwards
    Incremental,  // every loop continues from where the previous one ended
};

class TweenManager;
class Sequence;

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

// A handle to a running animation. Copies refer to the same animation. The
// handle never keeps the animation alive: once it is killed or has finished
// (and auto-kill is on, the default) every query answers "not active" and every
// call is a no-op, so a component may keep a stale handle and Kill() it freely.
//
// Timing: an animation starts on the first tween update after it was created
// (or, inside a sequence, when the sequence's time reaches it); its start value
// is read at that moment, after the delay. Playing time carries over exactly
// from frame to frame, so a 0.5 s tween at 60 frames per second ends on the
// 30th update, exactly on its end value.
//
// A tween placed in a Sequence belongs to the sequence: it is not updated on
// its own any more, and Kill/Complete/Pause/Play/Restart/Goto on its handle do
// nothing (control the sequence instead). Its callbacks still fire.
class Tween {
public:
    Tween() = default;

    // Settings. Each returns the handle for chaining. Delay, loops and auto-kill
    // are fixed once the tween has started or was placed in a sequence.
    Tween& SetEase(Ease ease);       // default OutQuad for value tweens, Linear for sequences
    Tween& SetDelay(float seconds);  // waits once, before the first loop
    Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);  // -1: for ever
    Tween& SetTarget(const void* target);    // what TweenManager::KillTarget matches
    Tween& SetIgnoreTimeScale(bool ignore);  // runs at real speed whatever TweenManager::timeScale says
    Tween& SetTimeScale(float scale);        // this tween's own speed factor (default 1)
    Tween& SetAutoKill(bool autoKill);       // false: stays alive (and restartable) when complete

    // Callbacks. Setting one again replaces the previous one.
    Tween& OnStart(std::function<void()> callback);         // once, when it starts (after the delay)
    Tween& OnUpdate(std::function<void()> callback);        // after each step that moved it
    Tween& OnStepComplete(std::function<void()> callback);  // at the end of every loop
    Tween& OnComplete(std::function<void()> callback);      // once, after the final value is set
    Tween& OnKill(std::function<void()> callback);          // once, when it is killed (also after completing)

    // Control.
    // Stops it where it is; with complete, first jumps to the end and fires
    // OnComplete (as Complete()). OnKill fires in both cases.
    void Kill(bool complete = false);
    // Jumps to the end (the end of the last loop), fires OnComplete, and then
    // kills it when auto-kill is on. Callbacks placed inside a sequence are only
    // fired when withCallbacks is set. Infinitely looping tweens cannot be
    // completed: nothing happens.
    void Complete(bool withCallbacks = false);
    void Pause();
    void Play();
    // Back to the start values and playing again, delay included.
    void Restart(bool includeDelay = true);
    // Moves to time t (loops included, delay excluded) without firing sequence
    // callbacks; leaves it paused unless andPlay.
    void Goto(float t, bool andPlay = false);

    // Queries.
    bool IsActive() const;    // alive (not killed, not finished and auto-killed)
    bool IsPlaying() const;   // active, not paused and not complete
    bool IsComplete() const;  // active and complete (only with SetAutoKill(false))
    bool IsNested() const;    // placed in a sequence
    // One loop, or all loops (infinity for endless loops); the delay is not part of it.
    float Duration(bool includeLoops = true) const;
    // Time played since the start (after the delay), loops included unless told.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    const void* Target() const;

    // Same animation (both empty counts as the same).
    friend bool operator==(const Tween& a, const Tween& b);

protected:
    friend class Sequence;
    friend class TweenManager;
    explicit Tween(std::weak_ptr<detail::TweenCore> core) : m_core(std::move(core)) {}
    std::shared_ptr<detail::TweenCore> Lock() const { return m_core.lock(); }

    std::weak_ptr<detail::TweenCore> m_core;
};

// A timeline of tweens, intervals and callbacks, itself usable as a Tween (it
// may be nested in another sequence). Items are added before it starts; once
// it has started, or has been placed in another sequence, its time line is
// fixed (later additions are refused with a warning). Items run in time order;
// a tween's own delay is added to its place on the time line. Endless loops
// are not allowed inside a sequence (such a tween plays once, with a warning).
class Sequence : public Tween {
public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence& Append(Tween tween);
    // At the same time as the most recently appended or inserted item.
    Sequence& Join(Tween tween);
    // At an absolute time of the timeline (the tween's own delay comes on top).
    Sequence& Insert(float atTime, Tween tween);
    Sequence& AppendInterval(float seconds);
    // Pushes everything later by seconds.
    Sequence& PrependInterval(float seconds);
    // Fires once each time the timeline passes the point, even when one frame
    // jumps over it; a callback at time 0 fires on the first update.
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

    // Chaining versions of the Tween settings.
    Sequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType loopType = LoopType::Restart) {
        Tween::SetLoops(loops, loopType);
        return *this;
    }
    Sequence& SetTarget(const void* target) {
        Tween::SetTarget(target);
        return *this;
    }
    Sequence& SetIgnoreTimeScale(bool ignore) {
        Tween::SetIgnoreTimeScale(ignore);
        return *this;
    }
    Sequence& SetTimeScale(float scale) {
        Tween::SetTimeScale(scale);
        return *this;
    }
    Sequence& SetAutoKill(bool autoKill) {
        Tween::SetAutoKill(autoKill);
        return *this;
    }
    Sequence& OnStart(std::function<void()> callback) {
        Tween::OnStart(std::move(callback));
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> callback) {
        Tween::OnUpdate(std::move(callback));
        return *this;
    }
    Sequence& OnStepComplete(std::function<void()> callback) {
        Tween::OnStepComplete(std::move(callback));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> callback) {
        Tween::OnComplete(std::move(callback));
        return *this;
    }
    Sequence& OnKill(std::function<void()> callback) {
        Tween::OnKill(std::move(callback));
        return *this;
    }

private:
    friend class TweenManager;
    explicit Sequence(std::weak_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
    detail::SequenceCore* Core() const;
};

// Runs every live tween. The Runtime owns one and advances it once per frame
// (after routines, before LateUpdate); the most recently constructed manager
// that is still alive is Current(), where the free functions below create
// their tweens.
//
// Killing or creating tweens from inside a callback during Update is safe:
// killed tweens stop at once, new ones start on the next Update.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager* Current();

    // dt in seconds, before timeScale. Negative or non-finite steps count as 0.
    void Update(float dt);
    // Kills every tween whose target is target, and silences the tweens with
    // that target inside sequences (they stop writing; the sequence goes on).
    // With complete they first jump to their end. Returns how many were hit.
    int KillTarget(const void* target, bool complete = false);
    void KillAll(bool complete = false);
    size_t ActiveCount() const;
    // Every active top-level tween whose target is target.
    std::vector<Tween> TweensOfTarget(const void* target) const;

    float timeScale = 1.0f;

    // Creation (the free functions below use Current()).
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
             float duration);
    Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
             float duration);
    Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
    // A tween that writes nothing: progress(v) gets the eased value from..to.
    Tween Virtual(float from, float to, float duration, std::function<void(float)> progress);
    Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);
    Sequence NewSequence();
    // A tween of any shape: startup() runs when it starts (read start values
    // there), apply(progress, loop) after every step with the eased progress of
    // the current loop (0..1, overshooting for Back/Elastic; already reversed on
    // the backward loops of a yoyo) and, for incremental loops, the number of
    // loops completed before this one (else 0).
    Tween Custom(std::function<void()> startup, std::function<void(float progress, int loop)> apply,
                 float duration);

private:
    friend class Sequence;
    friend class Tween;
    Tween Schedule(std::shared_ptr<detail::TweenCore> core);
    void Sweep();
    // Keeps the index by target up to date when a tween of this manager
    // changes its target.
    void Retarget(const std::shared_ptr<detail::TweenCore>& core, const void* before);
    void Unindex(detail::TweenCore& core);

    std::vector<std::shared_ptr<detail::TweenCore>> m_tweens;
    std::vector<std::shared_ptr<detail::TweenCore>> m_pending;  // created since the last Update began
    // Top-level tweens by target, and the sequences (whose nested tweens may
    // have targets of their own), so that killing the tweens of one target
    // costs what that target has, not what the whole manager holds: a board
    // of thousands of objects is destroyed in time linear in its objects.
    std::unordered_map<const void*, std::vector<std::shared_ptr<detail::TweenCore>>> m_byTarget;
    std::vector<std::shared_ptr<detail::TweenCore>> m_sequences;
    int m_updating = 0;
};

// Creation on TweenManager::Current(). Without a manager they log an error and
// return an inactive handle.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
         float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
Tween Virtual(float from, float to, float duration, std::function<void(float)> progress);
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);
Tween Custom(std::function<void()> startup, std::function<void(float progress, int loop)> apply,
             float duration);
Sequence NewSequence();

}  // namespace sw::engine
