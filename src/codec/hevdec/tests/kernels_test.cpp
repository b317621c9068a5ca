// Every sample kernel of every instruction set this CPU has, against the
// two-stage transforms written out from their matrices, and the intra
// kernels against the C versions, on random blocks of each kernel's shape.
#include "codec/hevdec/InterFilters.h"
#include "codec/hevdec/Kernels.h"
#include "codec/hevdec/TransformMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace hevtest {
namespace {

using hevdec::KernelIsa;
using hevdec::Kernels;

constexpr ptrdiff_t kStride = 80;  // wider than any block, not a power of two

// Takes 64 bits so that a transform sum reaches the clip whole and is not cut to 32 bits first.
int clip16(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -32768, 32767)); }
uint8_t clip8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// The clause's two stages: columns with (x + 64) >> 7 and the 16-bit clip,
// then rows with (x + 2048) >> 12, added to the prediction.
void referenceTransform(uint8_t* dst, int log2, const int16_t* c, bool dst4) {
    const int n = 1 << log2;
    // Basis function k at position i. The DST exists for 4x4 only, so dst4 needs log2 = 2.
    auto m = [&](int k, int i) { return dst4 ? hevdec::kDst4[k][i] : hevdec::kDct.at(log2, k, i); };
    std::vector<int> mid(static_cast<size_t>(n * n));
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            // Row k of c holds vertical frequency k, so this stage turns each column into samples.
            // Example for a 4x4 DCT with c[0] = 64 alone: (64 * 64 + 64) >> 7 = 32 down column 0,
            // then (64 * 32 + 2048) >> 12 = 1, so every sample rises by 1.
            int64_t s = 0;
            for (int k = 0; k < n; ++k)
                s += m(k, y) * c[k * n + x];
            mid[static_cast<size_t>(y * n + x)] = clip16((s + 64) >> 7);
        }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int64_t s = 0;
            for (int k = 0; k < n; ++k)
                s += m(k, x) * mid[static_cast<size_t>(y * n + k)];
            dst[y * kStride + x] = clip8(dst[y * kStride + x] + static_cast<int>((s + 2048) >> 12));
        }
}

struct Isa {
    KernelIsa isa;
    const char* name;
};
// The C kernels are in the list as well: they are checked against the formulas here before other
// tests use them as the reference.
const Isa kIsas[] = {{KernelIsa::Plain, "C"}, {KernelIsa::Sse41, "SSE4.1"}, {KernelIsa::Avx2, "AVX2"}};

// k_ holds the kernels of the instruction set under test, plain_ the C versions for the tests that
// compare the two.
class KernelTest : public ::testing::TestWithParam<Isa> {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no unsupported instruction is
        // executed.
        if (!hevdec::cpuHas(GetParam().isa))
            GTEST_SKIP() << GetParam().name << " is not available on this CPU";
        // fillKernels returns the set it really chose. Without this check a fallback to a lower
        // one would pass under the wrong name.
        ASSERT_EQ(hevdec::fillKernels(k_, GetParam().isa), GetParam().isa);
        hevdec::fillPlainKernels(plain_);
    }
    // Fills 32 rows over the whole stride, so p must have room for 32 * 80 bytes.
    void randomPrediction(uint8_t* p) {
        std::uniform_int_distribution<int> d(0, 255);
        for (int i = 0; i < 32 * kStride; ++i)
            p[i] = static_cast<uint8_t>(d(rng_));
    }
    // A coefficient: mostly small, sometimes at the ends of the 16-bit range.
    int16_t randomCoeff() {
        // One draw in ten is an end of the range, two are spread over the whole range and seven
        // lie within 600 of zero. The ends drive the 16-bit clip and saturating SIMD arithmetic,
        // the small values the rounding.
        const int pick = std::uniform_int_distribution<int>(0, 9)(rng_);
        if (pick == 0)
            return std::uniform_int_distribution<int>(0, 1)(rng_) ? 32767 : -32768;
        if (pick < 3)
            return static_cast<int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(rng_));
        return static_cast<int16_t>(std::uniform_int_distribution<int>(-600, 600)(rng_));
    }

    Kernels k_{}, plain_{};
    // googletest builds a new fixture for each test, so each one starts from this seed whichever
    // tests run before it.
    std::mt19937 rng_{52};
};

// Each shape goes to the kernel that is allowed to assume it, while the reference always runs both
// full stages. A shortcut that ignores a coefficient it should use shows up as a difference.
TEST_P(KernelTest, InverseTransformsEqualTheTwoStages) {
    const char* isa = GetParam().name;
    for (int log2 = 2; log2 <= 5; ++log2) {
        const int n = 1 << log2;
        for (int shape = 0; shape < 4; ++shape) {  // full, first sub-block, DC only, a top-left rectangle
            // The first-sub-block kernels are exercised for 16x16 and 32x32 only.
            if (shape == 1 && log2 < 4)
                continue;
            for (int trial = 0; trial < 40; ++trial) {
                // Zeroed for every trial, since the reduced kernels rely on zeros outside their
                // shape. The alignment suits aligned vector loads.
                alignas(64) int16_t c[32 * 32] = {};
                // Bounds are multiples of 4 from 4 to n. Dividing the trial by 3 lets the columns
                // change at another pace than the rows, which gives oblong areas: for n = 16,
                // trial 7 has 16 rows and 12 columns.
                const int rows = 4 * (1 + trial % (n / 4)), cols = 4 * (1 + (trial / 3) % (n / 4));
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x)
                        if (shape == 0 || (shape == 1 && x < 4 && y < 4) || (shape == 3 && x < cols && y < rows) ||
                            (x == 0 && y == 0))
                            c[y * n + x] = randomCoeff();
                // Every eighth trial keeps just c[0] and c[5]. Index 5 is row 1, column 1 of a 4x4
                // block and row 0, column 5 of a larger one; where the shape leaves that place out
                // it is zero already.
                if (trial % 8 == 7)  // sparse: one coefficient anywhere the shape allows
                    for (int i = 1; i < n * n; ++i)
                        if (i != 5)
                            c[i] = 0;
                uint8_t want[32 * kStride], got[32 * kStride];
                randomPrediction(want);
                // Both sides must start from the same prediction, because the residual is added to
                // it.
                std::memcpy(got, want, sizeof got);
                referenceTransform(want, log2, c, false);
                // The kernel tables start at 4x4, so index 0 is 4x4 and index 3 is 32x32.
                const int s = log2 - 2;
                // For DC only, the two stages collapse into one added value: (64c + 64) >> 7 is (c
                // + 1) >> 1, and the second stage makes (c + 65) >> 7 of it. With c = 64 that is
                // 129 >> 7 = 1. The 16-bit clip cannot act, since the first stage halves the
                // value.
                if (shape == 0)
                    k_.idct[s](got, kStride, c);
                else if (shape == 1)
                    k_.idctFirstSubblock[s](got, kStride, c);
                else if (shape == 3)
                    k_.idctBounded[s](got, kStride, c, rows, cols);
                else
                    k_.addValue[s](got, kStride, (c[0] + 65) >> 7);
                for (int y = 0; y < n; ++y)
                    ASSERT_EQ(0, std::memcmp(want + y * kStride, got + y * kStride, static_cast<size_t>(n)))
                        << isa << " DCT " << n << "x" << n << " shape " << shape << " (" << rows << " x " << cols
                        << ") trial " << trial << " row " << y;
            }
        }
    }
}

// Odd trials set c[0] alone and use the short kernel. Unlike in the DCT, the first DST basis
// function is not flat, so the result is a pattern over the block and not one added value.
TEST_P(KernelTest, DstEqualsTheTwoStages) {
    for (int trial = 0; trial < 200; ++trial) {
        alignas(64) int16_t c[16] = {};
        const bool dcOnly = trial % 2;
        for (int i = 0; i < (dcOnly ? 1 : 16); ++i)
            c[i] = randomCoeff();
        uint8_t want[32 * kStride], got[32 * kStride];
        randomPrediction(want);
        std::memcpy(got, want, sizeof got);
        referenceTransform(want, 2, c, true);
        if (dcOnly)
            k_.idst4Dc(got, kStride, c[0]);
        else
            k_.idst4(got, kStride, c);
        for (int y = 0; y < 4; ++y)
            ASSERT_EQ(0, std::memcmp(want + y * kStride, got + y * kStride, 4))
                << GetParam().name << " DST dcOnly " << dcOnly << " trial " << trial;
    }
}

TEST_P(KernelTest, TransformSkipAndBypassAdds) {
    // Bypass takes the residual as it stands. Transform skip, for 4x4 on odd trials, scales by 128
    // and applies the second stage's rounding: (128c + 2048) >> 12 equals (c + 16) >> 5, so 40
    // adds 1 and -17 adds -1.
    for (int trial = 0; trial < 50; ++trial) {
        for (int log2 = 2; log2 <= 5; ++log2) {
            const int n = 1 << log2;
            alignas(64) int16_t c[32 * 32];
            for (int i = 0; i < n * n; ++i)
                c[i] = randomCoeff();
            uint8_t want[32 * kStride], got[32 * kStride];
            randomPrediction(want);
            std::memcpy(got, want, sizeof got);
            const bool skip = log2 == 2 && trial % 2;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const int r = skip ? (c[y * n + x] + 16) >> 5 : c[y * n + x];
                    // The sum is formed in int and then clipped. Coefficients at the 16-bit ends
                    // plus a sample go beyond 16 bits, so a kernel has to saturate there and not
                    // wrap.
                    want[y * kStride + x] = clip8(want[y * kStride + x] + r);
                }
            if (skip)
                k_.transformSkip4(got, kStride, c);
            else
                k_.bypassAdd[log2 - 2](got, kStride, c);
            for (int y = 0; y < n; ++y)
                ASSERT_EQ(0, std::memcmp(want + y * kStride, got + y * kStride, static_cast<size_t>(n)))
                    << GetParam().name << (skip ? " transform skip" : " bypass ") << n << " trial " << trial;
        }
    }
}

TEST_P(KernelTest, IntraKernelsEqualTheCVersions) {
    // The 17 distinct angles of the angular modes, in 1/32 sample per row. 0 copies without a
    // fraction, and 32 and -32 are the pure diagonals.
    constexpr int8_t kAngles[] = {-32, -26, -21, -17, -13, -9, -5, -2, 0, 2, 5, 9, 13, 17, 21, 26, 32};
    for (int trial = 0; trial < 20; ++trial)
        for (int log2 = 2; log2 <= 5; ++log2) {
            const int n = 1 << log2;
            uint8_t refBuf[3 * 32 + 48];
            std::uniform_int_distribution<int> d(0, 255);
            for (uint8_t& v : refBuf)
                v = static_cast<uint8_t>(d(rng_));
            // 32 bytes lie before ref because negative angles reach back past ref[0], furthest for
            // 32x32 at -32. 112 bytes follow for the positive angles and the planar edges.
            const uint8_t* ref = refBuf + 32;
            uint8_t want[32 * kStride], got[32 * kStride];
            std::memset(want, 0, sizeof want);
            std::memset(got, 0, sizeof got);
            // Planar reads n + 1 samples of each edge. For n = 32 these are ref[1] to ref[33] and
            // ref[40] to ref[72], so the two edges do not overlap.
            plain_.planar[log2 - 2](want, kStride, ref + 1, ref + 40);
            k_.planar[log2 - 2](got, kStride, ref + 1, ref + 40);
            for (int y = 0; y < n; ++y)
                ASSERT_EQ(0, std::memcmp(want + y * kStride, got + y * kStride, static_cast<size_t>(n)))
                    << GetParam().name << " planar " << n;
            // The blocks are not cleared between angles. A kernel that leaves a sample unwritten
            // keeps the previous prediction there and so differs from the C version.
            for (int angle : kAngles)
                for (bool transposed : {false, true}) {
                    plain_.angular[log2 - 2](want, kStride, ref, angle, transposed);
                    k_.angular[log2 - 2](got, kStride, ref, angle, transposed);
                    for (int y = 0; y < n; ++y)
                        ASSERT_EQ(0, std::memcmp(want + y * kStride, got + y * kStride, static_cast<size_t>(n)))
                            << GetParam().name << " angular " << n << " angle " << angle << " transposed "
                            << transposed;
                }
        }
}

// The standard's fractional sample interpolation of one sample (clause
// 8.5.3.3.3 for 8-bit video): the 14-bit prediction sample at (x, y) of
// `ref` for fractions fx, fy of the luma (taps 8) or chroma (taps 4) filter.
int predSample14(const uint8_t* ref, ptrdiff_t stride, int x, int y, int fx, int fy, int taps) {
    auto tap = [taps](int f, int k) {
        return taps == 8 ? hevdec::kLumaFilter[f][k] : hevdec::kChromaFilter[f][k];
    };
    // Samples the filter reaches to the left or above: 3 for 8 taps, 1 for 4. The rest, 4 or 2,
    // lie on the other side.
    const int half = taps / 2 - 1;
    auto at = [&](int i, int j) { return static_cast<int>(ref[(y + j) * stride + x + i]); };
    // The filter taps add up to 64, so a whole sample is scaled by 64 as well. In a flat area of
    // value 100 every fraction then gives 6400.
    if (!fx && !fy)
        return at(0, 0) << 6;
    if (!fy) {
        int s = 0;
        for (int k = 0; k < taps; ++k)
            s += tap(fx, k) * at(k - half, 0);
        return s;
    }
    int s = 0;
    for (int k = 0; k < taps; ++k) {
        int row = at(0, k - half);
        if (fx) {  // the horizontal pass first, then the vertical one shifted by 6
            row = 0;
            for (int i = 0; i < taps; ++i)
                row += tap(fx, i) * at(i - half, k - half);
        }
        s += tap(fy, k) * row;
    }
    // One pass leaves the scale at 64. Two passes make it 64 * 64, and the shift by 6 brings it
    // back.
    return fx ? s >> 6 : s;
}

// A reference area: random samples, or the rows and columns that drive the
// two-dimensional sums to their ends.
void fillReference(std::vector<uint8_t>& ref, std::mt19937& rng, int pattern) {
    std::uniform_int_distribution<int> d(0, 255);
    for (size_t i = 0; i < ref.size(); ++i) {
        // The row length of 96 is fixed here and must equal the callers' kRefStride. Patterns 1
        // and 2 are checkerboards of 2x2 squares of 0 and 255, each the inverse of the other, so
        // every filter meets both polarities.
        const size_t x = i % 96, y = i / 96;
        if (pattern == 0)
            ref[i] = static_cast<uint8_t>(d(rng));
        else
            ref[i] = ((x / 2 + y / 2 + static_cast<size_t>(pattern)) % 2) ? 255 : 0;
    }
}

// Compares each sample for every shape and every pair of fractions, both as a finished 8-bit
// prediction and as the intermediate plane used for bi-prediction.
TEST_P(KernelTest, InterpolationEqualsTheStandardsSamples) {
    constexpr ptrdiff_t kRefStride = 96;
    std::vector<uint8_t> ref(kRefStride * 80);
    // Block shapes of prediction units (AMP included) and their chroma.
    const std::pair<int, int> shapes[2][7] = {{{4, 8}, {8, 4}, {12, 16}, {16, 12}, {24, 32}, {48, 16}, {64, 64}},
                                              {{2, 4}, {4, 2}, {6, 8}, {8, 6}, {12, 16}, {24, 8}, {32, 32}}};
    alignas(64) int16_t inter[2][hevdec::kInterStride * 64];
    for (int chroma = 0; chroma < 2; ++chroma) {
        const int taps = chroma ? 4 : 8, fracs = chroma ? 8 : 4;
        for (int pattern = 0; pattern < 3; ++pattern) {
            fillReference(ref, rng_, pattern);
            // Leaves 4 rows and columns in front, where the luma filter needs 3. For the tallest
            // block 4 + 64 + 4 = 72 of the 80 rows are used.
            const uint8_t* src = ref.data() + 4 * kRefStride + 4;
            for (const auto& [w, h] : shapes[chroma]) {
                for (int fx = 0; fx < fracs; ++fx)
                    for (int fy = 0; fy < fracs; ++fy) {
                        // The entry is chosen by which directions have a fraction, so a filter
                        // kernel is never called with a zero fraction in a direction it filters.
                        const int kind = (fx ? hevdec::kInterpH : 0) | (fy ? hevdec::kInterpV : 0);
                        uint8_t got[64 * kStride];
                        // 7 is a marker: the two columns right of the block must still hold it
                        // afterwards. Widths such as 6 and 12 are no full vector, and a store of
                        // the whole register would overwrite them.
                        std::memset(got, 7, sizeof got);
                        k_.interp[chroma][kind](got, kStride, src, kRefStride, w, h, fx, fy);
                        k_.interpInter[chroma][kind](inter[0], src, kRefStride, w, h, fx, fy);
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w + 2; ++x) {
                                const int p = predSample14(src, kRefStride, x, y, fx, fy, taps);
                                const std::string where =
                                    std::string(GetParam().name) + (chroma ? " chroma " : " luma ") +
                                    std::to_string(w) + "x" + std::to_string(h) + " fraction (" +
                                    std::to_string(fx) + ", " + std::to_string(fy) + ") at (" + std::to_string(x) +
                                    ", " + std::to_string(y) + ")";
                                if (x >= w) {
                                    ASSERT_EQ(got[y * kStride + x], 7) << where << ": written beyond the block";
                                    continue;
                                }
                                // Rounds from the 14-bit scale to 8 bits: 6400 + 32 >> 6 is 100.
                                // Overshoot below 0 or above 255 is clipped only here.
                                ASSERT_EQ(got[y * kStride + x], clip8((p + 32) >> 6)) << where;
                                // The planes store p less kInterOffset, because p itself can reach
                                // 33150, beyond the 32767 an int16_t holds.
                                ASSERT_EQ(inter[0][y * hevdec::kInterStride + x], p - hevdec::kInterOffset)
                                    << where;
                            }
                    }
            }
        }
    }
}

// The second block's filter fused with the average gives what filtering it
// into a plane and averaging the two planes gives; with a whole-sample first
// block read from its picture, what averaging with that block's plane gives.
TEST_P(KernelTest, FusedBiPredictionEqualsFilteringThenAveraging) {
    constexpr ptrdiff_t kRefStride = 96;
    std::vector<uint8_t> ref(kRefStride * 80);
    const std::pair<int, int> shapes[2][5] = {{{4, 8}, {12, 16}, {24, 32}, {48, 16}, {64, 64}},
                                              {{2, 4}, {6, 8}, {8, 6}, {24, 8}, {32, 32}}};
    alignas(64) int16_t first[hevdec::kInterStride * 64], second[hevdec::kInterStride * 64],
        widened[hevdec::kInterStride * 64];
    std::uniform_int_distribution<int> d(-16830, 33150);
    // The first block is random over the full intermediate range and not filtered from a picture,
    // so the fused kernels also meet sums at both ends.
    for (int i = 0; i < hevdec::kInterStride * 64; ++i)
        first[i] = static_cast<int16_t>(d(rng_) - hevdec::kInterOffset);
    for (int chroma = 0; chroma < 2; ++chroma) {
        const int fracs = chroma ? 8 : 4;
        for (int pattern = 0; pattern < 2; ++pattern) {
            fillReference(ref, rng_, pattern);
            const uint8_t* src = ref.data() + 4 * kRefStride + 4;
            const uint8_t* whole = ref.data() + 9 * kRefStride + 1;  // overlapping rows, another phase
            for (const auto& [w, h] : shapes[chroma])
                for (int fx = 0; fx < fracs; ++fx)
                    for (int fy = 0; fy < fracs; ++fy) {
                        const int kind = (fx ? hevdec::kInterpH : 0) | (fy ? hevdec::kInterpV : 0);
                        uint8_t got[64 * kStride], want[64 * kStride];
                        std::memset(got, 7, sizeof got);
                        std::memset(want, 7, sizeof want);
                        // Filters src and averages it with first in one call. The three-step path
                        // of interpInter and biAverage below gives the expected picture.
                        k_.interpBi[chroma][kind](got, kStride, src, kRefStride, w, h, fx, fy, first);
                        k_.interpInter[chroma][kind](second, src, kRefStride, w, h, fx, fy);
                        k_.biAverage(want, kStride, first, second, w, h);
                        // Compares the whole buffers, marker bytes included, so a fused kernel
                        // that writes where biAverage does not is found too.
                        ASSERT_EQ(0, std::memcmp(got, want, sizeof got))
                            << GetParam().name << (chroma ? " chroma " : " luma ") << w << "x" << h
                            << " fraction (" << fx << ", " << fy << ")";
                        std::memset(got, 7, sizeof got);
                        std::memset(want, 7, sizeof want);
                        // Here the first block comes straight from its picture. The expected
                        // result widens that block into a plane and runs interpBi on it, which the
                        // comparison above has just checked for this shape and fraction.
                        k_.interpBiPixels[chroma][kind](got, kStride, src, kRefStride, w, h, fx, fy, whole,
                                                        kRefStride);
                        k_.interpInter[chroma][hevdec::kInterpCopy](widened, whole, kRefStride, w, h, 0, 0);
                        k_.interpBi[chroma][kind](want, kStride, src, kRefStride, w, h, fx, fy, widened);
                        ASSERT_EQ(0, std::memcmp(got, want, sizeof got))
                            << GetParam().name << (chroma ? " chroma " : " luma ") << w << "x" << h
                            << " fraction (" << fx << ", " << fy << ") beside a whole-sample block";
                    }
        }
    }
}

TEST_P(KernelTest, BiPredictionAndWeightingEqualTheFormulas) {
    alignas(64) int16_t a[hevdec::kInterStride * 64], b[hevdec::kInterStride * 64];
    // Intermediate samples over the whole range two-dimensional filtering reaches.
    std::uniform_int_distribution<int> d(-16830, 33150);
    for (int i = 0; i < hevdec::kInterStride * 64; ++i) {
        // The kernels add the offset back themselves, so planes passed to them must have it
        // removed.
        a[i] = static_cast<int16_t>(d(rng_) - hevdec::kInterOffset);
        b[i] = static_cast<int16_t>(d(rng_) - hevdec::kInterOffset);
    }
    // A weight of 1 << denom is neutral. The first case must therefore match the plain average;
    // the others bring in gains, negative weights, offsets of both signs and a zero weight.
    struct Weights {
        int w0, w1, o0, o1, denom;
    } cases[] = {{1, 1, 0, 0, 0}, {2, 2, 0, 0, 0}, {-128, 255, -128, 127, 7}, {64, 3, 5, -9, 6}, {0, 1, 1, 0, 0}};
    for (int w : {2, 4, 6, 8, 24, 64})
        for (const Weights& c : cases) {
            // 6 is the step from 14-bit to 8-bit samples, to which the weights' denominator is
            // added. log2Wd is thus at least 6, and the rounding term 1 << (log2Wd - 1) is always
            // defined.
            const int h = 6, log2Wd = c.denom + 6;
            uint8_t avg[8 * kStride], uni[8 * kStride], bi[8 * kStride];
            std::memset(avg, 7, sizeof avg);
            std::memset(uni, 7, sizeof uni);
            std::memset(bi, 7, sizeof bi);
            k_.biAverage(avg, kStride, a, b, w, h);
            k_.weightUni(uni, kStride, a, w, h, c.w0, c.o0, log2Wd);
            // weightBi takes the sum of the two offsets, while weightUni takes its single one.
            k_.weightBi(bi, kStride, a, b, w, h, c.w0, c.w1, c.o0 + c.o1, log2Wd);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w + 2; ++x) {
                    const std::string where = std::string(GetParam().name) + " width " + std::to_string(w) +
                                              " weights " + std::to_string(c.w0) + "/" + std::to_string(c.w1) +
                                              " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                    const size_t i = static_cast<size_t>(y * kStride + x);
                    if (x >= w) {
                        ASSERT_TRUE(avg[i] == 7 && uni[i] == 7 && bi[i] == 7)
                            << where << ": written beyond the block";
                        continue;
                    }
                    // Back to the true 14-bit scale, on which the formulas are written.
                    const int p0 = a[y * hevdec::kInterStride + x] + hevdec::kInterOffset;
                    const int p1 = b[y * hevdec::kInterStride + x] + hevdec::kInterOffset;
                    ASSERT_EQ(avg[i], clip8((p0 + p1 + 64) >> 7)) << where;
                    // The offset is added after the shift. With weight 64, denom 6 and offset 5, a
                    // p0 of 6400 gives (409600 + 2048) >> 12 = 100, then 105.
                    ASSERT_EQ(uni[i], clip8(((p0 * c.w0 + (1 << (log2Wd - 1))) >> log2Wd) + c.o0)) << where;
                    // The offsets and the rounding are joined before the shift. Their sum may be
                    // negative, as in 5 - 9 + 1 = -3, so it is multiplied by the power of two and
                    // not shifted left.
                    ASSERT_EQ(bi[i],
                              clip8((p0 * c.w0 + p1 * c.w1 + (c.o0 + c.o1 + 1) * (1 << log2Wd)) >> (log2Wd + 1)))
                        << where;
                }
        }
}

// Two whole-sample blocks averaged from their pictures give what biAverage
// gives for their copies.
TEST_P(KernelTest, AveragedCopiesEqualTheBiAverageOfTheirCopies) {
    constexpr ptrdiff_t kPicStride = 96;
    std::vector<uint8_t> a(kPicStride * 64 + 64), b(kPicStride * 64 + 64);
    std::uniform_int_distribution<int> d(0, 255);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<uint8_t>(d(rng_));
        b[i] = static_cast<uint8_t>(i % 7 == 0 ? 255 - a[i] : d(rng_));
    }
    for (int w : {2, 4, 6, 8, 12, 16, 24, 32, 48, 64}) {
        const int h = 5;
        uint8_t got[8 * kStride], want[8 * kStride];
        std::memset(got, 7, sizeof got);
        std::memset(want, 7, sizeof want);
        // The two pictures are read from different odd offsets, so neither source is aligned and
        // the kernel cannot assume that both share an alignment.
        k_.averageCopies(got, kStride, a.data() + 3, kPicStride, b.data() + 1, kPicStride, w, h);
        alignas(64) int16_t ca[hevdec::kInterStride * 8], cb[hevdec::kInterStride * 8];
        // A whole-sample copy uses no filter taps, so the luma entry serves every width, the
        // chroma ones of 2 and 6 included.
        k_.interpInter[0][hevdec::kInterpCopy](ca, a.data() + 3, kPicStride, w, h, 0, 0);
        k_.interpInter[0][hevdec::kInterpCopy](cb, b.data() + 1, kPicStride, w, h, 0, 0);
        k_.biAverage(want, kStride, ca, cb, w, h);
        // Both buffers began filled with 7, so the two extra columns also show a write beyond the
        // block.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w + 2; ++x)
                ASSERT_EQ(got[y * kStride + x], want[y * kStride + x])
                    << GetParam().name << " width " << w << " at (" << x << ", " << y << ")";
    }
}

TEST_P(KernelTest, SampleOffsetsEqualTheFormulas) {
    constexpr ptrdiff_t kSrcStride = 80;
    std::vector<uint8_t> src(kSrcStride * 70);
    std::uniform_int_distribution<int> d(0, 255), o(-7, 7);
    for (int trial = 0; trial < 30; ++trial) {
        // In two of three trials the low four bits are forced to 0 or to 15. Neighbours are then
        // often equal, and the samples 0 and 255 occur, where an offset has to be clipped.
        for (size_t i = 0; i < src.size(); ++i)  // runs of equal samples make the middle category common
            src[i] = static_cast<uint8_t>(trial % 3 == 0 ? d(rng_) : (d(rng_) & 0xF0) | (trial % 3 == 1 ? 0 : 15));
        int8_t band[32] = {}, edge[5] = {};
        const int position = trial % 32;
        // Four consecutive bands of 8 sample values carry offsets, and the index wraps: from
        // position 29 they are bands 29, 30, 31 and 0.
        for (int i = 0; i < 4; ++i)
            band[(position + i) & 31] = static_cast<int8_t>(o(rng_));
        // Entry 2 is for samples that are neither an edge nor an extremum, and stays 0.
        for (int i = 0; i < 5; ++i)
            edge[i] = static_cast<int8_t>(i == 2 ? 0 : o(rng_));
        const int w = trial % 2 ? 64 : 4 + 4 * (trial % 16),
                  h = 1 + trial % 9;  // widths past 32 split between sets
        // One row and one column in, so that the neighbours above and to the left exist. The
        // widest block uses 66 of the 80 columns.
        const uint8_t* s = src.data() + kSrcStride + 1;
        // 0 to 3 are the edge directions, 4 is the band offset.
        for (int op = 0; op < 5; ++op) {
            uint8_t got[16 * kStride];
            std::memset(got, 7, sizeof got);
            if (op == 4)
                k_.saoBand(got, kStride, s, kSrcStride, w, h, band);
            else
                k_.saoEdge[op](got, kStride, s, kSrcStride, w, h, edge);
            // The first neighbour's position for each class: left, above, above left, above right.
            // The second one is its mirror image, reached by subtracting the same step.
            static constexpr int kDx[4] = {-1, 0, -1, 1}, kDy[4] = {0, -1, -1, -1};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w + 1; ++x) {
                    const std::string where = std::string(GetParam().name) + (op == 4 ? " band" : " edge class ") +
                                              (op == 4 ? "" : std::to_string(op)) + " width " + std::to_string(w) +
                                              " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                    if (x >= w) {
                        ASSERT_EQ(got[y * kStride + x], 7) << where << ": written beyond the block";
                        continue;
                    }
                    const int v = s[y * kSrcStride + x];
                    int want;
                    if (op == 4) {
                        want = clip8(v + band[v >> 3]);
                    } else {
                        const int n0 = s[(y + kDy[op]) * kSrcStride + x + kDx[op]];
                        const int n1 = s[(y - kDy[op]) * kSrcStride + x - kDx[op]];
                        auto sign = [](int t) { return (t > 0) - (t < 0); };
                        // The index counts from a local minimum, 0, to a local maximum, 4. A
                        // sample of 10 between two of 12 gives 2 - 1 - 1 = 0; between 10 and 12 it
                        // gives 1.
                        want = clip8(v + edge[2 + sign(v - n0) + sign(v - n1)]);
                    }
                    ASSERT_EQ(got[y * kStride + x], want) << where;
                }
        }
    }
}

TEST_P(KernelTest, TheNormalLumaFilterClipsDeltaToTc) {
    // Lines p3..p0 = 255, 255, 128, 0 and q0..q3 = 255, 128, 0, 0 across the
    // edge, tc 16, beta 64: the normal filter runs with delta 143, clipped to
    // 16 (p1 and q1 move by tc / 2).
    for (int horizontal = 0; horizontal < 2; ++horizontal) {
        // The same eight samples are laid across a vertical edge first, then across a horizontal
        // one, identical on all eight lines.
        uint8_t block[8 * kStride] = {};
        const uint8_t line[8] = {255, 255, 128, 0, 255, 128, 0, 0};
        for (int l = 0; l < 8; ++l)
            for (int i = 0; i < 8; ++i)
                block[horizontal ? i * kStride + l : l * kStride + i] = line[i];
        // One tc for each group of four lines along the edge. The flags that would keep the P or
        // the Q side unchanged are off.
        const int tc[2] = {16, 16};
        const uint8_t no[2] = {0, 0};
        uint8_t* q0 = horizontal ? block + 4 * kStride : block + 4;
        // Each side's second difference is 1, so the activity 4 is below beta and filtering is on;
        // |p3 - p0| + |q0 - q3| = 510 rules out the strong filter. Delta is (9 * 255 - 3 * 0 + 8)
        // >> 4 = 143, below 10 * tc = 160, so it is clipped to 16 and not dropped. p0 becomes 16
        // and q0 239.
        k_.deblockLuma[horizontal](q0, kStride, 64, tc, no, no);
        for (int l = 0; l < 8; ++l) {
            auto at = [&](int i) { return block[horizontal ? i * kStride + l : l * kStride + i]; };
            const int want[8] = {255, 255, 136, 16, 239, 120, 0, 0};
            for (int i = 0; i < 8; ++i)
                ASSERT_EQ(at(i), want[i]) << GetParam().name << (horizontal ? " horizontal" : " vertical")
                                          << " edge, line " << l << ", sample " << i;
        }
    }
}

TEST_P(KernelTest, DeblockingKernelsEqualTheCVersions) {
    // Edges of every kind of content: steps, ramps and noise, at QPs where the
    // strong, the normal and no filter decide.
    std::uniform_int_distribution<int> d(0, 255), small(-3, 3);
    for (int trial = 0; trial < 400; ++trial) {
        uint8_t a[16 * kStride], b[16 * kStride];
        // A step of up to 96 either way; every fifth trial has none.
        const int base = d(rng_), step = small(rng_) * (trial % 5) * 8;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < kStride; ++x) {
                // The full step lies at column 8 and half of it at row 8, so both edge directions
                // meet one. Every third trial adds noise of up to 31, the others of up to 3.
                int v = base + (x >= 8 ? step : 0) + (y >= 8 ? step / 2 : 0);
                v += trial % 3 == 0 ? d(rng_) / 8 : small(rng_);
                a[y * kStride + x] = clip8(v);
            }
        std::memcpy(b, a, sizeof a);
        // beta runs over 0 to 64 and tc over 0 to 24. The two tc values usually differ, so a
        // kernel that used one for all eight lines would fail.
        const int beta = trial % 65, tc[2] = {trial % 25, (trial / 3) % 25};
        const uint8_t noP[2] = {static_cast<uint8_t>(trial % 7 == 0), static_cast<uint8_t>(trial % 7 == 0)};
        const uint8_t noQ[2] = {static_cast<uint8_t>(trial % 11 == 0), static_cast<uint8_t>(trial % 11 == 0)};
        const bool horizontal = trial % 2;
        // q0 is the first sample past the edge: row 8 for a horizontal edge, column 8 for a
        // vertical one. The lines start at 4, which leaves untouched samples on both sides of
        // them.
        uint8_t* q0a = horizontal ? a + 8 * kStride + 4 : a + 4 * kStride + 8;
        uint8_t* q0b = horizontal ? b + 8 * kStride + 4 : b + 4 * kStride + 8;
        plain_.deblockLuma[horizontal](q0a, kStride, beta, tc, noP, noQ);
        k_.deblockLuma[horizontal](q0b, kStride, beta, tc, noP, noQ);
        // The chroma kernels run on what the luma kernels left, two samples further right, and
        // both sets do so in the same order.
        plain_.deblockChroma[horizontal](q0a + 2, kStride, tc[0], noP[0], noQ[0]);
        k_.deblockChroma[horizontal](q0b + 2, kStride, tc[0], noP[0], noQ[0]);
        // Covers the whole 16 rows, so a sample changed outside the filtered lines counts as a
        // difference.
        ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << GetParam().name << " trial " << trial;
    }
}

TEST(KernelChoice, TheSettingForcesTheCVersions) {
    Kernels k{};
    EXPECT_EQ(hevdec::fillKernels(k, KernelIsa::Plain), KernelIsa::Plain);
    Kernels plain{};
    hevdec::fillPlainKernels(plain);
    // Compares the function pointers themselves: asking for the plain set must install the very
    // same functions, here those for 32x32.
    EXPECT_EQ(k.idct[3], plain.idct[3]);
    EXPECT_EQ(k.angular[3], plain.angular[3]);
    // The variable belongs to the whole process, and each call below must see its current value,
    // so the limit cannot be cached.
    setenv("HEVDEC_KERNELS", "c", 1);
    EXPECT_EQ(hevdec::kernelLimitFromEnvironment(), KernelIsa::Plain);
    setenv("HEVDEC_KERNELS", "sse4.1", 1);
    EXPECT_EQ(hevdec::kernelLimitFromEnvironment(), KernelIsa::Sse41);
    // Removed before the last check, which expects the highest set when nothing is asked for, and
    // so that the setting does not carry over to later tests.
    unsetenv("HEVDEC_KERNELS");
    EXPECT_EQ(hevdec::kernelLimitFromEnvironment(), KernelIsa::Avx2);
}

INSTANTIATE_TEST_SUITE_P(Isa, KernelTest, ::testing::ValuesIn(kIsas),
                         [](const ::testing::TestParamInfo<Isa>& info) {
                             std::string n = info.param.name;
                             // googletest accepts only letters, digits and underscores in a name,
                             // so "SSE4.1" becomes "SSE41".
                             n.erase(std::remove(n.begin(), n.end(), '.'), n.end());
                             return n;
                         });

}  // namespace
}  // namespace hevtest
