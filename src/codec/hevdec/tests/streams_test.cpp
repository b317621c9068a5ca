// Whole streams of PCM units through libHevdec.so: every picture must equal
// what the writer coded and FFmpeg's MD5 of the same picture.
#include "StreamWriter.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace hevtest {
namespace {

// Builds a table of stream configurations and runs one parameterized test over it. The helpers at
// the top describe single pictures, streamCases combines them with sizes, tiles, wavefronts,
// segments and reference sets, and writeStream codes the result. The test decodes through the
// library's table of operations and compares each picture twice, with the writer's own samples and
// with FFmpeg's MD5. The second check matters because a misreading shared by writer and decoder
// would pass the first.
PictureSpec idr() { return PictureSpec{}; }
PictureSpec pPicture(int poc, std::vector<RefSpec> refs, std::vector<LongTermSpec> lt = {}) {
    PictureSpec p;
    p.nalType = 1;
    p.sliceType = 1;
    p.poc = poc;
    p.refs = std::move(refs);
    p.longTerm = std::move(lt);
    return p;
}
PictureSpec iPicture(int poc, std::vector<RefSpec> refs = {}) {
    PictureSpec p = pPicture(poc, std::move(refs));
    p.sliceType = 2;
    return p;
}

// `name` appears in failure messages and also becomes the test's name, so names must stay distinct
// once their punctuation is replaced.
struct StreamCase {
    const char* name;
    StreamConfig config;
};

std::vector<StreamCase> streamCases() {
    std::vector<StreamCase> cases;
    {
        StreamConfig c = sizedConfig(64, 48, 4);
        cases.push_back({"one IDR, CTU 16", c});
    }
    {
        // 200 x 136 in CTUs of 64 gives 4 x 3 CTUs, the last column and the last row covering just
        // 8 samples.
        StreamConfig c = sizedConfig(200, 136, 6);
        c.pictures = {idr(), pPicture(1, {{-1, true}}), pPicture(2, {{-1, true}, {-2, false}})};
        cases.push_back({"CTU 64, odd size, P slices", c});
    }
    {
        StreamConfig c = sizedConfig(104, 72, 5);
        // Left differs from right and top from bottom, so swapping two opposite sides would shift
        // the samples and change the MD5.
        c.cropLeft = 2, c.cropRight = 6, c.cropTop = 4, c.cropBottom = 2;
        c.pcmBitsY = 5, c.pcmBitsC = 7;
        c.pictures = {idr(), pPicture(1, {{-1, true}})};
        cases.push_back({"CTU 32, crop on every side, PCM depths 5 and 7", c});
    }
    {
        StreamConfig c = sizedConfig(160, 96, 4);
        // 10 x 6 CTUs: uniform spacing puts the column ends at 10 * i / 3, so the columns are 3, 3
        // and 4 wide, and both rows are 3 high.
        c.tileColumns = 3, c.tileRows = 2;
        c.pictures = {idr(), pPicture(1, {{-1, true}})};
        cases.push_back({"3 x 2 uniform tiles", c});
    }
    {
        StreamConfig c = sizedConfig(176, 112, 4);
        c.tileColumns = 3, c.tileRows = 2;
        // The last column and row are not coded but take what is left: 11 - 2 - 5 = 4 CTUs wide
        // and 7 - 3 = 4 high.
        c.columnWidths = {2, 5}, c.rowHeights = {3};
        cases.push_back({"tiles of coded widths and heights", c});
    }
    {
        StreamConfig c = sizedConfig(144, 80, 4);
        c.wavefront = true;
        c.pictures = {idr(), pPicture(1, {{-1, true}})};
        cases.push_back({"wavefront rows", c});
    }
    {
        // With one CTU per row there is no CTU above and to the right to take contexts from, so
        // each row starts from freshly initialized ones.
        StreamConfig c = sizedConfig(16, 64, 4);
        c.wavefront = true;
        cases.push_back({"wavefront rows one CTU wide", c});
    }
    {
        StreamConfig c = sizedConfig(128, 64, 4);
        c.segmentStarts = {0, 5, 13, 20};
        c.segmentDependent = {false, false, true, false};
        c.pictures = {idr(), pPicture(1, {{-1, true}})};
        cases.push_back({"four segments, one of them dependent", c});
    }
    {
        // Dependent segments at a row start (contexts from the row above) and
        // in mid-row (from the segment before), then a new slice.
        StreamConfig c = sizedConfig(64, 64, 4);
        // Rows are 4 CTUs wide. With wavefronts, a segment that starts in mid-row has to end in
        // that row, so the one from CTU 9 stops before 12.
        c.wavefront = true;
        c.segmentStarts = {0, 4, 9, 12};
        c.segmentDependent = {false, true, true, false};
        c.pictures = {idr(), pPicture(1, {{-1, true}})};
        cases.push_back({"wavefront segments, dependent at a row start and in mid-row", c});
    }
    {
        StreamConfig c = sizedConfig(96, 64, 5);
        c.longTermRefs = true;
        c.log2MaxPocLsb = 4;
        c.maxDecPicBufferingMinus1 = 3;
        // POC lsbs have 4 bits, so POC 17 is coded as 1 and is recovered from the wrap after 10.
        // Picture 3 is a short-term reference of POC 10 (10 - 7) and a long-term one of POC 17.
        // That last picture keeps 0, 3 and 10, which with itself fills the 4 buffers.
        c.pictures = {idr(),
                      pPicture(1, {{-1, true}}),
                      pPicture(2, {{-1, true}}, {{0, true, false}}),
                      pPicture(3, {{-1, true}}, {{0, true, false}}),
                      pPicture(10, {{-7, true}}, {{0, true, false}}),
                      pPicture(17, {{-7, true}}, {{0, true, true}, {3, true, false}})};
        cases.push_back({"long-term references, a short-term one turned long-term, a POC wrap", c});
    }
    {
        StreamConfig c = sizedConfig(64, 64, 4);
        c.cabacInitPresent = true;
        PictureSpec p = pPicture(1, {{-1, true}});
        // The flag makes a P slice start from the context tables otherwise used for B slices; it
        // is coded only if the PPS announces it.
        p.cabacInit = true;
        c.pictures = {idr(), p};
        cases.push_back({"cabac_init_flag", c});
    }
    {
        StreamConfig c = sizedConfig(64, 32, 4);
        c.numReorder = 3;
        // Decoding order is POC 0, 4, 2, 1, 3 and output order 0 to 4. Picture 1 waits behind two
        // later ones, 4 and 2, and its set must also name 4, or picture 3 would lose it.
        c.pictures = {idr(), iPicture(4, {{-4, true}}), iPicture(2, {{-2, true}, {2, true}}),
                      iPicture(1, {{-1, true}, {1, true}, {3, true}}), iPicture(3, {{-1, true}, {1, true}})};
        cases.push_back({"reordered pictures", c});
    }
    return cases;
}

class StreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamTest, DecodesAsWrittenAndAsFfmpeg) {
    const StreamCase& tc = GetParam();
    HevdecLibrary lib;
    ASSERT_TRUE(lib.loaded());
    const Stream stream = writeStream(tc.config);
    HevdecHandlePtr h = nullptr;
    ASSERT_EQ(lib.ops().Create(&h), 0);
    uint32_t more = 8;
    lib.ops().Control(h, static_cast<int32_t>(DEC_CMD_ADD_PICTURE_BUFFERS), &more);
    const DecodeRun run = decodeAll(lib.ops(), h, stream.accessUnits);
    // The comparisons below run after the handle is gone, so run.pictures must not point into the
    // decoder's memory.
    lib.ops().Destroy(h);
    for (size_t i = 0; i < run.results.size(); ++i)
        EXPECT_EQ(run.results[i], 0) << tc.name << ", unit " << i;

    ASSERT_TRUE(stream.samplesKnown) << tc.name;
    const std::vector<Picture> expected = stream.inOutputOrder();
    ASSERT_EQ(run.pictures.size(), expected.size()) << tc.name;
    TempDir dir;
    writeFile(dir.file("s.hevc"), stream.bytes());
    const std::vector<std::string> reference = ffmpegFrameMd5(dir.file("s.hevc"));
    // An assertion, because the loop below indexes `reference` with the positions of `expected`.
    ASSERT_EQ(reference.size(), expected.size()) << tc.name << ": FFmpeg's pictures";
    for (size_t i = 0; i < expected.size(); ++i) {
        const Picture& got = run.pictures[i].picture;
        EXPECT_EQ(run.pictures[i].width, expected[i].planes[0].width) << tc.name << ", picture " << i;
        EXPECT_EQ(run.pictures[i].height, expected[i].planes[0].height) << tc.name << ", picture " << i;
        EXPECT_EQ(pictureMd5(got), pictureMd5(expected[i]))
            << tc.name << ", picture " << i << " (POC " << expected[i].poc << ")";
        EXPECT_EQ(pictureMd5(got), reference[i]) << tc.name << ", picture " << i << " against FFmpeg";
    }
}

INSTANTIATE_TEST_SUITE_P(Pcm, StreamTest, ::testing::ValuesIn(streamCases()),
                         [](const ::testing::TestParamInfo<StreamCase>& info) {
                             std::string n;
                             // Test names may hold only letters, digits and underscores: "one IDR,
                             // CTU 16" becomes "one_IDR__CTU_16". The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

}  // namespace
}  // namespace hevtest
