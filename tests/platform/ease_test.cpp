/*
 * Checks the easing curves through EaseValue in two ways: single points against a table, and rules
 * that hold for whole groups of curves. The rules cover both ends, input outside 0..1, the
 * symmetry between variants and a NaN input. The loops depend on the order of the enum: values run
 * from 0 to EASE_COUNT - 1, and from InSine on they come in threes, as in, out and in-out.
 */
#include "platform/engine/ease.h"

#include <limits>

#include <gtest/gtest.h>

namespace sw::engine {
namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from the textbook formulas, at points where the
// in, out and in-out variants differ, so a swapped or mistyped curve fails.
const EaseCase CASES[] = {
    {Ease::Linear, 0.25f, 0.25f},
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},
    {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InOutQuart, 0.75f, 0.96875f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InOutQuint, 0.75f, 0.984375f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InOutExpo, 0.75f, 0.984375f},
    {Ease::InCirc, 0.5f, 0.13397460f},
    {Ease::OutCirc, 0.5f, 0.86602540f},
    {Ease::InOutCirc, 0.25f, 0.06698730f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InOutBack, 0.5f, 0.5f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::InOutElastic, 0.5f, 0.5f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.25f, 0.47265625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
    {Ease::InOutBounce, 0.5f, 0.5f},
};

TEST(EaseTest, KnownValues) {
    for (const EaseCase& c : CASES)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 2e-6f) << EaseName(c.ease) << " at " << c.t;
}

// The comparison is exact on purpose. A bare 1 - 2^(-10t) gives 0.9990234 at t = 1, so such a
// curve needs its end handled separately.
TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f) << EaseName(ease);
        // Outside 0..1 the curve holds its end values.
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 2.0f), 1.0f) << EaseName(ease);
    }
}

TEST(EaseTest, OutCurvesMirrorInCurves) {
    // Out(t) = 1 - In(1 - t) for every family; in-out curves are half in, half out.
    for (int first = static_cast<int>(Ease::InSine); first < EASE_COUNT; first += 3) {
        const auto in = static_cast<Ease>(first);
        const auto out = static_cast<Ease>(first + 1);
        const auto inOut = static_cast<Ease>(first + 2);
        for (float t : {0.1f, 0.3f, 0.6f, 0.85f}) {
            // For the quad family at 0.3, In(0.7) is 0.49, so Out(0.3) must be 0.51.
            EXPECT_NEAR(EaseValue(out, t), 1.0f - EaseValue(in, 1.0f - t), 1e-5f)
                << EaseName(out) << " at " << t;
            // In-out curves are symmetric about their midpoint: InOutQuad gives 0.125 at 0.25 and
            // 0.875 at 0.75, which add up to 1.
            EXPECT_NEAR(EaseValue(inOut, t) + EaseValue(inOut, 1.0f - t), 1.0f, 1e-5f)
                << EaseName(inOut) << " at " << t;
        }
    }
}

// NaN compares false with everything, so range checks such as t <= 0 and t >= 1 would both let it
// through to the formula.
TEST(EaseTest, NotANumberCountsAsTheStart) {
    EXPECT_EQ(EaseValue(Ease::OutQuad, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

}  // namespace
}  // namespace sw::engine
