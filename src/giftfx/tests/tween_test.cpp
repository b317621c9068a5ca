// Key-frame interpolation and the easing curves.
#include "giftfx/engine/Easing.h"
#include "giftfx/engine/Tween.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

SharedHandle<FrameData> key(int index, float x, int displayIndex = 0) {
    auto f = SharedHandle<FrameData>::make();
    f->frameIndex = index;
    f->x = x;
    f->displayIndex = displayIndex;
    return f;
}

MovementBoneData trackOf(std::initializer_list<SharedHandle<FrameData>> frames) {
    MovementBoneData track;
    for (const auto& f : frames)
        track.addFrame(f);
    return track;
}

FrameData at(Tween& tween, int n, const MovementBoneData& track) {
    FrameData out;
    EXPECT_TRUE(tween.frameAt(n, track, out)) << n;
    return out;
}

TEST(Tweens, LinearKeyFramesInterpolateAndHoldAtTheEnds) {
    const MovementBoneData track = trackOf({key(0, 0), key(10, 100)});
    Tween tween;
    const struct {
        int n;
        float x;
    } cases[] = {{5, 50},
                 {0, 0},
                 {10, 100},
                 {-3, 0},
                 {7, 70},
                 // Past the last key frame it pairs the last with the first.
                 {15, 150}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(at(tween, c.n, track).x, c.x) << "index " << c.n;
}

TEST(Tweens, AKeyFrameWithoutTweenHoldsItsValuesUntilTheNext) {
    auto first = key(0, 0);
    first->isTween = false;
    const MovementBoneData track = trackOf({first, key(10, 100)});
    Tween tween;
    for (int n = 0; n <= 9; ++n)
        EXPECT_FLOAT_EQ(at(tween, n, track).x, 0.f) << "index " << n;
    EXPECT_FLOAT_EQ(at(tween, 10, track).x, 100.f);
}

TEST(Tweens, TheDisplayChangesOnlyOnTheLaterKeyFrame) {
    const MovementBoneData track = trackOf({key(0, 0, 0), key(10, 100, 1)});
    Tween tween;
    EXPECT_EQ(at(tween, 5, track).displayIndex, 0);
    EXPECT_EQ(at(tween, 10, track).displayIndex, 1);
}

TEST(Tweens, NoDisplayBeforeADisplayHoldsTheLaterValues) {
    const MovementBoneData track = trackOf({key(0, 0, -1), key(10, 100, 2)});
    Tween tween;
    const FrameData mid = at(tween, 5, track);
    EXPECT_EQ(mid.displayIndex, -1);
    EXPECT_FLOAT_EQ(mid.x, 100.f);
    EXPECT_EQ(at(tween, 10, track).displayIndex, 2);
}

TEST(Tweens, SkewsRunThroughZeroNotAcrossPi) {
    auto from = key(0, 0);
    from->xSkew = 3.f;
    auto to = key(10, 0);
    to->xSkew = -3.f;
    const MovementBoneData track = trackOf({from, to});
    Tween tween;
    EXPECT_NEAR(at(tween, 5, track).xSkew, 0.f, 1e-6);
    EXPECT_FLOAT_EQ(tween.between().xSkew, -6.f);
}

TEST(Tweens, ZAndColourAreTruncated) {
    auto from = key(0, 0);
    auto to = key(10, 0);
    to->z = 3;
    from->hasColor = true;
    to->alpha = 0;
    const MovementBoneData track = trackOf({from, to});
    Tween tween;
    const FrameData mid = at(tween, 5, track);
    EXPECT_EQ(mid.z, 1);
    EXPECT_EQ(mid.alpha, 127);
    EXPECT_EQ(mid.red, 255);
}

TEST(Tweens, WithoutColourTheOutputKeepsItsOwn) {
    const MovementBoneData track = trackOf({key(0, 0), key(10, 0)});
    Tween tween;
    FrameData out;
    out.alpha = 9;
    ASSERT_TRUE(tween.frameAt(5, track, out));
    EXPECT_EQ(out.alpha, 9);
    EXPECT_FALSE(out.hasColor);
}

TEST(Tweens, TheEarlierKeyFramesEasingBendsTheProgress) {
    const struct {
        int kind;
        float x;  // at index 5 of 0..10, x 0 to 100
    } cases[] = {{kEaseNone, 50}, {kEaseLinear, 50}, {kEaseQuadIn, 25}, {kEaseSineInOut, 50}, {99, 50}};
    for (const auto& c : cases) {
        auto from = key(0, 0);
        from->tweenEasing = c.kind;
        const MovementBoneData track = trackOf({from, key(10, 100)});
        Tween tween;
        EXPECT_NEAR(at(tween, 5, track).x, c.x, 1e-4) << "kind " << c.kind;
    }
    auto from = key(0, 0);
    from->tweenEasing = kEaseQuadIn;
    const MovementBoneData track = trackOf({from, key(4, 100)});
    Tween tween;
    EXPECT_NEAR(at(tween, 1, track).x, 6.25, 1e-4);
}

TEST(Tweens, AnEmptyTrackGivesNothing) {
    Tween tween;
    FrameData out;
    out.x = 42;
    EXPECT_FALSE(tween.frameAt(3, MovementBoneData(), out));
    EXPECT_EQ(out.x, 42.f);
}

TEST(Easing, EveryKindAtItsCheckPoints) {
    const std::vector<float> none;
    const std::vector<float> halfPeriod{0.5f};
    const std::vector<float> zeroPeriod{0.f};
    const std::vector<float> bezier{0, 0, 0, 0.2f, 0, 0.9f, 0, 1};
    const std::vector<float> seven{0, 0, 0, 0.2f, 0, 0.9f, 0};
    const struct {
        int kind;
        float x;
        const std::vector<float>& params;
        double expected;
    } cases[] = {
        {kEaseNone, 0.3f, none, 0.3},
        {kEaseLinear, 0.3f, none, 0.3},
        {kEaseSineIn, 0.5f, none, 1 - std::cos(M_PI / 4)},
        {kEaseSineOut, 0.5f, none, std::sin(M_PI / 4)},
        {kEaseSineInOut, 0.25f, none, -0.5 * (std::cos(M_PI / 4) - 1)},
        {99, 0.25f, none, -0.5 * (std::cos(M_PI / 4) - 1)},
        {-7, 0.25f, none, -0.5 * (std::cos(M_PI / 4) - 1)},
        {kEaseQuadIn, 0.5f, none, 0.25},
        {kEaseQuadOut, 0.5f, none, 0.75},
        {kEaseQuadInOut, 0.25f, none, 0.125},
        {kEaseQuadInOut, 0.75f, none, 0.875},
        {kEaseCubicIn, 0.5f, none, 0.125},
        {kEaseCubicOut, 0.5f, none, 0.875},
        {kEaseCubicInOut, 0.25f, none, 0.0625},
        {kEaseCubicInOut, 0.75f, none, 0.9375},
        {kEaseQuartIn, 0.5f, none, 0.0625},
        {kEaseQuartOut, 0.5f, none, 0.9375},
        {kEaseQuartInOut, 0.25f, none, 0.03125},
        {kEaseQuartInOut, 0.75f, none, 0.96875},
        {kEaseQuintIn, 0.5f, none, 0.03125},
        {kEaseQuintOut, 0.5f, none, 0.96875},
        {kEaseQuintInOut, 0.75f, none, 0.984375},
        {kEaseExpoIn, 0.f, none, 0},
        {kEaseExpoIn, 0.5f, none, 0.03125 - 0.001},
        {kEaseExpoIn, 1.f, none, 0.999},
        {kEaseExpoOut, 0.5f, none, 0.96875},
        {kEaseExpoOut, 1.f, none, 1},
        {kEaseExpoInOut, 0.25f, none, 0.015625},
        {kEaseExpoInOut, 0.75f, none, 0.984375},
        {kEaseCircIn, 0.5f, none, 1 - std::sqrt(0.75)},
        {kEaseCircOut, 0.5f, none, std::sqrt(0.75)},
        {kEaseCircInOut, 0.25f, none, -0.5 * (std::sqrt(0.75) - 1)},
        {kEaseCircInOut, 0.75f, none, 0.5 * (std::sqrt(0.75) + 1)},
        {kEaseElasticIn, 0.5f, none, -0.0156250},
        {kEaseElasticIn, 1.f, none, 1},
        {kEaseElasticOut, 0.25f, none, 0.9116116},
        {kEaseElasticOut, 0.25f, halfPeriod, 1.1767767},
        {kEaseElasticOut, 0.f, none, 0},
        {kEaseElasticInOut, 0.25f, zeroPeriod, 0.0119694},
        {kEaseElasticInOut, 0.75f, none, 1.0078125},
        {kEaseBackIn, 0.5f, none, 0.25 * (2.70158 * 0.5 - 1.70158)},
        {kEaseBackOut, 0.5f, none, 0.25 * (2.70158 * -0.5 + 1.70158) + 1},
        {kEaseBackInOut, 0.25f, none, 0.25 * (3.5949094 * 0.5 - 2.5949094) / 2},
        {kEaseBackInOut, 0.75f, none, 0.25 * (3.5949094 * -0.5 + 2.5949094) / 2 + 1},
        {kEaseBounceOut, 0.2f, none, 7.5625 * 0.04},
        {kEaseBounceOut, 0.5f, none, 0.765625},
        {kEaseBounceOut, 0.8f, none, 7.5625 * std::pow(0.8 - 0.8181818, 2) + 0.9375},
        {kEaseBounceOut, 0.95f, none, 7.5625 * std::pow(0.95 - 0.95454544, 2) + 0.984375},
        {kEaseBounceIn, 0.5f, none, 0.234375},
        {kEaseBounceInOut, 0.25f, none, 0.1171875},
        {kEaseBounceInOut, 0.75f, none, 0.8828125},
        {kEaseCustom, 0.5f, bezier, 0.375 * 0.2 + 0.375 * 0.9 + 0.125},
        {kEaseCustom, 0.3f, none, 0.3},
        // Fewer than eight parameters cannot make the curve: a straight line.
        {kEaseCustom, 0.3f, seven, 0.3},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(easeValue(c.x, c.kind, c.params), c.expected, 2e-6) << "kind " << c.kind << " at " << c.x;
}

}  // namespace
