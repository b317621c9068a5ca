// Inter streams from libx265 over a matrix of coding tools, with deblocking
// and SAO as each case says: every picture must equal FFmpeg's decode of the
// same stream, with the SIMD kernels and with the plain C ones. Each stream
// is first checked against the decoder's limits.
//
// Under wavefronts a picture that differs from FFmpeg's must equal
// libde265's (see checkAgainstReferences).
#include "TestStreams.h"
#include "codec/hevdec/DecoderApi.h"

#include <gtest/gtest.h>

namespace hevtest {
namespace {

struct InterCase {
    const char* name;
    const char* size;    // WxH
    const char* source;  // FFmpeg filter graph of the pictures, %s for the size
    const char* options;
    int frames = 10;
    bool slicesUnderWavefronts = false;
};

// Moving pictures: panning with noise (vectors leave the picture, so edge
// emulation runs), rotation, and a fade for weighted prediction.
const char* kPan = "testsrc2=size=%s:rate=25,scroll=h=0.013:v=0.007,noise=alls=8:allf=t";
const char* kTurn = "testsrc2=size=%s:rate=25,rotate=a=t*1.5:ow=iw:oh=ih,noise=alls=10:allf=t";
const char* kFade = "testsrc2=size=%s:rate=25,fade=in:0:10";

// B-frames within the limits: at most three pictures per reference set.
#define BFRAMES " --bframes 3 --b-adapt 0 --no-b-pyramid --ref 2 "

std::vector<InterCase> cases() {
    return {
        {"p_three_references", "208x120", kPan, "--bframes 0 --ref 3 --no-wpp"},
        {"b_frames", "208x120", kPan, BFRAMES "--no-wpp"},
        {"b_frames_medium_wavefronts", "208x120", kTurn, "--preset medium" BFRAMES},
        {"open_gop", "160x96", kPan, "--keyint 5 --min-keyint 5 --open-gop" BFRAMES "--no-wpp", 12},
        {"closed_gop", "160x96", kPan, "--keyint 5 --min-keyint 5 --no-open-gop" BFRAMES "--no-wpp", 12},
        {"no_temporal_mvp", "160x96", kTurn, "--no-temporal-mvp" BFRAMES "--no-wpp"},
        {"merge_one_candidate", "160x96", kTurn, "--max-merge 1" BFRAMES "--no-wpp"},
        {"merge_five_candidates", "160x96", kTurn, "--max-merge 5 --subme 7" BFRAMES "--no-wpp"},
        {"amp_ctu32", "208x120", kTurn, "--amp --rect --ctu 32" BFRAMES "--no-wpp"},
        {"amp_ctu16", "160x96", kPan, "--amp --rect --ctu 16 --min-cu-size 8" BFRAMES "--no-wpp"},
        {"weighted_prediction", "160x96", kFade, "--weightp --weightb" BFRAMES "--no-wpp"},
        {"weighted_p_only", "160x96", kFade, "--weightp --bframes 0 --ref 2 --no-wpp"},
        {"deblocking_offsets", "160x96", kPan, "--deblock -3:4 --no-sao" BFRAMES "--no-wpp"},
        {"deblocking_offsets_negative", "160x96", kPan, "--deblock 5:-6" BFRAMES "--no-wpp"},
        {"no_deblocking_sao", "160x96", kPan, "--no-deblock --sao" BFRAMES "--no-wpp"},
        {"no_loop_filters", "160x96", kPan, "--no-deblock --no-sao" BFRAMES "--no-wpp"},
        {"ctu64_deep_inter_tu", "256x128", kTurn,
         "--ctu 64 --tu-inter-depth 4 --max-tu-size 16" BFRAMES "--no-wpp"},
        {"inter_tu_forced_split", "160x96", kTurn,
         "--tu-inter-depth 1 --limit-tu 0 --amp --rect" BFRAMES "--no-wpp"},
        {"qp_delta_chroma_offsets", "192x128", kPan,
         "--aq-mode 2 --aq-strength 2 --qg-size 8 --cbqpoffs -5 --crqpoffs 6" BFRAMES "--no-wpp"},
        {"transform_skip_scaling_file", "160x96", kPan, "--tskip --scaling-list @FILE@" BFRAMES "--no-wpp"},
        {"lossless", "96x64", kPan, "--lossless" BFRAMES "--no-wpp", 6},
        {"cu_lossless", "128x64", kPan, "--cu-lossless" BFRAMES "--no-wpp", 6},
        {"constrained_intra", "160x96", kTurn, "--constrained-intra --b-intra" BFRAMES "--no-wpp"},
        {"slices_with_wavefronts", "208x120", kPan, "--slices 3 --wpp --ctu 16" BFRAMES, 8, true},
        {"intra_deblocked_sao_ctu16", "208x120", kTurn, "--keyint 1 --ctu 16 --no-wpp", 4},
        {"intra_deblocked_sao_wavefronts", "208x120", kTurn, "--keyint 1 --ctu 16 --wpp", 4},
        {"odd_size", "202x118", kTurn, "--ctu 32" BFRAMES "--no-wpp"},
        {"odd_size_ctu16", "98x54", kPan, "--ctu 16" BFRAMES "--no-wpp"},
    };
}

class InterStreamTest : public ::testing::TestWithParam<InterCase> {};

TEST_P(InterStreamTest, EveryPictureAsFfmpeg) {
    const InterCase& tc = GetParam();
    if (!haveProgram("x265") || !haveProgram("ffmpeg"))
        GTEST_SKIP() << "x265 and ffmpeg are needed";
    TempDir dir;
    std::string log;
    const std::vector<uint8_t> bytes = x265TestStream(dir, tc.size, tc.source, tc.options, tc.frames, &log);
    ASSERT_FALSE(bytes.empty()) << tc.name << ": x265 failed: " << log;
    const StreamLimits limits = checkLimits(dir.file("s.hevc"), tc.slicesUnderWavefronts);
    ASSERT_TRUE(limits.within) << tc.name << ": beyond the decoder's limits: " << limits.why;
    const std::vector<std::string> reference = ffmpegFrameMd5(dir.file("s.hevc"));
    ASSERT_EQ(reference.size(), static_cast<size_t>(tc.frames)) << tc.name << ": FFmpeg's pictures";

    EXPECT_EQ(
        decodeWithBothKernelSets(splitAtDelimiters(bytes), reference, limits.extraBuffers, limits.wavefronts), "")
        << tc.name;
}

INSTANTIATE_TEST_SUITE_P(X265, InterStreamTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<InterCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace hevtest
