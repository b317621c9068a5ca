// The PCM test stream writer.
#include "StreamWriter.h"

#include "base/MD5.h"
#include "codec/hevdec/Cabac.h"

#include <algorithm>
#include <cassert>
#include <random>
#include <stdexcept>

namespace hevtest {

using hevdec::CtxOffset;

// Appends the low n bits of value, highest first. used_ counts the bits taken in the last byte,
// and 0 means the writer stands on a byte boundary, so a fresh zero byte is pushed just before its
// first bit is set. On an empty writer, bits(5, 3) leaves one byte 0xA0 with used_ at 3. With n =
// 0 nothing is written, which callers rely on for fields of zero width.
void BitWriter::bits(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
        if (used_ == 0)
            bytes_.push_back(0);
        if ((value >> i) & 1)
            bytes_.back() |= static_cast<uint8_t>(0x80 >> used_);
        used_ = (used_ + 1) & 7;
    }
}

void BitWriter::ue(uint32_t v) {
    // Widened to 64 bits so that the + 1 cannot wrap for the largest v. len becomes the position
    // of the top set bit of code: v = 4 gives code 5 (binary 101) and len 2, so two zeros and then
    // 101 are written, 00101 in total.
    uint64_t code = uint64_t{v} + 1;
    int len = 0;
    while ((code >> len) > 1)
        ++len;
    bits(0, len);
    for (int i = len; i >= 0; --i)
        bit((code >> i) & 1);
}

void BitWriter::se(int32_t v) {
    // Signed values are folded onto unsigned ones, positive first: 0, 1, -1, 2, -2 become 0, 1, 2,
    // 3, 4.
    ue(v > 0 ? static_cast<uint32_t>(2 * v - 1) : static_cast<uint32_t>(-2 * int64_t{v}));
}

void BitWriter::alignZero() {
    while (used_ != 0)
        bit(false);
}

// A one bit, then zeros up to the byte boundary. On an aligned writer this adds a whole byte 0x80,
// so the result does not end in a zero byte.
void BitWriter::trailing() {
    bit(true);
    alignZero();
}

// The initial states come from the decoder's own initialisation, so both sides start from the same
// values. The arithmetic coder registers are left alone; start() sets those.
void CabacEncoder::initContexts(int initType, int qp) {
    hevdec::CabacDecoder d;
    d.initContexts(initType, qp);
    std::copy(d.contexts, d.contexts + hevdec::kNumContexts, contexts);
}

// Resets the arithmetic coder but not the contexts. pcmSamples depends on that: after the raw
// samples the coder restarts while the adapted contexts carry on. write() sets or copies contexts
// separately.
void CabacEncoder::start() {
    low_ = 0;
    range_ = 510;
    outstanding_ = 0;
    firstBit_ = true;
}

// Emits a resolved bit and then the postponed ones, which are its inverse: with outstanding_ = 2,
// b = 1 gives 1, 0, 0 and b = 0 gives 0, 1, 1. The first bit after start() is dropped, since it is
// just the register's leading position and carries no data.
void CabacEncoder::putBit(int b) {
    if (firstBit_)
        firstBit_ = false;
    else
        out_.bit(b);
    for (; outstanding_ > 0; --outstanding_)
        out_.bit(!b);
}

// Doubles range_ until it is at least 256 again, settling one bit per doubling. An interval below
// 512 in its lower quarter start gives 0, one from 512 up gives 1. In between the bit depends on a
// later carry, so it is counted in outstanding_ and putBit writes it once the next bit is known. A
// range_ of 100 takes two rounds, to 400.
void CabacEncoder::renorm() {
    while (range_ < 256) {
        if (low_ < 256) {
            putBit(0);
        } else if (low_ >= 512) {
            low_ -= 512;
            putBit(1);
        } else {
            low_ -= 256;
            ++outstanding_;
        }
        range_ <<= 1;
        low_ <<= 1;
    }
}

// The context byte holds the probability state in its upper bits and the more probable value in
// bit 0. On entry range_ is 256 to 510, so range_ >> 6 is 4 to 7 and the mask picks table column 0
// to 3. The probable value keeps the lower part of the interval; the other takes the upper part,
// hence low_ moves up by the reduced range_. The next state is looked up by the old state and
// whether the improbable value came.
void CabacEncoder::decision(int ctx, int bin) {
    uint8_t& s = contexts[ctx];
    const int p = s >> 1, mps = s & 1;
    const uint32_t lps = hevdec::cabac_tables::kRangeLps[p][(range_ >> 6) & 3];
    range_ -= lps;
    if (bin != mps) {
        low_ += range_;
        range_ = lps;
        s = hevdec::cabac_tables::kStates.next[(s << 1) | 1];
    } else {
        s = hevdec::cabac_tables::kStates.next[s << 1];
    }
    renorm();
}

// An equiprobable bin: low_ is doubled instead of halving range_, so range_ stays as it is and no
// renorm() is needed. As low_ is already doubled, the limits are 1024 and 512 where renorm() has
// 512 and 256.
void CabacEncoder::bypass(int bin) {
    low_ <<= 1;
    if (bin)
        low_ += range_;
    if (low_ >= 1024) {
        putBit(1);
        low_ -= 1024;
    } else if (low_ < 512) {
        putBit(0);
    } else {
        low_ -= 512;
        ++outstanding_;
    }
}

void CabacEncoder::bypassBits(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i)
        bypass((value >> i) & 1);
}

// Codes a bin that has a fixed share of 2 in the range and no context. A 1 also flushes the coder:
// range_ 2 takes seven doublings to reach 256, and then the top bits of low_ are written out. The
// final bit is forced to 1 and serves as the stop bit, so callers go on with alignZero() and not
// trailing(). After a 1, start() must run before another bin is coded.
void CabacEncoder::terminate(int bin) {
    range_ -= 2;
    if (!bin) {
        renorm();
        return;
    }
    low_ += range_;
    range_ = 2;
    renorm();
    putBit((low_ >> 9) & 1);
    out_.bits(((low_ >> 7) & 3) | 1, 2);
}

// Puts a byte 3 before any byte of 0 to 3 that follows two zeros, so that no start code appears in
// the payload: 00 00 01 becomes 00 00 03 01. The zero count restarts after an insertion, so four
// zeros become 00 00 03 00 00. `inserted`, when given, receives the positions of the added bytes
// in the output, in ascending order; write() maps raw offsets with them.
std::vector<uint8_t> escape(const std::vector<uint8_t>& rbsp, std::vector<size_t>* inserted) {
    std::vector<uint8_t> out;
    out.reserve(rbsp.size() + rbsp.size() / 64 + 4);
    int zeros = 0;
    for (uint8_t b : rbsp) {
        if (zeros >= 2 && b <= 3) {
            if (inserted)
                inserted->push_back(out.size());
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
    return out;
}

std::vector<uint8_t> nalUnit(int type, const std::vector<uint8_t>& rbsp, int temporalIdPlus1) {
    // A four-byte start code and the two-byte unit header, neither of which goes through escape().
    // Shifting the type leaves the lowest bit for the layer id, which is 0 here: type 19 gives
    // 0x26.
    std::vector<uint8_t> out{0, 0, 0, 1, static_cast<uint8_t>(type << 1), static_cast<uint8_t>(temporalIdPlus1)};
    std::vector<uint8_t> esc = escape(rbsp);
    out.insert(out.end(), esc.begin(), esc.end());
    return out;
}

namespace {

// A log2MaxPcm of 0 means derive it: the CTB size, but 32x32 at most. sequenceParams, quadtree and
// codingUnit all ask here, so the size announced and the sizes written agree.
int maxPcm(const StreamConfig& c) { return c.log2MaxPcm ? c.log2MaxPcm : std::min(c.log2Ctb, 5); }

// The bits needed to tell v values apart: 1 gives 0, 5 gives 3, 8 gives 3.
int ceilLog2(uint32_t v) {
    int n = 0;
    while ((1u << n) < v)
        ++n;
    return n;
}

// st_ref_pic_set() without prediction: the number of pictures used.
int writeRefSet(BitWriter& w, const std::vector<RefSpec>& refs) {
    // The list must hold the negative deltas first, nearest picture first, and then the positive
    // ones, also nearest first. Only the count of negatives is taken here; the loops below go by
    // position. Another order would make a difference negative and wrap it to a huge unsigned
    // value.
    int neg = 0, used = 0;
    for (const RefSpec& r : refs)
        neg += r.deltaPoc < 0;
    const int pos = static_cast<int>(refs.size()) - neg;
    w.ue(static_cast<uint32_t>(neg));
    w.ue(static_cast<uint32_t>(pos));
    int prev = 0;
    for (int i = 0; i < neg; ++i) {
        const RefSpec& r = refs[static_cast<size_t>(i)];
        // Distances are coded from the previous entry, less one: deltas -1 and -3 give 0 and 1.
        w.ue(static_cast<uint32_t>(prev - r.deltaPoc - 1));
        w.bit(r.used);
        prev = r.deltaPoc;
        used += r.used;
    }
    // Positive deltas count from the current picture again, not from the last negative one. A
    // first delta of 2 is written as 1.
    prev = 0;
    for (int i = neg; i < neg + pos; ++i) {
        const RefSpec& r = refs[static_cast<size_t>(i)];
        w.ue(static_cast<uint32_t>(r.deltaPoc - prev - 1));
        w.bit(r.used);
        prev = r.deltaPoc;
        used += r.used;
    }
    return used;
}

// Writes a fixed 96 bits, shared by the video and sequence parameter sets so that the two agree.
// Both announce a single temporal sub-layer, so no sub-layer entries follow the level.
void profileTierLevel(BitWriter& w) {
    w.bits(0, 2);
    w.bit(false);
    w.bits(1, 5);
    for (int j = 0; j < 32; ++j)
        w.bit(j == 1 || j == 2);
    w.bit(true);   // progressive
    w.bit(false);  // interlaced
    w.bit(false);  // non-packed
    w.bit(true);   // frame only
    // 43 reserved bits in two calls, as the value passed to bits() has just 32.
    w.bits(0, 32);
    w.bits(0, 11);
    w.bits(0, 1);
    w.bits(120, 8);  // level 4
}

// The layout of one picture: CTUs, tiles and scans.
struct Layout {
    // Raster addresses (rs) count CTUs row by row over the picture, tile-scan addresses (ts) in
    // coding order. rsToTs and tsToRs are inverses of each other, and tileId is indexed by raster
    // address. Sizes w and h are in luma samples, wCtbs and hCtbs in CTUs.
    int w = 0, h = 0, ctb = 0, wCtbs = 0, hCtbs = 0, size = 0;
    std::vector<int> colStart, rowStart, rsToTs, tsToRs, tileId;
    bool firstInTile(int rs) const {
        int x = rs % wCtbs, y = rs / wCtbs;
        return std::find(colStart.begin(), colStart.end(), x) != colStart.end() &&
               std::find(rowStart.begin(), rowStart.end(), y) != rowStart.end();
    }
};

Layout makeLayout(const StreamConfig& c) {
    Layout l;
    l.w = c.width;
    l.h = c.height;
    l.ctb = 1 << c.log2Ctb;
    // Rounded up, so a partly covered CTU at the right or bottom edge counts: width 100 with 64x64
    // CTUs gives 2.
    l.wCtbs = (c.width + l.ctb - 1) / l.ctb;
    l.hCtbs = (c.height + l.ctb - 1) / l.ctb;
    l.size = l.wCtbs * l.hCtbs;
    // Returns parts + 1 boundaries, the last being total. Without given sizes the split is even by
    // integer division: 10 CTUs in 3 parts give widths 3, 3 and 4. With given sizes the last one
    // is not read, since that part takes what remains, just as pictureParams leaves it out of the
    // stream.
    auto starts = [](int total, int parts, const std::vector<int>& given) {
        std::vector<int> s(static_cast<size_t>(parts) + 1, 0);
        for (int i = 0; i < parts; ++i) {
            int width = given.empty() ? ((i + 1) * total) / parts - (i * total) / parts
                                      : (i + 1 < parts ? given[static_cast<size_t>(i)] : 0);
            s[static_cast<size_t>(i) + 1] = i + 1 < parts ? s[static_cast<size_t>(i)] + width : total;
        }
        return s;
    };
    l.colStart = starts(l.wCtbs, c.tileColumns, c.columnWidths);
    l.rowStart = starts(l.hCtbs, c.tileRows, c.rowHeights);
    l.rsToTs.assign(static_cast<size_t>(l.size), 0);
    l.tsToRs.assign(static_cast<size_t>(l.size), 0);
    l.tileId.assign(static_cast<size_t>(l.size), 0);
    // Walks tile by tile and in raster order inside a tile; ts is the running coding position that
    // links the two address maps.
    int ts = 0;
    for (int tr = 0; tr < c.tileRows; ++tr)
        for (int tc = 0; tc < c.tileColumns; ++tc)
            for (int y = l.rowStart[static_cast<size_t>(tr)]; y < l.rowStart[static_cast<size_t>(tr) + 1]; ++y)
                for (int x = l.colStart[static_cast<size_t>(tc)]; x < l.colStart[static_cast<size_t>(tc) + 1];
                     ++x) {
                    int rs = y * l.wCtbs + x;
                    l.rsToTs[static_cast<size_t>(rs)] = ts;
                    l.tsToRs[static_cast<size_t>(ts)] = rs;
                    l.tileId[static_cast<size_t>(rs)] = tr * c.tileColumns + tc;
                    ++ts;
                }
    // The end boundaries served the loops above. From here on both vectors hold one start per
    // tile, which is what firstInTile searches.
    l.colStart.pop_back();
    l.rowStart.pop_back();
    return l;
}

std::vector<uint8_t> videoParams(const StreamConfig& c) {
    BitWriter w;
    w.bits(0, 4);
    w.bit(true);
    w.bit(true);
    w.bits(0, 6);
    w.bits(0, 3);
    w.bit(true);
    w.bits(0xFFFF, 16);
    profileTierLevel(w);
    w.bit(true);
    // The buffer size and reorder count are repeated in sequenceParams from the same fields, so
    // the two sets cannot disagree.
    w.ue(static_cast<uint32_t>(c.maxDecPicBufferingMinus1));
    w.ue(static_cast<uint32_t>(c.numReorder));
    w.ue(0);
    w.bits(0, 6);
    w.ue(0);
    w.bit(false);
    w.bit(false);
    w.trailing();
    return w.bytes();
}

std::vector<uint8_t> sequenceParams(const StreamConfig& c) {
    BitWriter w;
    w.bits(0, 4);
    w.bits(0, 3);
    w.bit(true);
    profileTierLevel(w);
    w.ue(0);
    w.ue(1);
    // The size goes in as configured, not rounded up to whole CTUs as the layout and the sources
    // are.
    w.ue(static_cast<uint32_t>(c.width));
    w.ue(static_cast<uint32_t>(c.height));
    const bool crop = c.cropLeft || c.cropRight || c.cropTop || c.cropBottom;
    w.bit(crop);
    if (crop) {
        // Crop amounts are in units of two luma samples because chroma has half the resolution.
        // They have to be even: writeStream crops its expected pictures by the unhalved values,
        // and 3 would be sent as 1.
        w.ue(static_cast<uint32_t>(c.cropLeft / 2));
        w.ue(static_cast<uint32_t>(c.cropRight / 2));
        w.ue(static_cast<uint32_t>(c.cropTop / 2));
        w.ue(static_cast<uint32_t>(c.cropBottom / 2));
    }
    w.ue(0);
    w.ue(0);
    w.ue(static_cast<uint32_t>(c.log2MaxPocLsb - 4));
    w.bit(true);
    w.ue(static_cast<uint32_t>(c.maxDecPicBufferingMinus1));
    w.ue(static_cast<uint32_t>(c.numReorder));
    w.ue(0);
    w.ue(static_cast<uint32_t>(c.log2MinCb - 3));
    w.ue(static_cast<uint32_t>(c.log2Ctb - c.log2MinCb));
    w.ue(0);  // minimum transform block 4x4
    // Coded relative to the 4x4 minimum. With log2MaxTb at 0 the size follows the CTB, up to
    // 32x32: a 64x64 CTB gives 5 - 2 = 3.
    w.ue(static_cast<uint32_t>((c.log2MaxTb ? c.log2MaxTb : std::min(c.log2Ctb, 5)) - 2));
    // Both transform hierarchy depths, inter and then intra, are 0. For that reason codingUnit
    // writes no split_transform_flag; a larger depth here would make the decoder expect one.
    w.ue(0);
    w.ue(0);
    w.bit(false);  // scaling lists
    w.bit(false);  // asymmetric partitions
    w.bit(c.sao);
    w.bit(true);  // PCM
    w.bits(static_cast<uint32_t>(c.pcmBitsY - 1), 4);
    w.bits(static_cast<uint32_t>(c.pcmBitsC - 1), 4);
    w.ue(static_cast<uint32_t>(c.log2MinPcm - 3));
    w.ue(static_cast<uint32_t>(maxPcm(c) - c.log2MinPcm));
    w.bit(c.pcmLoopFilterDisabled);
    w.ue(static_cast<uint32_t>(c.spsRefSets.size()));
    for (size_t i = 0; i < c.spsRefSets.size(); ++i) {
        if (i > 0)
            w.bit(false);  // inter_ref_pic_set_prediction_flag
        writeRefSet(w, c.spsRefSets[i]);
    }
    w.bit(c.longTermRefs);
    // No long-term pictures are listed in the sequence parameters, so header() spells out the POC
    // of each one itself.
    if (c.longTermRefs)
        w.ue(0);
    w.bit(c.temporalMvp);  // temporal motion vector prediction
    w.bit(false);          // strong intra smoothing
    w.bit(false);          // VUI
    w.bit(false);          // extensions
    w.trailing();
    return w.bytes();
}

// Governs both the flag in the picture parameters and the presence of the dependent bit in segment
// headers. header() has to use the same test, or its fields would shift by one bit.
bool dependentEnabled(const StreamConfig& c) {
    return std::find(c.segmentDependent.begin(), c.segmentDependent.end(), true) != c.segmentDependent.end();
}

std::vector<uint8_t> pictureParams(const StreamConfig& c) {
    BitWriter w;
    w.ue(0);
    w.ue(0);
    w.bit(dependentEnabled(c));
    w.bit(false);  // output_flag_present_flag
    w.bits(0, 3);
    w.bit(false);  // sign data hiding
    w.bit(c.cabacInitPresent);
    // The default numbers of active references are one each; header() overrides them in the slices
    // that use references.
    w.ue(0);
    w.ue(0);
    // With an offset of 0 the slice QP is 26 + qpDelta, the value write() passes to initContexts.
    w.se(0);       // init_qp_minus26
    w.bit(false);  // constrained intra prediction
    w.bit(false);  // transform skip
    w.bit(false);  // cu_qp_delta
    w.se(c.cbQpOffset);
    w.se(c.crQpOffset);
    w.bit(false);
    w.bit(c.weightedPred);  // weighted prediction
    w.bit(false);
    w.bit(false);  // transquant bypass
    const bool tiles = c.tileColumns > 1 || c.tileRows > 1;
    w.bit(tiles);
    w.bit(c.wavefront);
    if (tiles) {
        w.ue(static_cast<uint32_t>(c.tileColumns - 1));
        w.ue(static_cast<uint32_t>(c.tileRows - 1));
        // Explicit sizes are sent less one and without the last column and row, whose sizes follow
        // from the picture.
        const bool uniform = c.columnWidths.empty() && c.rowHeights.empty();
        w.bit(uniform);
        if (!uniform) {
            for (int i = 0; i + 1 < c.tileColumns; ++i)
                w.ue(static_cast<uint32_t>(c.columnWidths[static_cast<size_t>(i)] - 1));
            for (int j = 0; j + 1 < c.tileRows; ++j)
                w.ue(static_cast<uint32_t>(c.rowHeights[static_cast<size_t>(j)] - 1));
        }
        w.bit(c.loopFilterAcrossTiles);
    }
    w.bit(c.loopFilterAcrossSlices);
    w.bit(true);  // deblocking control present
    w.bit(c.deblockingOverride);
    w.bit(!c.deblocking);
    if (c.deblocking) {
        w.se(c.betaOffsetDiv2);
        w.se(c.tcOffsetDiv2);
    }
    w.bit(false);  // scaling lists
    w.bit(false);  // lists modification
    w.ue(0);
    w.bit(false);
    w.bit(false);
    w.trailing();
    return w.bytes();
}

// Source samples of one picture: noise, flat areas and runs of zero bytes,
// so that PCM data carry start-code-like patterns.
void fillSource(Plane& p, int width, int height, std::mt19937& rng, int poc) {
    p.width = width;
    p.height = height;
    p.samples.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // One of five fillings per 8x8 block, shifting with poc: zeros, bytes 0 to 3, a
            // gradient, and noise for the remaining two. At poc 0 the blocks from x = 0, 8 and 16
            // in the top row get fillings 0, 1 and 2. Just the small values and the noise draw
            // from rng, which the whole stream shares, so changing a draw here changes everything
            // written afterwards.
            int region = ((x >> 3) + (y >> 3) * 3 + poc) % 5;
            uint8_t v;
            if (region == 0)
                v = 0;
            else if (region == 1)
                v = static_cast<uint8_t>(rng() % 4);
            else if (region == 2)
                v = static_cast<uint8_t>((x * 7 + y * 3 + poc * 29) & 255);
            else
                v = static_cast<uint8_t>(rng());
            p.samples[static_cast<size_t>(y) * width + x] = v;
        }
}

// Writes the slice data and headers of one picture. write() runs over the segments and CTUs,
// quadtree() splits a CTU and codingUnit() writes its leaves, with sao() ahead of each CTU. The
// configuration, layout, picture spec and source planes are held by reference and must outlive the
// writer. The maps and counters start anew with each writer, so one object serves one picture.
class PictureWriter {
public:
    PictureWriter(const StreamConfig& c, const Layout& l, const PictureSpec& spec, const Plane (&src)[3])
        : c_(c), l_(l), spec_(spec), src_(src) {
        // One entry per 8x8 block over whole CTUs, not over the picture size, so CUs that reach
        // past the picture edge still have a place.
        depth_.assign(static_cast<size_t>(l.wCtbs * l.ctb / 8) * (l.hCtbs * l.ctb / 8), 0);
        skip_.assign(depth_.size(), 0);
        saoRng_.seed(c.seed * 7919u + static_cast<uint32_t>(spec.poc));
    }

    // The slice segment NAL units of the picture.
    std::vector<std::vector<uint8_t>> write(std::mt19937& rng);

private:
    enum class CuKind { Pcm, Intra, Skip, Inter };
    bool available(int xC, int yC, int xN, int yN) const;
    void quadtree(CabacEncoder& e, int x0, int y0, int log2, int depth, std::mt19937& rng);
    void codingUnit(CabacEncoder& e, int x0, int y0, int log2, int depth, CuKind kind);
    void pcmSamples(CabacEncoder& e, int x0, int y0, int size);
    void sao(CabacEncoder& e, int rs);
    CuKind drawKind(std::mt19937& rng) const;
    uint8_t& depthAt(int x, int y) {
        return depth_[static_cast<size_t>(y >> 3) * static_cast<size_t>(l_.wCtbs * l_.ctb / 8) + (x >> 3)];
    }
    uint8_t& skipAt(int x, int y) {
        return skip_[static_cast<size_t>(y >> 3) * static_cast<size_t>(l_.wCtbs * l_.ctb / 8) + (x >> 3)];
    }
    // Settings of a segment; one without an entry in sliceFilters gets the defaults. sao() asks
    // with sliceSegment_, so dependent segments follow the segment that began their slice.
    const SliceFilters& filters(int segment) const {
        static const SliceFilters kDefaults;
        return static_cast<size_t>(segment) < c_.sliceFilters.size()
                   ? c_.sliceFilters[static_cast<size_t>(segment)]
                   : kDefaults;
    }
    std::vector<uint8_t> header(int segment, const std::vector<uint32_t>& offsets) const;

    const StreamConfig& c_;
    const Layout& l_;
    const PictureSpec& spec_;
    const Plane (&src_)[3];
    std::vector<uint8_t> depth_, skip_;
    // Tile-scan address where the current slice began. Dependent segments leave it as it is, so
    // neighbours in earlier segments of the same slice still count as available.
    int sliceStartTs_ = 0;
    int sliceSegment_ = 0;  // the segment that started the current slice
    // The index into interMvds.
    int interCus_ = 0;      // inter CUs written so far
    // SAO parameters are drawn apart, so that a stream with SAO has the
    // samples and CUs of the same stream without it.
    std::mt19937 saoRng_;
};

// Whether block N may serve as context for block C: inside the picture, in the same tile and not
// before the slice start. It does not test whether N has been coded yet; callers ask about the
// left and upper neighbours, which within a tile come earlier.
bool PictureWriter::available(int xC, int yC, int xN, int yN) const {
    if (xN < 0 || yN < 0 || xN >= l_.w || yN >= l_.h)
        return false;
    const int ctbC = (yC / l_.ctb) * l_.wCtbs + xC / l_.ctb, ctbN = (yN / l_.ctb) * l_.wCtbs + xN / l_.ctb;
    if (l_.tileId[static_cast<size_t>(ctbC)] != l_.tileId[static_cast<size_t>(ctbN)])
        return false;
    return l_.rsToTs[static_cast<size_t>(ctbN)] >= sliceStartTs_;
}

// mvd_coding (clause 7.3.8.9): greater-than-0 and -1 flags of both
// components, then each one's remainder (first-order Exp-Golomb) and sign.
void mvdCoding(CabacEncoder& e, int x, int y) {
    const int abs[2] = {std::abs(x), std::abs(y)};
    // The flags of the two components are interleaved: both greater-than-0 flags, then the
    // greater-than-1 flags of those that are nonzero. Remainder and sign follow component by
    // component.
    for (int a : abs)
        e.decision(CtxOffset::AbsMvdGreater0Flag, a > 0);
    for (int a : abs)
        if (a > 0)
            e.decision(CtxOffset::AbsMvdGreater1Flag, a > 1);
    const int v[2] = {x, y};
    for (int i = 0; i < 2; ++i) {
        if (abs[i] == 0)
            continue;
        if (abs[i] > 1) {
            // k-th order Exp-Golomb, k = 1, of abs - 2.
            uint32_t value = static_cast<uint32_t>(abs[i] - 2);
            int k = 1;
            // Each 1 bin takes 2^k off the value and raises k. For a component of 7 the value is
            // 5: a 1 leaves 3 with k = 2, then a 0 ends the prefix and 3 follows in two bits, so 1
            // 0 11.
            while (value >= (1u << k)) {
                e.bypass(1);
                value -= 1u << k;
                ++k;
            }
            e.bypass(0);
            e.bypassBits(value, k);
        }
        e.bypass(v[i] < 0);
    }
}

// One draw per CU whatever the slice type, compared with running sums of the percentages. With
// intra 20, skip 30 and inter 10, a draw of 45 is a skipped CU, but in an intra slice (type 2) it
// falls through to PCM, as do the inter shares.
PictureWriter::CuKind PictureWriter::drawKind(std::mt19937& rng) const {
    const int r = static_cast<int>(rng() % 100);
    const CuMix& m = c_.cuMix;
    if (r < m.intra)
        return CuKind::Intra;
    if (spec_.sliceType != 2 && r < m.intra + m.skip)
        return CuKind::Skip;
    if (spec_.sliceType != 2 && r < m.intra + m.skip + m.inter)
        return CuKind::Inter;
    return CuKind::Pcm;
}

// The flag is coded as a terminating bin, which flushes the arithmetic coder so that raw samples
// can follow on a byte boundary. They go straight to the bit writer: luma, then the two chroma
// planes at half size. start() then opens a new arithmetic code with the contexts unchanged.
void PictureWriter::pcmSamples(CabacEncoder& e, int x0, int y0, int size) {
    e.terminate(1);  // pcm_flag
    BitWriter& out = e.out();
    out.alignZero();
    const int bits[3] = {c_.pcmBitsY, c_.pcmBitsC, c_.pcmBitsC};
    for (int comp = 0; comp < 3; ++comp) {
        const int n = comp == 0 ? size : size / 2, px = comp == 0 ? x0 : x0 / 2, py = comp == 0 ? y0 : y0 / 2;
        const Plane& p = src_[comp];
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                out.bits(p.samples[static_cast<size_t>(py + y) * p.width + px + x] >> std::max(0, 8 - bits[comp]),
                         bits[comp]);
    }
    e.start();
}

void PictureWriter::codingUnit(CabacEncoder& e, int x0, int y0, int log2, int depth, CuKind kind) {
    const int size = 1 << log2;
    // Recorded ahead of the early returns below, so that later CUs find the depth and skip state
    // of this one whatever its kind.
    for (int y = y0; y < y0 + size; y += 8)
        for (int x = x0; x < x0 + size; x += 8) {
            depthAt(x, y) = static_cast<uint8_t>(depth);
            skipAt(x, y) = kind == CuKind::Skip;
        }
    if (spec_.sliceType != 2) {
        // The context is the number of available neighbours, left and above, that are skipped: 0,
        // 1 or 2.
        int inc = 0;
        if (available(x0, y0, x0 - 1, y0) && skipAt(x0 - 1, y0))
            ++inc;
        if (available(x0, y0, x0, y0 - 1) && skipAt(x0, y0 - 1))
            ++inc;
        e.decision(CtxOffset::CuSkipFlag + inc, kind == CuKind::Skip);
        if (kind == CuKind::Skip) {
            e.decision(CtxOffset::MergeIdx, 0);  // merge_idx 0 of five candidates
            return;
        }
        // 1 stands for intra, and PCM CUs count as intra.
        e.decision(CtxOffset::PredModeFlag, kind != CuKind::Inter);
    }
    // 2Nx2N: inter CUs always code part_mode, intra CUs at the smallest size.
    if (kind == CuKind::Inter || log2 == c_.log2MinCb)
        e.decision(CtxOffset::PartMode, 1);
    if (kind == CuKind::Inter) {
        e.decision(CtxOffset::MergeFlag, 0);
        const int active = spec_.activeRefs ? spec_.activeRefs : 1;
        // A negative referenceIndex alternates between references 0 and 1 in a checkerboard of
        // CUs.
        const int refIdx = c_.referenceIndex >= 0 ? c_.referenceIndex : (x0 / size + y0 / size) % 2;
        // At most active - 1 bins, so the largest index has no closing 0: of three references,
        // index 1 is 1 0 and index 2 is 1 1. With one reference nothing is written. The first two
        // bins have contexts, the rest are bypass bins.
        for (int i = 0; i < active - 1 && i <= refIdx; ++i) {  // ref_idx_l0, truncated
            const int bin = i < refIdx;
            if (i < 2)
                e.decision(CtxOffset::RefIdx + i, bin);
            else
                e.bypass(bin);
        }
        // CUs beyond the end of the list get a zero difference. rqt_root_cbf 0 below then ends the
        // CU without a transform tree.
        const std::pair<int, int> mvd = static_cast<size_t>(interCus_) < c_.interMvds.size()
                                            ? c_.interMvds[static_cast<size_t>(interCus_)]
                                            : std::pair<int, int>{0, 0};
        ++interCus_;
        mvdCoding(e, mvd.first, mvd.second);
        e.decision(CtxOffset::MvpFlag, 0);
        e.decision(CtxOffset::RqtRootCbf, 0);
        return;
    }
    // pcm_flag exists just for CUs of these sizes. An intra CU in the range has to write it as 0,
    // and one outside must leave it out.
    const bool pcmSize = log2 >= c_.log2MinPcm && log2 <= maxPcm(c_);
    if (kind == CuKind::Pcm) {
        // Forced splits at the picture edge can lead below log2MinPcm, where PCM has no syntax.
        // Throwing stops a configuration that cannot be expressed.
        if (!pcmSize)
            throw std::logic_error("CU size outside the PCM sizes");
        pcmSamples(e, x0, y0, size);
        return;
    }
    // Intra: the first most probable mode, chroma as luma, no residual.
    const int log2MaxTb = c_.log2MaxTb ? c_.log2MaxTb : std::min(c_.log2Ctb, 5);
    if (log2 > log2MaxTb)
        throw std::logic_error("an intra CU larger than the largest transform block");
    if (pcmSize)
        e.terminate(0);
    e.decision(CtxOffset::PrevIntraLumaPredFlag, 1);
    e.bypass(0);                                    // mpm_idx 0
    e.decision(CtxOffset::IntraChromaPredMode, 0);  // mode 4
    // The unsplit transform tree, flags in the order the decoder's tree() reads them. At depth 0
    // the chroma flags use their first context and the luma flag its second.
    e.decision(CtxOffset::CbfChroma, 0);            // cbf_cb
    e.decision(CtxOffset::CbfChroma, 0);            // cbf_cr
    e.decision(CtxOffset::CbfLuma + 1, 0);          // cbf_luma
}

void PictureWriter::sao(CabacEncoder& e, int rs) {
    std::mt19937& rng = saoRng_;
    // With both filters off nothing is written and nothing is drawn from saoRng_.
    const SliceFilters& f = filters(sliceSegment_);
    if (!f.saoLuma && !f.saoChroma)
        return;
    SaoCtu ctu;
    if (static_cast<size_t>(rs) < c_.saoCtus.size()) {
        ctu = c_.saoCtus[static_cast<size_t>(rs)];
    } else {
        // At random: merges now and then, each type, offsets of either sign.
        ctu.mergeLeft = rng() % 5 == 0;
        ctu.mergeUp = rng() % 5 == 0;
        for (int k = 0; k < 2; ++k) {
            const int r = static_cast<int>(rng() % 6);
            // Type -1 is off, 4 is band offset and 0 to 3 are the edge classes, so each of the six
            // outcomes is equally likely.
            ctu.type[k] = r == 0 ? -1 : (r == 1 ? 4 : r - 2);
        }
        for (int comp = 0; comp < 3; ++comp) {
            ctu.band[comp] = static_cast<int>(rng() % 32);
            for (int i = 0; i < 4; ++i) {
                const int v = static_cast<int>(rng() % 8);
                // Band offsets get a random sign, which is sent. Edge offsets have fixed signs
                // that the decoder infers, the first two positive and the last two negative, so
                // the values here have to follow that pattern.
                ctu.offsets[comp][i] = ctu.type[comp ? 1 : 0] == 4 ? (rng() % 2 ? v : -v) : (i < 2 ? v : -v);
            }
        }
    }
    const int sliceRs = l_.tsToRs[static_cast<size_t>(sliceStartTs_)];
    const int rx = rs % l_.wCtbs, ry = rs / l_.wCtbs;
    // A merge flag is present just where the neighbouring CTU lies in the same tile and not before
    // the slice's first CTU. Where it is absent, a merge asked for in the parameters has no effect
    // and the CTU sends its own values.
    const bool leftOk = rx > 0 && rs - 1 >= sliceRs &&
                        l_.tileId[static_cast<size_t>(rs)] == l_.tileId[static_cast<size_t>(rs - 1)];
    const bool upOk = ry > 0 && rs - l_.wCtbs >= sliceRs &&
                      l_.tileId[static_cast<size_t>(rs)] == l_.tileId[static_cast<size_t>(rs - l_.wCtbs)];
    if (leftOk) {
        e.decision(CtxOffset::SaoMergeFlag, ctu.mergeLeft);
        if (ctu.mergeLeft)
            return;
    }
    if (upOk) {
        e.decision(CtxOffset::SaoMergeFlag, ctu.mergeUp);
        if (ctu.mergeUp)
            return;
    }
    for (int comp = 0; comp < 3; ++comp) {
        if (comp == 0 ? !f.saoLuma : !f.saoChroma)
            continue;
        const int type = ctu.type[comp ? 1 : 0];
        // The two chroma planes share one type, so it is sent with the first of them. The edge
        // class below is sent the same way, while offsets and band position go with each plane.
        if (comp < 2) {  // sao_type_idx: 0 not applied, 1 band, 2 edge
            e.decision(CtxOffset::SaoTypeIdx, type != -1);
            if (type != -1)
                e.bypass(type != 4);
        }
        if (type == -1)
            continue;
        const int* o = ctu.offsets[comp];
        for (int i = 0; i < 4; ++i) {  // sao_offset_abs, truncated unary up to 7
            // 3 is written as 1 1 1 0, and 7 as seven ones without a closing 0.
            const int a = std::min(std::abs(o[i]), 7);
            for (int b = 0; b < a; ++b)
                e.bypass(1);
            if (a < 7)
                e.bypass(0);
        }
        if (type == 4) {
            // Signs follow after all four magnitudes, and a zero offset has none.
            for (int i = 0; i < 4; ++i)
                if (o[i])
                    e.bypass(o[i] < 0);
            e.bypassBits(static_cast<uint32_t>(ctu.band[comp]), 5);
        } else if (comp < 2) {
            e.bypassBits(static_cast<uint32_t>(type), 2);
        }
    }
}

void PictureWriter::quadtree(CabacEncoder& e, int x0, int y0, int log2, int depth, std::mt19937& rng) {
    const int size = 1 << log2;
    bool split;
    // The split flag is sent just for blocks that lie inside the picture and can still be split.
    // Otherwise the decoder infers it: a block crossing the edge splits until the smallest CU
    // size.
    if (x0 + size <= l_.w && y0 + size <= l_.h && log2 > c_.log2MinCb) {
        // Blocks above the largest PCM size must split, so that a leaf can be PCM; no random
        // number is drawn for them. At or below the smallest PCM size the split is withdrawn after
        // the draw.
        split = log2 > maxPcm(c_) || static_cast<int>(rng() % 100) < c_.splitPercent;
        if (log2 <= c_.log2MinPcm)
            split = false;
        // The context is the number of available neighbours, left and above, that lie deeper in
        // the quadtree than this block.
        int inc = 0;
        if (available(x0, y0, x0 - 1, y0) && depthAt(x0 - 1, y0) > depth)
            ++inc;
        if (available(x0, y0, x0, y0 - 1) && depthAt(x0, y0 - 1) > depth)
            ++inc;
        e.decision(CtxOffset::SplitCuFlag + inc, split);
    } else {
        split = log2 > c_.log2MinCb;
    }
    if (!split) {
        codingUnit(e, x0, y0, log2, depth, drawKind(rng));
        return;
    }
    const int half = size / 2;
    for (int i = 0; i < 4; ++i) {
        int x = x0 + (i & 1) * half, y = y0 + (i >> 1) * half;
        // Quadrants wholly outside the picture have no syntax. With width 72 and 64x64 CTUs, the
        // second CTU starts at x = 64 and its right half, from 96, is left out.
        if (x < l_.w && y < l_.h)
            quadtree(e, x, y, log2 - 1, depth + 1, rng);
    }
}

std::vector<uint8_t> PictureWriter::header(int segment, const std::vector<uint32_t>& offsets) const {
    BitWriter w;
    const int start = c_.segmentStarts[static_cast<size_t>(segment)];
    const bool first = start == 0;
    const bool dependent = c_.segmentDependent[static_cast<size_t>(segment)];
    w.bit(first);
    if (spec_.nalType >= 16 && spec_.nalType <= 23)
        w.bit(false);
    w.ue(0);
    if (!first) {
        if (dependentEnabled(c_))
            w.bit(dependent);
        // Segment starts are configured in coding order but sent as raster addresses, in just
        // enough bits for the picture: 20 CTUs take 5 bits.
        w.bits(static_cast<uint32_t>(l_.tsToRs[static_cast<size_t>(start)]),
               ceilLog2(static_cast<uint32_t>(l_.size)));
    }
    // A dependent segment sends none of these fields and inherits them from the slice it
    // continues.
    if (!dependent) {
        w.ue(static_cast<uint32_t>(spec_.sliceType));
        const int maxLsb = 1 << c_.log2MaxPocLsb;
        int used = 0;
        // Types 19 and 20 are IDR pictures, which carry neither a POC nor reference sets.
        if (spec_.nalType != 19 && spec_.nalType != 20) {
            w.bits(static_cast<uint32_t>(spec_.poc & (maxLsb - 1)), c_.log2MaxPocLsb);
            const uint32_t sets = static_cast<uint32_t>(c_.spsRefSets.size());
            w.bit(spec_.spsRefSet >= 0);  // short_term_ref_pic_set_sps_flag
            if (spec_.spsRefSet >= 0) {
                // With a single set in the sequence parameters the index takes no bits. spec_.refs
                // still has to describe the chosen set, as the count of used pictures is taken
                // from it.
                if (sets > 1)
                    w.bits(static_cast<uint32_t>(spec_.spsRefSet), ceilLog2(sets));
                for (const RefSpec& r : spec_.refs)
                    used += r.used;
            } else if (sets > 0 && spec_.interRpsDeltaIdxMinus1 >= 0) {
                w.bit(true);  // inter_ref_pic_set_prediction_flag
                w.ue(static_cast<uint32_t>(spec_.interRpsDeltaIdxMinus1));
            } else {
                if (sets > 0)
                    w.bit(false);  // inter_ref_pic_set_prediction_flag
                used += writeRefSet(w, spec_.refs);
            }
            if (c_.longTermRefs) {
                w.ue(static_cast<uint32_t>(spec_.longTerm.size()));
                int prevCycle = 0;
                for (const LongTermSpec& lt : spec_.longTerm) {
                    w.bits(static_cast<uint32_t>(lt.poc & (maxLsb - 1)), c_.log2MaxPocLsb);
                    w.bit(lt.used);
                    w.bit(lt.msb);
                    if (lt.msb) {
                        // The distance between the two pictures in whole LSB periods. With maxLsb
                        // 16, a current POC of 37 and a long-term POC of 5 give (32 - 0) / 16 = 2.
                        // It is sent as the increase over the previous entry that had one, so the
                        // entries must be listed with cycles that do not decrease.
                        const int cycle =
                            ((spec_.poc - (spec_.poc & (maxLsb - 1))) - (lt.poc - (lt.poc & (maxLsb - 1)))) /
                            maxLsb;
                        w.ue(static_cast<uint32_t>(cycle - prevCycle));
                        prevCycle = cycle;
                    }
                    used += lt.used;
                }
            }
            if (c_.temporalMvp)
                w.bit(true);  // slice_temporal_mvp_enabled_flag
        }
        const SliceFilters& f = filters(segment);
        if (c_.sao) {
            w.bit(f.saoLuma);
            w.bit(f.saoChroma);
        }
        if (spec_.sliceType != 2) {
            // Without an explicit number, the count of used references is taken. It has to be at
            // least 1, since it is sent less one.
            const int active = spec_.activeRefs ? spec_.activeRefs : used;
            w.bit(true);  // num_ref_idx_active_override_flag
            w.ue(static_cast<uint32_t>(active - 1));
            if (c_.cabacInitPresent)
                w.bit(spec_.cabacInit);
            if (c_.temporalMvp && spec_.nalType != 19 && spec_.nalType != 20 && active > 1)
                w.ue(static_cast<uint32_t>(spec_.collocatedRefIdx));
            if (c_.weightedPred && spec_.sliceType == 1) {
                w.ue(static_cast<uint32_t>(spec_.lumaLog2WeightDenom));
                w.se(spec_.deltaChromaLog2WeightDenom);
                // The flags of all references come first, luma and then chroma, and the weights
                // after them. Just reference 0 can get a weight.
                for (int i = 0; i < active; ++i)
                    w.bit(i == 0 && spec_.firstLumaWeightDelta != 0);  // luma_weight_l0_flag
                for (int i = 0; i < active; ++i)
                    w.bit(false);  // chroma_weight_l0_flag
                if (spec_.firstLumaWeightDelta != 0) {
                    w.se(spec_.firstLumaWeightDelta);
                    w.se(0);  // luma_offset_l0
                }
            }
            w.ue(0);  // five_minus_max_num_merge_cand
        }
        w.se(spec_.qpDelta);
        // Tracks the state in effect after a possible slice override, because the flag for
        // filtering across slices is present only when some loop filter really runs in this slice.
        bool deblockingDisabled = !c_.deblocking;
        if (c_.deblockingOverride) {
            w.bit(f.deblockingOverride);
            if (f.deblockingOverride) {
                w.bit(f.deblockingDisabled);
                deblockingDisabled = f.deblockingDisabled;
                if (!f.deblockingDisabled) {
                    w.se(f.betaOffsetDiv2);
                    w.se(f.tcOffsetDiv2);
                }
            }
        }
        const bool sao = c_.sao && (f.saoLuma || f.saoChroma);
        if (c_.loopFilterAcrossSlices && (sao || !deblockingDisabled))
            w.bit(f.acrossSlices != 0);
    }
    if (c_.tileColumns > 1 || c_.tileRows > 1 || c_.wavefront) {
        w.ue(static_cast<uint32_t>(offsets.size()));
        if (!offsets.empty()) {
            uint32_t most = *std::max_element(offsets.begin(), offsets.end());
            // Offsets are sent less one, so len bits reach up to 2^len: a largest offset of 256
            // needs 8 bits. The length itself is sent less one too and so is at least 1.
            int len = std::max(1, ceilLog2(most));  // bits for offset - 1
            while ((uint64_t{1} << len) < most)
                ++len;
            w.ue(static_cast<uint32_t>(len - 1));
            for (uint32_t o : offsets)
                w.bits(o - 1, len);
        }
    }
    w.bit(true);
    w.alignZero();
    return w.bytes();
}

// Returns one NAL unit per segment. Slice data are coded first, and the header is then built
// around them, since it holds the byte sizes of the substreams. endContexts carries the contexts
// from a segment to a dependent one, and wpp from a CTU row to the next.
std::vector<std::vector<uint8_t>> PictureWriter::write(std::mt19937& rng) {
    std::vector<std::vector<uint8_t>> units;
    const int segments = static_cast<int>(c_.segmentStarts.size());
    const int initType = spec_.sliceType == 2 ? 0 : (spec_.cabacInit ? 2 : 1);
    uint8_t endContexts[256] = {};
    uint8_t wpp[256] = {};  // after the second CTU of the last row that had one
    for (int s = 0; s < segments; ++s) {
        const int start = c_.segmentStarts[static_cast<size_t>(s)];
        const int end = s + 1 < segments ? c_.segmentStarts[static_cast<size_t>(s) + 1] : l_.size;
        const bool dependent = c_.segmentDependent[static_cast<size_t>(s)];
        // Dependent segments keep the start and the filter settings of the slice they belong to.
        if (!dependent) {
            sliceStartTs_ = start;
            sliceSegment_ = s;
        }
        BitWriter data;
        CabacEncoder e(data);
        // A segment's first CTU: a tile's first starts afresh, a wavefront
        // row's first takes over the row above when the CTU above-right is in
        // the slice, a dependent segment otherwise goes on from the last one.
        const int startRs = l_.tsToRs[static_cast<size_t>(start)];
        const bool tileStart = (c_.tileColumns > 1 || c_.tileRows > 1) && l_.firstInTile(startRs);
        const bool rowStart = c_.wavefront && startRs % l_.wCtbs == 0;
        const int sliceRs = l_.tsToRs[static_cast<size_t>(sliceStartTs_)];
        // startRs is in column 0 here when it matters, so the CTU above-right is in column 1 of
        // the row above, where wpp was saved. A picture one CTU wide has none and its rows start
        // from fresh contexts.
        const bool aboveRight = startRs >= l_.wCtbs && l_.wCtbs > 1 && startRs + 1 - l_.wCtbs >= sliceRs;
        if (!dependent || tileStart || (rowStart && !aboveRight))
            e.initContexts(initType, 26 + spec_.qpDelta);
        else if (rowStart)
            std::copy(wpp, wpp + 256, e.contexts);
        else
            std::copy(endContexts, endContexts + 256, e.contexts);
        e.start();
        std::vector<size_t> subStarts{0};
        for (int ts = start; ts < end; ++ts) {
            const int rs = l_.tsToRs[static_cast<size_t>(ts)];
            const bool tiles = c_.tileColumns > 1 || c_.tileRows > 1;
            if (ts != start && ((tiles && l_.firstInTile(rs)) || (c_.wavefront && rs % l_.wCtbs == 0))) {
                // The previous CTU flushed the coder and aligned the data, so the size in bytes is
                // exactly where this substream begins.
                subStarts.push_back(data.bytes().size());
                e.start();
                if (tiles)
                    e.initContexts(initType, 26 + spec_.qpDelta);
                if (c_.wavefront) {
                    if (l_.wCtbs > 1)
                        std::copy(wpp, wpp + 256, e.contexts);
                    else
                        e.initContexts(initType, 26 + spec_.qpDelta);
                }
            }
            if (c_.sao)
                sao(e, rs);
            quadtree(e, (rs % l_.wCtbs) * l_.ctb, (rs / l_.wCtbs) * l_.ctb, c_.log2Ctb, 0, rng);
            // Saved after the CTU in column 1, for the start of the next row. The terminating bins
            // that follow do not touch the contexts.
            if (c_.wavefront && rs % l_.wCtbs == 1)
                std::copy(e.contexts, e.contexts + 256, wpp);
            const bool last = ts + 1 == end;
            e.terminate(last);
            if (last) {
                data.alignZero();
                break;
            }
            const int next = l_.tsToRs[static_cast<size_t>(ts) + 1];
            // The substream ends when the next CTU opens a tile or a wavefront row: a second
            // terminating bin flushes the coder, and alignment lets the next one begin on a whole
            // byte.
            if ((tiles && l_.firstInTile(next)) || (c_.wavefront && next % l_.wCtbs == 0)) {
                e.terminate(1);  // end_of_subset_one_bit
                data.alignZero();
            }
        }
        std::copy(e.contexts, e.contexts + 256, endContexts);

        // Entry points count transmitted bytes: iterate until the offsets
        // agree with the emulation prevention they cause.
        std::vector<uint32_t> offsets;
        for (size_t k = 1; k < subStarts.size(); ++k)
            offsets.push_back(static_cast<uint32_t>(subStarts[k] - subStarts[k - 1]));
        std::vector<uint8_t> rbsp;
        // The offsets influence the header's length and bytes, and these influence where escape()
        // inserts bytes, which again changes the offsets. The first guess is the raw sizes; each
        // round measures the escaped ones and stops when they match those in the header just
        // built.
        for (int round = 0; round < 8; ++round) {
            std::vector<uint8_t> head = header(s, offsets);
            rbsp = head;
            rbsp.insert(rbsp.end(), data.bytes().begin(), data.bytes().end());
            std::vector<size_t> inserted;
            std::vector<uint8_t> esc = escape(rbsp, &inserted);
            // Escaped position of every raw byte.
            std::vector<size_t> rawToEsc(rbsp.size() + 1);
            size_t q = 0, k = 0;
            for (size_t p = 0; p <= rbsp.size(); ++p) {
                // Steps over inserted bytes. For raw 00 00 01 the insertion is at 2, so the raw
                // positions 0, 1, 2 map to 0, 1, 3. A byte inserted right before a substream's
                // first byte thus counts towards the substream before it.
                while (k < inserted.size() && inserted[k] == q)
                    ++q, ++k;
                rawToEsc[p] = q++;
            }
            std::vector<uint32_t> next;
            for (size_t j = 1; j < subStarts.size(); ++j)
                next.push_back(static_cast<uint32_t>(rawToEsc[head.size() + subStarts[j]] -
                                                     rawToEsc[head.size() + subStarts[j - 1]]));
            if (next == offsets)
                break;
            offsets = next;
        }
        // Deliberate changes to the entry points, made after the offsets have settled; the slice
        // data stay the same. Overrides come last, so their indices refer to the list after
        // removals and additions, and an index past its end is ignored.
        if (c_.dropEntryPoints || c_.extraEntryPoints || !c_.entryOverrides.empty()) {
            for (int d = 0; d < c_.dropEntryPoints && !offsets.empty(); ++d)
                offsets.pop_back();
            for (int e = 0; e < c_.extraEntryPoints; ++e)
                offsets.push_back(1);
            for (const auto& o : c_.entryOverrides)
                if (o.first < static_cast<int>(offsets.size()))
                    offsets[static_cast<size_t>(o.first)] = o.second;
            rbsp = header(s, offsets);
            rbsp.insert(rbsp.end(), data.bytes().begin(), data.bytes().end());
        }
        units.push_back(nalUnit(spec_.nalType, rbsp));
    }
    return units;
}

}  // namespace

std::vector<uint8_t> Stream::bytes() const {
    std::vector<uint8_t> all;
    for (const auto& au : accessUnits)
        all.insert(all.end(), au.begin(), au.end());
    return all;
}

std::vector<Picture> Stream::inOutputOrder() const {
    std::vector<Picture> out;
    size_t i = 0;
    while (i < pictures.size()) {
        // The search begins after the run's first picture, so a run has at least one and the loop
        // advances. Decoding order 0, 4, 2, 0, 1 gives the runs 0, 4, 2 and 0, 1, and the output
        // 0, 2, 4, 0, 1.
        size_t j = i + 1;
        while (j < pictures.size() && pictures[j].poc != 0)
            ++j;  // runs between IDR pictures (POC 0)
        std::vector<Picture> run(pictures.begin() + static_cast<long>(i), pictures.begin() + static_cast<long>(j));
        std::stable_sort(run.begin(), run.end(), [](const Picture& a, const Picture& b) { return a.poc < b.poc; });
        out.insert(out.end(), run.begin(), run.end());
        i = j;
    }
    return out;
}

StreamConfig sizedConfig(int width, int height, int log2Ctb) {
    StreamConfig c;
    c.width = width;
    c.height = height;
    c.log2Ctb = log2Ctb;
    c.log2MaxPcm = std::min(log2Ctb, 5);
    return c;
}

Stream writeStream(const StreamConfig& c) {
    Stream stream;
    // The source samples equal the decoded ones just when every CU is PCM and no loop filter can
    // alter them. Otherwise `pictures` still holds the cropped sources, but they are not what
    // decoding yields.
    stream.samplesKnown = !c.deblocking && !c.deblockingOverride && !c.sao && c.cuMix.intra == 0 &&
                          c.cuMix.skip == 0 && c.cuMix.inter == 0;
    const Layout layout = makeLayout(c);
    // One generator feeds the source samples and CU choices of the whole stream in sequence, so a
    // seed reproduces the stream and an extra draw alters what comes after it.
    std::mt19937 rng(c.seed);
    bool firstAu = true;
    for (const PictureSpec& spec : c.pictures) {
        std::vector<uint8_t> au;
        BitWriter aud;
        aud.bits(spec.sliceType == 2 ? 0 : 1, 3);
        aud.trailing();
        auto add = [&](const std::vector<uint8_t>& nal) { au.insert(au.end(), nal.begin(), nal.end()); };
        add(nalUnit(35, aud.bytes()));
        // The parameter sets go into the first access unit alone, each before the one that refers
        // to it, and hold for all pictures.
        if (firstAu) {
            add(nalUnit(32, videoParams(c)));
            add(nalUnit(33, sequenceParams(c)));
            add(nalUnit(34, pictureParams(c)));
            firstAu = false;
        }
        // Sources cover whole CTUs, so that a configuration the decoder must
        // refuse (a size that is no multiple of the CU size) can still be written.
        Plane src[3];
        const int ctb = 1 << c.log2Ctb;
        // Rounded up to whole CTUs: a width of 100 with 64x64 CTUs gives 128.
        const int w = (c.width + ctb - 1) / ctb * ctb, h = (c.height + ctb - 1) / ctb * ctb;
        fillSource(src[0], w, h, rng, spec.poc);
        fillSource(src[1], w / 2, h / 2, rng, spec.poc + 1);
        fillSource(src[2], w / 2, h / 2, rng, spec.poc + 2);
        PictureWriter writer(c, layout, spec, src);
        for (const auto& nal : writer.write(rng))
            add(nal);
        stream.accessUnits.push_back(std::move(au));

        // What the decoder must deliver: the samples at PCM precision, cropped.
        Picture pic;
        pic.poc = spec.poc;
        for (int comp = 0; comp < 3; ++comp) {
            const int sub = comp == 0 ? 1 : 2, bits = comp == 0 ? c.pcmBitsY : c.pcmBitsC;
            Plane& p = pic.planes[comp];
            p.width = (c.width - c.cropLeft - c.cropRight) / sub;
            p.height = (c.height - c.cropTop - c.cropBottom) / sub;
            p.samples.resize(static_cast<size_t>(p.width) * p.height);
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    uint8_t v = src[comp].samples[static_cast<size_t>(y + c.cropTop / sub) * src[comp].width + x +
                                                  c.cropLeft / sub];
                    // Keeps the precision PCM coding leaves: with 5 bits, 0xB7 becomes 0xB0.
                    const int drop = std::max(0, 8 - bits);
                    p.samples[static_cast<size_t>(y) * p.width + x] = static_cast<uint8_t>((v >> drop) << drop);
                }
        }
        stream.pictures.push_back(std::move(pic));
    }
    return stream;
}

// Splits at the four-byte start codes that nalUnit writes; escape() keeps that pattern out of the
// payload. Each unit keeps its start code, so join() of the parts restores the access unit. Bytes
// ahead of the first start code are left out, and without any the result is empty.
std::vector<std::vector<uint8_t>> splitNalUnits(const std::vector<uint8_t>& au) {
    std::vector<size_t> starts;
    for (size_t i = 0; i + 3 < au.size(); ++i)
        if (au[i] == 0 && au[i + 1] == 0 && au[i + 2] == 0 && au[i + 3] == 1)
            starts.push_back(i);
    std::vector<std::vector<uint8_t>> units;
    for (size_t k = 0; k < starts.size(); ++k) {
        size_t end = k + 1 < starts.size() ? starts[k + 1] : au.size();
        units.emplace_back(au.begin() + static_cast<long>(starts[k]), au.begin() + static_cast<long>(end));
    }
    return units;
}

std::vector<uint8_t> join(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Hashes the sample bytes plane by plane, without the dimensions. The planes are tightly packed,
// so no padding enters the digest.
std::string pictureMd5(const Picture& picture) {
    CMD5 md5;
    for (const Plane& p : picture.planes)
        md5.feed(p.samples.data(), static_cast<int>(p.samples.size()));
    return md5.hex();
}

}  // namespace hevtest
