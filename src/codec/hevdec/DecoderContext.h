// The state of one decoder: parameter sets, the current slice and picture,
// the picture store, the decoding slots and the picture-wide block maps.
//
// Thread contract: a context belongs to one handle and is touched only by the
// thread that is inside one of that handle's operations.
#pragma once

#include "codec/hevdec/Cabac.h"
#include "codec/hevdec/Kernels.h"
#include "codec/hevdec/Memory.h"
#include "codec/hevdec/NalUnit.h"
#include "codec/hevdec/ParamSets.h"
#include "codec/hevdec/PictureStore.h"
#include "codec/hevdec/SliceHeader.h"

#include <cstdint>
#include <vector>

namespace hevdec {

constexpr int kDecodingSlots = 36;
constexpr int kIntraDc = 1;
constexpr int kIntraPlanar = 0;

enum PredMode : uint8_t { MODE_INTER = 0, MODE_INTRA = 1, MODE_SKIP = 2 };
enum PartMode : uint8_t {
    PART_2Nx2N,
    PART_2NxN,
    PART_Nx2N,
    PART_NxN,
    PART_2NxnU,
    PART_2NxnD,
    PART_nLx2N,
    PART_nRx2N,
};

// Filter skip mask bits (DEC_PARAM_FILTER_SKIP).
constexpr int32_t kSkipDeblocking = 0x10;
constexpr int32_t kSkipSao = 0x02;

// SAO parameters of one CTU and colour component.
struct SaoParams {
    int32_t mergeUp = 0;
    int32_t mergeLeft = 0;
    int32_t type = -1;  // -1 not applied; 0..3 edge offset of that class; 4 band offset
    int32_t classOrBand = 0;
    int32_t offsets[4] = {};
    int32_t count = 0;
    int32_t spare[2] = {};
};
static_assert(sizeof(SaoParams) == 11 * 4, "eleven 32-bit words");
constexpr int32_t kSaoBandOffset = 4;
constexpr int32_t kSaoNotApplied = -1;

// The state of one substream (a tile, or a CTU row under wavefronts).
struct DecodingSlot {
    CabacDecoder cabac;
    // The current coding unit.
    int cuX = 0, cuY = 0, cuLog2Size = 3;
    bool transquantBypass = false;
    bool skip = false;
    PredMode predMode = MODE_INTRA;
    PartMode partMode = PART_2Nx2N;
    int ctDepth = 0;  // coding quadtree depth of the current CU
    bool pcm = false;
    bool mergeFlag = false;
    int intraModes[4] = {};
    int chromaMode = 0;  // resolved intra_chroma_pred_mode
    // Quantisation.
    int qpYPrev = 26;  // qPY_PREV
    int qpYPred = 26;  // qPY_PRED of the current quantization group
    int qpY = 26;
    bool qpDeltaPending = false;
    int cuQpDeltaVal = 0;
    int qpPrimeY = 26, qpPrimeCb = 26, qpPrimeCr = 26;
    // The current CTU.
    uint32_t ctbAddr = 0;
    // Bottom sample rows of the CTU row above, before deblocking, by parity of
    // that row: [parity][component], luma as wide as the picture, chroma half.
    uint8_t* topLine[2][3] = {};
    // Coefficients of the transform block being decoded; all zero between blocks.
    alignas(64) int16_t coeffs[32 * 32] = {};
};

// Sizes of the activated sequence: what the per-size buffers were built for.
struct Geometry {
    uint32_t width = 0, height = 0;
    uint32_t log2Ctb = 0, log2MinCb = 0, log2MinTb = 0;
    bool operator==(const Geometry& o) const {
        return width == o.width && height == o.height && log2Ctb == o.log2Ctb && log2MinCb == o.log2MinCb &&
               log2MinTb == o.log2MinTb;
    }
};

// Picture-wide maps and line arrays of the coding tree, one set per decoder.
struct BlockMaps {
    AlignedBlock memory;
    uint32_t stride4 = 0, rows4 = 0;   // 4x4 blocks per row and rows, CTU-aligned
    int8_t* qp = nullptr;              // QpY per 4x4 block
    uint8_t* codedResidual = nullptr;  // 1 where a luma block with cbf_luma covers the block
    uint8_t* noFilter = nullptr;       // 1 where deblocking and SAO leave samples unchanged
    // Boundary strengths (0, 1, 2) of the edge on each 4x4 block's left side
    // and top side; only entries on the 8x8 grid are set.
    uint8_t* bsVertical = nullptr;
    uint8_t* bsHorizontal = nullptr;
    // Line arrays: the value of the last decoded block in each column and row.
    uint8_t* ctDepthCol = nullptr;  // per minimum-CB column
    uint8_t* ctDepthRow = nullptr;  // per minimum-CB row
    uint8_t* skipCol = nullptr;
    uint8_t* skipRow = nullptr;
    uint8_t* intraModeCol = nullptr;  // per 4x4 column
    uint8_t* intraModeRow = nullptr;  // per 4x4 row
};

// Dequantisation factors m * levelScale[qP % 6] (clause 8.6.3).
struct DequantTables {
    bool scaled = false;  // scaling_list_enabled_flag: use the tables, else flat 16
    // [sizeId][matrixId][qP % 6][coefficient in raster order]
    std::vector<uint16_t> factors[4];
    const uint16_t* factor(int sizeId, int matrixId, int qpRem) const {
        const int coefs = 16 << (2 * sizeId);
        return factors[sizeId].data() + (static_cast<size_t>(matrixId) * 6 + qpRem) * coefs;
    }
};

// Scratch blocks of motion compensation: a reference block copied with its
// edges replicated, and the intermediate samples of each list.
constexpr int kEmulatedStride = 80;  // (64 + 7) samples and room for vector loads
struct InterScratch {
    alignas(64) uint8_t emulated[kEmulatedStride * (64 + 7) + 64];
    alignas(64) int16_t planes[2][kInterStride * 64];
};

// Sample lines SAO keeps so that it can filter in place: per component the
// last line of the band above and the last column of the block to the left,
// both as deblocking left them.
struct SaoLines {
    AlignedBlock memory;
    uint8_t* above[2][3] = {};  // by band parity; one sample of room on either side
    uint8_t* left[3] = {};      // one per line of a band
    uint8_t* temp = nullptr;    // the block being filtered, with its border
};

// Tests only: the coding tree and transform tree report each step here.
struct BlockEvent {
    enum Kind : uint8_t { CodingUnit, QuantGroup, QpDelta, IntraPredict, Residual, MergeCandidate };
    Kind kind = CodingUnit;
    uint8_t cIdx = 0;
    uint8_t log2Size = 0;
    uint8_t shape = 0;                      // Residual: the ResidualShape
    int x = 0, y = 0;                       // in the plane of cIdx
    int lastSubBlock = 0, lastScanPos = 0;  // Residual: where the last significant coefficient is
    // CodingUnit: PartMode; QpDelta: CuQpDeltaVal; IntraPredict: the mode;
    // MergeCandidate: where the candidate came from (MergeSource).
    int value = 0;
};
// Sources of merge candidates, in the order of the list.
enum MergeSource : int { kMergeA1, kMergeB1, kMergeB0, kMergeA0, kMergeB2, kMergeCol, kMergeCombined, kMergeZero };
struct BlockTraceSink {
    void (*event)(void* user, const BlockEvent& e) = nullptr;
    void* user = nullptr;
};

struct DecoderContext {
    // Parameter sets: the last of each kind received.
    VideoParams vps;
    SequenceParams sps;
    PictureParams pps;
    bool activated = false;
    Geometry geometry;
    bool dequantDirty = true;
    DequantTables dequant;

    // The current NAL unit and slice segment.
    NalUnit nal;
    SliceHeader sh;
    RefPicList refLists[2];
    uint32_t sliceStartZ = 0;  // z-address of the current slice's first minimum transform block

    // The current picture.
    PictureRecord* current = nullptr;
    int temporalId = 0;
    int nalType = 0;
    int32_t poc = 0;
    int32_t prevPoc = 0;
    uint32_t ctusDecoded = 0;  // CTUs of the current picture decoded so far
    bool pictureComplete = false;

    PictureStore store;
    Kernels kernels;  // chosen at Create

    DecodingSlot slots[kDecodingSlots];
    AlignedBlock slotLines;
    BlockMaps maps;
    std::vector<SaoParams> sao[3];  // per CTU
    SaoLines saoLines;
    bool noFilterUsed = false;  // some CU of the picture is in the no-filter map

    // Inter prediction of the current slice.
    uint32_t sliceIndex = 0;          // the current slice in current->slices
    PictureRecord* colPic = nullptr;  // the collocated picture, or none
    bool noBackwardPred = false;      // no reference picture follows the current one in output order
    InterScratch inter;
    // Context variables and qPY_PREV at the end of the last segment, for a
    // dependent segment that follows it.
    uint8_t segmentEndContexts[kNumContexts] = {};
    int segmentEndQpY = 26;

    // Controls.
    int32_t outputNow = 0;
    int32_t filterSkip = 0;
    uint32_t hold = 0;
    uintptr_t tag = 0;
    int32_t rate = 0;
    // Set by a missing reference or a substream beyond its data; the next CRA
    // picture flushes the store and clears it.
    bool errorPending = false;

    const TraceSink* trace = nullptr;            // tests only
    const BlockTraceSink* blockTrace = nullptr;  // tests only
    void traceBlock(const BlockEvent& e) const {
        if (blockTrace)
            blockTrace->event(blockTrace->user, e);
    }

    // Whether some slice of the picture may run deblocking or SAO.
    bool deblockingCanRun() const {
        return !(filterSkip & kSkipDeblocking) && !(pps.deblockingDisabled && !pps.deblockingOverrideEnabled);
    }
    bool saoCanRun() const { return sps.sao && !(filterSkip & kSkipSao); }
};

// Builds the per-size buffers for the activated geometry; false when memory runs out.
bool allocatePerSizeBuffers(DecoderContext& ctx);
// Rebuilds the dequantisation factors from the scaling lists in force.
void buildDequantTables(DecoderContext& ctx);

}  // namespace hevdec
