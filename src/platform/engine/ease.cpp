/*
 * Maps a tween's progress from 0 to 1 onto an eased value. EaseValue settles the ends and NaN
 * itself and hands only progress strictly between 0 and 1 to Evaluate, which works in double and
 * picks the formula. The in-out curves run an accelerating half up to 0.5 and then its mirror
 * image. Back and Elastic curves leave the range 0 to 1 on the way.
 */
#include "platform/engine/ease.h"

#include <cmath>

namespace sw::engine {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double HALF_PI = PI / 2.0;
// Robert Penner's overshoot for the Back curves: about 10 % past the end.
constexpr double BACK_OVERSHOOT = 1.70158;
// The in-out Back curve overshoots by the same 10 % at each end.
constexpr double BACK_OVERSHOOT_IN_OUT = BACK_OVERSHOOT * 1.525;
// Elastic period as a fraction of the duration; amplitude 1 (no extra overshoot).
constexpr double ELASTIC_PERIOD = 0.3;
constexpr double ELASTIC_PERIOD_IN_OUT = 0.3 * 1.5;

// Four arcs of one parabola, each moved to its own lowest point. 7.5625 is 2.75 squared, so
// neighbouring arcs meet at exactly 1: the second is 0.5 / 2.75 wide on either side, which gives
// 0.25 + 0.75. At t = 0.5 the second arc applies and yields 0.015625 + 0.75 = 0.765625.
double OutBounce(double t) {
    if (t < 1.0 / 2.75)
        return 7.5625 * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// OutBounce turned around in both time and value: 0.5 gives 1 - 0.765625 = 0.234375.
double InBounce(double t) {
    return 1.0 - OutBounce(1.0 - t);
}

// Expects t within [0, 1]; outside it the square roots of the Circ curves would be taken of
// negative numbers.
double Evaluate(Ease ease, double t) {
    switch (ease) {
        case Ease::Linear:
            return t;

        case Ease::InSine:
            return 1.0 - std::cos(t * HALF_PI);
        case Ease::OutSine:
            return std::sin(t * HALF_PI);
        case Ease::InOutSine:
            return -0.5 * (std::cos(PI * t) - 1.0);

        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0);
        case Ease::InOutQuad: {
            if (t < 0.5)
                return 2.0 * t * t;
            // u falls from 1 to 0 over the second half. Progress 0.25 gives 0.125 and 0.75 gives
            // 0.875, the same distance from the other end.
            const double u = -2.0 * t + 2.0;
            return 1.0 - u * u / 2.0;
        }

        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            // u runs from -1 to 0, and an odd power keeps its minus sign, so the power is added to
            // 1.
            const double u = t - 1.0;
            return u * u * u + 1.0;
        }
        case Ease::InOutCubic: {
            if (t < 0.5)
                return 4.0 * t * t * t;
            const double u = 2.0 * t - 2.0;
            return 0.5 * u * u * u + 1.0;
        }

        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            // An even power loses the sign of u, so here it is subtracted from 1: t = 0.5 gives 1
            // - 0.0625 = 0.9375.
            const double u = t - 1.0;
            return 1.0 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            // The factor is 2 to the power 3, which brings this half to 8 / 16 = 0.5 in the
            // middle, where the other half starts. The other powers choose 2, 4 and 16 for the
            // same reason.
            if (t < 0.5)
                return 8.0 * t * t * t * t;
            const double u = 2.0 * t - 2.0;
            return 1.0 - 0.5 * u * u * u * u;
        }

        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const double u = t - 1.0;
            return u * u * u * u * u + 1.0;
        }
        case Ease::InOutQuint: {
            if (t < 0.5)
                return 16.0 * t * t * t * t * t;
            const double u = 2.0 * t - 2.0;
            return 0.5 * u * u * u * u * u + 1.0;
        }

        // The exponential curves reach exactly 0 and 1 only through the endpoint
        // cases (the plain formula stops 2^-10 short).
        case Ease::InExpo:
            return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
        case Ease::OutExpo:
            return t == 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t);
        case Ease::InOutExpo: {
            if (t == 0.0)
                return 0.0;
            if (t == 1.0)
                return 1.0;
            // Both halves give 0.5 at the middle; 0.25 gives 0.5 * 2^-5 = 0.015625.
            if (t < 0.5)
                return 0.5 * std::pow(2.0, 10.0 * (2.0 * t - 1.0));
            return 0.5 * (2.0 - std::pow(2.0, -10.0 * (2.0 * t - 1.0)));
        }

        // The Circ curves follow a quarter of a unit circle: t = 0.6 gives 1 - 0.8 = 0.2.
        case Ease::InCirc:
            return 1.0 - std::sqrt(1.0 - t * t);
        case Ease::OutCirc: {
            const double u = t - 1.0;
            return std::sqrt(1.0 - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5)
                return 0.5 * (1.0 - std::sqrt(1.0 - 4.0 * t * t));
            const double u = 2.0 * t - 2.0;
            return 0.5 * (std::sqrt(1.0 - u * u) + 1.0);
        }

        // Negative until t passes 1.70158 / 2.70158, about 0.63, so the value first backs away
        // from its start; near t = 0.42 it is about -0.1.
        case Ease::InBack:
            return t * t * ((BACK_OVERSHOOT + 1.0) * t - BACK_OVERSHOOT);
        case Ease::OutBack: {
            const double u = t - 1.0;
            return u * u * ((BACK_OVERSHOOT + 1.0) * u + BACK_OVERSHOOT) + 1.0;
        }
        case Ease::InOutBack: {
            const double s = BACK_OVERSHOOT_IN_OUT;
            // u covers 0 to 2, one unit for each half; at u = 1 both formulas give 0.5, whatever s
            // is.
            const double u = 2.0 * t;
            if (u < 1.0)
                return 0.5 * (u * u * ((s + 1.0) * u - s));
            const double v = u - 2.0;
            return 0.5 * (v * v * ((s + 1.0) * v + s) + 2.0);
        }

        case Ease::InElastic: {
            if (t == 0.0 || t == 1.0)
                return t;
            // Shifting by a quarter period s turns the sine into a negated cosine, so the swing
            // peaks at exactly 1 when u reaches 0. With t = 0.85 the value is about -0.35.
            const double p = ELASTIC_PERIOD, s = p / 4.0;
            const double u = t - 1.0;
            return -(std::pow(2.0, 10.0 * u) * std::sin((u - s) * (2.0 * PI) / p));
        }
        case Ease::OutElastic: {
            if (t == 0.0 || t == 1.0)
                return t;
            const double p = ELASTIC_PERIOD, s = p / 4.0;
            // The swing dies away around 1: at t = 0.15 the sine is 1 and the value about 1.35.
            return std::pow(2.0, -10.0 * t) * std::sin((t - s) * (2.0 * PI) / p) + 1.0;
        }
        case Ease::InOutElastic: {
            if (t == 0.0 || t == 1.0)
                return t;
            const double p = ELASTIC_PERIOD_IN_OUT, s = p / 4.0;
            // u goes from -1 to 1, twice as fast as t, so the period of 0.45 takes 0.225 of the
            // duration. At u = 0 the sine is -1 and both halves give 0.5.
            const double u = 2.0 * t - 1.0;
            if (u < 0.0)
                return -0.5 * (std::pow(2.0, 10.0 * u) * std::sin((u - s) * (2.0 * PI) / p));
            return 0.5 * std::pow(2.0, -10.0 * u) * std::sin((u - s) * (2.0 * PI) / p) + 1.0;
        }

        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce: {
            if (t < 0.5)
                return 0.5 * InBounce(2.0 * t);
            return 0.5 * OutBounce(2.0 * t - 1.0) + 0.5;
        }
    }
    // An Ease value without a case above moves linearly.
    return t;
}

}  // namespace

// Progress outside 0 to 1 gives the nearer end. Results in between are deliberately left
// unclamped, since OutBack at 0.5 is already about 1.09.
float EaseValue(Ease ease, float t) {
    // The ends are exact for every curve, so a finished tween lands exactly on
    // its end value whatever the rounding of the formula.
    if (!(t > 0.0f))
        return 0.0f;  // also NaN
    if (t >= 1.0f)
        return 1.0f;
    return static_cast<float>(Evaluate(ease, static_cast<double>(t)));
}

// Returns string literals, which the caller must not free. A new curve needs a case here as well
// as in Evaluate, or it is reported as "Unknown".
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "Unknown";
}

}  // namespace sw::engine
