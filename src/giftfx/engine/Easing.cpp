/*
 * Bends a progress value by one formula per curve kind, all chosen in a single switch. Small
 * helpers do the powers, roots and circular functions in double and narrow each result to float,
 * so the remaining arithmetic runs in single precision. The in-out kinds double the progress and
 * join two half-size pieces at the middle. No state is kept, and the input is not clamped, so the
 * formulas expect progress from 0 to 1.
 */
#include "giftfx/engine/Easing.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kDefaultElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = 0.45f;
constexpr float kExpoInOffset = 0.001f;
// The back curves: x^2 (a x - b).
constexpr float kBackA = 2.70158f;
constexpr float kBackB = 1.70158f;
// In both back pairs the first constant is the second plus 1, so the curve ends on A - B = 1.
// Change them together.
constexpr float kBackInOutA = 3.5949094f;
constexpr float kBackInOutB = 2.5949094f;

// Powers, roots and the circular functions in double precision, narrowed.
float power(float base, float exponent) { return static_cast<float>(std::pow(double(base), double(exponent))); }
float root(float value) { return static_cast<float>(std::sqrt(double(value))); }
float sine(float value) { return static_cast<float>(std::sin(double(value))); }
float cosine(float value) { return static_cast<float>(std::cos(double(value))); }
float twoTo(float exponent) { return power(2.f, exponent); }

// The bounce curve: four parabolas meeting 0 and 1.
float bounce(float t) {
    // With this factor each piece reaches 1 at its borders: at t = 4/11 the first gives 7.5625 *
    // 16/121 = 1, and the second gives 0.25 + 0.75 = 1. The factor, borders, centres and offsets
    // must therefore change together.
    constexpr float k = 7.5625f;
    if (t < 0.36363636f)
        return k * power(t, 2);
    if (t < 0.72727273f)
        return k * power(t - 0.54545456f, 2) + 0.75f;
    if (t < 0.90909091f)
        return k * power(t - 0.8181818f, 2) + 0.9375f;
    return k * power(t - 0.95454544f, 2) + 0.984375f;
}

// One elastic swing of period `period` around the phase `u`.
float swing(float u, float period) { return sine((u - period / 4) * (2 * kPi) / period); }

float custom(float x, const std::vector<float>& p) {
    // The size check guards the reads up to index 7. The even indices are not used: x itself is
    // the curve parameter. The curve runs from p[1] to p[7], so these need to be 0 and 1 to meet
    // the key frames. With 0, 0, 1, 1 at the odd indices, x = 0.5 gives 0.375 + 0.125 = 0.5.
    if (p.size() < kCustomEasingParams)
        return x;
    const float u = 1 - x;
    return power(u, 3) * p[1] + 3 * power(u, 2) * x * p[3] + 3 * u * power(x, 2) * p[5] + power(x, 3) * p[7];
}

}  // namespace

float easeValue(float x, int32_t kind, const std::vector<float>& params) {
    // Only the elastic cases use this value; for a custom curve the first parameter has no effect.
    const float period = params.empty() ? kDefaultElasticPeriod : params[0];
    switch (kind) {
        case kEaseCustom: return custom(x, params);
        case kEaseLinear:
        case kEaseNone: return x;
        case kEaseSineIn: return 1 - cosine(x * kHalfPi);
        case kEaseSineOut: return sine(x * kHalfPi);
        case kEaseQuadIn: return power(x, 2);
        case kEaseQuadOut: return -x * (x - 2);
        case kEaseQuadInOut: {
            const float u = 2 * x;
            if (u < 1)
                return 0.5f * power(u, 2);
            // The second half continues from 0.5: x = 0.75 gives u = 1.5, v = 0.5 and -0.5 *
            // (-0.75 - 1) = 0.875.
            const float v = u - 1;
            return -0.5f * (v * (v - 2) - 1);
        }
        case kEaseCubicIn: return power(x, 3);
        case kEaseCubicOut: return power(x - 1, 3) + 1;
        case kEaseCubicInOut: {
            const float u = 2 * x;
            return u < 1 ? 0.5f * power(u, 3) : 0.5f * (power(u - 2, 3) + 2);
        }
        case kEaseQuartIn: return power(x, 4);
        // An even power of the negative x - 1 is positive, so the quartic is negated here, where
        // the cubic and quintic simply add 1.
        case kEaseQuartOut: return -(power(x - 1, 4) - 1);
        case kEaseQuartInOut: {
            const float u = 2 * x;
            return u < 1 ? 0.5f * power(u, 4) : -0.5f * (power(u - 2, 4) - 2);
        }
        case kEaseQuintIn: return power(x, 5);
        case kEaseQuintOut: return power(x - 1, 5) + 1;
        case kEaseQuintInOut: {
            const float u = 2 * x;
            return u < 1 ? 0.5f * power(u, 5) : 0.5f * (power(u - 2, 5) + 2);
        }
        case kEaseExpoIn: return x == 0 ? 0.f : twoTo(10 * (x - 1)) - kExpoInOffset;
        case kEaseExpoOut: return x == 1 ? 1.f : 1 - twoTo(-10 * x);
        case kEaseExpoInOut: {
            const float u = x / 0.5f;
            return u < 1 ? 0.5f * twoTo(10 * (u - 1)) : 0.5f * (2 - twoTo(-10 * (u - 1)));
        }
        // The circular kinds need progress within range: here x above 1 makes the value under the
        // root negative and the result not a number.
        case kEaseCircIn: return -(root(1 - power(x, 2)) - 1);
        case kEaseCircOut: return root(1 - power(x - 1, 2));
        case kEaseCircInOut: {
            const float u = 2 * x;
            return u < 1 ? -0.5f * (root(1 - power(u, 2)) - 1) : 0.5f * (root(1 - power(u - 2, 2)) + 1);
        }
        case kEaseElasticIn: {
            // The ends are returned exactly because the decaying swing does not land on them by
            // itself.
            if (x == 0 || x == 1)
                return x;
            const float u = x - 1;
            return -twoTo(10 * u) * swing(u, period);
        }
        case kEaseElasticOut:
            if (x == 0 || x == 1)
                return x;
            return twoTo(-10 * x) * swing(x, period) + 1;
        case kEaseElasticInOut: {
            if (x == 0 || x == 1)
                return x;
            // The replacement period applies to an explicit 0 in the parameters; an empty list has
            // already given 0.3.
            const float q = period == 0 ? kElasticInOutPeriod : period;
            const float u = 2 * x - 1;
            return u < 0 ? -0.5f * twoTo(10 * u) * swing(u, q) : 0.5f * twoTo(-10 * u) * swing(u, q) + 1;
        }
        // Back curves leave the range 0 to 1: x = 0.5 gives 0.25 * (1.35079 - 1.70158), about
        // -0.088. Code using the result must accept such values.
        case kEaseBackIn: return power(x, 2) * (kBackA * x - kBackB);
        case kEaseBackOut: {
            const float u = x - 1;
            return power(u, 2) * (kBackA * u + kBackB) + 1;
        }
        case kEaseBackInOut: {
            const float u = 2 * x;
            if (u < 1)
                return power(u, 2) * (kBackInOutA * u - kBackInOutB) / 2;
            const float v = u - 2;
            return power(v, 2) * (kBackInOutA * v + kBackInOutB) / 2 + 1;
        }
        case kEaseBounceIn: return 1 - bounce(1 - x);
        case kEaseBounceOut: return bounce(x);
        // Each half is a scaled bounce, the first one mirrored: x = 0.25 gives 0.5 * (1 -
        // 0.765625), about 0.117.
        case kEaseBounceInOut: return x < 0.5f ? 0.5f * (1 - bounce(1 - 2 * x)) : 0.5f * bounce(2 * x - 1) + 0.5f;
        default: return -0.5f * (cosine(kPi * x) - 1);  // kEaseSineInOut and every unknown kind
    }
}
