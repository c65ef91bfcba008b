/*
 * Turns scripted gestures into queued input events and runtime frames. The single-step methods
 * only queue an event through Input's static functions; the gestures combine them with Frames,
 * because queued input is seen in the next frame. Press and release therefore sit on opposite
 * sides of a frame run, so that the game sees the held state in between. The gestures block until
 * their last frame has run.
 */
#include "platform/headless/headless_input.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "platform/engine/runtime.h"

namespace sw::engine::headless {

SimulatedInput::SimulatedInput(Runtime& runtime) : m_runtime(runtime) {
    Input::Reset();
}
SimulatedInput::~SimulatedInput() {
    // Input is shared static state, so a button or key still held here would otherwise carry over
    // to whatever uses Input next.
    Input::Reset();
}

void SimulatedInput::Frames(int count) {
    // A negative count runs no frames.
    m_runtime.RunFrames(std::max(count, 0));
}

void SimulatedInput::MoveMouse(Vector2 position) {
    Input::QueueMouseMove(position);
}
void SimulatedInput::PressMouse(int button) {
    Input::QueueMouseButton(button, true);
}
void SimulatedInput::ReleaseMouse(int button) {
    Input::QueueMouseButton(button, false);
}
void SimulatedInput::PressKey(Key key) {
    Input::QueueKey(key, true);
}
void SimulatedInput::ReleaseKey(Key key) {
    Input::QueueKey(key, false);
}
void SimulatedInput::TouchDown(int fingerId, Vector2 position) {
    Input::QueueTouchDown(fingerId, position);
}
void SimulatedInput::TouchMove(int fingerId, Vector2 position) {
    Input::QueueTouchMove(fingerId, position);
}
void SimulatedInput::TouchUp(int fingerId, Vector2 position) {
    Input::QueueTouchUp(fingerId, position);
}

void SimulatedInput::Click(Vector2 position) {
    MoveMouse(position);
    PressMouse();
    Frames();
    ReleaseMouse();
    Frames();
}

void SimulatedInput::Tap(Vector2 position, int fingerId) {
    TouchDown(fingerId, position);
    Frames();
    TouchUp(fingerId, position);
    Frames();
}

void SimulatedInput::Drag(Vector2 from, Vector2 to, int moveFrames, bool touch) {
    const int steps = std::max(moveFrames, 1);
    if (touch) {
        TouchDown(0, from);
    } else {
        MoveMouse(from);
        PressMouse();
    }
    Frames();
    for (int i = 1; i <= steps; ++i) {
        // Interpolates from the start, not from the previous point, so rounding does not build up.
        // From (0,0) to (100,0) in 4 steps gives x = 25, 50, 75, 100; with the press and release
        // frames that makes 6 frames.
        const Vector2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        if (touch)
            TouchMove(0, p);
        else
            MoveMouse(p);
        Frames();
    }
    if (touch)
        TouchUp(0, to);
    else
        ReleaseMouse();
    Frames();
}

void SimulatedInput::Pinch(Vector2 center, float startDistance, float endDistance, int moveFrames) {
    const int steps = std::max(moveFrames, 1);
    const auto fingers = [center](float distance) {
        const Vector2 half(distance * 0.5f, 0.0f);
        return std::pair{center - half, center + half};
    };
    auto [a, b] = fingers(startDistance);
    TouchDown(0, a);
    TouchDown(1, b);
    Frames();
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // Reassigns a and b so that the lift below happens where the fingers last moved. Distances
        // 100 to 200 in 2 steps give 150, then 200: 75 and then 100 pixels either side of center.
        std::tie(a, b) = fingers(startDistance + (endDistance - startDistance) * t);
        TouchMove(0, a);
        TouchMove(1, b);
        Frames();
    }
    TouchUp(0, a);
    TouchUp(1, b);
    Frames();
}

void SimulatedInput::Scroll(Vector2 delta) {
    Input::QueueScroll(delta);
    Frames();
}

void SimulatedInput::KeyPress(Key key) {
    PressKey(key);
    Frames();
    ReleaseKey(key);
    Frames();
}

void SimulatedInput::KeyPress(Key modifier, Key key) {
    PressKey(modifier);
    PressKey(key);
    Frames();
    // The key goes up before the modifier, so the modifier is queued as held around the whole
    // press.
    ReleaseKey(key);
    ReleaseKey(modifier);
    Frames();
}

void SimulatedInput::Type(const char* utf8) {
    Input::QueueText(utf8);
    Frames();
}

}  // namespace sw::engine::headless
