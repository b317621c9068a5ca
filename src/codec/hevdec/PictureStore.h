// The decoded pictures of one decoder: picture buffers, the store marked by
// reference picture sets, the choice of a buffer for a new picture, the
// reference picture lists of a slice and the bumping that hands pictures, in
// POC order, to the output queue.
#pragma once

#include "codec/hevdec/Memory.h"

#include <cstdint>
#include <vector>

namespace hevdec {

struct SliceHeader;
struct SequenceParams;

constexpr int kDefaultPictureBuffers = 4;
constexpr int kMaxOutputQueue = 64;
constexpr int kMaxRefList = 16;                // entries of one reference picture list
constexpr int32_t kNoOutputPoc = -2147483647;  // 0x80000001: below every POC
constexpr int kMotionRecordBytes = 12;         // per 4x4 block

// What the later stages need of one slice of a picture: where it starts,
// its loop-filter switches, and the pictures its reference lists named (by
// POC, with their long-term marks), which deblocking compares and which
// collocated motion vectors of later pictures are scaled by.
struct SliceInfo {
    uint32_t firstCtbTs = 0;  // tile-scan address of the slice's first CTU
    int8_t betaOffsetDiv2 = 0, tcOffsetDiv2 = 0;
    bool deblockingDisabled = false;
    bool loopFilterAcrossSlices = false;
    bool saoLuma = false, saoChroma = false;
    uint8_t refCount[2] = {};
    uint8_t refLongTerm[2][kMaxRefList] = {};
    int32_t refPoc[2][kMaxRefList] = {};
};

struct PictureRecord {
    int32_t kind = 0;
    uint8_t* planes[3] = {};
    int32_t lumaStride = 0, chromaStride = 0;
    int32_t width = 0, height = 0;  // coded size
    int32_t poc = 0;
    bool longTerm = false;
    bool usedForReference = false;
    bool waitingForOutput = false;
    uint8_t* intraMap = nullptr;     // 1 byte per 4x4 luma block of the CTU-aligned picture
    uint8_t* motionField = nullptr;  // kMotionRecordBytes per 4x4 block
    uint32_t* ctuSlice = nullptr;    // per CTU (raster address): its index in `slices`
    uint8_t* saoWorkspace = nullptr;
    int32_t reserved[2] = {};
    int index = 0;  // buffer number
    // Conformance window of the sequence the picture was decoded with, in luma samples.
    int32_t cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
    // The slices of the picture in decoding order (emptied at picture start).
    std::vector<SliceInfo> slices;
};

// A slice's reference picture list: borrowed pictures of the store copy.
struct RefPicList {
    int count = 0;
    PictureRecord* pics[kMaxRefList] = {};
    int32_t pocs[kMaxRefList] = {};
    bool longTerm[kMaxRefList] = {};
};

struct PictureStore {
    std::vector<PictureRecord> buffers;       // the picture buffers
    PageBlock memory;                         // all buffers in one block
    std::vector<PictureRecord*> held;         // the store list, increasing POC
    std::vector<PictureRecord*> snapshot;     // copy taken at picture start, for reference look-ups
    std::vector<PictureRecord*> outputQueue;  // first in, first out
    int32_t lastOutputPoc = kNoOutputPoc;
    int nextBuffer = 0;                        // next buffer of the circular free order
    int bufferCount = kDefaultPictureBuffers;  // buffers to allocate at activation
    bool allocated = false;
    int64_t intraMapBytes = 0, lumaRows = 0;

    // Allocates the buffers for `sps`'s picture size; false when memory runs out.
    bool allocate(const SequenceParams& sps);
    // Bumping with allowance a (clause C.5.2): while more than `a` pictures
    // wait with a POC above the last output one, the smallest goes to output.
    void bump(int allowance);
    // Bumps with allowance 0 and empties the store.
    void flushAndEmpty();
    // Takes a buffer no held or queued picture uses; when every buffer is in
    // use (a stream that needs more than there are, or pictures the caller
    // never collected), takes the one whose loss harms least: the oldest
    // queued picture that is no reference, else the held picture of the
    // smallest POC that is no reference, else the reference of the smallest
    // POC. That picture leaves the store and the output queue. Null only
    // before the buffers are allocated.
    PictureRecord* takeBuffer();
    // The picture of a failed decoding: it is never output (it leaves the
    // output queue) but stays in the store with what was decoded.
    void withdrawOutput(PictureRecord* pic);
    void insert(PictureRecord* pic);
    PictureRecord* popOutput();
};

// Marks the store by the slice's reference picture set (clause 8.3.2); 0 or
// DEC_ERR_REF_MARKING. `maxPocLsb` is MaxPicOrderCntLsb.
int32_t markReferences(PictureStore& store, const SliceHeader& sh, int32_t currentPoc, uint32_t maxPocLsb,
                       const PictureRecord* current);
// Builds both lists of a P or B slice from the snapshot (clause 8.3.4); clears
// them for I slices. 0, DEC_ERR_MISSING_REF or DEC_ERR_BAD_RPS.
int32_t buildRefLists(PictureStore& store, const SliceHeader& sh, int32_t currentPoc, uint32_t maxPocLsb,
                      RefPicList lists[2]);

}  // namespace hevdec
