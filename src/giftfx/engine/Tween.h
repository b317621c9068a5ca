// The frame a bone shows at a frame index: the two key frames of its track
// around the index, the progress between them bent by the earlier frame's
// easing, and the values interpolated from the earlier towards the later.
//
// Thread contract: GUI thread only (it owns a difference frame it rewrites).
#pragma once

#include "giftfx/engine/ArmatureData.h"

class Tween {
public:
    Tween() : between_(SharedHandle<FrameData>::make()) {}

    // Fills `out` with the track's frame at index `n`; false, and `out`
    // untouched, when the track has no key frames. An index at or before the
    // first key frame, or on the last, gives that key frame; an index past the
    // last pairs the last with the first, so the progress runs negative.
    bool frameAt(int n, const MovementBoneData& track, FrameData& out);
    // `out` at progress `p` from `from` towards `to`; `limit` brings the skew
    // differences into -pi..pi (only for a key frame held on its own).
    void interpolate(const FrameData& from, const FrameData& to, float p, FrameData& out, bool limit);

    // The difference of the last two key frames interpolated.
    const FrameData& between() const { return *between_; }

private:
    SharedHandle<FrameData> between_;
};
