// The order of the transform tree's work inside real libx265 streams, seen
// through the decoder's block trace: forced splits in z-order, the chroma of
// four 4x4 luma blocks after the fourth, one cu_qp_delta per quantization
// group, and the residual shapes by the last coefficient's position.
#include "TestStreams.h"
#include "codec/hevdec/Stages.h"

#include <gtest/gtest.h>

namespace hevtest {
namespace {

using hevdec::BlockEvent;
using hevdec::ResidualShape;

// Encodes synthetic video with x265, decodes it with a trace sink attached and checks the order
// and contents of the recorded block events. Recorder collects the events in one flat list; a
// CodingUnit event opens a run that lasts until the next one, and the tests walk those runs. The
// trace function also compares the decoded pictures with FFmpeg's, so a plausible event order with
// wrong samples still fails. Tests count what they looked for, since an encoder that never chose
// the wanted structure would otherwise let them pass without checking anything.
struct Recorder {
    std::vector<BlockEvent> events;
    static void event(void* user, const BlockEvent& e) { static_cast<Recorder*>(user)->events.push_back(e); }
};

// Decodes `bytes` with the trace on; the pictures must be FFmpeg's.
std::vector<BlockEvent> trace(const TempDir& dir, const std::vector<uint8_t>& bytes, const char* name) {
    Recorder rec;
    // The decoder is given the address of this sink, which in turn points to `rec`. Both are
    // declared before `dec`, so they outlive it.
    hevdec::BlockTraceSink sink{Recorder::event, &rec};
    CoreDecoder dec;
    dec.context().blockTrace = &sink;
    const DecodeRun run = dec.run(splitAtDelimiters(bytes));
    // FFmpeg reads the file rather than `bytes`, so `dir` must be the directory the stream was
    // encoded in.
    const std::vector<std::string> reference = ffmpegFrameMd5(dir.file("s.hevc"));
    EXPECT_EQ(run.pictures.size(), reference.size()) << name;
    // A differing picture count has already been reported above; the smaller one keeps both
    // indexes in range.
    for (size_t i = 0; i < std::min(run.pictures.size(), reference.size()); ++i)
        EXPECT_EQ(pictureMd5(run.pictures[i].picture), reference[i]) << name << ", picture " << i;
    return rec.events;
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the test running.
#define NEED_TOOLS() \
    if (!haveProgram("x265") || !haveProgram("ffmpeg")) \
    GTEST_SKIP() << "x265 and ffmpeg are needed"

// With a key frame interval of 1 each picture is intra coded. The trailing space lets the tests
// append their own options.
const char* kIntra = "--keyint 1 --no-deblock --no-sao --no-wpp ";

TEST(TransformTree, A32x32CuUnderMaximumTransform16IsFourBlocksInZOrder) {
    NEED_TOOLS();
    TempDir dir;
    std::string log;
    const auto bytes =
        x265Stream(dir, "96x64", "testsrc2=size=96x64:rate=25,noise=alls=20:allf=t",
                   std::string(kIntra) + "--ctu 32 --min-cu-size 32 --max-tu-size 16 --tu-intra-depth 1", 1, &log);
    ASSERT_FALSE(bytes.empty()) << log;
    const std::vector<BlockEvent> ev = trace(dir, bytes, "min CU 32, max TU 16");
    int cus = 0;
    for (size_t i = 0; i < ev.size(); ++i) {
        if (ev[i].kind != BlockEvent::CodingUnit)
            continue;
        // The CTU and the minimum CU are both 32, so no other CU size can occur. A CU above the 16
        // maximum for transforms is split without a coded flag, which is the split examined here.
        ASSERT_EQ(ev[i].log2Size, 5);
        ++cus;
        // The luma predictions of this CU, and for each the residual that
        // must come before the next block's prediction.
        std::vector<BlockEvent> luma;
        size_t j = i + 1;
        // Chroma events are left out, as they come between the luma blocks and would disturb the
        // count of predictions.
        for (; j < ev.size() && ev[j].kind != BlockEvent::CodingUnit; ++j)
            if (ev[j].cIdx == 0 && (ev[j].kind == BlockEvent::IntraPredict || ev[j].kind == BlockEvent::Residual))
                luma.push_back(ev[j]);
        const int order[4][2] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}};
        int predicted = 0;
        for (size_t k = 0; k < luma.size(); ++k) {
            const BlockEvent& e = luma[k];
            EXPECT_EQ(e.log2Size, 4);
            if (e.kind == BlockEvent::IntraPredict) {
                // Stops before a fifth prediction would index past the end of `order`.
                ASSERT_LT(predicted, 4);
                EXPECT_EQ(e.x, ev[i].x + order[predicted][0]) << "block " << predicted;
                EXPECT_EQ(e.y, ev[i].y + order[predicted][1]) << "block " << predicted;
                ++predicted;
            } else {
                // A residual belongs to the block predicted just before it.
                EXPECT_EQ(e.x, ev[i].x + order[predicted - 1][0]);
                EXPECT_EQ(e.y, ev[i].y + order[predicted - 1][1]);
            }
        }
        // Predictions are counted and residuals are not, because a block without coefficients has
        // no residual.
        EXPECT_EQ(predicted, 4);
    }
    // 96 x 64 holds 3 x 2 CUs of 32.
    EXPECT_EQ(cus, 6);
}

TEST(TransformTree, FourLumaBlocksOfAnNxNCuThenItsChroma) {
    NEED_TOOLS();
    TempDir dir;
    std::string log;
    const auto bytes = x265Stream(dir, "64x64", "testsrc2=size=64x64:rate=25,noise=alls=40:allf=t",
                                  std::string(kIntra) + "--ctu 16 --qp 22 --rd 6", 2, &log);
    ASSERT_FALSE(bytes.empty()) << log;
    const std::vector<BlockEvent> ev = trace(dir, bytes, "NxN CUs");
    int found = 0;
    for (size_t i = 0; i < ev.size(); ++i) {
        // For a CodingUnit event `value` is the partition mode. An 8x8 CU with PART_NxN has four
        // 4x4 luma blocks.
        if (ev[i].kind != BlockEvent::CodingUnit || ev[i].log2Size != 3 || ev[i].value != hevdec::PART_NxN)
            continue;
        ++found;
        std::vector<BlockEvent> predictions;
        for (size_t j = i + 1; j < ev.size() && ev[j].kind != BlockEvent::CodingUnit; ++j)
            if (ev[j].kind == BlockEvent::IntraPredict)
                predictions.push_back(ev[j]);
        // Four luma blocks, then one Cb and one Cr block. In 4:2:0 each 4x4 luma block would have
        // 2x2 chroma, smaller than the smallest transform, so one 4x4 block per component serves
        // the whole CU.
        ASSERT_EQ(predictions.size(), 6u);
        const int order[4][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(predictions[k].cIdx, 0);
            EXPECT_EQ(predictions[k].log2Size, 2);
            EXPECT_EQ(predictions[k].x, ev[i].x + order[k][0]);
            EXPECT_EQ(predictions[k].y, ev[i].y + order[k][1]);
        }
        for (int k = 4; k < 6; ++k) {
            // k = 4 gives component 1 (Cb) and k = 5 component 2 (Cr).
            EXPECT_EQ(predictions[k].cIdx, k - 3);
            EXPECT_EQ(predictions[k].log2Size, 2);
            // Chroma positions are in chroma samples: a CU at (24, 8) has its chroma blocks at
            // (12, 4).
            EXPECT_EQ(predictions[k].x, ev[i].x / 2);
            EXPECT_EQ(predictions[k].y, ev[i].y / 2);
        }
    }
    EXPECT_GT(found, 0) << "the stream has no 8x8 CU split into 4x4 blocks";
}

TEST(TransformTree, OneQpDeltaPerQuantizationGroup) {
    NEED_TOOLS();
    TempDir dir;
    std::string log;
    const auto bytes =
        x265Stream(dir, "128x64", "testsrc2=size=128x64:rate=25,noise=alls=30:allf=t",
                   std::string(kIntra) + "--ctu 32 --aq-mode 2 --aq-strength 3 --qg-size 16", 2, &log);
    ASSERT_FALSE(bytes.empty()) << log;
    const std::vector<BlockEvent> ev = trace(dir, bytes, "quantization groups of 16");
    // `inGroup` counts the deltas since the last QuantGroup event. A group may have none, as the
    // delta is coded only along with coefficients, so the check is that the count never goes past
    // 1.
    int deltas = 0, nonZero = 0, inGroup = 0;
    for (const BlockEvent& e : ev) {
        if (e.kind == BlockEvent::QuantGroup) {
            // Groups are at least 16 wide, but a larger CU can make one of 32, so this is a lower
            // bound.
            EXPECT_GE(e.log2Size, 4);
            inGroup = 0;
        } else if (e.kind == BlockEvent::QpDelta) {
            EXPECT_EQ(++inGroup, 1) << "second cu_qp_delta in the group of CU (" << e.x << ", " << e.y << ")";
            ++deltas;
            nonZero += e.value != 0;
        }
    }
    EXPECT_GT(deltas, 0);
    // Without a nonzero delta, adaptive quantization would not have varied the QP and the stream
    // would prove little.
    EXPECT_GT(nonZero, 0);
}

TEST(TransformTree, ResidualShapeFollowsTheLastCoefficient) {
    NEED_TOOLS();
    // Blurred pictures give large blocks with low-frequency residuals only,
    // coarse noise gives lone DC coefficients.
    const char* streams[][2] = {
        {"testsrc2=size=128x64:rate=25,boxblur=8", "--ctu 32 --min-cu-size 16 --tu-intra-depth 1 --qp 26"},
        {"testsrc2=size=128x64:rate=25,noise=alls=6:allf=t", "--ctu 16 --qp 40"},
    };
    // Counted over both streams together: each shape has to turn up in at least one of them, not
    // in both.
    int dcOnly = 0, firstSubblock = 0;
    for (const auto& stream : streams) {
        // A new directory for each stream, so that FFmpeg's reference is read from the stream just
        // encoded.
        TempDir dir;
        std::string log;
        const auto bytes = x265Stream(dir, "128x64", stream[0], std::string(kIntra) + stream[1], 3, &log);
        ASSERT_FALSE(bytes.empty()) << log;
        for (const BlockEvent& e : trace(dir, bytes, stream[1])) {
            if (e.kind != BlockEvent::Residual)
                continue;
            ResidualShape want = ResidualShape::General;
            // The DC test comes first because a lone DC in a 16x16 block also meets the second
            // condition. With the last coefficient at sub-block 0, position 5, a 16x16 block is
            // FirstSubblockOnly, while 4x4 and 8x8 blocks stay General.
            if (e.lastSubBlock == 0 && e.lastScanPos == 0)
                want = ResidualShape::DcOnly;
            else if (e.log2Size >= 4 && e.lastSubBlock == 0)
                want = ResidualShape::FirstSubblockOnly;
            EXPECT_EQ(e.shape, static_cast<uint8_t>(want))
                << "size " << (1 << e.log2Size) << ", last at sub-block " << e.lastSubBlock << " position "
                << e.lastScanPos;
            dcOnly += want == ResidualShape::DcOnly;
            firstSubblock += want == ResidualShape::FirstSubblockOnly;
        }
    }
    EXPECT_GT(dcOnly, 0) << "no block with its DC coefficient alone";
    EXPECT_GT(firstSubblock, 0) << "no 16x16 or 32x32 block ends inside its first sub-block";
}

}  // namespace
}  // namespace hevtest
