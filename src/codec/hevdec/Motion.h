// Motion data of inter prediction: the record kept for every 4x4 luma block
// of a picture's motion field, read again by later prediction units of the
// same picture, by deblocking and, as collocated motion, by later pictures.
#pragma once

#include "codec/hevdec/PictureStore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hevdec {

// A motion vector in quarter luma samples.
struct Mv {
    int16_t x = 0, y = 0;
    bool operator==(const Mv& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Mv& o) const { return !(*this == o); }
};

// One block's motion: a list that is not used has mv 0 and refIdx -1, and the
// two spare bytes stay 0, so two records with the same motion compare equal
// byte for byte.
struct MotionRecord {
    Mv mv[2];          // L0, L1
    int8_t refIdx[2];  // index in the slice's list (0..15), -1 where the list is not used
    uint8_t spare[2] = {};
    bool uses(int list) const { return refIdx[list] >= 0; }
    bool operator==(const MotionRecord& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
    bool operator!=(const MotionRecord& o) const { return !(*this == o); }
};
static_assert(sizeof(MotionRecord) == kMotionRecordBytes, "the motion field holds 12 bytes per 4x4 block");
static_assert(offsetof(MotionRecord, refIdx) == 8, "both vectors, then both reference indices");

constexpr MotionRecord kNoMotion{{}, {-1, -1}, {}};

inline MotionRecord* motionField(const PictureRecord& pic) {
    return reinterpret_cast<MotionRecord*>(pic.motionField);
}

}  // namespace hevdec
