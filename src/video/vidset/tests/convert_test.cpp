// The per-sample step: pixel converters, the whole-picture rule and the
// throttle on an injected clock.
#include "CameraSink.h"
#include "PixelFormats.h"
#include "SampleGrabber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vidset {
namespace {

constexpr int W = kCameraWidth, H = kCameraHeight;

// A sink that keeps a copy of every frame it is handed.
struct FrameSink : ICameraOutput {
    std::vector<std::vector<uint8_t>> frames;
    void OnCameraFrame(const unsigned char* data, int32_t size) override {
        frames.emplace_back(data, data + size);
    }
};

// A picture of format `code` whose every pixel is luma `y` with chroma `u`, `v`.
std::vector<uint8_t> uniformYuv(FormatCode code, uint8_t y, uint8_t u, uint8_t v) {
    std::vector<uint8_t> s(pictureBytes(code, W, H));
    switch (code) {
        case kFormatYUY2:
        case kFormatUYVY:
            for (size_t i = 0; i < s.size(); i += 4) {
                const bool yFirst = code == kFormatYUY2;
                s[i] = yFirst ? y : u;
                s[i + 1] = yFirst ? u : y;
                s[i + 2] = yFirst ? y : v;
                s[i + 3] = yFirst ? v : y;
            }
            break;
        default: {  // planar: luma, then the chroma planes in the format's order
            const size_t luma = size_t(W) * H, chroma = luma / 4;
            std::memset(s.data(), y, luma);
            std::memset(s.data() + luma, code == kFormatI420 ? u : v, chroma);
            std::memset(s.data() + luma + chroma, code == kFormatI420 ? v : u, chroma);
        }
    }
    return s;
}

TEST(Converters, UniformYuvGivesTheSameGreyFromEveryYuvFormat) {
    struct Case {
        const char* name;
        FormatCode code;
        uint8_t y;
        uint8_t expected;
    } cases[] = {
        {"YUY2 Y128", kFormatYUY2, 128, 130}, {"UYVY Y128", kFormatUYVY, 128, 130},
        {"YV12 Y128", kFormatYV12, 128, 130}, {"I420 Y128", kFormatI420, 128, 130},
        {"YUY2 Y235", kFormatYUY2, 235, 254}, {"I420 Y235", kFormatI420, 235, 254},
        {"YUY2 Y16", kFormatYUY2, 16, 0},     {"UYVY Y255", kFormatUYVY, 255, 255},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(kCameraFrameBytes, 7);
        ASSERT_TRUE(convertPicture(c.code, uniformYuv(c.code, c.y, 128, 128).data(), out.data(), W, H)) << c.name;
        size_t wrong = 0;
        for (uint8_t b : out)
            wrong += b != c.expected;
        EXPECT_EQ(wrong, 0u) << c.name << ": first byte " << int(out[0]);
    }
}

TEST(Converters, ChromaReachesTheRightChannelsAndSaturates) {
    // Y 81, U 90, V 240 is BT.601 red: 76309*65 + 104597*112 >> 16 = 254 red;
    // green 76309*65 - 53279*112 - 25675*(-38) >> 16 = -1 -> 0; blue
    // 76309*65 + 132201*(-38) >> 16 = -0.97 -> 0.
    for (FormatCode code : {kFormatYUY2, kFormatUYVY, kFormatYV12, kFormatI420}) {
        std::vector<uint8_t> out(kCameraFrameBytes);
        convertPicture(code, uniformYuv(code, 81, 90, 240).data(), out.data(), W, H);
        EXPECT_EQ(out[0], 0) << formatName(code);
        EXPECT_EQ(out[1], 0) << formatName(code);
        EXPECT_EQ(out[2], 254) << formatName(code);
    }
}

TEST(Converters, RgbPixelsWidenAndKeepBlueGreenRedOrder) {
    struct Case {
        const char* name;
        FormatCode code;
        std::vector<uint8_t> pixel;  // one sample pixel, repeated over the picture
        uint8_t b, g, r;
    } cases[] = {
        {"565 red", kFormatRGB565, {0x00, 0xF8}, 0, 0, 255},
        {"565 green", kFormatRGB565, {0xE0, 0x07}, 0, 255, 0},
        {"565 blue", kFormatRGB565, {0x1F, 0x00}, 255, 0, 0},
        {"565 mid", kFormatRGB565, {0x10, 0x84}, 132, 130, 132},  // 16, 32, 16
        {"555 red", kFormatRGB555, {0x00, 0x7C}, 0, 0, 255},
        {"555 green", kFormatRGB555, {0xE0, 0x03}, 0, 255, 0},
        {"555 mid, top bit ignored", kFormatRGB555, {0x10, 0xC2}, 132, 132, 132},  // 16, 16, 16
        {"32", kFormatRGB32, {10, 20, 30, 40}, 10, 20, 30},
        {"24", kFormatRGB24, {10, 20, 30}, 10, 20, 30},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> sample;
        for (int i = 0; i < W * H; ++i)
            sample.insert(sample.end(), c.pixel.begin(), c.pixel.end());
        std::vector<uint8_t> out(kCameraFrameBytes);
        ASSERT_TRUE(convertPicture(c.code, sample.data(), out.data(), W, H)) << c.name;
        for (size_t at : {size_t(0), size_t(kCameraFrameBytes - 3)}) {
            EXPECT_EQ(out[at], c.b) << c.name;
            EXPECT_EQ(out[at + 1], c.g) << c.name;
            EXPECT_EQ(out[at + 2], c.r) << c.name;
        }
    }
}

// Samples come top first; the picture goes out bottom first, in every format.
TEST(Converters, TheTopSampleRowBecomesTheLastPictureRow) {
    for (FormatCode code :
         {kFormatRGB24, kFormatRGB32, kFormatRGB565, kFormatYUY2, kFormatUYVY, kFormatI420, kFormatYV12}) {
        std::vector<uint8_t> sample = code == kFormatRGB24 || code == kFormatRGB32 || code == kFormatRGB565
                                          ? std::vector<uint8_t>(pictureBytes(code, W, H), 0)
                                          : uniformYuv(code, 16, 128, 128);
        // Row 0 white: full-scale RGB, or luma 235.
        const size_t rowBytes = code == kFormatI420 || code == kFormatYV12 ? W : pictureBytes(code, W, H) / H;
        for (size_t i = 0; i < rowBytes; ++i) {
            if (code == kFormatYUY2)
                sample[i] = i % 2 ? 128 : 235;
            else if (code == kFormatUYVY)
                sample[i] = i % 2 ? 235 : 128;
            else if (code == kFormatI420 || code == kFormatYV12)
                sample[i] = 235;
            else
                sample[i] = 255;
        }
        std::vector<uint8_t> out(kCameraFrameBytes);
        convertPicture(code, sample.data(), out.data(), W, H);
        const size_t last = size_t(H - 1) * W * 3;
        EXPECT_GE(out[last], 254) << formatName(code) << ": last row holds the top of the picture";
        EXPECT_EQ(out[0], 0) << formatName(code) << ": first row holds the bottom";
    }
}

TEST(Converters, MjpgAndUnknownFormatsAreNotConverted) {
    std::vector<uint8_t> out(kCameraFrameBytes, 9), in(kCameraFrameBytes * 2, 200);
    EXPECT_FALSE(convertPicture(kFormatMJPG, in.data(), out.data(), W, H));
    EXPECT_FALSE(convertPicture(kFormatOther, in.data(), out.data(), W, H));
    EXPECT_FALSE(convertPicture(FormatCode(42), in.data(), out.data(), W, H));
    EXPECT_EQ(out[0], 9);
}

// A grabber on a clock the test moves, with a sink.
class Grabber : public testing::Test {
protected:
    uint64_t now = 1000000;
    CSampleGrabberCB g{[this] { return now; }};
    test::CameraSink sink;
};

TEST_F(Grabber, FirstSampleIsConvertedButHeldBack) {
    g.setup(kFormatRGB24, &sink);
    std::vector<uint8_t> grey(kCameraFrameBytes, 100);
    EXPECT_EQ(g.BufferCB(0, grey.data(), long(grey.size())), 0);
    EXPECT_TRUE((sink.count() == 0));
    EXPECT_EQ(g.picture()[0], 100);  // converted all the same
    now += 67;
    g.BufferCB(0, grey.data(), long(grey.size()));
    ASSERT_EQ(sink.count(), 1u);
    EXPECT_EQ(sink.frames()[0].size(), size_t(kCameraFrameBytes));
}

TEST_F(Grabber, ThirtySamplesPerSecondGiveFifteenFrames) {
    g.setup(kFormatYUY2, &sink);
    std::vector<uint8_t> s = uniformYuv(kFormatYUY2, 128, 128, 128);
    const uint64_t start = now;
    for (int i = 0; i < 30 * 4; ++i) {  // four seconds
        now = start + uint64_t(i) * 1000 / 30;
        g.BufferCB(0, s.data(), long(s.size()));
    }
    EXPECT_NEAR(double(sink.count()), 60.0, 1.0);
}

TEST_F(Grabber, ALateStreamCatchesUpBackToBack) {
    g.setup(kFormatMJPG, &sink);
    uint8_t byte = 0;
    g.BufferCB(0, &byte, 1);
    now += 1000;  // a second without samples: 15 frames are owed
    for (int i = 0; i < 20; ++i)
        g.BufferCB(0, &byte, 1);
    EXPECT_EQ(sink.count(), 16u);  // frames n .. n + 15 are due at the clock's time
}

// A 32-bit tick would wrap 49.7 days after start and hold every frame back;
// the clock has 64 bits.
TEST_F(Grabber, FramesGoOnPastTheThirtyTwoBitTick) {
    now = 0xFFFFFFFFull - 500;
    g.setup(kFormatMJPG, &sink);
    uint8_t byte = 0;
    for (int i = 0; i < 30; ++i, now += 67)
        g.BufferCB(0, &byte, 1);
    EXPECT_EQ(sink.count(), 29u);
}

// An RGB24 sample of 100000 bytes overwrites the picture's bytes those of a
// whole sample would: its top 104 rows and 160 bytes of the next, which the
// picture keeps bottom first.
TEST_F(Grabber, AShortRgb24SampleOverwritesTheBytesItHas) {
    g.setup(kFormatRGB24, &sink);
    std::vector<uint8_t> first(kCameraFrameBytes, 50), shortSample(100000, 200);
    g.BufferCB(0, first.data(), long(first.size()));
    now += 100;
    g.BufferCB(0, shortSample.data(), long(shortSample.size()));
    ASSERT_EQ(sink.count(), 1u);
    const std::vector<uint8_t> got = sink.frames()[0];
    const size_t row = W * 3;
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    const Case cases[] = {
        {"the top row, last in the picture", (H - 1) * row, 200},
        {"the end of the 104th row", (H - 104) * row + row - 1, 200},
        {"the 105th row's first 160 bytes", (H - 105) * row + 159, 200},
        {"the 105th row's 161st byte", (H - 105) * row + 160, 50},
        {"the rows below, first in the picture", 0, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(got[c.at], c.value) << c.what;
    EXPECT_EQ(std::count(got.begin(), got.end(), 200), 100000) << "the sample's bytes, no more";
}

TEST_F(Grabber, AConvertedSampleShortOfAWholePictureIsNotConverted) {
    g.setup(kFormatI420, &sink);
    std::vector<uint8_t> i420 = uniformYuv(kFormatI420, 235, 128, 128);
    i420.pop_back();
    g.BufferCB(0, i420.data(), long(i420.size()));
    EXPECT_EQ(g.picture()[0], 0);
}

TEST_F(Grabber, MjpgDeliversBlackAfterANewOpen) {
    g.setup(kFormatRGB24, &sink);
    std::vector<uint8_t> white(kCameraFrameBytes, 255);
    g.BufferCB(0, white.data(), long(white.size()));
    g.setup(kFormatMJPG, &sink);
    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
    g.BufferCB(0, jpeg.data(), long(jpeg.size()));
    now += 100;
    g.BufferCB(0, jpeg.data(), long(jpeg.size()));
    ASSERT_EQ(sink.count(), 1u);
    EXPECT_EQ(sink.frames()[0], std::vector<uint8_t>(kCameraFrameBytes, 0));
}

TEST_F(Grabber, NoDataIsRefused) {
    g.setup(kFormatRGB24, &sink);
    uint8_t b = 0;
    EXPECT_EQ(g.BufferCB(0, nullptr, 10), kEPointer);
    EXPECT_EQ(g.BufferCB(0, &b, 0), kEPointer);
    EXPECT_EQ(g.BufferCB(0, &b, -5), kEPointer);
}

}  // namespace
}  // namespace vidset

namespace vidset {
namespace {

const std::pair<ConverterSet, const char*> kWideSets[] = {{ConverterSet::Avx2, "avx2"},
                                                          {ConverterSet::Avx512, "avx512"}};

// Every wide set the processor has converts `in` as the tables do; returns
// the tables' picture.
std::vector<uint8_t> expectEveryWideSetAgrees(FormatCode code, const std::vector<uint8_t>& in, int w, int h) {
    std::vector<uint8_t> plain(size_t(w) * h * 3, 2);
    convertPicturePlain(code, in.data(), plain.data(), w, h);
    for (auto [set, name] : kWideSets) {
        if (!converterSetAvailable(set))
            continue;
        std::vector<uint8_t> wide(size_t(w) * h * 3, 1);
        EXPECT_TRUE(convertPictureWith(set, code, in.data(), wide.data(), w, h)) << name;
        EXPECT_EQ(wide, plain) << name << " " << formatName(code) << " " << w << "x" << h;
    }
    return plain;
}

// The wide converters (where the processor has them) against the table ones,
// over random pictures of the preview's size and of sizes with row tails.
TEST(Converters, WideConvertersAgreeWithTheTables) {
    uint32_t seed = 12345;
    auto next = [&] { return uint8_t((seed = seed * 1103515245u + 12345u) >> 16); };
    for (FormatCode code : {kFormatYUY2, kFormatUYVY, kFormatI420, kFormatYV12})
        for (auto [w, h] : {std::pair{320, 240}, std::pair{38, 5}, std::pair{34, 4}, std::pair{118, 3}}) {
            std::vector<uint8_t> in(pictureBytes(code, w, h));
            for (auto& b : in)
                b = next();
            const std::vector<uint8_t> plain = expectEveryWideSetAgrees(code, in, w, h);
            std::vector<uint8_t> best(size_t(w) * h * 3, 1);
            convertPicture(code, in.data(), best.data(), w, h);
            EXPECT_EQ(best, plain) << formatName(code) << " " << w << "x" << h;
        }
}

// Every chroma pair, each against lumas from black to white, through the
// planar and the packed converters (the wide ones split the products into
// 16-bit halves).
TEST(Converters, WideConvertersAgreeWithTheTablesOnEveryChromaPair) {
    constexpr int w = 1024, h = 512;  // 512 x 256 chroma samples: each (u, v) twice
    for (FormatCode code : {kFormatI420, kFormatYV12}) {
        std::vector<uint8_t> in(pictureBytes(code, w, h));
        for (int i = 0; i < w * h; ++i)
            in[size_t(i)] = uint8_t(i * 37 + i / w);
        uint8_t* first = in.data() + w * h;
        uint8_t* second = first + (w / 2) * (h / 2);
        for (int k = 0; k < (w / 2) * (h / 2); ++k) {
            first[k] = uint8_t(k >> 8);
            second[k] = uint8_t(k + (k >> 16));
        }
        expectEveryWideSetAgrees(code, in, w, h);
    }
    // The packed ones go through the same kernel: the pair k of the picture
    // carries (k >> 8, k) in its U and V bytes.
    for (FormatCode code : {kFormatYUY2, kFormatUYVY}) {
        std::vector<uint8_t> in(pictureBytes(code, w, h));
        const bool lumaFirst = code == kFormatYUY2;
        for (int k = 0; k < w * h / 2; ++k) {
            uint8_t* group = in.data() + size_t(k) * 4;
            const uint8_t y0 = uint8_t(k * 74 + k / w), y1 = uint8_t(k * 74 + 37);
            const uint8_t u = uint8_t(k >> 8), v = uint8_t(k);
            group[0] = lumaFirst ? y0 : u;
            group[1] = lumaFirst ? u : y0;
            group[2] = lumaFirst ? y1 : v;
            group[3] = lumaFirst ? v : y1;
        }
        expectEveryWideSetAgrees(code, in, w, h);
    }
}

}  // namespace
}  // namespace vidset
