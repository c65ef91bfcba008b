#pragma once

#include "platform/engine/component.h"

namespace sw {

// The overlay shown while a server request runs. It blocks input from the
// moment it exists; its icon and text appear only after APPEAR_DELAY, so a
// request answered within a second shows nothing but still cannot be
// interrupted by a tap. Hide stops blocking at once and removes the overlay
// after its short fade. Its picture (a spinning icon, a text, a dimmed
// blocker) comes with the interface toolkit; the timing and the blocking live
// here.
class WaitingForServerUI : public engine::ComponentT<WaitingForServerUI> {
public:
    static constexpr float APPEAR_DELAY = 1.0f;
    static constexpr float SHOW_DURATION = 0.25f;
    static constexpr float HIDE_DURATION = 0.1f;
    static constexpr float BLOCKER_OPACITY = 0.75f;

    void Update(float deltaTime) override;

    bool BlocksInput() const { return !_hiding; }
    // 0 while waiting to appear, rising to 1 once shown; falls back to 0 on Hide.
    float Visibility() const { return _visibility; }
    bool IsHiding() const { return _hiding; }

    void Hide();

private:
    float _elapsed = 0;
    float _visibility = 0;
    bool _hiding = false;
};

}  // namespace sw
