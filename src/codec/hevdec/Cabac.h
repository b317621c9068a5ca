// The context-adaptive binary arithmetic decoder of slice data.
//
// `value` holds the decoder's 9-bit offset scaled by 2^17; below it sit up to
// 16 prefetched bits and one marker bit (the lowest set bit), so that bytes
// are fetched two at a time, once every 16 bits. `range` stays in 256..510
// after each renormalisation.
//
// The engine never reads outside [start, end): past the end it is fed zero
// bytes. The syntax layers bound the values they use, so a damaged substream
// decodes nonsense but cannot make them run away.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hevdec {

// Offsets of every context variable in a slot's context array.
struct CtxOffset {
    enum : uint16_t {
#define HEVDEC_CTX(name, count, i0, i1, i2) name, name##End_ = name + (count)-1,
#include "codec/hevdec/CabacContexts.def"
#undef HEVDEC_CTX
        Count
    };
};
constexpr int kNumContexts = CtxOffset::Count;

// Init type of a slice (0 for I; 1 for P and 2 for B, swapped by cabac_init_flag).
int cabacInitType(int sliceType, bool cabacInitFlag);

namespace cabac_tables {
// [pStateIdx][(range >> 6) & 3]
inline constexpr uint8_t kRangeLps[64][4] = {
    {128, 176, 208, 240}, {128, 167, 197, 227}, {128, 158, 187, 216}, {123, 150, 178, 205}, {116, 142, 169, 195},
    {111, 135, 160, 185}, {105, 128, 152, 175}, {100, 122, 144, 166}, {95, 116, 137, 158},  {90, 110, 130, 150},
    {85, 104, 123, 142},  {81, 99, 117, 135},   {77, 94, 111, 128},   {73, 89, 105, 122},   {69, 85, 100, 116},
    {66, 80, 95, 110},    {62, 76, 90, 104},    {59, 72, 86, 99},     {56, 69, 81, 94},     {53, 65, 77, 89},
    {51, 62, 73, 85},     {48, 59, 69, 80},     {46, 56, 66, 76},     {43, 53, 63, 72},     {41, 50, 59, 69},
    {39, 48, 56, 65},     {37, 45, 54, 62},     {35, 43, 51, 59},     {33, 41, 48, 56},     {32, 39, 46, 53},
    {30, 37, 43, 50},     {29, 35, 41, 48},     {27, 33, 39, 45},     {26, 31, 37, 43},     {24, 30, 35, 41},
    {23, 28, 33, 39},     {22, 27, 32, 37},     {21, 26, 30, 35},     {20, 24, 29, 33},     {19, 23, 27, 31},
    {18, 22, 26, 30},     {17, 21, 25, 28},     {16, 20, 23, 27},     {15, 19, 22, 25},     {14, 18, 21, 24},
    {14, 17, 20, 23},     {13, 16, 19, 22},     {12, 15, 18, 21},     {12, 14, 17, 20},     {11, 14, 16, 19},
    {11, 13, 15, 18},     {10, 12, 15, 17},     {10, 12, 14, 16},     {9, 11, 13, 15},      {9, 11, 12, 14},
    {8, 10, 12, 14},      {8, 9, 11, 13},       {7, 9, 11, 12},       {7, 9, 10, 12},       {7, 8, 10, 11},
    {6, 8, 9, 11},        {6, 7, 9, 10},        {6, 7, 8, 9},         {2, 2, 2, 2},
};

// transIdxLps of the standard's state-transition table.
inline constexpr uint8_t kTransLps[64] = {0,  0,  1,  2,  2,  4,  4,  5,  6,  7,  8,  9,  9,  11, 11, 12,
                                          13, 13, 15, 15, 16, 16, 18, 18, 19, 19, 21, 21, 22, 22, 23, 24,
                                          24, 25, 26, 26, 27, 27, 28, 29, 29, 30, 30, 30, 31, 32, 32, 33,
                                          33, 33, 34, 34, 35, 35, 35, 36, 36, 36, 37, 37, 37, 38, 38, 63};

// Transitions indexed by the state byte, rangeLps by the range's quarter and
// the state byte, and the renormalisation shifts.
struct StateTables {
    // [(state << 1) | isLps]: the state after an MPS or an LPS (the LPS's
    // also flips valMps at pStateIdx 0), chosen by index or by the bin.
    uint8_t next[256];
    uint8_t lps[4 * 128];  // [((range & 0xC0) << 1) + state]: one add from the range's bits
    uint8_t renorm[512];   // left shifts that bring x to 9 significant bits
    constexpr StateTables() : next(), lps(), renorm() {
        for (int s = 0; s < 128; ++s) {
            int p = s >> 1, valMps = s & 1;
            for (int q = 0; q < 4; ++q)
                lps[q * 128 + s] = kRangeLps[p][q];
            next[s << 1] = static_cast<uint8_t>(((p < 62 ? p + 1 : p) << 1) | valMps);
            next[(s << 1) | 1] = static_cast<uint8_t>((kTransLps[p] << 1) | (p == 0 ? 1 - valMps : valMps));
        }
        renorm[0] = 9;
        for (int x = 1; x < 512; ++x) {
            int bits = 0;
            while ((x >> bits) != 0)
                ++bits;
            renorm[x] = static_cast<uint8_t>(9 - bits);
        }
    }
};
inline constexpr StateTables kStates{};
}  // namespace cabac_tables

// The arithmetic decoding engine alone: offset, range and the substream's
// bytes. A slot keeps one inside its CabacDecoder; hot loops work on a local
// copy (LocalCabac) so the engine stays in registers while context bytes are
// written.
struct CabacEngine {
    uint32_t value = 0;
    uint32_t range = 510;
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    size_t pos = 0;  // bytes fetched since start (may run past the end)

    void begin(const uint8_t* data, size_t size) {
        start = data;
        end = data + size;
        pos = 0;
        uint32_t b0 = fetch(), b1 = fetch(), b2 = fetch();
        value = (b0 << 18) | (b1 << 10) | (b2 << 2) | 2;
        range = 510;
    }

    int decision(uint8_t& state) {
        using namespace cabac_tables;
        const uint8_t s = state;
        const uint32_t lps = kStates.lps[((range & 0xC0) << 1) + s];
        range -= lps;
        const uint32_t scaled = range << 17;
        int bin;
        if (value < scaled) {
            bin = s & 1;
            state = kStates.next[s << 1];
        } else {
            value -= scaled;
            range = lps;
            bin = !(s & 1);
            state = kStates.next[(s << 1) | 1];
        }
        const int k = kStates.renorm[range];
        range <<= k;
        value <<= k;
        if ((value & 0xFFFF) == 0)
            refillAboveMarker();
        return bin;
    }

    // The same decision without a branch on its outcome: the MPS or LPS
    // path is chosen by masks and indices, so a loop that feeds the bin into
    // arithmetic (a position count, a context index) does not mispredict on
    // bins that are hard to foresee. Only the refill, once per 16 bits, branches.
    int decisionFlat(uint8_t& state) {
        using namespace cabac_tables;
        const uint32_t s = state;
        const uint32_t lps = kStates.lps[((range & 0xC0) << 1) + s];
        const uint32_t mps = range - lps;
        const uint32_t scaled = mps << 17;
        const uint32_t isLps = value >= scaled ? 1u : 0u;
        const uint32_t mask = 0u - isLps;
        value -= scaled & mask;
        const uint32_t r = mps ^ ((mps ^ lps) & mask);
        state = kStates.next[(s << 1) | isLps];
        const int k = kStates.renorm[r];
        range = r << k;
        value <<= k;
        if (__builtin_expect((value & 0xFFFF) == 0, 0))
            refillAboveMarker();
        return static_cast<int>((s & 1) ^ isLps);
    }

    int bypass() {
        value <<= 1;
        if ((value & 0xFFFF) == 0)
            refillBypass();
        const uint32_t scaled = range << 17;
        if (value >= scaled) {
            value -= scaled;
            return 1;
        }
        return 0;
    }

    // n (0..32) bypass bins, MSB first, without a branch per bin: the bins
    // up to the prefetched bits' end are taken in one run, then the engine is
    // refilled once (twice for more than 16 bins).
    uint32_t bypassRun(int n) {
        const uint32_t scaled = range << 17;
        uint32_t v = 0;
        while (n > 0) {
            const int avail = 16 - __builtin_ctz(value);  // shifts before the marker leaves the low half
            const int t = n < avail ? n : avail;
            for (int i = 0; i < t; ++i) {
                value <<= 1;
                const uint32_t bit = value >= scaled ? 1u : 0u;
                value -= scaled & (0u - bit);
                v = (v << 1) | bit;
            }
            n -= t;
            if ((value & 0xFFFF) == 0)
                refillBypass();
        }
        return v;
    }

    size_t terminate() {
        range -= 2;
        const uint32_t scaled = range << 17;
        if (value >= scaled)
            return pos == 0 ? 1 : pos;
        if (range < 256) {
            range <<= 1;
            value <<= 1;
            if ((value & 0xFFFF) == 0)
                refillBypass();
        }
        return 0;
    }

    uint32_t fetch() {
        const size_t size = static_cast<size_t>(end - start);
        const uint32_t b = pos < size ? start[pos] : 0;
        ++pos;
        return b;
    }
    void refillBypass() {
        const uint32_t c0 = fetch(), c1 = fetch();
        value += (c0 << 9) + (c1 << 1) - 0xFFFF;
    }
    void refillAboveMarker() {
        using namespace cabac_tables;
        const int shift = 7 - kStates.renorm[(value ^ (value - 1)) >> 15];
        const uint32_t c0 = fetch(), c1 = fetch();
        value += ((c0 << 9) + (c1 << 1) - 0xFFFF) << shift;
    }
};

class CabacDecoder {
public:
    // Context state bytes: pStateIdx * 2 + valMps.
    uint8_t contexts[kNumContexts];

    // Initialises every context variable (clause 9.3.2.2) for the slice QP.
    void initContexts(int initType, int sliceQpY);

    // Starts the engine at `data` (clause 9.3.2.5).
    void start(const uint8_t* data, size_t size) { engine_.begin(data, size); }

    int decodeDecision(int ctx) { return engine_.decision(contexts[ctx]); }
    int decodeBypass() { return engine_.bypass(); }
    // n (0..32) bypass bins, MSB first.
    uint32_t decodeBypassBits(int n) { return engine_.bypassRun(n); }
    // 0, or on a 1 bin the number of bytes fetched since start (at least 1).
    size_t decodeTerminate() { return engine_.terminate(); }

    // k-th order Exp-Golomb in bypass bins (clause 9.3.3.3). The prefix stops
    // after 32 bins, so a damaged substream cannot loop; the result saturates.
    uint32_t decodeExpGolombBypass(int k);
    // Truncated unary with the first bin on `firstCtx` and the others on `nextCtx`.
    int decodeTruncatedUnary(int firstCtx, int nextCtx, int cMax) {
        int v = 0;
        while (v < cMax && decodeDecision(v == 0 ? firstCtx : nextCtx))
            ++v;
        return v;
    }
    int decodeTruncatedUnaryBypass(int cMax) {
        int v = 0;
        while (v < cMax && decodeBypass())
            ++v;
        return v;
    }

    // The byte after the last bit the engine consumed: where PCM samples start
    // after a pcm_flag of 1.
    const uint8_t* pcmPosition() const {
        const int marker = __builtin_ctz(engine_.value);
        const size_t unread = static_cast<size_t>((16 - marker) / 8);
        const size_t at = engine_.pos >= unread ? engine_.pos - unread : 0;
        const size_t size = static_cast<size_t>(engine_.end - engine_.start);
        return at >= size ? engine_.end : engine_.start + at;
    }
    const uint8_t* end() const { return engine_.end; }

    // For tests: the number of bits below the offset that are prefetched.
    int prefetchedBits() const { return 16 - __builtin_ctz(engine_.value); }

private:
    friend class LocalCabac;
    CabacEngine engine_;
};

// A slot's engine copied into a local for one hot routine (residual coding);
// it goes back to the slot when the copy leaves scope. Only one may exist per
// slot at a time, and the slot's own decode calls must wait until it is gone.
class LocalCabac {
public:
    explicit LocalCabac(CabacDecoder& d) : owner_(d), e_(d.engine_), ctx_(d.contexts) {}
    ~LocalCabac() { owner_.engine_ = e_; }
    LocalCabac(const LocalCabac&) = delete;
    LocalCabac& operator=(const LocalCabac&) = delete;

    int decodeDecision(int ctx) { return e_.decision(ctx_[ctx]); }
    // For bins whose value feeds arithmetic rather than a branch; a loop over
    // one run of contexts may take the state byte straight from contexts().
    int decodeDecisionFlat(int ctx) { return e_.decisionFlat(ctx_[ctx]); }
    int decodeDecisionFlat(uint8_t& state) { return e_.decisionFlat(state); }
    uint8_t* contexts() const { return ctx_; }
    int decodeBypass() { return e_.bypass(); }
    uint32_t decodeBypassBits(int n) { return e_.bypassRun(n); }

private:
    CabacDecoder& owner_;
    CabacEngine e_;
    uint8_t* const ctx_;
};

}  // namespace hevdec
