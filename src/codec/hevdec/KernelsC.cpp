// Plain C versions of every sample kernel, and the choice of kernels.
#include "codec/hevdec/Kernels.h"

#include "codec/hevdec/InterFilters.h"
#include "codec/hevdec/TransformMatrix.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace hevdec {

namespace {

// Gives the reference result for the kernels in the table and decides which version of each one a
// decoder gets. The kernels are templates on block size, tap count or direction, instantiated once
// per table slot by fillPlainKernels. Residual kernels add to a prediction already in the picture,
// while two-list inter prediction goes through 16-bit planes that biAverageC or weightBiC then
// combine. fillKernels lays down the plain set first and overwrites it with the vector sets that
// the limit and the CPU allow, so a slot without a vector version still works.
uint8_t clip8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
int16_t clip16(int v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

void storePcmC(uint8_t* dst, ptrdiff_t stride, int size, const uint8_t* src, int depth) {
    // Whole-byte samples need no bit reader; the source rows are packed at `size` bytes apart.
    if (depth == 8) {
        for (int y = 0; y < size; ++y)
            std::memcpy(dst + y * stride, src + y * size, static_cast<size_t>(size));
        return;
    }
    const int shift = 8 - depth;
    // The bit reader runs on across row ends, with no alignment between rows. At most 14 bits are
    // pending, so old bits pushed out of the top of acc no longer matter. With depth 5 and a first
    // byte of 10110011, the top five bits give 22, stored as 22 << 3 = 176, and three bits stay
    // for the next sample.
    uint32_t acc = 0;
    int bits = 0;
    for (int y = 0; y < size; ++y) {
        uint8_t* row = dst + y * stride;
        for (int x = 0; x < size; ++x) {
            while (bits < depth) {
                acc = (acc << 8) | *src++;
                bits += 8;
            }
            bits -= depth;
            row[x] = static_cast<uint8_t>(((acc >> bits) & ((1u << depth) - 1)) << shift);
        }
    }
}

void copyRowC(uint8_t* dst, const uint8_t* src, int count) { std::memcpy(dst, src, static_cast<size_t>(count)); }

// One N-point inverse DCT by even-odd decomposition: out[n] for n < N from
// in[k * step] for k < N, of which only the first `nz` can be non-zero.
template <int N>
void inverseDct1d(const int32_t* in, int step, int nz, int32_t* out) {
    constexpr int log2N = N == 4 ? 2 : N == 8 ? 3 : N == 16 ? 4 : 5;
    if constexpr (N == 4) {
        // The 4-point base case reads its four inputs whatever `nz` says, so the inputs beyond
        // `nz` must really hold zero and not just be declared so.
        const int32_t e0 = 64 * (in[0] + in[2 * step]), e1 = 64 * (in[0] - in[2 * step]);
        const int32_t o0 = 83 * in[step] + 36 * in[3 * step], o1 = 36 * in[step] - 83 * in[3 * step];
        out[0] = e0 + o0;
        out[1] = e1 + o1;
        out[2] = e1 - o1;
        out[3] = e0 - o0;
    } else {
        int32_t even[N / 2];
        // The even-numbered coefficients form a transform of half the size, read at twice the
        // step. Of the first nz indices, (nz + 1) / 2 are even: nz = 5 leaves 0, 2 and 4.
        inverseDct1d<N / 2>(in, 2 * step, (nz + 1) / 2, even);
        // Odd basis functions change sign between n and N - 1 - n while even ones do not, so one
        // odd sum serves two outputs.
        for (int n = 0; n < N / 2; ++n) {
            int32_t odd = 0;
            for (int k = 1; k < nz; k += 2)
                odd += kDct.at(log2N, k, n) * in[k * step];
            out[n] = even[n] + odd;
            out[N - 1 - n] = even[n] - odd;
        }
    }
}

// The two stages of clause 8.6.4.2 over the top-left `rows` x `cols` coefficients.
template <int N>
void idctAddC(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs, int rows, int cols) {
    // The first stage writes only `cols` columns, yet the second can read beyond them: for N = 16
    // the 4-point base case takes inputs 0, 4, 8 and 12 even when cols is 4. Without the clearing
    // it would use stale stack data.
    int16_t mid[N * N];  // first-stage output, row y, column x
    int32_t col[N], res[N];
    std::memset(mid, 0, sizeof mid);
    for (int x = 0; x < cols; ++x) {
        int32_t in[N];
        for (int k = 0; k < N; ++k)
            in[k] = coeffs[k * N + x];
        // Only the first `rows` inputs count as non-zero, but the full column is copied because
        // the base case may read further down.
        inverseDct1d<N>(in, 1, rows, col);
        for (int y = 0; y < N; ++y)
            mid[y * N + x] = clip16((col[y] + 64) >> 7);
    }
    // All N rows are needed here, since one non-zero column spreads over the full height. For a
    // lone DC of 100, the first stage gives (6400 + 64) >> 7 = 50 and this one (3200 + 2048) >> 12
    // = 1, the same as the (dc + 65) >> 7 used with addValue.
    for (int y = 0; y < N; ++y) {
        int32_t in[N];
        for (int k = 0; k < N; ++k)
            in[k] = mid[y * N + k];
        inverseDct1d<N>(in, 1, cols, res);
        uint8_t* row = dst + y * stride;
        for (int x = 0; x < N; ++x)
            row[x] = clip8(row[x] + ((res[x] + 2048) >> 12));
    }
}

template <int N>
void idctFullC(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs) {
    idctAddC<N>(dst, stride, coeffs, N, N);
}
// Limits the first stage to four columns of four coefficients; the second stage still runs over N
// rows. A non-zero coefficient outside that corner would give a wrong residual, as nothing here
// checks for one.
template <int N>
void idctFirstSubblockC(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs) {
    idctAddC<N>(dst, stride, coeffs, 4, 4);
}
template <int N>
void idctBoundedC(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs, int rows, int cols) {
    idctAddC<N>(dst, stride, coeffs, rows, cols);
}

template <int N>
void addValueC(uint8_t* dst, ptrdiff_t stride, int value) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            dst[y * stride + x] = clip8(dst[y * stride + x] + value);
}

void idst4C(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs) {
    // Needs no clearing, unlike the DCT's plane, because the first stage writes all 16 entries.
    int16_t mid[16];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            int32_t s = 0;
            // k runs over the coefficients of one column and y picks the output row; the second
            // stage does the same along rows, with the larger shift.
            for (int k = 0; k < 4; ++k)
                s += kDst4[k][y] * coeffs[k * 4 + x];
            mid[y * 4 + x] = clip16((s + 64) >> 7);
        }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            int32_t s = 0;
            for (int k = 0; k < 4; ++k)
                s += kDst4[k][x] * mid[y * 4 + k];
            dst[y * stride + x] = clip8(dst[y * stride + x] + ((s + 2048) >> 12));
        }
}

void idst4DcC(uint8_t* dst, ptrdiff_t stride, int dc) {
    // Only column 0 of the first stage is non-zero: mid[y][0] = (dc * c[y] + 64) >> 7.
    int32_t mid[4];
    // The clip to 16 bits is the one idst4C applies between its stages, kept so that both give the
    // same samples for a block with only a DC coefficient.
    for (int y = 0; y < 4; ++y)
        mid[y] = clip16((dc * kDst4[0][y] + 64) >> 7);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            dst[y * stride + x] = clip8(dst[y * stride + x] + ((kDst4[0][x] * mid[y] + 2048) >> 12));
}

// Adding 16 before the shift rounds to nearest, halves upwards: 15 gives 0, 16 gives 1, -16 gives
// 0 and -17 gives -1.
void transformSkip4C(uint8_t* dst, ptrdiff_t stride, const int16_t* d) {
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            dst[y * stride + x] = clip8(dst[y * stride + x] + ((d[y * 4 + x] + 16) >> 5));
}

// Levels are packed N to a row, whatever the picture stride. The sum is still clipped, since the
// levels may take it outside 0..255.
template <int N>
void bypassAddC(uint8_t* dst, ptrdiff_t stride, const int16_t* levels) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            dst[y * stride + x] = clip8(dst[y * stride + x] + levels[y * N + x]);
}

template <int N>
void planarC(uint8_t* dst, ptrdiff_t stride, const uint8_t* top, const uint8_t* left) {
    // The four weights add up to 2N, so the shift is log2(N) + 1 and the result cannot leave
    // 0..255. For N = 4 at x = y = 0 with left[0] = 100, top[4] = 60, top[0] = 80 and left[4] =
    // 40, it is (300 + 60 + 240 + 40 + 4) >> 3 = 80.
    constexpr int shift = N == 4 ? 3 : N == 8 ? 4 : N == 16 ? 5 : 6;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            dst[y * stride + x] = static_cast<uint8_t>(
                ((N - 1 - x) * left[y] + (x + 1) * top[N] + (N - 1 - y) * top[x] + (y + 1) * left[N] + N) >>
                shift);
}

template <int N>
void angularC(uint8_t* dst, ptrdiff_t stride, const uint8_t* ref, int angle, bool transposed) {
    // Swapping the two steps lets one loop write either rows or columns directly, with no
    // transpose afterwards.
    const ptrdiff_t along = transposed ? stride : 1, across = transposed ? 1 : stride;
    for (int y = 0; y < N; ++y) {
        const int pos = (y + 1) * angle;
        // The shift floors and the mask stays non-negative, so negative angles need no special
        // case. Angle -26 at y = 1 gives pos -52, idx -2 and fact 12; the first sample then mixes
        // ref[-1] and ref[0] with weights 20 and 12.
        const int idx = pos >> 5, fact = pos & 31;
        const uint8_t* r = ref + idx + 1;
        uint8_t* out = dst + y * across;
        // Besides saving work, this keeps r[x + 1] from being read when it has no weight, which
        // for the last row at angle 32 would lie past ref[2N].
        if (fact == 0) {
            for (int x = 0; x < N; ++x)
                out[x * along] = r[x];
        } else {
            for (int x = 0; x < N; ++x)
                out[x * along] = static_cast<uint8_t>(((32 - fact) * r[x] + fact * r[x + 1] + 16) >> 5);
        }
    }
}

// Inter prediction -------------------------------------------------------

// Taps of the luma (8) or chroma (4) filter of fraction f.
template <int Taps>
const int8_t* filterTaps(int f) {
    // The fraction indexes the table unchecked, so it must be a quarter-sample value for luma and
    // an eighth-sample one for chroma.
    if constexpr (Taps == 8)
        return kLumaFilter[f];
    else
        return kChromaFilter[f];
}

template <int Taps>
int filterAt(const uint8_t* s, ptrdiff_t step, const int8_t* c) {
    // The taps start Taps / 2 - 1 samples before s, covering -3..4 for luma and -1..2 for chroma.
    // `step` is 1 to filter along a row and the stride to filter down a column. The sum is not
    // scaled back: the taps add up to 64, so a flat area of 100 gives 6400.
    int sum = 0;
    for (int k = 0; k < Taps; ++k)
        sum += c[k] * s[(k - (Taps / 2 - 1)) * step];
    return sum;
}

// The horizontal pass of a two-dimensional fraction, less kInterOffset, over
// the h + Taps - 1 rows the vertical pass reads.
template <int Taps>
void horizontalPassC(int16_t* tmp, const uint8_t* src, ptrdiff_t ss, int w, int h, int fx) {
    const int8_t* c = filterTaps<Taps>(fx);
    // Starting Taps / 2 - 1 rows above the block makes row y of tmp the first tap's row for output
    // row y, which is why verticalOfIntermediate counts up from its pointer with no offset.
    const uint8_t* s = src - (Taps / 2 - 1) * ss;
    for (int y = 0; y < h + Taps - 1; ++y, s += ss, tmp += kInterStride)
        for (int x = 0; x < w; ++x)
            tmp[x] = static_cast<int16_t>(filterAt<Taps>(s + x, 1, c) - kInterOffset);
}

template <int Taps>
int verticalOfIntermediate(const int16_t* t, const int8_t* c) {
    // t must point at the row of the first tap, not at the sample's own row. The sum carries the
    // horizontal pass's offset multiplied by 64, the total of the taps, and callers must allow for
    // that.
    int sum = 0;
    for (int k = 0; k < Taps; ++k)
        sum += c[k] * t[k * kInterStride];
    return sum;
}

// A whole-sample block's rows, of a width fixed at compile time: a few moves
// a row rather than a call.
template <int W>
void copyRows(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int h) {
    for (int y = 0; y < h; ++y, dst += ds, src += ss)
        std::memcpy(dst, src, W);
}

void copyBlock(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h) {
    switch (w) {  // the widths of luma and chroma prediction blocks
        case 2: return copyRows<2>(dst, ds, src, ss, h);
        case 4: return copyRows<4>(dst, ds, src, ss, h);
        case 6: return copyRows<6>(dst, ds, src, ss, h);
        case 8: return copyRows<8>(dst, ds, src, ss, h);
        case 12: return copyRows<12>(dst, ds, src, ss, h);
        case 16: return copyRows<16>(dst, ds, src, ss, h);
        case 24: return copyRows<24>(dst, ds, src, ss, h);
        case 32: return copyRows<32>(dst, ds, src, ss, h);
        case 48: return copyRows<48>(dst, ds, src, ss, h);
        case 64: return copyRows<64>(dst, ds, src, ss, h);
        // Other widths give the same result through a copy whose length is known only at run time.
        default:
            for (int y = 0; y < h; ++y)
                std::memcpy(dst + y * ds, src + y * ss, static_cast<size_t>(w));
    }
}

template <int Taps, int Kind>
void interpC(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, int fx, int fy) {
    if constexpr (Kind == kInterpCopy) {
        copyBlock(dst, ds, src, ss, w, h);
    } else if constexpr (Kind == kInterpH || Kind == kInterpV) {
        const int8_t* c = filterTaps<Taps>(Kind == kInterpH ? fx : fy);
        // One loop serves both directions; only the distance between taps changes.
        const ptrdiff_t step = Kind == kInterpH ? 1 : ss;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                dst[y * ds + x] = clip8((filterAt<Taps>(src + y * ss + x, step, c) + 32) >> 6);
    } else {
        // Sized for the tallest block, 64 rows, plus the extra rows the vertical taps need; a
        // larger h would run past the end.
        int16_t tmp[(64 + Taps - 1) * kInterStride];
        horizontalPassC<Taps>(tmp, src, ss, w, h, fx);
        const int8_t* c = filterTaps<Taps>(fy);
        // ((sum >> 6) + 32) >> 6 on the 14-bit samples, with the offset folded in.
        constexpr int kRound = (kInterOffset << 6) + (1 << 11);
        // For a flat area of 100 the horizontal pass stores 6400 - 8192 = -1792 and the vertical
        // sum is -114688. Adding kRound, 526336, gives 411648, and the shift by 12 returns 100. A
        // single shift with one rounding term gives the same as shifting by 6, adding 32 and
        // shifting by 6 again.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                dst[y * ds + x] =
                    clip8((verticalOfIntermediate<Taps>(tmp + y * kInterStride + x, c) + kRound) >> 12);
    }
}

template <int Taps, int Kind>
void interpInterC(int16_t* dst, const uint8_t* src, ptrdiff_t ss, int w, int h, int fx, int fy) {
    // The extra condition makes this loop empty for the two-dimensional kind, which is handled
    // below with a temporary plane.
    for (int y = 0; y < h && Kind != kInterpHV; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = src + y * ss + x;
            int v;
            // The shift by 6 gives a whole sample the scale of a filtered one, so planes of
            // different kinds can be averaged together: 100 becomes 6400 either way.
            if constexpr (Kind == kInterpCopy)
                v = s[0] << 6;
            else if constexpr (Kind == kInterpH)
                v = filterAt<Taps>(s, 1, filterTaps<Taps>(fx));
            else
                v = filterAt<Taps>(s, ss, filterTaps<Taps>(fy));
            dst[y * kInterStride + x] = static_cast<int16_t>(v - kInterOffset);
        }
    // The low 6 bits are dropped without rounding; rounding happens once, when the planes are
    // combined into final samples.
    if constexpr (Kind == kInterpHV) {
        int16_t tmp[(64 + Taps - 1) * kInterStride];
        horizontalPassC<Taps>(tmp, src, ss, w, h, fx);
        const int8_t* c = filterTaps<Taps>(fy);
        // The offset carries through: (sum - 64 * kInterOffset) >> 6.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                dst[y * kInterStride + x] =
                    static_cast<int16_t>(verticalOfIntermediate<Taps>(tmp + y * kInterStride + x, c) >> 6);
    }
}

void biAverageC(uint8_t* dst, ptrdiff_t ds, const int16_t* a, const int16_t* b, int w, int h) {
    // Both inputs lack kInterOffset, so it is added back twice. Two flat blocks of 100 hold -1792
    // each: (-3584 + 16384 + 64) >> 7 = 100. The clip is needed because filter overshoot can leave
    // 0..255.
    for (int y = 0; y < h; ++y, dst += ds, a += kInterStride, b += kInterStride)
        for (int x = 0; x < w; ++x)
            dst[x] = clip8((a[x] + b[x] + 2 * kInterOffset + 64) >> 7);
}

void averageCopiesC(uint8_t* dst, ptrdiff_t ds, const uint8_t* a, ptrdiff_t as, const uint8_t* b, ptrdiff_t bs,
                    int w, int h) {
    // Whole samples would enter biAverage as 64 times their value, so the factor cancels and (a +
    // b + 1) >> 1 is exact: 100 and 101 give 101. A mean of two bytes needs no clip.
    for (int y = 0; y < h; ++y, dst += ds, a += as, b += bs)
        for (int x = 0; x < w; ++x)
            dst[x] = static_cast<uint8_t>((a[x] + b[x] + 1) >> 1);
}

void weightUniC(uint8_t* dst, ptrdiff_t ds, const int16_t* a, int w, int h, int weight, int offset, int log2Wd) {
    // log2Wd must be at least 1, or the shift count would be negative.
    const int round = 1 << (log2Wd - 1);
    // The offset is restored before multiplying, since the weight applies to the true prediction
    // sample; `offset` is added after the shift, in whole sample units. A stored -1792 with weight
    // 64, log2Wd 12 and offset 0 gives (6400 * 64 + 2048) >> 12 = 100.
    for (int y = 0; y < h; ++y, dst += ds, a += kInterStride)
        for (int x = 0; x < w; ++x)
            dst[x] = clip8((((a[x] + kInterOffset) * weight + round) >> log2Wd) + offset);
}

void weightBiC(uint8_t* dst, ptrdiff_t ds, const int16_t* a, const int16_t* b, int w, int h, int w0, int w1,
               int offsetSum, int log2Wd) {
    // Multiplying avoids a left shift of a negative number: an offset sum of -3 with log2Wd 6
    // gives -2 * 64 = -128. The term holds both the rounding and the mean of the two offsets, as
    // the final shift is one more than log2Wd.
    const int round = (offsetSum + 1) * (1 << log2Wd);  // the offsets may be negative
    for (int y = 0; y < h; ++y, dst += ds, a += kInterStride, b += kInterStride)
        for (int x = 0; x < w; ++x)
            dst[x] = clip8(((a[x] + kInterOffset) * w0 + (b[x] + kInterOffset) * w1 + round) >> (log2Wd + 1));
}

// Deblocking ---------------------------------------------------------------

// One luma segment of 4 lines; xs steps across the edge, ys along it.
void deblockLumaSegment(uint8_t* s, ptrdiff_t xs, ptrdiff_t ys, int beta, int tc, bool noP, bool noQ) {
    // i counts away from the edge on both sides, so P(line, 0) and Q(line, 0) are the samples that
    // touch it. These are references into the picture, so a read after a write sees the filtered
    // value.
    auto P = [&](int line, int i) -> uint8_t& { return s[line * ys - (i + 1) * xs]; };
    auto Q = [&](int line, int i) -> uint8_t& { return s[line * ys + i * xs]; };
    const int dp0 = std::abs(P(0, 2) - 2 * P(0, 1) + P(0, 0)), dp3 = std::abs(P(3, 2) - 2 * P(3, 1) + P(3, 0));
    const int dq0 = std::abs(Q(0, 2) - 2 * Q(0, 1) + Q(0, 0)), dq3 = std::abs(Q(3, 2) - 2 * Q(3, 1) + Q(3, 0));
    const int dpq0 = dp0 + dq0, dpq3 = dp3 + dq3;
    // Strong texture hides the block edge and is left alone. A beta of 0 always returns here.
    if (dpq0 + dpq3 >= beta)
        return;
    // The strong filter needs a line that is smooth, nearly flat over four samples on each side,
    // and has only a small step at the edge. With beta 40 and tc 4 the limits are 2 * dpq < 10,
    // flatness < 5 and step < 10.
    auto strongLine = [&](int line, int dpq) {
        return 2 * dpq < (beta >> 2) &&
               std::abs(P(line, 3) - P(line, 0)) + std::abs(Q(line, 0) - Q(line, 3)) < (beta >> 3) &&
               std::abs(P(line, 0) - Q(line, 0)) < ((5 * tc + 1) >> 1);
    };
    if (strongLine(0, dpq0) && strongLine(3, dpq3)) {
        for (int line = 0; line < 4; ++line) {
            // The samples are copied before any write, because the formulas for both sides use
            // unfiltered values.
            const int p0 = P(line, 0), p1 = P(line, 1), p2 = P(line, 2), p3 = P(line, 3);
            const int q0 = Q(line, 0), q1 = Q(line, 1), q2 = Q(line, 2), q3 = Q(line, 3);
            // A side with its flag set is not written, but its samples still take part in
            // filtering the other side. The results need no clip8: the clamp leaves them between
            // the average and the old sample, both within 0..255.
            if (!noP) {
                P(line, 0) = static_cast<uint8_t>(
                    std::clamp((p2 + 2 * p1 + 2 * p0 + 2 * q0 + q1 + 4) >> 3, p0 - 2 * tc, p0 + 2 * tc));
                P(line, 1) =
                    static_cast<uint8_t>(std::clamp((p2 + p1 + p0 + q0 + 2) >> 2, p1 - 2 * tc, p1 + 2 * tc));
                P(line, 2) = static_cast<uint8_t>(
                    std::clamp((2 * p3 + 3 * p2 + p1 + p0 + q0 + 4) >> 3, p2 - 2 * tc, p2 + 2 * tc));
            }
            if (!noQ) {
                Q(line, 0) = static_cast<uint8_t>(
                    std::clamp((p1 + 2 * p0 + 2 * q0 + 2 * q1 + q2 + 4) >> 3, q0 - 2 * tc, q0 + 2 * tc));
                Q(line, 1) =
                    static_cast<uint8_t>(std::clamp((p0 + q0 + q1 + q2 + 2) >> 2, q1 - 2 * tc, q1 + 2 * tc));
                Q(line, 2) = static_cast<uint8_t>(
                    std::clamp((p0 + q0 + q1 + 3 * q2 + 2 * q3 + 4) >> 3, q2 - 2 * tc, q2 + 2 * tc));
            }
        }
        return;
    }
    // Three sixteenths of beta, rounded down: 40 gives 7. A side below this is smooth enough to
    // have its second sample changed too.
    const int side = (beta + (beta >> 1)) >> 3;
    const bool dEp = dp0 + dp3 < side, dEq = dq0 + dq3 < side;
    const int tc2 = tc >> 1;
    for (int line = 0; line < 4; ++line) {
        const int p0 = P(line, 0), p1 = P(line, 1), p2 = P(line, 2);
        const int q0 = Q(line, 0), q1 = Q(line, 1), q2 = Q(line, 2);
        // For flat sides of 100 and 108 this is (72 - 24 + 8) >> 4 = 3, so with tc of at least 3
        // the edge samples become 103 and 105.
        int delta = (9 * (q0 - p0) - 3 * (q1 - p1) + 8) >> 4;
        // A correction this large points to a real edge in the picture, so this line is skipped;
        // the other lines are still judged on their own.
        if (std::abs(delta) >= tc * 10)
            continue;
        delta = std::clamp(delta, -tc, tc);
        if (!noP) {
            P(line, 0) = clip8(p0 + delta);
            // Moves p1 towards the mean of its neighbours plus the edge correction, by at most
            // half of tc. It uses the saved p0, not the value just written.
            if (dEp)
                P(line, 1) = clip8(p1 + std::clamp((((p2 + p0 + 1) >> 1) - p1 + delta) >> 1, -tc2, tc2));
        }
        if (!noQ) {
            Q(line, 0) = clip8(q0 - delta);
            if (dEq)
                Q(line, 1) = clip8(q1 + std::clamp((((q2 + q0 + 1) >> 1) - q1 - delta) >> 1, -tc2, tc2));
        }
    }
}

template <bool Horizontal>
void deblockLumaC(uint8_t* pix, ptrdiff_t stride, int beta, const int* tc, const uint8_t* noP,
                  const uint8_t* noQ) {
    const ptrdiff_t xs = Horizontal ? stride : 1, ys = Horizontal ? 1 : stride;
    // The two segments are decided separately. The offset of 4 * ys moves along the edge, not
    // across it.
    for (int seg = 0; seg < 2; ++seg)
        if (tc[seg])
            deblockLumaSegment(pix + seg * 4 * ys, xs, ys, beta, tc[seg], noP[seg], noQ[seg]);
}

template <bool Horizontal>
void deblockChromaC(uint8_t* pix, ptrdiff_t stride, int tc, bool noP, bool noQ) {
    const ptrdiff_t xs = Horizontal ? stride : 1, ys = Horizontal ? 1 : stride;
    for (int line = 0; line < 4; ++line) {
        uint8_t* s = pix + line * ys;
        const int p0 = s[-xs], p1 = s[-2 * xs], q0 = s[0], q1 = s[xs];
        // Chroma has no smoothness test; tc alone bounds the change, and a tc of 0 changes
        // nothing. Flat sides of 100 and 108 give (32 + 100 - 108 + 4) >> 3 = 3. Two samples are
        // read on each side but only the nearest is written.
        const int delta = std::clamp((((q0 - p0) * 4) + p1 - q1 + 4) >> 3, -tc, tc);
        if (!noP)
            s[-xs] = clip8(p0 + delta);
        if (!noQ)
            s[0] = clip8(q0 - delta);
    }
}

// Sample adaptive offset ---------------------------------------------------

void saoBandC(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, const int8_t* band) {
    // The top five bits of the sample pick its band, so `band` must have 32 entries, with 0 for
    // bands that stay unchanged.
    for (int y = 0; y < h; ++y, dst += ds, src += ss)
        for (int x = 0; x < w; ++x)
            dst[x] = clip8(src[x] + band[src[x] >> 3]);
}

int sign(int v) { return (v > 0) - (v < 0); }

// Neighbour offsets (x, y) of the edge classes.
constexpr int kEdgeDx[4] = {-1, 0, -1, 1}, kEdgeDy[4] = {0, -1, -1, -1};

template <int Class>
void saoEdgeC(uint8_t* dst, ptrdiff_t ds, const uint8_t* src, ptrdiff_t ss, int w, int h, const int8_t* table) {
    // The two neighbours lie opposite each other, so one signed distance serves both: class 3
    // takes the sample up and right at a, and the one down and left at -a.
    const ptrdiff_t a = kEdgeDy[Class] * ss + kEdgeDx[Class];  // the second neighbour is at -a
    for (int y = 0; y < h; ++y, dst += ds, src += ss)
        for (int x = 0; x < w; ++x) {
            // The signs add up to -2..2, so the table has five entries. A sample of 50 between 60
            // and 55 is a local minimum and uses table[0]. src and dst must be separate, as
            // changed samples would otherwise enter later comparisons.
            const int v = src[x];
            dst[x] = clip8(v + table[2 + sign(v - src[x + a]) + sign(v - src[x - a])]);
        }
}

}  // namespace

void fillPlainKernels(Kernels& k) {
    k.isa = KernelIsa::Plain;
    k.storePcm = storePcmC;
    k.copyRow = copyRowC;
    k.idct[0] = idctFullC<4>;
    k.idct[1] = idctFullC<8>;
    k.idct[2] = idctFullC<16>;
    k.idct[3] = idctFullC<32>;
    // The two small sizes take the full transform, which is right for any coefficients, so callers
    // need no special case for them.
    k.idctFirstSubblock[0] = idctFullC<4>;
    k.idctFirstSubblock[1] = idctFullC<8>;
    k.idctFirstSubblock[2] = idctFirstSubblockC<16>;
    k.idctFirstSubblock[3] = idctFirstSubblockC<32>;
    k.idctBounded[0] = idctBoundedC<4>;
    k.idctBounded[1] = idctBoundedC<8>;
    k.idctBounded[2] = idctBoundedC<16>;
    k.idctBounded[3] = idctBoundedC<32>;
    k.addValue[0] = addValueC<4>;
    k.addValue[1] = addValueC<8>;
    k.addValue[2] = addValueC<16>;
    k.addValue[3] = addValueC<32>;
    k.idst4 = idst4C;
    k.idst4Dc = idst4DcC;
    k.transformSkip4 = transformSkip4C;
    k.bypassAdd[0] = bypassAddC<4>;
    k.bypassAdd[1] = bypassAddC<8>;
    k.bypassAdd[2] = bypassAddC<16>;
    k.bypassAdd[3] = bypassAddC<32>;
    k.planar[0] = planarC<4>;
    k.planar[1] = planarC<8>;
    k.planar[2] = planarC<16>;
    k.planar[3] = planarC<32>;
    k.angular[0] = angularC<4>;
    k.angular[1] = angularC<8>;
    k.angular[2] = angularC<16>;
    k.angular[3] = angularC<32>;
    // The first index also fixes the tap count: 8 for luma at [0] and 4 for chroma at [1].
    k.interp[0][kInterpCopy] = interpC<8, kInterpCopy>;
    k.interp[0][kInterpH] = interpC<8, kInterpH>;
    k.interp[0][kInterpV] = interpC<8, kInterpV>;
    k.interp[0][kInterpHV] = interpC<8, kInterpHV>;
    k.interp[1][kInterpCopy] = interpC<4, kInterpCopy>;
    k.interp[1][kInterpH] = interpC<4, kInterpH>;
    k.interp[1][kInterpV] = interpC<4, kInterpV>;
    k.interp[1][kInterpHV] = interpC<4, kInterpHV>;
    k.interpInter[0][kInterpCopy] = interpInterC<8, kInterpCopy>;
    k.interpInter[0][kInterpH] = interpInterC<8, kInterpH>;
    k.interpInter[0][kInterpV] = interpInterC<8, kInterpV>;
    k.interpInter[0][kInterpHV] = interpInterC<8, kInterpHV>;
    k.interpInter[1][kInterpCopy] = interpInterC<4, kInterpCopy>;
    k.interpInter[1][kInterpH] = interpInterC<4, kInterpH>;
    k.interpInter[1][kInterpV] = interpInterC<4, kInterpV>;
    k.interpInter[1][kInterpHV] = interpInterC<4, kInterpHV>;
    k.interpBi[0][kInterpCopy] = interpBiComposite<interpInterC<8, kInterpCopy>, biAverageC>;
    k.interpBi[0][kInterpH] = interpBiComposite<interpInterC<8, kInterpH>, biAverageC>;
    k.interpBi[0][kInterpV] = interpBiComposite<interpInterC<8, kInterpV>, biAverageC>;
    k.interpBi[0][kInterpHV] = interpBiComposite<interpInterC<8, kInterpHV>, biAverageC>;
    k.interpBi[1][kInterpCopy] = interpBiComposite<interpInterC<4, kInterpCopy>, biAverageC>;
    k.interpBi[1][kInterpH] = interpBiComposite<interpInterC<4, kInterpH>, biAverageC>;
    k.interpBi[1][kInterpV] = interpBiComposite<interpInterC<4, kInterpV>, biAverageC>;
    k.interpBi[1][kInterpHV] = interpBiComposite<interpInterC<4, kInterpHV>, biAverageC>;
    // The first template argument is always the copy kind, since the second picture's block sits
    // at a whole-sample position; only the middle argument follows the slot's kind.
    k.interpBiPixels[0][kInterpCopy] =
        interpBiPixelsComposite<interpInterC<8, kInterpCopy>, interpInterC<8, kInterpCopy>, biAverageC>;
    k.interpBiPixels[0][kInterpH] =
        interpBiPixelsComposite<interpInterC<8, kInterpCopy>, interpInterC<8, kInterpH>, biAverageC>;
    k.interpBiPixels[0][kInterpV] =
        interpBiPixelsComposite<interpInterC<8, kInterpCopy>, interpInterC<8, kInterpV>, biAverageC>;
    k.interpBiPixels[0][kInterpHV] =
        interpBiPixelsComposite<interpInterC<8, kInterpCopy>, interpInterC<8, kInterpHV>, biAverageC>;
    k.interpBiPixels[1][kInterpCopy] =
        interpBiPixelsComposite<interpInterC<4, kInterpCopy>, interpInterC<4, kInterpCopy>, biAverageC>;
    k.interpBiPixels[1][kInterpH] =
        interpBiPixelsComposite<interpInterC<4, kInterpCopy>, interpInterC<4, kInterpH>, biAverageC>;
    k.interpBiPixels[1][kInterpV] =
        interpBiPixelsComposite<interpInterC<4, kInterpCopy>, interpInterC<4, kInterpV>, biAverageC>;
    k.interpBiPixels[1][kInterpHV] =
        interpBiPixelsComposite<interpInterC<4, kInterpCopy>, interpInterC<4, kInterpHV>, biAverageC>;
    k.biAverage = biAverageC;
    k.averageCopies = averageCopiesC;
    k.weightUni = weightUniC;
    k.weightBi = weightBiC;
    // false means a vertical edge, filtered across columns, and belongs at [0]; swapping the two
    // would filter along the edge.
    k.deblockLuma[0] = deblockLumaC<false>;
    k.deblockLuma[1] = deblockLumaC<true>;
    k.deblockChroma[0] = deblockChromaC<false>;
    k.deblockChroma[1] = deblockChromaC<true>;
    k.saoBand = saoBandC;
    k.saoEdge[0] = saoEdgeC<0>;
    k.saoEdge[1] = saoEdgeC<1>;
    k.saoEdge[2] = saoEdgeC<2>;
    k.saoEdge[3] = saoEdgeC<3>;
}

bool cpuHas(KernelIsa isa) {
#if defined(__x86_64__) || defined(__i386__)
    // Loads the CPU feature data that __builtin_cpu_supports reads, so the test also works if
    // called before static constructors have run.
    __builtin_cpu_init();
    switch (isa) {
        case KernelIsa::Plain: return true;
        case KernelIsa::Sse41: return __builtin_cpu_supports("sse4.1");
        case KernelIsa::Avx2: return __builtin_cpu_supports("avx2");
    }
    return false;
#else
    return isa == KernelIsa::Plain;
#endif
}

KernelIsa fillKernels(Kernels& k, KernelIsa limit) {
    // The plain set goes in first so that no pointer is left unset, whatever the later sets carry;
    // each later set then replaces entries of the one before.
    fillPlainKernels(k);
#if defined(__x86_64__) || defined(__i386__)
    // Both the limit and the CPU must allow a set. With a limit of Sse41, an AVX2 machine stops
    // after this step and reports Sse41.
    if (limit >= KernelIsa::Sse41 && cpuHas(KernelIsa::Sse41)) {
        fillSse41Kernels(k);
        k.isa = KernelIsa::Sse41;
    }
    if (limit >= KernelIsa::Avx2 && cpuHas(KernelIsa::Avx2)) {
        fillAvx2Kernels(k);
        k.isa = KernelIsa::Avx2;
    }
#else
    (void)limit;
#endif
    return k.isa;
}

KernelIsa kernelLimitFromEnvironment() {
    const char* v = std::getenv("HEVDEC_KERNELS");
    // The result is only an upper limit, so asking for the highest set is harmless on an older
    // CPU: fillKernels still tests what it has.
    if (!v || !*v)
        return KernelIsa::Avx2;
    if (std::strcmp(v, "c") == 0)
        return KernelIsa::Plain;
    if (std::strcmp(v, "sse4.1") == 0)
        return KernelIsa::Sse41;
    // Reached for "avx2" and also for unrecognised text, which therefore acts like an unset
    // variable. The comparison is case-sensitive.
    return KernelIsa::Avx2;
}

}  // namespace hevdec
