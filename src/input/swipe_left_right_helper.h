#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

namespace sw {

// Recognises a quick horizontal swipe anywhere on the screen (paged lists turn
// their page with it): more than a quarter of the screen width within half a
// second of the press. A press gives at most one swipe. It does not look at
// what is under the pointer.
class SwipeLeftRightHelper : public engine::ComponentT<SwipeLeftRightHelper> {
public:
    static constexpr float MAX_SWIPE_DURATION = 0.5f;
    static constexpr float MIN_SWIPE_SCREEN_SHARE = 0.25f;

    static thread_local engine::Event<> OnSwipeLeft;
    static thread_local engine::Event<> OnSwipeRight;

    void Update(float dt) override;

private:
    engine::Vector2 _positionWhenMouseDown{0.0f};
    float _timeWhenMouseDown = 0.0f;
    bool _ignoreMouseFromNow = false;
};

}  // namespace sw
