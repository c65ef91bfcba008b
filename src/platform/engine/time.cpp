/*
 * Supplies frame lengths from a fixed or a real clock and adds them up into the thread's scaled
 * and unscaled game time.
 */
#include "platform/engine/time.h"

#include <cmath>

namespace sw::engine {

// A rate that is zero, negative or not finite falls back to 60 frames per second.
FixedStepClock::FixedStepClock(float framesPerSecond)
    : m_step(framesPerSecond > 0 && std::isfinite(framesPerSecond) ? 1.0f / framesPerSecond : 1.0f / 60.0f) {}

RealClock::RealClock() : m_last(std::chrono::steady_clock::now()) {}

float RealClock::NextDeltaTime() {
    const auto now = std::chrono::steady_clock::now();
    const float dt = std::chrono::duration<float>(now - m_last).count();
    m_last = now;
    return dt < 0 ? 0 : (dt > MAX_DELTA_TIME ? MAX_DELTA_TIME : dt);
}

void Time::Reset() {
    s_deltaTime = 0;
    s_unscaledDeltaTime = 0;
    s_timeSinceStart = 0;
    s_unscaledTimeSinceStart = 0;
    s_frameCount = 0;
    s_timeScale = 1;
}

void Time::BeginFrame(float unscaledDelta) {
    // The negated test also catches NaN, which would otherwise stay in the running sums.
    if (!(unscaledDelta >= 0) || !std::isfinite(unscaledDelta))
        unscaledDelta = 0;
    s_unscaledDeltaTime = unscaledDelta;
    s_deltaTime = unscaledDelta * s_timeScale;
    s_unscaledTimeSinceStart += unscaledDelta;
    s_timeSinceStart += s_deltaTime;
    ++s_frameCount;
}

}  // namespace sw::engine
