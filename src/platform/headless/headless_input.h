#pragma once

#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/math.h"

namespace sw::engine {
class Runtime;
}

namespace sw::engine::headless {

// Drives engine::Input from a test as a person at the screen would: each
// gesture queues what the hardware would report and runs the frames it lasts
// on the given runtime. Positions are screen pixels from the bottom-left.
// Constructing one forgets any input state left by an earlier test.
class SimulatedInput {
public:
    explicit SimulatedInput(Runtime& runtime);
    ~SimulatedInput();
    SimulatedInput(const SimulatedInput&) = delete;
    SimulatedInput& operator=(const SimulatedInput&) = delete;

    // Runs frames without new input.
    void Frames(int count = 1);

    // Single steps: queued now, seen in the next frame (no frame runs).
    void MoveMouse(Vector2 position);
    void PressMouse(int button = 0);
    void ReleaseMouse(int button = 0);
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId, Vector2 position);

    // Whole gestures. Each starts with the next frame and ends after the frame
    // of the release.
    // Left button down at the position for one frame, up the next.
    void Click(Vector2 position);
    // One finger down for one frame, up the next.
    void Tap(Vector2 position, int fingerId = 0);
    // Press at from; move in equal steps over moveFrames frames to to; release
    // on the frame after. With touch, a finger does it instead of the mouse.
    void Drag(Vector2 from, Vector2 to, int moveFrames, bool touch = false);
    // Two fingers on a horizontal line through center, startDistance apart,
    // move over moveFrames frames to endDistance apart, then lift together.
    void Pinch(Vector2 center, float startDistance, float endDistance, int moveFrames);
    // Wheel turned by delta for one frame.
    void Scroll(Vector2 delta);
    // Down for one frame, up the next; with modifier held around it.
    void KeyPress(Key key);
    void KeyPress(Key modifier, Key key);
    void Type(const char* utf8);

private:
    Runtime& m_runtime;
};

}  // namespace sw::engine::headless
