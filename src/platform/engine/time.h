#pragma once

#include <chrono>
#include <optional>

namespace sw::engine {

// Source of each frame's delta time.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual float NextDeltaTime() = 0;
};

// Every frame lasts exactly 1/framesPerSecond: deterministic.
class FixedStepClock : public FrameClock {
public:
    explicit FixedStepClock(float framesPerSecond = 60.0f);
    float NextDeltaTime() override { return m_step; }

private:
    float m_step;
};

// Wall time between calls (steady clock). The first frame lasts as long as
// since construction; a long stall counts as MAX_DELTA_TIME at most so that
// nothing jumps across the board after a pause.
class RealClock : public FrameClock {
public:
    static constexpr float MAX_DELTA_TIME = 1.0f / 3.0f;
    RealClock();
    float NextDeltaTime() override;

private:
    std::chrono::steady_clock::time_point m_last;
};

// The current frame's timing, set by the Runtime at the start of each frame.
class Time {
public:
    // Scaled by TimeScale.
    static float DeltaTime() { return s_deltaTime; }
    static float UnscaledDeltaTime() { return s_unscaledDeltaTime; }
    // Sum of the scaled delta times up to and including the current frame.
    static float TimeSinceStart() { return static_cast<float>(s_timeSinceStart); }
    static float UnscaledTimeSinceStart() { return static_cast<float>(s_unscaledTimeSinceStart); }
    // 1 during the first frame; 0 before any frame ran.
    static int FrameCount() { return s_frameCount; }
    static float TimeScale() { return s_timeScale; }
    static void SetTimeScale(float scale) { s_timeScale = scale < 0 ? 0 : scale; }

private:
    friend class Runtime;
    static void Reset();
    static void BeginFrame(float unscaledDelta);

    static inline thread_local float s_deltaTime = 0;
    static inline thread_local float s_unscaledDeltaTime = 0;
    static inline thread_local double s_timeSinceStart = 0;
    static inline thread_local double s_unscaledTimeSinceStart = 0;
    static inline thread_local int s_frameCount = 0;
    static inline thread_local float s_timeScale = 1;
};

}  // namespace sw::engine
