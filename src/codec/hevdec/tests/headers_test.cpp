// Streams from libx265: every header element the decoder reads must have the
// value FFmpeg's trace_headers filter reports for it.
#include "TestStreams.h"
#include "codec/hevdec/DecoderApi.h"
#include "codec/hevdec/DecoderContext.h"

#include <gtest/gtest.h>

namespace hevtest {
namespace {

using Element = TracedElement;
using Unit = TracedUnit;

// Parameter sets (32 to 34) and slice segments (0 to 21). The same filter is applied to both
// sides, so delimiters and SEI units cannot shift the pairing by index.
bool compared(int type) { return (type >= 32 && type <= 34) || (type >= 0 && type <= 21); }

std::vector<Unit> ffmpegUnits(const std::string& path) {
    std::vector<Unit> kept;
    for (Unit& u : ffmpegTrace(path))
        if (compared(u.type))
            kept.push_back(std::move(u));
    return kept;
}

// Collects the decoder's trace. The name "#nal" opens a new unit with the value as its type; every
// other name is appended to the unit opened last.
struct Recorder {
    std::vector<Unit> units;
    // Static, because the sink holds a plain function and a user pointer, which carries the
    // Recorder here.
    static void element(void* user, const char* name, int64_t value) {
        auto* r = static_cast<Recorder*>(user);
        if (std::string(name) == "#nal") {
            r->units.emplace_back();
            r->units.back().type = static_cast<int>(value);
            return;
        }
        // Elements reported before any unit has been opened have nowhere to go and are dropped.
        if (!r->units.empty())
            r->units.back().elements.push_back({name, value});
    }
};

struct X265Case {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and
    // must be unique.
    const char* name;
    const char* options;
};

class HeaderTest : public ::testing::TestWithParam<X265Case> {};

TEST_P(HeaderTest, EveryElementAsFfmpegReadsIt) {
    const X265Case& tc = GetParam();
    if (!haveProgram("x265") || !haveProgram("ffmpeg"))
        GTEST_SKIP() << "x265 and ffmpeg are needed";
    // Has to live until FFmpeg has read s.hevc from it, after our own decode.
    TempDir dir;
    std::string log;
    const std::vector<uint8_t> bytes =
        x265Stream(dir, "208x120", "testsrc=size=208x120:rate=25", tc.options, 6, &log);
    ASSERT_FALSE(bytes.empty()) << tc.name << ": x265 failed: " << log;

    hevdec::setStreamErrorPrinting(false);
    Recorder recorder;
    hevdec::TraceSink sink{Recorder::element, &recorder};
    DecoderOps ops{};
    hevdec::fillDecoderOps(ops);
    HevdecHandlePtr h = nullptr;
    ASSERT_EQ(ops.Create(&h), 0);
    uint32_t more = 12;
    ops.Control(h, static_cast<int32_t>(DEC_CMD_ADD_PICTURE_BUFFERS), &more);
    // Set before the first unit is decoded, or the leading parameter sets would be missing. The
    // sink and the recorder are locals that outlive the handle, which is destroyed before they go.
    hevdec::decoderContext(h)->trace = &sink;
    decodeAll(ops, h, splitAtDelimiters(bytes));
    ops.Destroy(h);
    hevdec::setStreamErrorPrinting(true);

    std::vector<Unit> ours;
    for (Unit& u : recorder.units)
        if (compared(u.type))
            ours.push_back(std::move(u));
    const std::vector<Unit> theirs = ffmpegUnits(dir.file("s.hevc"));
    ASSERT_FALSE(theirs.empty()) << tc.name;
    ASSERT_EQ(ours.size(), theirs.size()) << tc.name << ": NAL units read";
    size_t checked = 0;
    for (size_t u = 0; u < ours.size(); ++u) {
        ASSERT_EQ(ours[u].type, theirs[u].type) << tc.name << ", unit " << u;
        // j only moves forward, so names must come in FFmpeg's order, and a repeated name is
        // paired with its next occurrence. Elements that only FFmpeg reports are skipped: with
        // ours a, c and theirs a, b, c, j passes over b and stops at c.
        size_t j = 0;
        for (const Element& e : ours[u].elements) {
            while (j < theirs[u].elements.size() && theirs[u].elements[j].name != e.name)
                ++j;
            ASSERT_LT(j, theirs[u].elements.size()) << tc.name << ", unit " << u << " (type " << ours[u].type
                                                    << "): " << e.name << " not where FFmpeg has it";
            EXPECT_EQ(e.value, theirs[u].elements[j].value) << tc.name << ", unit " << u << ": " << e.name;
            ++j;
            ++checked;
        }
    }
    // Guards against a hollow pass: units without recorded elements would satisfy every check
    // above.
    EXPECT_GT(checked, 100u) << tc.name;
}

INSTANTIATE_TEST_SUITE_P(
    X265, HeaderTest,
    ::testing::Values(X265Case{"Wavefronts_B_frames", "--bframes 2 --ref 2 --no-b-pyramid"},
                      X265Case{"No_wavefronts_3_references", "--no-wpp --bframes 0 --ref 3"},
                      X265Case{"Key_frames_every_3",
                               "--keyint 3 --min-keyint 3 --bframes 0 --ref 1 --no-open-gop"},
                      X265Case{"Open_GOP_weighted", "--keyint 4 --bframes 1 --ref 2 --weightp"}),
    [](const ::testing::TestParamInfo<X265Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hevtest
