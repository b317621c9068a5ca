// NAL units, parameter sets, scaling lists and slice headers: what is
// accepted and what is refused, and with which code.
#include "StreamWriter.h"
#include "TestStreams.h"
#include "codec/hevdec/NalUnit.h"
#include "codec/hevdec/ParamSets.h"

#include <gtest/gtest.h>

namespace hevtest {
namespace {

TEST(NalUnitTest, EmulationPreventionAndFourByteStartCodes) {
    std::vector<uint8_t> data{0, 0, 0, 1, 0x40, 0x01, 0xAA, 0, 0, 3, 1, 0xBB, 0, 0, 0, 1, 0x42, 0x01, 0xCC};
    hevdec::NalUnit nal;
    int32_t error = 0;
    const size_t used = hevdec::nextNalUnit(data.data(), data.size(), nal, error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(nal.type, 32);
    EXPECT_EQ(nal.temporalIdPlus1, 1);
    // 00 00 03 01 does not end the unit; the 3 goes, and the extra zero of the
    // next four-byte start code stays with this unit.
    EXPECT_EQ(std::vector<uint8_t>(nal.payload, nal.payload + nal.payloadSize),
              (std::vector<uint8_t>{0xAA, 0, 0, 1, 0xBB, 0}));
    EXPECT_EQ(used, 13u);
    ASSERT_EQ(nal.removed.size(), 1u);
    EXPECT_EQ(nal.rawPosition(4), 5u);
    EXPECT_EQ(nal.payloadPosition(5), 4u);
    std::vector<uint8_t> noStart{0, 0, 3, 0, 0, 1, 0x40, 1};
    hevdec::nextNalUnit(noStart.data(), noStart.size(), nal, error);
    EXPECT_EQ(error, static_cast<int32_t>(DEC_ERR_NEED_DATA)) << "00 00 03 before the first start code";
}

int32_t firstResult(const StreamConfig& c) {
    CoreDecoder d;
    std::vector<uint8_t> au = writeStream(c).accessUnits.at(0);
    // A unit too large for the input buffer is cut behind its parameter sets:
    // those cases fail before the slice data.
    if (au.size() > HEVDEC_INPUT_BUFFER_BYTES)
        au.resize(1000);
    return d.decodeOnce(au);
}

struct SetCase {
    const char* name;
    void (*change)(StreamConfig&);
    uint32_t expected;
};

TEST(ParamSetTest, LimitsTable) {
    const SetCase cases[] = {
        {"1920 x 1080 with 8 x 8 minimum CUs",
         [](StreamConfig& c) { c.width = 1920, c.height = 1080, c.pcmBitsY = c.pcmBitsC = 1, c.splitPercent = 0; },
         DEC_OK},
        {"1920 x 1082", [](StreamConfig& c) { c.width = 1920, c.height = 1082; }, DEC_ERR_BAD_SPS},
        {"CTU 64 with 32 x 32 transforms", [](StreamConfig& c) { c.log2Ctb = 6; }, DEC_OK},
        {"CTU 64 with 64 x 64 transforms", [](StreamConfig& c) { c.log2Ctb = 6, c.log2MaxTb = 6; },
         DEC_ERR_BAD_SPS},
        {"CTU 8", [](StreamConfig& c) { c.log2Ctb = 3, c.log2MaxTb = 3, c.log2MaxPcm = 3; }, DEC_ERR_BAD_SPS},
        {"PCM samples of 9 bits", [](StreamConfig& c) { c.pcmBitsY = 9; }, DEC_ERR_BAD_SPS},
        {"DPB of 17 pictures", [](StreamConfig& c) { c.maxDecPicBufferingMinus1 = 16; }, DEC_ERR_BAD_SPS},
        {"reordering as deep as the DPB",
         [](StreamConfig& c) { c.maxDecPicBufferingMinus1 = 3, c.numReorder = 4; }, DEC_ERR_BAD_SPS},
        {"8192 x 4360 luma samples", [](StreamConfig& c) { c.width = 8192, c.height = 4360; }, DEC_ERR_BAD_SPS},
        {"5 tile columns in a picture 4 CTUs wide", [](StreamConfig& c) { c.tileColumns = 5; }, DEC_ERR_BAD_PPS},
        {"slice QP 52", [](StreamConfig& c) { c.pictures[0].qpDelta = 26; }, DEC_ERR_BAD_SLICE_HEADER},
        {"slice QP 51", [](StreamConfig& c) { c.pictures[0].qpDelta = 25; }, DEC_OK},
    };
    for (const SetCase& tc : cases) {
        StreamConfig c;
        tc.change(c);
        EXPECT_EQ(firstResult(c), static_cast<int32_t>(tc.expected)) << tc.name;
    }
}

TEST(ParamSetTest, PictureSetBeforeAnySequenceSet) {
    const Stream s = writeStream(StreamConfig{});
    const auto nals = splitNalUnits(s.accessUnits[0]);  // AUD, VPS, SPS, PPS, slice
    ASSERT_EQ(nals.size(), 5u);
    CoreDecoder d;
    EXPECT_EQ(d.decodeOnce(nals[3]), static_cast<int32_t>(DEC_ERR_NO_SPS));
    // Data holding only parameter sets stores them and needs more data.
    EXPECT_EQ(d.decodeOnce(join({nals[1], nals[2], nals[3]})), static_cast<int32_t>(DEC_ERR_NEED_DATA));
    int32_t now = 1;
    d.ops().Control(d.handle(), static_cast<int32_t>(DEC_PARAM_OUTPUT_NOW), &now);
    EXPECT_EQ(d.decodeOnce(nals[4]), 0);
}

TEST(ParamSetTest, TwoShortAndTwoLongTermReferences) {
    StreamConfig c;
    c.longTermRefs = true;
    PictureSpec p1, p2, p3, p4;
    p1.nalType = p2.nalType = p3.nalType = p4.nalType = 1;
    p1.sliceType = p2.sliceType = p3.sliceType = p4.sliceType = 1;
    p1.poc = 1, p1.refs = {{-1, true}};
    p2.poc = 2, p2.refs = {{-1, true}, {-2, true}};
    p3.poc = 3, p3.refs = {{-1, true}}, p3.longTerm = {{0, true, false}, {1, true, false}};
    p4.poc = 4, p4.refs = {{-1, true}, {-2, true}}, p4.longTerm = {{0, true, false}, {1, true, false}};
    c.pictures = {PictureSpec{}, p1, p2, p3, p4};
    CoreDecoder d;
    const DecodeRun run = d.run(writeStream(c).accessUnits);
    EXPECT_EQ(run.results[3], 0) << "one short-term and two long-term references";
    EXPECT_EQ(run.results[4], static_cast<int32_t>(DEC_ERR_BAD_SLICE_HEADER)) << "two and two";
}

// The bounds of a P slice's header after an IDR picture, each case one
// change to a P picture of one reference: the list's length (at most 15
// entries, however many pictures the set names), the collocated index (an
// entry of the list), the index into the sequence's reference sets and the
// prediction source of the slice's own set (among those sets), and the weight
// table (denominators up to 7, weight deltas -128 to 127).
struct SliceCase {
    const char* name;
    void (*change)(StreamConfig&, PictureSpec&);
    uint32_t expected;
};

TEST(ParamSetTest, SliceHeaderLimitsTable) {
    using C = StreamConfig;
    using P = PictureSpec;
    const SliceCase cases[] = {
        {"15 active references", [](C&, P& p) { p.activeRefs = 15; }, DEC_OK},
        {"16 active references", [](C&, P& p) { p.activeRefs = 16; }, DEC_ERR_BAD_SLICE_HEADER},
        {"collocated entry 1 of 2",
         [](C& c, P& p) { c.temporalMvp = true, p.activeRefs = 2, p.collocatedRefIdx = 1; }, DEC_OK},
        {"collocated entry 2 of 2",
         [](C& c, P& p) { c.temporalMvp = true, p.activeRefs = 2, p.collocatedRefIdx = 2; },
         DEC_ERR_BAD_SLICE_HEADER},
        {"the third of three sets", [](C&, P& p) { p.spsRefSet = 2; }, DEC_OK},
        {"a fourth of three sets", [](C&, P& p) { p.spsRefSet = 3; }, DEC_ERR_BAD_SLICE_HEADER},
        {"the slice's own set beside three", [](C&, P&) {}, DEC_OK},
        {"own set predicted from before the first", [](C&, P& p) { p.interRpsDeltaIdxMinus1 = 3; },
         DEC_ERR_BAD_RPS},
        {"own set predicted from far before the first", [](C&, P& p) { p.interRpsDeltaIdxMinus1 = 1 << 30; },
         DEC_ERR_BAD_RPS},
        {"weight denominators 7", [](C& c, P& p) { c.weightedPred = true, p.lumaLog2WeightDenom = 7; }, DEC_OK},
        {"luma weight denominator 8", [](C& c, P& p) { c.weightedPred = true, p.lumaLog2WeightDenom = 8; },
         DEC_ERR_BAD_SLICE_HEADER},
        {"chroma weight denominator 7 + 1",
         [](C& c, P& p) { c.weightedPred = true, p.lumaLog2WeightDenom = 7, p.deltaChromaLog2WeightDenom = 1; },
         DEC_ERR_BAD_SLICE_HEADER},
        {"chroma weight denominator 0 - 1",
         [](C& c, P& p) { c.weightedPred = true, p.deltaChromaLog2WeightDenom = -1; }, DEC_ERR_BAD_SLICE_HEADER},
        {"luma weight delta 127", [](C& c, P& p) { c.weightedPred = true, p.firstLumaWeightDelta = 127; }, DEC_OK},
        {"luma weight delta -128", [](C& c, P& p) { c.weightedPred = true, p.firstLumaWeightDelta = -128; },
         DEC_OK},
        {"luma weight delta 128", [](C& c, P& p) { c.weightedPred = true, p.firstLumaWeightDelta = 128; },
         DEC_ERR_BAD_SLICE_HEADER},
    };
    for (const SliceCase& tc : cases) {
        StreamConfig c;
        // Three sets in the sequence; the slices name one by index only where a case says so.
        c.spsRefSets = {{{-2, true}}, {{-3, true}}, {{-1, true}}};
        PictureSpec p;
        p.nalType = 1, p.sliceType = 1, p.poc = 1, p.refs = {{-1, true}};
        tc.change(c, p);
        c.pictures = {PictureSpec{}, p};
        CoreDecoder d;
        const DecodeRun run = d.run(writeStream(c).accessUnits);
        ASSERT_EQ(run.results.size(), 2u) << tc.name;
        EXPECT_EQ(run.results[0], 0) << tc.name;
        EXPECT_EQ(run.results[1], static_cast<int32_t>(tc.expected)) << tc.name;
    }
}

TEST(ParamSetTest, ScalingListMatrixDeltaOutOfRange) {
    BitWriter w;
    w.bit(false);  // sizeId 0, matrixId 0: predicted
    w.ue(1);       // from matrixId -1
    hevdec::BitReader bits(w.bytes().data(), w.bytes().size());
    hevdec::SyntaxReader r(bits, nullptr);
    hevdec::ScalingList list;
    hevdec::setStreamErrorPrinting(false);
    EXPECT_EQ(hevdec::parseScalingListData(r, list), static_cast<int32_t>(DEC_ERR_BAD_SCALING_LIST));
    hevdec::setStreamErrorPrinting(true);
}

TEST(ParamSetTest, ALaterSetWithAnotherSizeFailsItsSlices) {
    StreamConfig a, b;
    b.width = 96;
    const Stream first = writeStream(a), second = writeStream(b);
    CoreDecoder d;
    EXPECT_EQ(d.decodeOnce(first.accessUnits[0]), 0);
    EXPECT_EQ(d.decodeOnce(second.accessUnits[0]), static_cast<int32_t>(DEC_ERR_BAD_SLICE_HEADER));
    EXPECT_EQ(d.context().sps.width, 96u) << "the record changed";
    EXPECT_EQ(d.context().geometry.width, 64u) << "the sizes in use did not";
}

}  // namespace
}  // namespace hevtest
