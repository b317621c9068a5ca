// Video, sequence and picture parameter sets, scaling lists and short-term
// reference picture sets: the records and their parsers.
//
// One record of each kind per decoder: a newly parsed set replaces the one
// before it whatever its id. Each parse starts from a cleared record, so
// absent elements take the values the standard infers; `valid` is set only
// when the whole parse succeeded.
#pragma once

#include "codec/hevdec/SyntaxReader.h"

#include <cstdint>
#include <vector>

namespace hevdec {

// Limits this decoder works within; every stream-chosen count or size is
// checked against them before use.
constexpr int kMaxSubLayers = 7;
constexpr int kMaxShortTermSets = 64;           // from the sequence set; one more comes from a slice header
constexpr int kMaxRpsPictures = 3;              // pictures in one short-term set
constexpr int kMaxLongTermCandidates = 32;      // lt_ref_pic_poc_lsb_sps entries
constexpr int kMaxDpbPictures = 16;             // sps_max_dec_pic_buffering_minus1 + 1
constexpr uint64_t kMaxLumaSamples = 35651584;  // 8192 x 4352
constexpr int kMinCtbLog2 = 4;
constexpr int kMaxCtbLog2 = 6;
constexpr int kMaxTbLog2 = 5;
constexpr int kMaxPcmBitDepth = 8;

struct ShortTermRps {
    bool interPred = false;
    int numNegative = 0;
    int numPositive = 0;
    int numDelta = 0;
    // Negative deltas closest first, then positive ones in increasing order.
    int32_t deltaPoc[kMaxRpsPictures] = {};
    uint8_t used[kMaxRpsPictures] = {};
};

// Coded scaling lists (clause 7.3.4): [sizeId][matrixId][coefficient in
// up-right diagonal order]; 32x32 keeps matrixId 0 and 1 only.
struct ScalingList {
    uint8_t list[4][6][64] = {};
    uint8_t dc[4][6] = {};  // sizes 16x16 and 32x32
};

struct VideoParams {
    bool valid = false;
    uint32_t id = 0;
    uint32_t maxSubLayersMinus1 = 0;
    uint32_t numLayerSetsMinus1 = 0;
    uint32_t numHrdParameters = 0;
};

struct SequenceParams {
    bool valid = false;
    uint32_t vpsId = 0, maxSubLayersMinus1 = 0, id = 0;
    uint32_t chromaFormatIdc = 1;
    bool separateColourPlane = false;
    uint32_t width = 0, height = 0;  // pic_width/height_in_luma_samples
    // Conformance window in luma samples (each coded offset times 2).
    uint32_t cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
    uint32_t bitDepthLuma = 8, bitDepthChroma = 8;
    uint32_t log2MaxPocLsb = 4;
    uint32_t maxDecPicBufferingMinus1[kMaxSubLayers] = {};
    uint32_t maxNumReorder[kMaxSubLayers] = {};
    uint32_t maxLatencyIncreasePlus1[kMaxSubLayers] = {};
    uint32_t log2MinCb = 3, log2Ctb = 4, log2MinTb = 2, log2MaxTb = 2;
    uint32_t maxTrafoDepthInter = 0, maxTrafoDepthIntra = 0;
    bool scalingListEnabled = false, scalingListDataPresent = false;
    ScalingList scalingList;
    bool amp = false, sao = false;
    bool pcm = false;
    uint32_t pcmBitDepthY = 8, pcmBitDepthC = 8;
    uint32_t log2MinPcm = 3, log2MaxPcm = 3;
    bool pcmLoopFilterDisabled = false;
    uint32_t numShortTermSets = 0;
    ShortTermRps stRps[kMaxShortTermSets];
    bool longTermRefsPresent = false;
    uint32_t numLongTermRefPicsSps = 0;
    uint32_t ltRefPicPocLsbSps[kMaxLongTermCandidates] = {};
    uint8_t usedByCurrPicLtSps[kMaxLongTermCandidates] = {};
    bool temporalMvp = false, strongIntraSmoothing = false;

    // Derived.
    uint32_t ctbSize = 16, minCbSize = 8;
    uint32_t picWidthInCtbs = 0, picHeightInCtbs = 0, picSizeInCtbs = 0;
    uint8_t ampAtDepth[4] = {};  // asymmetric partitions allowed for CUs of depth d
    uint32_t croppedWidth() const { return width - cropLeft - cropRight; }
    uint32_t croppedHeight() const { return height - cropTop - cropBottom; }
};

struct PictureParams {
    bool valid = false;
    uint32_t id = 0, spsId = 0;
    bool dependentSliceSegments = false, outputFlagPresent = false;
    uint32_t numExtraSliceHeaderBits = 0;
    bool signDataHiding = false, cabacInitPresent = false;
    uint32_t numRefIdxDefaultActive[2] = {1, 1};
    int32_t initQp = 26;  // 26 + init_qp_minus26
    bool constrainedIntraPred = false, transformSkip = false;
    bool cuQpDeltaEnabled = false;
    uint32_t diffCuQpDeltaDepth = 0;
    int32_t cbQpOffset = 0, crQpOffset = 0;
    bool sliceChromaQpOffsetsPresent = false;
    bool weightedPred = false, weightedBipred = false;
    bool transquantBypass = false;
    bool tiles = false, entropyCodingSync = false;
    uint32_t numTileColumns = 1, numTileRows = 1;
    bool uniformSpacing = true;
    bool loopFilterAcrossTiles = true;
    bool loopFilterAcrossSlices = false;
    bool deblockingControlPresent = false, deblockingOverrideEnabled = false, deblockingDisabled = false;
    int32_t betaOffsetDiv2 = 0, tcOffsetDiv2 = 0;
    bool scalingListDataPresent = false;
    ScalingList scalingList;
    bool listsModificationPresent = false;
    uint32_t log2ParallelMergeLevel = 2;
    bool sliceHeaderExtensionPresent = false;

    // Tile layout and scan tables (clauses 6.5.1, 6.5.2), built for the
    // sequence set stored when this set was parsed.
    std::vector<uint32_t> columnWidth, rowHeight;  // in CTUs
    std::vector<uint32_t> columnStart, rowStart;   // in CTUs
    std::vector<uint32_t> ctbAddrRsToTs, ctbAddrTsToRs, tileIdRs;
    std::vector<uint32_t> minTbAddrZs;  // per minimum transform block, raster over the CTU-aligned picture
    uint32_t minTbStride = 0;           // minimum transform blocks per row in minTbAddrZs
    // Geometry the tables were built for.
    uint32_t builtWidthInCtbs = 0, builtHeightInCtbs = 0, builtLog2Ctb = 0, builtLog2MinTb = 0;
};

// Parsers: each reads the payload behind the NAL unit header and gives 0 or
// the code of the first failing check (printed as "error:%x\n").
int32_t parseVideoParams(SyntaxReader& r, VideoParams& vps);
int32_t parseSequenceParams(SyntaxReader& r, SequenceParams& sps);
// `sps` is the stored sequence set; the tile layout and scan tables are built for it.
int32_t parsePictureParams(SyntaxReader& r, const SequenceParams& sps, PictureParams& pps);
int32_t parseScalingListData(SyntaxReader& r, ScalingList& list);
// Short-term set number `idx` into `out`, with the `count` sets of the
// sequence set in `sets` (idx == count for a slice header's own set).
int32_t parseShortTermRps(SyntaxReader& r, const ShortTermRps* sets, uint32_t idx, uint32_t count,
                          ShortTermRps& out);
// The default lists of Table 7-6 with DC 16.
void setDefaultScalingList(ScalingList& list);
// Builds the tile layout and scan tables of `pps` for `sps`; 0 or DEC_ERR_BAD_PPS.
int32_t buildPictureTables(const SequenceParams& sps, PictureParams& pps);

// Prints a stream error as "error:%x\n" on standard output (unless quietened
// for fuzzing) and gives it back.
int32_t streamError(uint32_t code);
// Prints another message of a damaged stream the same way.
void streamMessage(const char* text);
void setStreamErrorPrinting(bool on);

}  // namespace hevdec
