// The library as the sound module uses it: loaded by name, one object from its
// export. Without a camera the test pattern stands in for one.
#include "CameraSink.h"
#include "platform/Library.h"
#include "video/vidset/IVideoSetting.h"

#include <gtest/gtest.h>

#include <glob.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

using Sink = vidset::test::CameraSink;

// glob returns 0 only on a match. The zeroed g keeps globfree valid when nothing matched.
bool machineHasCameras() {
    glob_t g{};
    const bool any = glob("/dev/video*", 0, nullptr, &g) == 0 && g.gl_pathc > 0;
    globfree(&g);
    return any;
}

// Loads the library afresh for each test and takes one object from its export. The object's code
// lives in that library, so TearDown releases it while lib_ still exists.
class VidsetLibrary : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lib_.open("Vidset")) << lib_.error();
        auto create = lib_.function<CreateVideoSettingObjectFn>("CreateVideoSettingObject");
        ASSERT_NE(create, nullptr);
        video_ = create();
        ASSERT_NE(video_, nullptr);
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, and then there may be no object.
        if (video_)
            video_->Release();
        // The environment outlives a test, so a pattern left set would reach the next one.
        unsetenv("VIDSET_TEST_PATTERN");
    }
    plat::Library lib_;
    IVideoSetting* video_ = nullptr;
};

TEST_F(VidsetLibrary, WithoutCameraOrPatternThereIsNoDevice) {
    unsetenv("VIDSET_TEST_PATTERN");
    // A real camera would be listed and make the expected -1 wrong.
    if (machineHasCameras())
        GTEST_SKIP() << "this machine has cameras";
    VideoDeviceList* list = nullptr;
    EXPECT_EQ(video_->EnumVideoDevice(&list), -1);
    EXPECT_EQ(list, nullptr);
    Sink sink;
    testing::internal::CaptureStderr();
    EXPECT_EQ(video_->OpenSetupVideo(0, &sink), -1);
    testing::internal::GetCapturedStderr();
}

// Each format of the pattern arrives as the same bars: white, yellow, cyan,
// green, magenta, red, blue, black, 40 pixels each.
TEST_F(VidsetLibrary, ThePatternIsTheOneDeviceAndStreamsItsBars) {
    // Bytes are in blue, green, red order, so yellow is {0, 255, 255}.
    const uint8_t bars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
    // One object serves all four settings, so each pass closes its stream before the variable
    // changes.
    for (const char* setting : {"YUY2:120", "I420:120", "RGB24:120", "RGB565:120"}) {
        setenv("VIDSET_TEST_PATTERN", setting, 1);
        VideoDeviceList* list = nullptr;
        ASSERT_EQ(video_->EnumVideoDevice(&list), 0) << setting;
        ASSERT_EQ(list->count, 1) << setting;
        Sink sink;
        ASSERT_EQ(video_->OpenSetupVideo(0, &sink), 0) << setting;
        ASSERT_TRUE(sink.waitFor(2)) << setting;
        video_->CloseSetupVideo();
        // Taken after the close and compared again once the bars are checked; a capture thread
        // still running could raise it in between.
        const size_t after = sink.count();
        const std::vector<uint8_t> f = sink.last();
        ASSERT_EQ(f.size(), size_t(kCameraFrameBytes));
        const size_t row = size_t(120) * kCameraWidth * 3;
        for (int b = 1; b < 8; ++b) {  // bar 0 may carry the moving marker's neighbour; check the others
            // The middle of a bar, away from edges where neighbouring pixels share chroma: bar 1
            // is sampled at pixel 60, 180 bytes into the row.
            const size_t at = row + size_t(b * 40 + 20) * 3;
            // The tolerance absorbs rounding in the YUV formats, where white at luma 235 comes out
            // as 254.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(f[at + c], bars[b][c], 12) << setting << " bar " << b << " channel " << c;
        }
        EXPECT_EQ(sink.count(), after) << setting << ": no frame after the close";
    }
}

// The bad setting must be named on stderr and must not produce a device. The search then falls to
// real cameras, hence the skip.
TEST_F(VidsetLibrary, AMalformedPatternSettingIsIgnored) {
    setenv("VIDSET_TEST_PATTERN", "NV12", 1);
    if (machineHasCameras())
        GTEST_SKIP() << "this machine has cameras";
    VideoDeviceList* list = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(video_->EnumVideoDevice(&list), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("VIDSET_TEST_PATTERN"), std::string::npos);
}

}  // namespace
