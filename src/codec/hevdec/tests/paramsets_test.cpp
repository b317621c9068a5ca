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

// A reference list holds at most 15 entries (num_ref_idx_l0_active_minus1 up
// to 14), however many pictures the set names: a slice asking for 16 is
// refused before its list is built.
TEST(ParamSetTest, ReferenceListsOfAtMostFifteenEntries) {
    for (int active : {15, 16}) {
        StreamConfig c;
        PictureSpec p;
        p.nalType = 1, p.sliceType = 1, p.poc = 1, p.refs = {{-1, true}}, p.activeRefs = active;
        c.pictures = {PictureSpec{}, p};
        CoreDecoder d;
        const DecodeRun run = d.run(writeStream(c).accessUnits);
        ASSERT_EQ(run.results.size(), 2u) << active;
        EXPECT_EQ(run.results[1], active == 15 ? 0 : static_cast<int32_t>(DEC_ERR_BAD_SLICE_HEADER)) << active;
    }
}

// The collocated picture is one of the list's entries: an index at the
// list's length is refused.
TEST(ParamSetTest, CollocatedReferenceWithinTheList) {
    for (int index : {1, 2}) {
        StreamConfig c;
        c.temporalMvp = true;
        PictureSpec p;
        p.nalType = 1, p.sliceType = 1, p.poc = 1, p.refs = {{-1, true}}, p.activeRefs = 2;
        p.collocatedRefIdx = index;
        c.pictures = {PictureSpec{}, p};
        CoreDecoder d;
        const DecodeRun run = d.run(writeStream(c).accessUnits);
        ASSERT_EQ(run.results.size(), 2u) << index;
        EXPECT_EQ(run.results[1], index == 1 ? 0 : static_cast<int32_t>(DEC_ERR_BAD_SLICE_HEADER)) << index;
    }
}

// A slice names a set of the sequence by an index below their number, and
// its own set predicts from one of them: indices past the sets are refused.
TEST(ParamSetTest, ReferenceSetIndicesWithinTheSequencesSets) {
    const struct {
        const char* name;
        int spsRefSet;
        int deltaIdxMinus1;
        uint32_t expected;
    } cases[] = {
        {"the third of three sets", 2, -1, DEC_OK},
        {"a fourth of three sets", 3, -1, DEC_ERR_BAD_SLICE_HEADER},
        {"the slice's own set", -1, -1, DEC_OK},
        {"predicted from before the first", -1, 3, DEC_ERR_BAD_RPS},
        {"predicted from far before the first", -1, 1 << 30, DEC_ERR_BAD_RPS},
    };
    for (const auto& tc : cases) {
        StreamConfig c;
        c.spsRefSets = {{{-2, true}}, {{-3, true}}, {{-1, true}}};
        PictureSpec p;
        p.nalType = 1, p.sliceType = 1, p.poc = 1, p.refs = {{-1, true}};
        p.spsRefSet = tc.spsRefSet;
        p.interRpsDeltaIdxMinus1 = tc.deltaIdxMinus1;
        c.pictures = {PictureSpec{}, p};
        CoreDecoder d;
        const DecodeRun run = d.run(writeStream(c).accessUnits);
        ASSERT_EQ(run.results.size(), 2u) << tc.name;
        EXPECT_EQ(run.results[0], 0) << tc.name;
        EXPECT_EQ(run.results[1], static_cast<int32_t>(tc.expected)) << tc.name;
    }
}

// The weight table's denominators reach 7 and its weight deltas -128 to 127.
TEST(ParamSetTest, PredictionWeightsWithinTheirRanges) {
    const struct {
        const char* name;
        int lumaDenom, chromaDelta, weightDelta;
        uint32_t expected;
    } cases[] = {
        {"denominators 7", 7, 0, 0, DEC_OK},
        {"luma denominator 8", 8, 0, 0, DEC_ERR_BAD_SLICE_HEADER},
        {"chroma denominator 7 + 1", 7, 1, 0, DEC_ERR_BAD_SLICE_HEADER},
        {"chroma denominator 0 - 1", 0, -1, 0, DEC_ERR_BAD_SLICE_HEADER},
        {"weight delta 127", 7, 0, 127, DEC_OK},
        {"weight delta -128", 7, 0, -128, DEC_OK},
        {"weight delta 128", 7, 0, 128, DEC_ERR_BAD_SLICE_HEADER},
    };
    for (const auto& tc : cases) {
        StreamConfig c;
        c.weightedPred = true;
        PictureSpec p;
        p.nalType = 1, p.sliceType = 1, p.poc = 1, p.refs = {{-1, true}};
        p.lumaLog2WeightDenom = tc.lumaDenom;
        p.deltaChromaLog2WeightDenom = tc.chromaDelta;
        p.firstLumaWeightDelta = tc.weightDelta;
        c.pictures = {PictureSpec{}, p};
        CoreDecoder d;
        const DecodeRun run = d.run(writeStream(c).accessUnits);
        ASSERT_EQ(run.results.size(), 2u) << tc.name;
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
