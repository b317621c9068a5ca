// The slice segment header (clause 7.3.6.1) and its parser.
#pragma once

#include "codec/hevdec/ParamSets.h"

#include <cstdint>

namespace hevdec {

constexpr int kMaxEntryPoints = 35;  // substreams of one segment, less one
constexpr int kMaxLongTermEntries = kMaxRpsPictures;

struct LongTermEntry {
    uint32_t pocLsb = 0;    // PocLsbLt
    uint32_t msbCycle = 0;  // DeltaPocMsbCycleLt, accumulated
    bool used = false;
    bool msbPresent = false;
};

struct PredWeights {
    uint32_t lumaLog2Denom = 0, chromaLog2Denom = 0;
    int16_t lumaWeight[2][16] = {}, lumaOffset[2][16] = {};
    int16_t chromaWeight[2][16][2] = {}, chromaOffset[2][16][2] = {};
    uint8_t lumaFlag[2][16] = {}, chromaFlag[2][16] = {};
};

enum SliceType : uint32_t { SLICE_B = 0, SLICE_P = 1, SLICE_I = 2 };

struct SliceHeader {
    int nalType = 0;
    bool firstSliceSegmentInPic = false;
    bool noOutputOfPriorPics = false;
    uint32_t ppsId = 0;
    bool dependent = false;
    uint32_t segmentAddress = 0;  // raster address of the segment's first CTU
    uint32_t sliceAddress = 0;    // the same of the slice's independent segment
    uint32_t sliceType = SLICE_I;
    bool picOutput = true;
    uint32_t pocLsb = 0;
    bool stRpsSpsFlag = false;
    uint32_t stRpsIdx = 0;
    ShortTermRps rps;  // the set in use (a copy of the sequence set's, or the slice's own)
    uint32_t numLongTermSps = 0, numLongTermPics = 0;
    LongTermEntry lt[kMaxLongTermEntries];
    bool temporalMvp = false;
    bool saoLuma = false, saoChroma = false;
    uint32_t numRefIdxActive[2] = {0, 0};
    bool refPicListModification[2] = {};
    uint32_t listEntry[2][16] = {};
    bool mvdL1Zero = false, cabacInit = false, collocatedFromL0 = true;
    uint32_t collocatedRefIdx = 0;
    PredWeights weights;
    uint32_t maxNumMergeCand = 5;
    int32_t qpDelta = 0, cbQpOffset = 0, crQpOffset = 0;
    int32_t sliceQpY = 26;
    bool deblockingOverride = false, deblockingDisabled = false;
    int32_t betaOffsetDiv2 = 0, tcOffsetDiv2 = 0;
    bool loopFilterAcrossSlices = false;
    uint32_t numEntryPoints = 0;
    uint32_t entryPointOffset[kMaxEntryPoints] = {};  // entry_point_offset_minus1 + 1
    size_t dataOffset = 0;                            // payload byte where the slice data start
    int numPicTotalCurr = 0;
};

// The parameter sets a slice header is read against.
struct HeaderContext {
    const SequenceParams* sps = nullptr;
    const PictureParams* pps = nullptr;
};

// Number of pictures of the short-term and long-term sets used by the current picture.
int countPicTotalCurr(const SliceHeader& sh);

// Reads the header of one slice segment of NAL type `nalType` from the
// payload. Until `sh.ppsId` is known the parameter sets are not needed;
// `resolve` is called with it and gives the sets to read on against (both
// valid), or a failure code. A dependent segment keeps the values of `sh` from
// the segment before it. Gives 0 or the failure code.
using ResolveSets = int32_t (*)(void* user, uint32_t ppsId, bool firstInPicture, HeaderContext& sets);
int32_t parseSliceHeader(SyntaxReader& r, int nalType, SliceHeader& sh, ResolveSets resolve, void* user);

}  // namespace hevdec
