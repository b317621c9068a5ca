// The preview object over a camera of the tests' own behind the V4L2 calls:
// the device list, the format it settles on, the frames, and how a close ends
// the capture thread.
#include "CameraSink.h"
#include "CaptureVideo.h"
#include "FakeCamera.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace vidset {
namespace {

using test::FakeCamera;
using test::FakeNode;

const std::pair<uint32_t, uint32_t> k320{320, 240}, k640{640, 480};

FakeNode camera(const char* path, const char* name, std::vector<test::FakeFormat> formats) {
    FakeNode n;
    n.path = path;
    n.card = name;
    n.formats = std::move(formats);
    return n;
}

using Sink = test::CameraSink;

// The preview object over a fake camera, with a clock that moves 100 ms per
// reading, so that every sample after the first is let through.
struct Preview {
    explicit Preview(std::vector<FakeNode> nodes) {
        unsetenv("VIDSET_TEST_PATTERN");
        auto cam = std::make_unique<FakeCamera>(std::move(nodes));
        fake = cam.get();
        view = new CCaptureVideo(std::move(cam), [this] { return now += 100; });
    }
    ~Preview() { view->Release(); }
    // Pushes one sample, retrying while the capture thread has not queued a buffer yet.
    void push(const std::vector<uint8_t>& bytes) {
        for (int i = 0; i < 500 && !fake->push(bytes); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<uint64_t> now{1000000};
    FakeCamera* fake;
    CCaptureVideo* view;
};

TEST(Capture, ListsTheNamedCaptureDevicesInOrder) {
    FakeNode output = camera("/dev/video1", "Output only", {});
    output.caps = V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING;
    Preview p({camera("/dev/video0", "Front camera", {}), output, camera("/dev/video2", "", {}),
               camera("/dev/video3", "Back camera", {})});
    VideoDeviceList* list = nullptr;
    ASSERT_EQ(p.view->EnumVideoDevice(&list), 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 2);
    EXPECT_STREQ(list->names[0], "Front camera");
    EXPECT_STREQ(list->names[1], "Back camera");
    EXPECT_EQ(p.fake->openCount(), 0);  // every node was closed again
}

TEST(Capture, NoDeviceGivesMinusOneAndNull) {
    Preview p({});
    VideoDeviceList* list = reinterpret_cast<VideoDeviceList*>(&p);
    EXPECT_EQ(p.view->EnumVideoDevice(&list), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(p.view->EnumVideoDevice(nullptr), -1);
}

TEST(Capture, Rgb24IsChosenFirstThenTheFirstFormatAt320x240) {
    struct Case {
        const char* name;
        std::vector<test::FakeFormat> formats;
        uint32_t chosen;
    } cases[] = {
        {"RGB24 after YUYV",
         {{V4L2_PIX_FMT_YUYV, {k320}}, {V4L2_PIX_FMT_BGR24, {k640, k320}}},
         V4L2_PIX_FMT_BGR24},
        {"RGB24 not at 320x240",
         {{V4L2_PIX_FMT_BGR24, {k640}}, {V4L2_PIX_FMT_MJPEG, {k640}}, {V4L2_PIX_FMT_YUV420, {k320}}},
         V4L2_PIX_FMT_YUV420},
    };
    for (const Case& c : cases) {
        Preview p({camera("/dev/video0", "Cam", c.formats)});
        Sink sink;
        EXPECT_EQ(p.view->OpenSetupVideo(0, &sink), 0) << c.name;
        EXPECT_EQ(p.fake->setPixelFormat(), c.chosen) << c.name;
        p.view->CloseSetupVideo();
    }
}

TEST(Capture, ACameraWithout320x240OrGrantingAnotherSizeFails) {
    FakeNode liar = camera("/dev/video0", "Cam", {{V4L2_PIX_FMT_BGR24, {k320}}});
    liar.granted = k640;
    for (FakeNode node : {camera("/dev/video0", "Cam", {{V4L2_PIX_FMT_BGR24, {k640}}}), liar}) {
        Preview p({node});
        Sink sink;
        testing::internal::CaptureStderr();
        EXPECT_EQ(p.view->OpenSetupVideo(0, &sink), -1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Fail to set media type!"), std::string::npos);
    }
}

TEST(Capture, BadIndexOrSinkFails) {
    Preview p({camera("/dev/video0", "Cam", {{V4L2_PIX_FMT_BGR24, {k320}}})});
    Sink sink;
    VideoDeviceList* list = nullptr;
    ASSERT_EQ(p.view->EnumVideoDevice(&list), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(p.view->OpenSetupVideo(list->count, &sink), -1);  // index = count
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.view->OpenSetupVideo(-1, &sink), -1);
    EXPECT_EQ(p.view->OpenSetupVideo(0, nullptr), -1);
    p.view->CloseSetupVideo();
    p.view->CloseSetupVideo();  // closing twice is harmless
}

// 320 x 240 RGB24 rows top first; row r filled with byte r.
std::vector<uint8_t> rowNumbered(uint32_t bytesPerLine) {
    std::vector<uint8_t> s(size_t(bytesPerLine) * 240, 0xEE);
    for (int r = 0; r < 240; ++r)
        std::fill_n(s.begin() + size_t(r) * bytesPerLine, 320 * 3, uint8_t(r));
    return s;
}

TEST(Capture, FramesReachTheSinkBottomRowFirst) {
    for (uint32_t bytesPerLine : {320u * 3, 320u * 3 + 64}) {  // natural rows, then padded ones
        FakeNode node = camera("/dev/video0", "Cam", {{V4L2_PIX_FMT_BGR24, {k320}}});
        node.bytesPerLine = bytesPerLine;
        Preview p({node});
        Sink sink;
        ASSERT_EQ(p.view->OpenSetupVideo(0, &sink), 0);
        const std::vector<uint8_t> s = rowNumbered(bytesPerLine);
        p.push(s);  // held back: the first sample
        p.push(s);
        ASSERT_TRUE(sink.waitFor(1)) << bytesPerLine;
        const std::vector<uint8_t> f = sink.last();
        ASSERT_EQ(f.size(), size_t(kCameraFrameBytes));
        EXPECT_EQ(f[0], 239) << bytesPerLine;                        // bottom row first
        EXPECT_EQ(f[size_t(239) * 960], 0) << bytesPerLine;          // the top row last
        EXPECT_EQ(f[size_t(100) * 960 + 959], 139) << bytesPerLine;  // no padding byte inside
    }
}

TEST(Capture, CloseAndASecondOpenEndTheCaptureThreadFirst) {
    Preview p({camera("/dev/video0", "Cam", {{V4L2_PIX_FMT_BGR24, {k320}}})});
    Sink first, second;
    ASSERT_EQ(p.view->OpenSetupVideo(0, &first), 0);
    const std::vector<uint8_t> s = rowNumbered(960);
    p.push(s);
    p.push(s);
    ASSERT_TRUE(first.waitFor(1));
    ASSERT_EQ(p.view->OpenSetupVideo(0, &second), 0);  // replaces the first
    EXPECT_EQ(p.fake->openCount(), 1);
    const size_t before = first.count();
    p.push(s);
    p.push(s);
    ASSERT_TRUE(second.waitFor(1));
    EXPECT_EQ(first.count(), before);
    p.view->CloseSetupVideo();
    EXPECT_EQ(p.fake->openCount(), 0);
    EXPECT_FALSE(p.fake->push(s));  // no stream runs any more
    EXPECT_EQ(second.count(), 1u);
}

}  // namespace
}  // namespace vidset
