#pragma once

namespace sw::engine {

// The usual easing curves. "In" curves start slow, "Out" curves end slow,
// "InOut" curves do both with the change of pace at the halfway point.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;

// How far along (0 at the start, 1 at the end) an eased change is at time
// fraction t. t is clamped to 0..1; Back and Elastic overshoot outside 0..1
// in between, by design.
float EaseValue(Ease ease, float t);

// "OutQuad" etc., for messages and tests.
const char* EaseName(Ease ease);

}  // namespace sw::engine
