// Easing curves of the key-frame tweens: a progress value between two key
// frames is bent by the curve the earlier key frame names.
//
// To add a curve: give it a line in GIFTFX_EASING_KINDS (its number is the one
// documents carry) and a case in easeValue().
//
// Thread contract: plain functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#define GIFTFX_EASING_KINDS(X) \
    X(Custom, -1) \
    X(Linear, 0) \
    X(SineIn, 1) \
    X(SineOut, 2) \
    X(SineInOut, 3) \
    X(QuadIn, 4) \
    X(QuadOut, 5) \
    X(QuadInOut, 6) \
    X(CubicIn, 7) \
    X(CubicOut, 8) \
    X(CubicInOut, 9) \
    X(QuartIn, 10) \
    X(QuartOut, 11) \
    X(QuartInOut, 12) \
    X(QuintIn, 13) \
    X(QuintOut, 14) \
    X(QuintInOut, 15) \
    X(ExpoIn, 16) \
    X(ExpoOut, 17) \
    X(ExpoInOut, 18) \
    X(CircIn, 19) \
    X(CircOut, 20) \
    X(CircInOut, 21) \
    X(ElasticIn, 22) \
    X(ElasticOut, 23) \
    X(ElasticInOut, 24) \
    X(BackIn, 25) \
    X(BackOut, 26) \
    X(BackInOut, 27) \
    X(BounceIn, 28) \
    X(BounceOut, 29) \
    X(BounceInOut, 30) \
    X(None, 10000)

// The easing kinds; kEaseLinear and kEaseNone both leave the progress as it
// is, and a number not listed here is sine in-out.
enum EasingKind : int32_t {
#define GIFTFX_EASING_ENUM(name, number) kEase##name = number,
    GIFTFX_EASING_KINDS(GIFTFX_EASING_ENUM)
#undef GIFTFX_EASING_ENUM
};

// The number of parameters a custom curve (kEaseCustom) needs: a cubic
// Bezier curve from the values at the odd indices 1, 3, 5 and 7.
constexpr size_t kCustomEasingParams = 8;

// `progress` bent by the curve `kind`, in single precision. `params` are the
// key frame's easing parameters: the period of the elastic curves (first
// value, else 0.3) or the control values of a custom curve (fewer than eight
// give a straight line).
float easeValue(float progress, int32_t kind, const std::vector<float>& params = {});
