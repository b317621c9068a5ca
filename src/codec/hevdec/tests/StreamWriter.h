// A writer of small H.265 test streams whose pictures are coded as PCM
// units: parameter sets, slice headers and slice data with an arithmetic
// encoder of its own, so that every decoded sample is known in advance.
//
// It covers what the decoder's syntax layers must get right without residual
// or prediction stages: I and P slices, reference picture sets with long-term
// entries, tiles, wavefront rows, several and dependent slice segments, CTU
// sizes 16 to 64, picture sizes that are no multiple of the CTU size, and a
// conformance window. Deblocking and SAO are off unless the configuration
// asks for them, with their switches per picture set and per slice, and SAO
// parameters per CTU; some CUs may then be coded as intra CUs without
// residual, skipped CUs or inter CUs without residual, whose samples the
// writer does not know (FFmpeg is the reference for such streams).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hevtest {

// MSB-first bit writer with Exp-Golomb codes.
class BitWriter {
public:
    void bits(uint32_t value, int n);
    void bit(bool b) { bits(b ? 1 : 0, 1); }
    void ue(uint32_t v);
    void se(int32_t v);
    void alignZero();
    // rbsp_trailing_bits(): a 1, then zeros to the byte boundary.
    void trailing();
    bool aligned() const { return used_ == 0; }
    size_t bitCount() const { return bytes_.size() * 8 - (used_ ? 8 - used_ : 0); }
    std::vector<uint8_t>& bytes() { return bytes_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int used_ = 0;  // bits used in the last byte (0 = aligned)
};

// The arithmetic encoder of the standard (its informative encoding process),
// writing into a BitWriter.
class CabacEncoder {
public:
    explicit CabacEncoder(BitWriter& out) : out_(out) {}
    uint8_t contexts[256] = {};
    void initContexts(int initType, int qp);
    void start();  // engine initialisation: a new substream or after PCM samples
    void decision(int ctx, int bin);
    void bypass(int bin);
    void bypassBits(uint32_t value, int n);
    void terminate(int bin);  // a 1 flushes the engine
    BitWriter& out() { return out_; }

private:
    void renorm();
    void putBit(int b);
    BitWriter& out_;
    uint32_t low_ = 0, range_ = 510;
    int outstanding_ = 0;
    bool firstBit_ = true;
};

// A NAL unit with its start code (00 00 00 01) and emulation prevention.
std::vector<uint8_t> nalUnit(int type, const std::vector<uint8_t>& rbsp, int temporalIdPlus1 = 1);
// Emulation prevention over a payload; `inserted` receives, for each inserted
// byte, its position in the escaped output.
std::vector<uint8_t> escape(const std::vector<uint8_t>& rbsp, std::vector<size_t>* inserted = nullptr);

struct RefSpec {
    int deltaPoc;  // negative ones first, closest first; then positive ones, increasing
    bool used;
};
struct LongTermSpec {
    int poc;  // the full POC of the picture named
    bool used;
    bool msb;  // send delta_poc_msb_cycle_lt
};
struct PictureSpec {
    int nalType = 19;   // IDR_W_RADL
    int sliceType = 2;  // 0 B, 1 P, 2 I
    int poc = 0;
    std::vector<RefSpec> refs;
    std::vector<LongTermSpec> longTerm;
    bool cabacInit = false;    // with StreamConfig::cabacInitPresent
    int activeRefs = 0;        // num_ref_idx_l0_active (0: the number of pictures used)
    int collocatedRefIdx = 0;  // with StreamConfig::temporalMvp and two or more active references
    // The short-term set by index into StreamConfig::spsRefSets (refs must
    // then match it); -1: the slice carries `refs` itself. An index past the
    // sets is sent as it is.
    int spsRefSet = -1;
    // With StreamConfig::weightedPred: the P slice's weight table, its luma
    // and chroma denominators and the luma weight delta of its first entry
    // (0: no luma weights sent).
    int lumaLog2WeightDenom = 0;
    int deltaChromaLog2WeightDenom = 0;
    int firstLumaWeightDelta = 0;
    // Damage: with spsRefSets, the slice's own set claims prediction from an
    // earlier set with this delta_idx_minus1, and nothing more of it is written.
    int interRpsDeltaIdxMinus1 = -1;
    int qpDelta = 0;  // slice_qp_delta
};

// Loop-filter switches of one slice (by segment index; a dependent
// segment's entry is not used).
struct SliceFilters {
    bool deblockingOverride = false;  // with StreamConfig::deblockingOverride
    bool deblockingDisabled = false;
    int betaOffsetDiv2 = 0, tcOffsetDiv2 = 0;
    bool saoLuma = true, saoChroma = true;  // with StreamConfig::sao
    bool acrossSlices = true;               // slice_loop_filter_across_slices_enabled_flag, where sent
};

// SAO parameters of one CTU: types -1 (not applied), 4 (band offset) or 0 to
// 3 (edge offset of that class); Cr takes Cb's type and class.
struct SaoCtu {
    bool mergeLeft = false, mergeUp = false;  // used when the neighbour may be merged
    int type[2] = {-1, -1};                   // luma, chroma
    int band[3] = {};                         // sao_band_position of each component
    int offsets[3][4] = {};                   // signed; edge offsets 0, 1 >= 0 and 2, 3 <= 0
};

// How CUs are coded, in percent (the rest are PCM units).
struct CuMix {
    int intra = 0;  // intra, first most probable mode, no residual
    int skip = 0;   // P slices: skipped, merge index 0
    int inter = 0;  // P slices: 2Nx2N, no merge, zero mvd, mvp 0, no residual
};

struct StreamConfig {
    int width = 64, height = 64;
    int log2Ctb = 4, log2MinCb = 3;
    int cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;  // luma samples, even
    int pcmBitsY = 8, pcmBitsC = 8;
    int log2MinPcm = 3, log2MaxPcm = 0;  // 0: Min(CTU, 32)
    int tileColumns = 1, tileRows = 1;
    std::vector<int> columnWidths, rowHeights;  // in CTUs, all but the last; empty for uniform spacing
    bool wavefront = false;
    // Slice segments of each picture: their first CTUs in tile scan (the first is 0)
    // and whether each is a dependent segment.
    std::vector<int> segmentStarts{0};
    std::vector<bool> segmentDependent{false};
    int maxDecPicBufferingMinus1 = 4, numReorder = 0;
    bool longTermRefs = false;
    // The sequence's short-term reference sets (none: every slice carries its own).
    std::vector<std::vector<RefSpec>> spsRefSets;
    // weighted_pred_flag: P slices carry a weight table (PictureSpec).
    bool weightedPred = false;
    // sps_temporal_mvp_enabled_flag; every P slice then turns it on.
    bool temporalMvp = false;
    bool cabacInitPresent = false;
    int log2MaxPocLsb = 8;
    std::vector<PictureSpec> pictures{PictureSpec{}};
    uint32_t seed = 1;
    int splitPercent = 50;  // chance that a CU that may split does
    int log2MaxTb = 0;      // 0: Min(CTU, 32)
    // Loop filters. Deblocking: the picture set's switch and offsets, and
    // whether slices may override them; SAO: whole sequence. PCM units are
    // kept out of both while pcmLoopFilterDisabled.
    bool deblocking = false;
    bool deblockingOverride = false;
    int betaOffsetDiv2 = 0, tcOffsetDiv2 = 0;
    bool sao = false;
    bool pcmLoopFilterDisabled = true;
    bool loopFilterAcrossTiles = false, loopFilterAcrossSlices = true;
    int cbQpOffset = 0, crQpOffset = 0;
    std::vector<SliceFilters> sliceFilters;  // by segment; missing ones take the defaults
    std::vector<SaoCtu> saoCtus;             // by CTU (raster); empty: drawn at random
    CuMix cuMix;
    // ref_idx_l0 of the inter CUs (below num_ref_idx_l0_active); -1: 0 and 1
    // in a checkerboard of CUs.
    int referenceIndex = 0;
    // The mvd of each inter CU of a picture in turn (x, y; each within
    // -32768..32767); zero for CUs beyond the list.
    std::vector<std::pair<int, int>> interMvds;
    // Damage for error tests: entry points left off the end of the list, or
    // added to it (each a byte further on), and offsets replaced (index,
    // value) after they were worked out.
    int dropEntryPoints = 0;
    int extraEntryPoints = 0;
    std::vector<std::pair<int, uint32_t>> entryOverrides;
};

struct Plane {
    int width = 0, height = 0;
    std::vector<uint8_t> samples;  // rows of `width` bytes
};
struct Picture {
    int poc = 0;
    Plane planes[3];  // the conformance window as the decoder must deliver it
};

struct Stream {
    std::vector<std::vector<uint8_t>> accessUnits;  // each starts with an access unit delimiter
    // In decoding order: the PCM samples, which are what the decoder delivers
    // unless `samplesKnown` is false (loop filters or other CUs).
    std::vector<Picture> pictures;
    bool samplesKnown = true;
    std::vector<uint8_t> bytes() const;
    // The pictures in output (POC) order within each run between IDR pictures.
    std::vector<Picture> inOutputOrder() const;
};

Stream writeStream(const StreamConfig& config);
// A configuration of one IDR picture of width x height with CTUs of
// 1 << log2Ctb and PCM units up to the CTU (at most 32).
StreamConfig sizedConfig(int width, int height, int log2Ctb);

// MD5 of a picture's planes as ffmpeg's framemd5 hashes a yuv420p frame.
std::string pictureMd5(const Picture& picture);

// The NAL units of an access unit, each with its start code.
std::vector<std::vector<uint8_t>> splitNalUnits(const std::vector<uint8_t>& au);
std::vector<uint8_t> join(const std::vector<std::vector<uint8_t>>& parts);

}  // namespace hevtest
