// Intra-only streams from libx265 over a matrix of coding tools: every
// picture must equal FFmpeg's decode of the same stream, with the SIMD
// kernels and with the plain C ones.
#include "TestStreams.h"
#include "codec/hevdec/DecoderApi.h"

#include <gtest/gtest.h>

namespace hevtest {
namespace {

// One stream to encode. The options are added to a common prefix that the test supplies, so they
// name only the tool under test.
struct IntraCase {
    const char* name;
    const char* size;    // WxH
    const char* source;  // FFmpeg filter graph of the pictures
    const char* options;
};

const char* kTestSrc = "testsrc2=size=%s:rate=25";
// Strong noise that changes from picture to picture leaves large residuals in most blocks, which
// the smooth test pattern alone would not.
const char* kNoisy = "testsrc2=size=%s:rate=25,noise=alls=30:allf=t";

// Wavefronts are switched off except in the two cases named after them. A height of 120 is no
// multiple of 16, 32 or 64, so those pictures end in a partial row of coding tree blocks at every
// size. 202x118 and 98x54 are not even multiples of 8, the smallest coding block, so the coded
// picture is larger than the shown one and has to be cropped.
std::vector<IntraCase> cases() {
    return {
        {"ctu16", "208x120", kTestSrc, "--ctu 16 --no-wpp"},
        {"ctu32", "208x120", kTestSrc, "--ctu 32 --no-wpp"},
        {"ctu64", "208x120", kNoisy, "--ctu 64 --no-wpp"},
        {"tu_depth4_max16", "192x128", kNoisy, "--ctu 64 --tu-intra-depth 4 --max-tu-size 16 --no-wpp"},
        {"tu_max8", "160x96", kNoisy, "--ctu 32 --tu-intra-depth 3 --max-tu-size 8 --no-wpp"},
        {"tu_max4", "128x64", kTestSrc, "--ctu 16 --tu-intra-depth 2 --max-tu-size 4 --no-wpp"},
        {"low_qp", "160x96", kNoisy, "--qp 4 --no-wpp"},
        {"high_qp", "160x96", kNoisy, "--qp 48 --no-wpp"},
        {"transform_skip", "160x96", kNoisy, "--tskip --ctu 32 --no-wpp"},
        {"no_sign_hiding", "160x96", kNoisy, "--no-signhide --no-wpp"},
        {"sign_hiding_rdoq", "160x96", kNoisy, "--signhide --rdoq-level 2 --no-wpp"},
        {"scaling_default", "160x96", kNoisy, "--scaling-list default --no-wpp"},
        {"scaling_file", "160x96", kNoisy, "--scaling-list @FILE@ --qp 30 --no-wpp"},
        {"scaling_file_qp51", "96x64", kNoisy, "--scaling-list @FILE@ --qp 51 --no-wpp"},
        {"lossless", "96x64", kNoisy, "--lossless --no-wpp"},
        {"cu_lossless", "128x64", kNoisy, "--cu-lossless --qp 30 --no-wpp"},
        {"constrained_intra", "160x96", kTestSrc, "--constrained-intra --no-wpp"},
        {"strong_smoothing", "256x128", kTestSrc, "--strong-intra-smoothing --ctu 64 --no-wpp"},
        {"no_strong_smoothing", "256x128", kTestSrc, "--no-strong-intra-smoothing --ctu 64 --no-wpp"},
        {"aq_qp_delta", "192x128", kNoisy, "--aq-mode 2 --aq-strength 2 --qg-size 16 --ctu 32 --no-wpp"},
        {"aq_qg8_chroma_offsets", "192x128", kNoisy,
         "--aq-mode 1 --aq-strength 3 --qg-size 8 --cbqpoffs -5 --crqpoffs 7 --no-wpp"},
        {"wavefronts", "208x120", kNoisy, "--wpp --ctu 32"},
        {"slices_with_wavefronts", "208x120", kNoisy, "--slices 3 --wpp --ctu 16"},
        {"odd_size", "202x118", kNoisy, "--ctu 32 --no-wpp"},
        {"odd_size_ctu16", "98x54", kTestSrc, "--ctu 16 --no-wpp"},
    };
}

class IntraStreamTest : public ::testing::TestWithParam<IntraCase> {};

// Encodes three pictures, takes FFmpeg's MD5 of each one as the reference and decodes the same
// bytes with both kernel sets.
TEST_P(IntraStreamTest, EveryPictureAsFfmpeg) {
    const IntraCase& tc = GetParam();
    if (!haveProgram("x265") || !haveProgram("ffmpeg"))
        GTEST_SKIP() << "x265 and ffmpeg are needed";
    TempDir dir;
    std::string log;
    // With a key frame interval of 1 every picture is intra coded. Deblocking and SAO are off, so
    // a mismatch comes from parsing, prediction or the residual and not from the loop filters.
    const std::vector<uint8_t> bytes = x265TestStream(
        dir, tc.size, tc.source, std::string("--keyint 1 --no-deblock --no-sao ") + tc.options, 3, &log);
    ASSERT_FALSE(bytes.empty()) << tc.name << ": x265 failed: " << log;
    const std::vector<std::string> reference = ffmpegFrameMd5(dir.file("s.hevc"));
    // A short reference list would leave pictures uncompared, so the count is checked before
    // decoding.
    ASSERT_EQ(reference.size(), 3u) << tc.name << ": FFmpeg's pictures";

    // The inter tests take the last two arguments from the stream's measured limits. Here they are
    // constants: intra pictures keep no references, and even the wavefront cases are held to
    // FFmpeg's pictures.
    EXPECT_EQ(decodeWithBothKernelSets(splitAtDelimiters(bytes), reference, 8, false), "") << tc.name;
}

INSTANTIATE_TEST_SUITE_P(X265, IntraStreamTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<IntraCase>& info) {
                             // The case name alone identifies the test, so two cases of this table
                             // must not share one.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace hevtest
