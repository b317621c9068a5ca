/*
 * Finds the pair of key frames for an index, turns the index into a progress and blends the two.
 * Each call to interpolate first rewrites the shared difference frame, then adds its scaled values
 * to a base frame.
 */
#include "giftfx/engine/Tween.h"

#include "giftfx/engine/Easing.h"
#include "giftfx/engine/Numbers.h"

bool Tween::frameAt(int n, const MovementBoneData& track, FrameData& out) {
    const auto& frames = track.frames;
    const size_t k = frames.size();
    if (k < 1)
        return false;
    const FrameData& first = *frames.front();
    const FrameData& last = *frames.back();
    if (n <= first.frameIndex) {
        interpolate(first, first, 1.f, out, true);
        return true;
    }
    if (n == last.frameIndex) {
        interpolate(last, last, 1.f, out, true);
        return true;
    }

    size_t i = 0;
    const FrameData* from = nullptr;
    const FrameData* to = nullptr;
    // With keys at 0, 10 and 20, index 14 stops at 10 and 20 with progress 0.4. Index 25 reaches
    // the last key, pairs it with the first and gets 5 / -20 = -0.25. The test for k - 1 also
    // keeps i in range.
    for (;;) {
        from = frames[i].get();
        to = frames[i + 1 == k ? 0 : i + 1].get();
        if (n == from->frameIndex || i == k - 1 || (from->frameIndex <= n && n <= to->frameIndex))
            break;
        ++i;
    }

    // In 64 bits: indices are whole numbers from the document.
    const int64_t d = int64_t(to->frameIndex) - from->frameIndex;
    // The distance is 0 when a lone key frame is paired with itself.
    float progress = d == 0 ? 0.f : float(int64_t(n) - from->frameIndex) / float(d);
    if (from->tweenEasing != kEaseNone && from->tweenEasing != kEaseLinear)
        progress = easeValue(progress, from->tweenEasing, from->easingParams);
    interpolate(*from, *to, progress, out, false);
    return true;
}

void Tween::interpolate(const FrameData& from, const FrameData& to, float p, FrameData& out, bool limit) {
    FrameData& between = *between_;
    const FrameData* base = &from;
    // When only one side has a display, no blend runs between the two: the difference is `to` with
    // itself, and the base is the side with a display.
    if (from.displayIndex < 0 && to.displayIndex >= 0) {
        base = &to;
        between.subtract(to, to, limit);
    } else if (to.displayIndex < 0 && from.displayIndex >= 0) {
        between.subtract(to, to, limit);
    } else {
        between.subtract(from, to, limit);
    }

    // A base that is not tweened holds its values, and its display, until the next key.
    if (!base->isTween)
        p = 0.f;
    // Display indices are not blended; the later one appears only once p reaches 1.
    out.displayIndex = p >= 1.f ? to.displayIndex : from.displayIndex;
    out.x = p * between.x + base->x;
    out.y = p * between.y + base->y;
    out.xScale = p * between.xScale + base->xScale;
    out.yScale = p * between.yScale + base->yScale;
    out.xSkew = p * between.xSkew + base->xSkew;
    out.ySkew = p * between.ySkew + base->ySkew;
    out.z = truncatedInt(float(between.z) * p + float(base->z));
    // Without colour in the difference, the caller's colour fields in `out` stay as they were.
    if (between.hasColor) {
        out.alpha = truncatedInt(float(between.alpha) * p + float(base->alpha));
        out.red = truncatedInt(float(between.red) * p + float(base->red));
        out.green = truncatedInt(float(between.green) * p + float(base->green));
        out.blue = truncatedInt(float(between.blue) * p + float(base->blue));
    }
}
