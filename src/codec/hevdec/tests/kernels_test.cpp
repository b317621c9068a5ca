// Every sample kernel of every instruction set this CPU has, against the
// two-stage transforms written out from their matrices, and the intra
// kernels against the C versions, on random blocks of each kernel's shape.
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

int clip16(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -32768, 32767)); }
uint8_t clip8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// The clause's two stages: columns with (x + 64) >> 7 and the 16-bit clip,
// then rows with (x + 2048) >> 12, added to the prediction.
void referenceTransform(uint8_t* dst, int log2, const int16_t* c, bool dst4) {
    const int n = 1 << log2;
    auto m = [&](int k, int i) { return dst4 ? hevdec::kDst4[k][i] : hevdec::kDct.at(log2, k, i); };
    std::vector<int> mid(static_cast<size_t>(n * n));
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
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
const Isa kIsas[] = {{KernelIsa::Plain, "C"}, {KernelIsa::Sse41, "SSE4.1"}, {KernelIsa::Avx2, "AVX2"}};

class KernelTest : public ::testing::TestWithParam<Isa> {
protected:
    void SetUp() override {
        if (!hevdec::cpuHas(GetParam().isa))
            GTEST_SKIP() << GetParam().name << " is not available on this CPU";
        ASSERT_EQ(hevdec::fillKernels(k_, GetParam().isa), GetParam().isa);
        hevdec::fillPlainKernels(plain_);
    }
    void randomPrediction(uint8_t* p) {
        std::uniform_int_distribution<int> d(0, 255);
        for (int i = 0; i < 32 * kStride; ++i)
            p[i] = static_cast<uint8_t>(d(rng_));
    }
    // A coefficient: mostly small, sometimes at the ends of the 16-bit range.
    int16_t randomCoeff() {
        const int pick = std::uniform_int_distribution<int>(0, 9)(rng_);
        if (pick == 0)
            return std::uniform_int_distribution<int>(0, 1)(rng_) ? 32767 : -32768;
        if (pick < 3)
            return static_cast<int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(rng_));
        return static_cast<int16_t>(std::uniform_int_distribution<int>(-600, 600)(rng_));
    }

    Kernels k_{}, plain_{};
    std::mt19937 rng_{52};
};

TEST_P(KernelTest, InverseTransformsEqualTheTwoStages) {
    const char* isa = GetParam().name;
    for (int log2 = 2; log2 <= 5; ++log2) {
        const int n = 1 << log2;
        for (int shape = 0; shape < 3; ++shape) {  // full, first sub-block, DC only
            if (shape == 1 && log2 < 4)
                continue;
            for (int trial = 0; trial < 40; ++trial) {
                alignas(64) int16_t c[32 * 32] = {};
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x)
                        if (shape == 0 || (shape == 1 && x < 4 && y < 4) || (x == 0 && y == 0))
                            c[y * n + x] = randomCoeff();
                if (trial % 8 == 7)  // sparse: one coefficient anywhere the shape allows
                    for (int i = 1; i < n * n; ++i)
                        if (i != 5)
                            c[i] = 0;
                uint8_t want[32 * kStride], got[32 * kStride];
                randomPrediction(want);
                std::memcpy(got, want, sizeof got);
                referenceTransform(want, log2, c, false);
                const int s = log2 - 2;
                if (shape == 0)
                    k_.idct[s](got, kStride, c);
                else if (shape == 1)
                    k_.idctFirstSubblock[s](got, kStride, c);
                else
                    k_.addValue[s](got, kStride, (c[0] + 65) >> 7);
                for (int y = 0; y < n; ++y)
                    ASSERT_EQ(0, std::memcmp(want + y * kStride, got + y * kStride, static_cast<size_t>(n)))
                        << isa << " DCT " << n << "x" << n << " shape " << shape << " trial " << trial << " row "
                        << y;
            }
        }
    }
}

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
    constexpr int8_t kAngles[] = {-32, -26, -21, -17, -13, -9, -5, -2, 0, 2, 5, 9, 13, 17, 21, 26, 32};
    for (int trial = 0; trial < 20; ++trial)
        for (int log2 = 2; log2 <= 5; ++log2) {
            const int n = 1 << log2;
            uint8_t refBuf[3 * 32 + 48];
            std::uniform_int_distribution<int> d(0, 255);
            for (uint8_t& v : refBuf)
                v = static_cast<uint8_t>(d(rng_));
            const uint8_t* ref = refBuf + 32;
            uint8_t want[32 * kStride], got[32 * kStride];
            std::memset(want, 0, sizeof want);
            std::memset(got, 0, sizeof got);
            plain_.planar[log2 - 2](want, kStride, ref + 1, ref + 40);
            k_.planar[log2 - 2](got, kStride, ref + 1, ref + 40);
            for (int y = 0; y < n; ++y)
                ASSERT_EQ(0, std::memcmp(want + y * kStride, got + y * kStride, static_cast<size_t>(n)))
                    << GetParam().name << " planar " << n;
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

TEST(KernelChoice, TheSettingForcesTheCVersions) {
    Kernels k{};
    EXPECT_EQ(hevdec::fillKernels(k, KernelIsa::Plain), KernelIsa::Plain);
    Kernels plain{};
    hevdec::fillPlainKernels(plain);
    EXPECT_EQ(k.idct[3], plain.idct[3]);
    EXPECT_EQ(k.angular[3], plain.angular[3]);
    setenv("HEVDEC_KERNELS", "c", 1);
    EXPECT_EQ(hevdec::kernelLimitFromEnvironment(), KernelIsa::Plain);
    setenv("HEVDEC_KERNELS", "sse4.1", 1);
    EXPECT_EQ(hevdec::kernelLimitFromEnvironment(), KernelIsa::Sse41);
    unsetenv("HEVDEC_KERNELS");
    EXPECT_EQ(hevdec::kernelLimitFromEnvironment(), KernelIsa::Avx2);
}

INSTANTIATE_TEST_SUITE_P(Isa, KernelTest, ::testing::ValuesIn(kIsas),
                         [](const ::testing::TestParamInfo<Isa>& info) {
                             std::string n = info.param.name;
                             n.erase(std::remove(n.begin(), n.end(), '.'), n.end());
                             return n;
                         });

}  // namespace
}  // namespace hevtest
