// Intra prediction of one transform block (clause 8.4.4.2): reference
// samples gathered, substituted and filtered, then planar, DC or angular
// prediction written into the picture.
#include "codec/hevdec/Stages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace hevdec {

namespace {

// intraPredAngle of modes 2 to 34, and invAngle of modes 11 to 25.
constexpr int8_t kAngle[35] = {0,   0,   32,  26,  21,  17, 13, 9,  5, 2, 0, -2, -5, -9, -13, -17, -21, -26,
                               -32, -26, -21, -17, -13, -9, -5, -2, 0, 2, 5, 9,  13, 17, 21,  26,  32};
constexpr int16_t kInvAngle[35] = {0,     0,     0,    0,    0,    0,    0,    0,    0,    0,    0,    -4096,
                                   -1638, -910,  -630, -482, -390, -315, -256, -315, -390, -482, -630, -910,
                                   -1638, -4096, 0,    0,    0,    0,    0,    0,    0,    0,    0};

constexpr int kMaxN = 32;
constexpr int kStrongThreshold = 8;  // 1 << (BitDepth - 5)

uint8_t clip8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

void intraPredict(DecoderContext& ctx, DecodingSlot& slot, int x, int y, int log2Size, int cIdx, int mode,
                  const IntraNeighbours& nb) {
    const int n = 1 << log2Size;
    PictureRecord& pic = *ctx.current;
    const ptrdiff_t stride = cIdx == 0 ? pic.lumaStride : pic.chromaStride;
    uint8_t* plane = pic.planes[cIdx];
    const int shift = cIdx == 0 ? 0 : 1;  // plane to luma coordinates
    const int planeW = static_cast<int>(ctx.sps.width) >> shift,
              planeH = static_cast<int>(ctx.sps.height) >> shift;

    // The reference line, from the bottom-left end up to the corner and on to
    // the top-right end: line[2N - 1 - i] = p[-1][i], line[2N] = p[-1][-1],
    // line[2N + 1 + i] = p[i][-1].
    uint8_t line[4 * kMaxN + 1];
    uint8_t have[4 * kMaxN + 1];
    const int corner = 2 * n;
    std::memset(have, 0, static_cast<size_t>(4 * n + 1));

    // The row above: the copy made before deblocking when the block sits on a
    // CTU-row boundary and the filter may already have changed the picture.
    const int ctbPlane = (1 << ctx.sps.log2Ctb) >> shift;
    const uint8_t* above = plane + static_cast<ptrdiff_t>(y - 1) * stride;
    if (y > 0 && (y & (ctbPlane - 1)) == 0 && ctx.deblockingCanRun())
        above = slot.topLine[((y / ctbPlane) - 1) & 1][cIdx];

    const uint8_t* left = plane + static_cast<ptrdiff_t>(y) * stride + x - 1;
    const bool constrained = ctx.pps.constrainedIntraPred;
    const uint8_t* intraMap = pic.intraMap;
    const uint32_t mapStride = ctx.maps.stride4;
    // With constrained intra prediction only samples of intra CUs count.
    auto intraAt = [&](int px, int py) {
        return intraMap[static_cast<size_t>((py << shift) >> 2) * mapStride + ((px << shift) >> 2)] != 0;
    };
    // Takes run [from, from + len) of the line from `read(i)`; with
    // constrained intra prediction sample by sample.
    int count = 0;
    auto take = [&](int from, int len, auto read, auto posOf) {
        if (!constrained) {
            for (int i = 0; i < len; ++i)
                line[from + i] = read(i);
            std::memset(have + from, 1, static_cast<size_t>(len));
            count += len;
            return;
        }
        for (int i = 0; i < len; ++i) {
            int px, py;
            posOf(i, px, py);
            if (intraAt(px, py)) {
                line[from + i] = read(i);
                have[from + i] = 1;
                ++count;
            }
        }
    };
    if (nb.left)  // line[corner - 1 - i] = p[-1][i]
        take(
            corner - n, n, [&](int i) { return left[(n - 1 - i) * stride]; },
            [&](int i, int& px, int& py) { px = x - 1, py = y + n - 1 - i; });
    if (nb.bottomLeft) {  // the run stops at the picture's bottom edge
        const int run = std::min(n, planeH - (y + n));
        take(
            n - run, run, [&](int i) { return left[(n + run - 1 - i) * stride]; },
            [&](int i, int& px, int& py) { px = x - 1, py = y + n + run - 1 - i; });
    }
    if (nb.topLeft)
        take(
            corner, 1, [&](int) { return above[x - 1]; }, [&](int, int& px, int& py) { px = x - 1, py = y - 1; });
    if (nb.top)
        take(
            corner + 1, n, [&](int i) { return above[x + i]; },
            [&](int i, int& px, int& py) { px = x + i, py = y - 1; });
    if (nb.topRight) {  // the run stops at the picture's right edge
        const int run = std::min(n, planeW - (x + n));
        take(
            corner + 1 + n, run, [&](int i) { return above[x + n + i]; },
            [&](int i, int& px, int& py) { px = x + n + i, py = y - 1; });
    }

    // Substitution (clause 8.4.4.2.2).
    const int total = 4 * n + 1;
    if (count == 0) {
        std::memset(line, 128, static_cast<size_t>(total));
    } else if (count < total) {
        int first = 0;
        while (!have[first])
            ++first;
        std::memset(line, line[first], static_cast<size_t>(first));
        for (int i = first + 1; i < total; ++i)
            if (!have[i])
                line[i] = line[i - 1];
    }

    // Filtering (clause 8.4.4.2.3), luma only.
    if (cIdx == 0 && mode != kIntraDc && n != 4) {
        const int dist = std::min(std::abs(mode - 26), std::abs(mode - 10));
        const int threshold = n == 8 ? 7 : n == 16 ? 1 : 0;
        if (dist > threshold) {
            uint8_t filtered[4 * kMaxN + 1];
            const int c = line[corner], topEnd = line[4 * n], leftEnd = line[0];
            if (ctx.sps.strongIntraSmoothing && n == 32 &&
                std::abs(c + topEnd - 2 * line[corner + n]) < kStrongThreshold &&
                std::abs(c + leftEnd - 2 * line[corner - n]) < kStrongThreshold) {
                filtered[corner] = static_cast<uint8_t>(c);
                for (int i = 0; i < 63; ++i) {
                    filtered[corner - 1 - i] = static_cast<uint8_t>(((63 - i) * c + (i + 1) * leftEnd + 32) >> 6);
                    filtered[corner + 1 + i] = static_cast<uint8_t>(((63 - i) * c + (i + 1) * topEnd + 32) >> 6);
                }
                filtered[0] = static_cast<uint8_t>(leftEnd);
                filtered[4 * n] = static_cast<uint8_t>(topEnd);
            } else {
                filtered[0] = line[0];
                filtered[4 * n] = line[4 * n];
                for (int i = 1; i < 4 * n; ++i)
                    filtered[i] = static_cast<uint8_t>((line[i - 1] + 2 * line[i] + line[i + 1] + 2) >> 2);
            }
            std::memcpy(line, filtered, static_cast<size_t>(total));
        }
    }

    // The two reference arrays, each starting at the corner: top[1 + i] = p[i][-1]
    // and side[1 + i] = p[-1][i].
    uint8_t top[2 * kMaxN + 1], side[2 * kMaxN + 1];
    std::memcpy(top, line + corner, static_cast<size_t>(2 * n + 1));
    for (int i = 0; i <= 2 * n; ++i)
        side[i] = line[corner - i];

    uint8_t* dst = plane + static_cast<ptrdiff_t>(y) * stride + x;
    const Kernels& k = ctx.kernels;
    const int sizeIdx = log2Size - 2;
    if (mode == kIntraPlanar) {
        k.planar[sizeIdx](dst, stride, top + 1, side + 1);
        return;
    }
    if (mode == kIntraDc) {
        int sum = n;
        for (int i = 1; i <= n; ++i)
            sum += top[i] + side[i];
        const int dc = sum >> (log2Size + 1);
        for (int j = 0; j < n; ++j)
            std::memset(dst + j * stride, dc, static_cast<size_t>(n));
        if (cIdx == 0 && n < 32) {
            dst[0] = static_cast<uint8_t>((side[1] + 2 * dc + top[1] + 2) >> 2);
            for (int i = 1; i < n; ++i) {
                dst[i] = static_cast<uint8_t>((top[1 + i] + 3 * dc + 2) >> 2);
                dst[i * stride] = static_cast<uint8_t>((side[1 + i] + 3 * dc + 2) >> 2);
            }
        }
        return;
    }

    // Angular: one reference line, extended to negative indices by projecting
    // the other side for negative angles.
    const bool vertical = mode >= 18;
    const uint8_t* main = vertical ? top : side;
    const uint8_t* other = vertical ? side : top;
    const int angle = kAngle[mode];
    uint8_t refBuf[3 * kMaxN + 16];
    uint8_t* ref = refBuf + kMaxN;
    std::memcpy(ref, main, static_cast<size_t>(2 * n + 1));
    if (angle < 0) {
        const int last = (n * angle) >> 5;
        const int inv = kInvAngle[mode];
        for (int i = last; i < 0; ++i)
            ref[i] = other[(i * inv + 128) >> 8];
    }
    k.angular[sizeIdx](dst, stride, ref, angle, !vertical);
    if (cIdx == 0 && n < 32) {
        if (mode == 26)
            for (int j = 0; j < n; ++j)
                dst[j * stride] = clip8(top[1] + ((side[1 + j] - top[0]) >> 1));
        else if (mode == 10)
            for (int i = 0; i < n; ++i)
                dst[i] = clip8(side[1] + ((top[1 + i] - top[0]) >> 1));
    }
}

}  // namespace hevdec
