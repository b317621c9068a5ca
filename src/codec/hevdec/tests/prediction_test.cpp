// Merge candidates, vector predictors, collocated vectors, motion
// compensation and boundary strengths, worked out by hand on a decoder
// whose context holds a decoded IDR and P picture: the motion field, the
// intra map and the reference lists are then set up for each case.
#include "StreamWriter.h"
#include "TestStreams.h"
#include "codec/hevdec/CodingTree.h"
#include "codec/hevdec/DecoderContext.h"
#include "codec/hevdec/InterFilters.h"
#include "codec/hevdec/Stages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

namespace hevtest {
namespace {

using hevdec::MotionRecord;
using hevdec::Mv;
using hevdec::PredictionBlock;

MotionRecord uni(int x, int y, int refIdx = 0) {
    MotionRecord m = hevdec::kNoMotion;
    m.mv[0] = Mv{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    m.refIdx[0] = refIdx;
    return m;
}
MotionRecord bi(Mv a, int refA, Mv b, int refB) {
    MotionRecord m;
    m.mv[0] = a, m.refIdx[0] = refA;
    m.mv[1] = b, m.refIdx[1] = refB;
    return m;
}

// Records where each derived merge candidate came from.
struct Sources {
    std::vector<int> list;
    hevdec::BlockTraceSink sink{&Sources::event, this};
    static void event(void* user, const hevdec::BlockEvent& e) {
        if (e.kind == hevdec::BlockEvent::MergeCandidate)
            static_cast<Sources*>(user)->list.push_back(e.value);
    }
};

class MotionTest : public ::testing::Test {
protected:
    // A 128x64 picture of 32x32 CTUs: an IDR picture (POC 0), then a P
    // picture (POC 1) that stays the current one.
    void SetUp() override {
        StreamConfig c;
        c.width = 128, c.height = 64, c.log2Ctb = 5, c.log2MaxPcm = 5;
        PictureSpec p;
        p.nalType = 1, p.sliceType = 1, p.poc = 1, p.refs = {{-1, true}}, p.activeRefs = 2;
        c.pictures = {PictureSpec{}, p};
        dec_ = std::make_unique<CoreDecoder>();
        dec_->run(writeStream(c).accessUnits);
        ctx_ = &dec_->context();
        hevdec::PictureRecord& cur = *ctx_->current;
        ASSERT_EQ(cur.poc, 1);
        idr_ = ctx_->refLists[0].pics[0];
        ASSERT_NE(idr_, nullptr);
        // Every block starts out intra (no candidate); setMotion makes inter blocks.
        const size_t blocks = static_cast<size_t>(ctx_->maps.stride4) * ctx_->maps.rows4;
        std::memset(cur.intraMap, 1, blocks);
        std::fill(hevdec::motionField(cur), hevdec::motionField(cur) + blocks, hevdec::kNoMotion);
        std::memset(ctx_->maps.codedResidual, 0, blocks);
        ctx_->sh.sliceType = hevdec::SLICE_P;
        ctx_->sh.maxNumMergeCand = 5;
        ctx_->sh.temporalMvp = false;
        ctx_->colPic = nullptr;
        ctx_->pps.log2ParallelMergeLevel = 2;
        ctx_->sliceStartZ = 0;
        // List 0: the IDR picture, then a picture of POC -3 (the IDR buffer
        // under another POC will do: only POCs are compared); list 1 mirrors it.
        for (int l = 0; l < 2; ++l) {
            hevdec::RefPicList& list = ctx_->refLists[l];
            list = hevdec::RefPicList{};
            list.count = 3;
            for (int i = 0; i < 3; ++i)
                list.pics[i] = idr_;
            list.pocs[0] = l == 0 ? 0 : -3;
            list.pocs[1] = l == 0 ? -3 : 0;
            list.pocs[2] = 0;
        }
        ctx_->sh.numRefIdxActive[0] = ctx_->sh.numRefIdxActive[1] = 3;
        syncSlice();
    }
    // The current slice's entry of the picture's slice table follows the lists.
    void syncSlice() {
        hevdec::SliceInfo& s = ctx_->current->slices.at(0);
        for (int l = 0; l < 2; ++l) {
            s.refCount[l] = static_cast<uint8_t>(ctx_->refLists[l].count);
            for (int i = 0; i < ctx_->refLists[l].count; ++i) {
                s.refPoc[l][i] = ctx_->refLists[l].pocs[i];
                s.refLongTerm[l][i] = ctx_->refLists[l].longTerm[i];
            }
        }
    }
    void setMotion(hevdec::PictureRecord& pic, int x, int y, int w, int h, const MotionRecord& m) {
        for (int j = y; j < y + h; j += 4)
            for (int i = x; i < x + w; i += 4) {
                const size_t at = static_cast<size_t>(j >> 2) * ctx_->maps.stride4 + (i >> 2);
                hevdec::motionField(pic)[at] = m;
                pic.intraMap[at] = 0;
            }
    }
    void setMotion(int x, int y, int w, int h, const MotionRecord& m) { setMotion(*ctx_->current, x, y, w, h, m); }
    void setIntra(int x, int y, int w, int h) {
        for (int j = y; j < y + h; j += 4)
            for (int i = x; i < x + w; i += 4)
                ctx_->current->intraMap[static_cast<size_t>(j >> 2) * ctx_->maps.stride4 + (i >> 2)] = 1;
    }
    static PredictionBlock pb(int xCb, int yCb, int log2Cb, hevdec::PartMode mode, int x, int y, int w, int h,
                              int partIdx) {
        PredictionBlock b;
        b.xCb = xCb, b.yCb = yCb, b.log2Cb = log2Cb, b.partMode = mode;
        b.xPb = x, b.yPb = y, b.width = w, b.height = h, b.partIdx = partIdx;
        return b;
    }
    MotionRecord merge(const PredictionBlock& b, int idx, Sources* sources = nullptr) {
        ctx_->blockTrace = sources ? &sources->sink : nullptr;
        const MotionRecord m = hevdec::deriveMergeCandidate(*ctx_, b, idx);
        ctx_->blockTrace = nullptr;
        return m;
    }

    std::unique_ptr<CoreDecoder> dec_;
    hevdec::DecoderContext* ctx_ = nullptr;
    hevdec::PictureRecord* idr_ = nullptr;
};

// An 8x8 PU at (16, 16) inside the first 32x32 CTU: all five spatial
// neighbours lie in earlier blocks of the z-scan.
const PredictionBlock kCentre = {16, 16, 3, hevdec::PART_2Nx2N, 16, 16, 8, 8, 0};

// A neighbour is available when it lies in the picture, in the current
// slice and no later in the picture's z-scan table than the current block:
// inside the current CTU and across its sides, for every 4x4 block and every
// neighbour up to 36 samples away, with the slice from the first CTU and
// from the third.
TEST_F(MotionTest, AvailabilityFollowsThePicturesZScanTable) {
    const hevdec::PictureParams& pps = ctx_->pps;
    const int width = static_cast<int>(ctx_->sps.width), height = static_cast<int>(ctx_->sps.height);
    const int shift = static_cast<int>(ctx_->sps.log2MinTb);
    auto z = [&](int x, int y) {
        return pps.minTbAddrZs[static_cast<size_t>(y >> shift) * pps.minTbStride + (x >> shift)];
    };
    for (const uint32_t sliceStart : {z(0, 0), z(64, 0)}) {
        ctx_->sliceStartZ = sliceStart;
        for (int y = 0; y < height; y += 4)
            for (int x = 64 * (sliceStart != 0); x < width; x += 4)
                for (int dy = -36; dy <= 36; dy += 4)
                    for (int dx = -36; dx <= 36; dx += 4) {
                        const int xN = x + dx + (dx < 0 ? 3 : 0), yN = y + dy + (dy < 0 ? 3 : 0);
                        const bool inside = xN >= 0 && yN >= 0 && xN < width && yN < height;
                        ASSERT_EQ(hevdec::zAvailable(*ctx_, x, y, xN, yN),
                                  inside && z(xN, yN) <= z(x, y) && z(xN, yN) >= sliceStart)
                            << "current (" << x << ", " << y << "), neighbour (" << xN << ", " << yN
                            << "), slice from " << sliceStart;
                    }
    }
}

TEST_F(MotionTest, MergeIndex4OfFiveDistinctCandidates) {
    setMotion(8, 16, 8, 8, uni(4, 0));   // A1 at (15, 23)
    setMotion(16, 8, 8, 8, uni(8, 0));   // B1 at (23, 15)
    setMotion(24, 8, 8, 8, uni(12, 0));  // B0 at (24, 15)
    setMotion(8, 24, 8, 8, uni(16, 0));  // A0 at (15, 24)
    setMotion(8, 8, 8, 8, uni(20, 0));   // B2 at (15, 15)
    Sources s;
    const MotionRecord m = merge(kCentre, 4, &s);
    // Four spatial candidates leave out B2; without temporal candidates the
    // fifth is the zero candidate of reference 0.
    EXPECT_EQ(s.list, (std::vector<int>{hevdec::kMergeA1, hevdec::kMergeB1, hevdec::kMergeB0, hevdec::kMergeA0,
                                        hevdec::kMergeZero}));
    EXPECT_EQ(m, uni(0, 0, 0));
    EXPECT_EQ(merge(kCentre, 3), uni(16, 0));
    // With A0 intra, B2 joins the list.
    setIntra(8, 24, 8, 8);
    Sources s2;
    EXPECT_EQ(merge(kCentre, 3, &s2), uni(20, 0));
    EXPECT_EQ(s2.list.back(), hevdec::kMergeB2);
}

TEST_F(MotionTest, MergeIndex0DerivesOnlyA1) {
    setMotion(0, 16, 16, 16, uni(4, 4));
    setMotion(16, 0, 16, 16, uni(8, 8));
    Sources s;
    EXPECT_EQ(merge(kCentre, 0, &s), uni(4, 4));
    EXPECT_EQ(s.list, (std::vector<int>{hevdec::kMergeA1}));
}

TEST_F(MotionTest, SecondPusOfNx2NAnd2NxNSkipTheFirstPu) {
    // A 16x16 CU at (16, 16): its first PU's motion is the only neighbour.
    setMotion(16, 16, 8, 16, uni(40, 0));
    Sources s;
    const MotionRecord m = merge(pb(16, 16, 4, hevdec::PART_Nx2N, 24, 16, 8, 16, 1), 0, &s);
    ASSERT_FALSE(s.list.empty());
    EXPECT_NE(s.list[0], hevdec::kMergeA1) << "Nx2N: A1 lies in the first PU";
    EXPECT_NE(m, uni(40, 0));

    setMotion(16, 16, 16, 8, uni(44, 0));
    Sources t;
    merge(pb(16, 16, 4, hevdec::PART_2NxN, 16, 24, 16, 8, 1), 4, &t);
    EXPECT_EQ(std::count(t.list.begin(), t.list.end(), hevdec::kMergeB1), 0) << "2NxN: B1 lies in the first PU";
}

TEST_F(MotionTest, ParallelMergeLevel4LeavesOutNeighboursInsideTheRegion) {
    // NxN PUs of a 16x16 CU at (16, 16): the last PU's neighbours A1, B1 and
    // B2 lie in the same 16x16 region.
    setMotion(16, 16, 16, 16, uni(12, 0));
    setMotion(16, 24, 8, 8, uni(16, 0));
    const PredictionBlock last = pb(16, 16, 4, hevdec::PART_NxN, 24, 24, 8, 8, 3);
    Sources level2;
    EXPECT_EQ(merge(last, 0, &level2), uni(16, 0));
    EXPECT_EQ(level2.list, (std::vector<int>{hevdec::kMergeA1}));
    ctx_->pps.log2ParallelMergeLevel = 4;
    Sources level4;
    EXPECT_EQ(merge(last, 0, &level4), uni(0, 0, 0));
    EXPECT_EQ(level4.list, (std::vector<int>{hevdec::kMergeZero}));

    // An 8x8 CU at level 3: both 4x8 PUs share the list of the 8x8 block.
    ctx_->pps.log2ParallelMergeLevel = 3;
    setMotion(8, 8, 8, 16, uni(28, 4));
    const MotionRecord first = merge(pb(16, 16, 3, hevdec::PART_Nx2N, 16, 16, 4, 8, 0), 0);
    const MotionRecord second = merge(pb(16, 16, 3, hevdec::PART_Nx2N, 20, 16, 4, 8, 1), 0);
    EXPECT_EQ(first, uni(28, 4));
    EXPECT_EQ(second, first);
}

TEST_F(MotionTest, ZeroCandidatesOfABSliceWithTwoAndThreeReferences) {
    // No neighbour (all intra), two L0 and three L1 references: the zero
    // candidates take indices 0, 1, then 0 again (clause 8.5.3.2.5).
    ctx_->sh.sliceType = hevdec::SLICE_B;
    ctx_->sh.numRefIdxActive[0] = 2;
    ctx_->sh.numRefIdxActive[1] = 3;
    setIntra(0, 0, 64, 64);
    const int want[5] = {0, 1, 0, 0, 0};
    for (int idx = 0; idx < 5; ++idx) {
        const MotionRecord m = merge(kCentre, idx);
        EXPECT_EQ(m.refIdx[0], want[idx]) << "merge_idx " << idx;
        EXPECT_EQ(m.refIdx[1], want[idx]) << "merge_idx " << idx;
        EXPECT_EQ(m.mv[0], Mv{}) << "merge_idx " << idx;
    }
}

TEST_F(MotionTest, ABiPredictedCandidateOfAn8x4PuBecomesL0) {
    ctx_->sh.sliceType = hevdec::SLICE_B;
    const MotionRecord twoLists = bi(Mv{4, 8}, 1, Mv{-4, 2}, 0);
    setMotion(0, 16, 16, 16, twoLists);
    EXPECT_EQ(merge(pb(16, 16, 3, hevdec::PART_2NxN, 16, 16, 8, 4, 0), 0), uni(4, 8, 1));
    EXPECT_EQ(merge(kCentre, 0), twoLists) << "an 8x8 PU keeps both lists";
}

TEST_F(MotionTest, CollocatedVectorsFromTheBottomRightOrTheCentre) {
    // The IDR buffer serves as collocated picture, as if it had been a P
    // picture of POC 0 predicted from POC -4.
    ctx_->sh.temporalMvp = true;
    ctx_->colPic = idr_;
    const size_t blocks = static_cast<size_t>(ctx_->maps.stride4) * ctx_->maps.rows4;
    std::memset(idr_->intraMap, 0, blocks);
    std::fill(hevdec::motionField(*idr_), hevdec::motionField(*idr_) + blocks, hevdec::kNoMotion);
    idr_->slices.resize(1);
    idr_->slices[0].refCount[0] = 1;
    idr_->slices[0].refPoc[0][0] = -4;
    std::fill(idr_->ctuSlice, idr_->ctuSlice + 8, 0u);
    setMotion(*idr_, 0, 16, 16, 16, uni(16, -8));   // the centre block of a PU at (0, 16)
    setMotion(*idr_, 16, 16, 16, 16, uni(64, 32));  // the bottom-right block of a PU at (0, 0)
    setIntra(0, 0, 128, 64);                        // no spatial candidates

    // POC distances 4 (collocated) and 1 (current): the vector is scaled by 1/4.
    Mv mv;
    ASSERT_TRUE(hevdec::collocatedMv(*ctx_, 8, 24, 0, 0, mv));
    EXPECT_EQ(mv, (Mv{4, -2}));
    // A 16x16 PU at (0, 16): its bottom-right position (16, 32) is in the
    // next CTB row, so the centre (8, 24) serves.
    EXPECT_EQ(merge(pb(0, 16, 4, hevdec::PART_2Nx2N, 0, 16, 16, 16, 0), 0), uni(4, -2, 0));
    // A PU at (0, 0) of 16x16 reads the bottom-right block (16, 16).
    EXPECT_EQ(merge(pb(0, 0, 4, hevdec::PART_2Nx2N, 0, 0, 16, 16, 0), 0), uni(16, 8, 0));
    // An intra collocated block, or one whose reference has the collocated
    // picture's own POC, gives nothing.
    idr_->slices[0].refPoc[0][0] = 0;
    EXPECT_FALSE(hevdec::collocatedMv(*ctx_, 8, 24, 0, 0, mv));
    idr_->slices[0].refPoc[0][0] = -4;
    idr_->intraMap[static_cast<size_t>(16 >> 2) * ctx_->maps.stride4] = 1;
    EXPECT_FALSE(hevdec::collocatedMv(*ctx_, 8, 24, 0, 0, mv));
}

TEST_F(MotionTest, AnUnscalableSpatialPredictorIsTheZeroVector) {
    // A1 predicts from list 0 index 1, given the current picture's own POC
    // (a damaged stream): scaling it would divide by zero.
    ctx_->refLists[0].pocs[1] = 1;
    syncSlice();
    setMotion(8, 16, 8, 8, uni(40, 40, 1));
    testing::internal::CaptureStdout();
    const Mv mvp = hevdec::deriveMvpCandidate(*ctx_, kCentre, 0, 0, 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mvp, Mv{});
    EXPECT_EQ(printed, "fillMvpCand div by zero\r\n");
    // Scaled normally: POC distance 4 to the neighbour's reference, 1 to the target.
    ctx_->refLists[0].pocs[1] = -3;
    syncSlice();
    EXPECT_EQ(hevdec::deriveMvpCandidate(*ctx_, kCentre, 0, 0, 0), (Mv{10, 10}));
}

TEST_F(MotionTest, BoundaryStrengths) {
    auto bs = [&](int x, int y, bool vertical, bool transformEdge) {
        return hevdec::boundaryStrength(*ctx_, x, y, vertical, transformEdge);
    };
    // Two 8x8 blocks side by side at x = 16: p at (8, 0), q at (16, 0).
    struct Case {
        const char* name;
        MotionRecord p, q;
        int want;
    } cases[] = {
        {"same picture, same vector", uni(4, 4, 0), uni(4, 4, 0), 0},
        {"indices 0 and 2 name one picture", uni(4, 4, 0), uni(4, 4, 2), 0},
        {"different pictures", uni(4, 4, 0), uni(4, 4, 1), 1},
        {"vectors 4 apart", uni(4, 4, 0), uni(8, 4, 0), 1},
        {"vectors 3 apart", uni(4, 4, 0), uni(4, 7, 0), 0},
        {"one vector against two", uni(4, 4, 0), bi(Mv{4, 4}, 0, Mv{4, 4}, 1), 1},
        {"two pictures crossed", bi(Mv{1, 1}, 0, Mv{9, 9}, 0), bi(Mv{9, 9}, 1, Mv{1, 1}, 1), 0},
        {"two pictures crossed, one far", bi(Mv{1, 1}, 0, Mv{9, 9}, 0), bi(Mv{9, 9}, 1, Mv{5, 1}, 1), 1},
        {"one picture twice, crossed pairing close", bi(Mv{1, 1}, 0, Mv{20, 0}, 2), bi(Mv{20, 0}, 0, Mv{1, 1}, 2),
         0},
        {"one picture twice, both pairings far", bi(Mv{1, 1}, 0, Mv{20, 0}, 2), bi(Mv{30, 0}, 0, Mv{1, 1}, 2), 1},
    };
    for (const Case& c : cases) {
        setMotion(8, 0, 8, 8, c.p);
        setMotion(16, 0, 8, 8, c.q);
        EXPECT_EQ(bs(16, 0, true, true), c.want) << c.name;
    }
    setMotion(8, 0, 16, 8, uni(4, 4, 0));
    ctx_->maps.codedResidual[16 >> 2] = 1;
    EXPECT_EQ(bs(16, 0, true, true), 1) << "coded residual on a transform edge";
    EXPECT_EQ(bs(16, 0, true, false), 0) << "coded residual on a prediction edge alone";
    setIntra(8, 0, 8, 8);
    EXPECT_EQ(bs(16, 0, true, false), 2) << "intra beside inter";
    EXPECT_EQ(bs(8, 8, false, false), 2) << "below an intra block";
}

// Motion compensation against the standard's samples with clipped
// reference coordinates.
class CompensationTest : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        std::mt19937 rng(53);
        for (int c = 0; c < 3; ++c) {
            const int w = c ? 64 : 128, h = c ? 32 : 64;
            const int stride = c ? idr_->chromaStride : idr_->lumaStride;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    idr_->planes[c][y * stride + x] = static_cast<uint8_t>(rng());
        }
    }
    // The 14-bit prediction sample of plane c at integer position (x, y)
    // and fraction (fx, fy), reading the reference with clipped coordinates.
    int pred14(int c, int x, int y, int fx, int fy) const {
        const int taps = c ? 4 : 8, half = taps / 2 - 1;
        const int w = c ? 64 : 128, h = c ? 32 : 64;
        const int stride = c ? idr_->chromaStride : idr_->lumaStride;
        auto ref = [&](int i, int j) {
            return static_cast<int>(idr_->planes[c][std::clamp(j, 0, h - 1) * stride + std::clamp(i, 0, w - 1)]);
        };
        auto tap = [&](int f, int k) { return c ? hevdec::kChromaFilter[f][k] : hevdec::kLumaFilter[f][k]; };
        auto row = [&](int j) {
            if (!fx)
                return ref(x, j) << 6;
            int s = 0;
            for (int k = 0; k < taps; ++k)
                s += tap(fx, k) * ref(x + k - half, j);
            return s;
        };
        if (!fy)
            return row(y);
        int s = 0;
        for (int k = 0; k < taps; ++k)
            s += tap(fy, k) * row(y + k - half);
        return s >> 6;
    }
    // What uni-prediction of list 0 puts at plane position (x, y) of a PU at
    // (xPb, yPb) with vector mv.
    int uniSample(int c, int xPb, int yPb, Mv mv, int x, int y) const {
        const int s = c ? 3 : 2, mask = (1 << s) - 1, sub = c ? 1 : 0;
        const int p =
            pred14(c, (xPb >> sub) + x + (mv.x >> s), (yPb >> sub) + y + (mv.y >> s), mv.x & mask, mv.y & mask);
        return std::clamp((p + 32) >> 6, 0, 255);
    }
    uint8_t out(int c, int x, int y) const {
        const hevdec::PictureRecord& cur = *ctx_->current;
        return cur.planes[c][y * (c ? cur.chromaStride : cur.lumaStride) + x];
    }
};

TEST_F(CompensationTest, AVector200SamplesLeftRepeatsTheLeftColumn) {
    const Mv mv{-200 * 4 + 1, 6};  // a fraction as well
    hevdec::motionCompensate(*ctx_, 16, 8, 16, 8, uni(mv.x, mv.y));
    for (int c = 0; c < 3; ++c) {
        const int sub = c ? 1 : 0;
        for (int y = 0; y < 8 >> sub; ++y)
            for (int x = 0; x < 16 >> sub; ++x) {
                ASSERT_EQ(out(c, (16 >> sub) + x, (8 >> sub) + y), uniSample(c, 16, 8, mv, x, y))
                    << "component " << c << " at (" << x << ", " << y << ")";
                ASSERT_EQ(out(c, (16 >> sub) + x, (8 >> sub) + y), out(c, 16 >> sub, (8 >> sub) + y))
                    << "component " << c << ": every sample of a row is the left column's";
            }
    }
}

TEST_F(CompensationTest, A64x64BlockAtFraction2And2OverTheBottomRightCorner) {
    for (const char* kernels : {"", "c"}) {
        setenv("HEVDEC_KERNELS", kernels, 1);
        hevdec::fillKernels(ctx_->kernels, hevdec::kernelLimitFromEnvironment());
        unsetenv("HEVDEC_KERNELS");
        const Mv mv{40 * 4 + 2, 20 * 4 + 2};  // reaches 40 samples past the right edge, 20 past the bottom
        hevdec::motionCompensate(*ctx_, 64, 0, 64, 64, uni(mv.x, mv.y));
        for (int c = 0; c < 3; ++c) {
            const int sub = c ? 1 : 0;
            for (int y = 0; y < 64 >> sub; ++y)
                for (int x = 0; x < 64 >> sub; ++x)
                    ASSERT_EQ(out(c, (64 >> sub) + x, y), uniSample(c, 64, 0, mv, x, y))
                        << (*kernels ? "C kernels" : "best kernels") << ", component " << c << " at (" << x << ", "
                        << y << ")";
        }
    }
    hevdec::fillKernels(ctx_->kernels, hevdec::kernelLimitFromEnvironment());
}

TEST_F(CompensationTest, BiPredictionFromOnePictureTwiceIsUniPrediction) {
    ctx_->sh.sliceType = hevdec::SLICE_B;
    const Mv mv{13, -7};
    hevdec::motionCompensate(*ctx_, 32, 16, 16, 16, bi(mv, 0, mv, 1));  // L1 index 1 is the same buffer
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(out(0, 32 + x, 16 + y), uniSample(0, 32, 16, mv, x, y)) << "at (" << x << ", " << y << ")";
}

TEST_F(CompensationTest, WeightedPredictionOfPAndBSlices) {
    // P slices weight by weighted_pred_flag, B slices by weighted_bipred_flag.
    ctx_->pps.weightedPred = true;
    ctx_->pps.weightedBipred = false;
    hevdec::PredWeights& w = ctx_->sh.weights;
    w.lumaLog2Denom = 0;
    for (int l = 0; l < 2; ++l)
        for (int i = 0; i < 3; ++i) {
            w.lumaWeight[l][i] = 2;
            w.lumaOffset[l][i] = 0;
        }
    const Mv mv{8, 4};
    const int v = uniSample(0, 0, 0, mv, 3, 3);
    hevdec::motionCompensate(*ctx_, 0, 0, 8, 8, uni(mv.x, mv.y));
    EXPECT_EQ(out(0, 3, 3), std::min(2 * v, 255)) << "P slice: weight 2";
    ctx_->sh.sliceType = hevdec::SLICE_B;
    hevdec::motionCompensate(*ctx_, 0, 0, 8, 8, uni(mv.x, mv.y));
    EXPECT_EQ(out(0, 3, 3), v) << "B slice without weighted_bipred_flag: no weighting";

    // Explicit bi-prediction with weights 2 and 2, denominator 0 and no
    // offsets: (2 p0 + 2 p1 + 64) >> 7, not the plain average.
    ctx_->pps.weightedBipred = true;
    hevdec::motionCompensate(*ctx_, 0, 0, 8, 8, bi(mv, 0, mv, 1));
    const int p = pred14(0, 2 + 3, 1 + 3, 0, 0);
    EXPECT_EQ(out(0, 3, 3), std::clamp((2 * p + 2 * p + 64) >> 7, 0, 255));
    EXPECT_EQ(out(0, 3, 3), std::min(2 * v, 255));
}

TEST_F(CompensationTest, WeightsOfOneWithoutOffsetsGiveTheUnweightedSamples) {
    // Weight 2^denominator with offset 0 on every entry: the explicit
    // formulas give the default prediction's samples; with an offset of 1 on
    // the first entry they give their own.
    ctx_->pps.weightedPred = ctx_->pps.weightedBipred = true;
    hevdec::PredWeights& w = ctx_->sh.weights;
    const Mv a{5, 7}, b{-6, 2};
    for (int denom : {0, 3, 7})
        for (int offset : {0, 1})
            for (bool twoLists : {false, true}) {
                w.lumaLog2Denom = w.chromaLog2Denom = static_cast<uint32_t>(denom);
                for (int l = 0; l < 2; ++l)
                    for (int i = 0; i < 3; ++i) {
                        const int16_t o = static_cast<int16_t>(l == 0 && i == 0 ? offset : 0);
                        w.lumaWeight[l][i] = static_cast<int16_t>(1 << denom);
                        w.lumaOffset[l][i] = o;
                        for (int j = 0; j < 2; ++j) {
                            w.chromaWeight[l][i][j] = static_cast<int16_t>(1 << denom);
                            w.chromaOffset[l][i][j] = o;
                        }
                    }
                ctx_->sh.sliceType = twoLists ? hevdec::SLICE_B : hevdec::SLICE_P;
                hevdec::motionCompensate(*ctx_, 16, 8, 16, 8, twoLists ? bi(a, 0, b, 1) : uni(a.x, a.y));
                const int log2Wd = denom + 6;
                for (int c = 0; c < 3; ++c) {
                    const int s = c ? 3 : 2, mask = (1 << s) - 1, sub = c ? 1 : 0;
                    auto p14 = [&](Mv mv, int x, int y) {
                        return pred14(c, (16 >> sub) + x + (mv.x >> s), (8 >> sub) + y + (mv.y >> s), mv.x & mask,
                                      mv.y & mask);
                    };
                    for (int y = 0; y < 8 >> sub; ++y)
                        for (int x = 0; x < 16 >> sub; ++x) {
                            const int pa = p14(a, x, y), pb = p14(b, x, y), weight = 1 << denom;
                            const int want =
                                twoLists
                                    ? std::clamp(
                                          (pa * weight + pb * weight + ((offset + 1) << log2Wd)) >> (log2Wd + 1),
                                          0, 255)
                                    : std::clamp(((pa * weight + (1 << (log2Wd - 1))) >> log2Wd) + offset, 0, 255);
                            const int unweighted =
                                std::clamp(twoLists ? (pa + pb + 64) >> 7 : (pa + 32) >> 6, 0, 255);
                            const std::string where = std::string(twoLists ? "bi" : "uni") + ", denominator " +
                                                      std::to_string(denom) + ", offset " +
                                                      std::to_string(offset) + ", component " + std::to_string(c) +
                                                      " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                            ASSERT_EQ(out(c, (16 >> sub) + x, (8 >> sub) + y), want) << where;
                            if (offset == 0) {
                                ASSERT_EQ(want, unweighted) << where;
                            }
                        }
                }
            }
}

TEST(MvdWrap, APredictorPlusMvdWrapsTo16Bits) {
    // Two 32x32 inter CUs of a P picture: the first takes mvd (100, 0) from
    // a zero predictor, the second its neighbour's (100, 0) plus mvd
    // (32700, -5): 32800 wraps to -32736.
    StreamConfig c;
    c.width = 64, c.height = 32, c.log2Ctb = 5, c.log2MaxPcm = 5;
    c.splitPercent = 0;
    c.cuMix.inter = 100;
    c.interMvds = {{100, 0}, {32700, -5}};
    PictureSpec p;
    p.nalType = 1, p.sliceType = 1, p.poc = 1, p.refs = {{-1, true}};
    c.pictures = {PictureSpec{}, p};
    const Stream s = writeStream(c);
    CoreDecoder dec;
    const DecodeRun run = dec.run(s.accessUnits);
    for (int32_t rc : run.results)
        EXPECT_EQ(rc, 0);
    const hevdec::DecoderContext& ctx = dec.context();
    const MotionRecord* field = hevdec::motionField(*ctx.current);
    EXPECT_EQ(field[0].mv[0], (Mv{100, 0}));
    EXPECT_EQ(field[32 >> 2].mv[0], (Mv{-32736, -5}));
    TempDir dir;
    writeFile(dir.file("s.hevc"), s.bytes());
    const std::vector<std::string> reference = ffmpegFrameMd5(dir.file("s.hevc"));
    ASSERT_EQ(reference.size(), run.pictures.size());
    for (size_t i = 0; i < reference.size(); ++i)
        EXPECT_EQ(pictureMd5(run.pictures[i].picture), reference[i]) << "picture " << i;
}

}  // namespace
}  // namespace hevtest
