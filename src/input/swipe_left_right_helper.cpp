/*
 * Polls the pointer each frame and turns a press that travels far enough sideways into one left or
 * right event. The event comes while the pointer is still held, without waiting for the release.
 */
#include "input/swipe_left_right_helper.h"

#include <cmath>

#include "platform/engine/display.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"

namespace sw {

using engine::Input;

thread_local engine::Event<> SwipeLeftRightHelper::OnSwipeLeft;
thread_local engine::Event<> SwipeLeftRightHelper::OnSwipeRight;

void SwipeLeftRightHelper::Update(float /*dt*/) {
    const float now = engine::Time::TimeSinceStart();
    if (Input::PointerDown()) {
        _positionWhenMouseDown = Input::PointerPosition();
        _timeWhenMouseDown = now;
        _ignoreMouseFromNow = false;
    }
    if (!Input::PointerHeld() || _ignoreMouseFromNow)
        return;
    const float dx = Input::PointerPosition().x - _positionWhenMouseDown.x;
    if (now - _timeWhenMouseDown < MAX_SWIPE_DURATION &&
        std::abs(dx) > static_cast<float>(engine::Display::Width()) * MIN_SWIPE_SCREEN_SHARE) {
        _ignoreMouseFromNow = true;
        if (dx < 0.0f)
            OnSwipeLeft.Invoke();
        else
            OnSwipeRight.Invoke();
    }
}

}  // namespace sw
