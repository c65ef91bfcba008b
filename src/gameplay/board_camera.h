#pragma once

namespace sw {

// What the board asks of the camera that watches it. The camera stands above
// the board with the rest of the input: CameraController (input/) is the
// Current one while it lives; without it nothing moves.
class BoardCamera {
public:
    static inline thread_local BoardCamera* Current = nullptr;

    // The player turns following on for a play and off when it ends; undo and
    // redo ask for a single frame.
    virtual void SetKeepPlayerInSight(bool keepPlayerInSight, bool oneFrameOnly) = 0;
    virtual void Shake() = 0;

protected:
    ~BoardCamera() = default;
};

}  // namespace sw
