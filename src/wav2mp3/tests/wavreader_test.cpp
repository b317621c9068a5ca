// The WAV reader over bytes laid out by hand: the sample formats and their
// values at the edges of their ranges, the chunk orders it takes, and what it
// refuses.
#include "WavBytes.h"
#include "wav2mp3/WavReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace w2mtest;
using wav2mp3::MemorySource;
using wav2mp3::SampleType;
using wav2mp3::WavReader;

namespace {

struct Decoded {
    bool ok = false;
    std::string error;
    wav2mp3::WavFormat format;
    uint64_t frames = 0;
    std::vector<float> left, right;
};

// Opens `bytes` and reads every frame, `step` frames at a time.
Decoded decodeAll(const std::string& bytes, size_t step = 1024) {
    Decoded d;
    MemorySource source(bytes.data(), bytes.size());
    WavReader reader;
    d.ok = reader.open(source, &d.error);
    if (!d.ok)
        return d;
    d.format = reader.format();
    d.frames = reader.frames();
    std::vector<float> l(step), r(step);
    for (;;) {
        const int64_t n = reader.read(l.data(), r.data(), step, &d.error);
        if (n <= 0) {
            d.ok = n == 0;
            break;
        }
        d.left.insert(d.left.end(), l.begin(), l.begin() + n);
        d.right.insert(d.right.end(), r.begin(), r.begin() + n);
    }
    return d;
}

std::string repeat(const std::string& s, int n) {
    std::string all;
    for (int i = 0; i < n; ++i)
        all += s;
    return all;
}

std::string floats(std::initializer_list<uint32_t> bitPatterns) {
    std::string s;
    for (uint32_t b : bitPatterns)
        s += le32(b);
    return s;
}

TEST(WavReader, SampleValuesOfEveryFormat) {
    struct Case {
        const char* name;
        Fmt fmt;
        std::string samples;  // mono
        std::vector<float> expected;
    } cases[] = {
        {"8-bit unsigned",
         {1, 1, 8000, 8},
         std::string("\x00\x80\xFF\x7F", 4),
         {-1.0f, 0.0f, 127 / 128.0f, -1 / 128.0f}},
        {"16-bit",
         {1, 1, 44100, 16},
         le16(0x8000) + le16(0x7FFF) + le16(1) + le16(0xFFFF),
         {-1.0f, 32767 / 32768.0f, 1 / 32768.0f, -1 / 32768.0f}},
        {"24-bit",
         {1, 1, 48000, 24},
         std::string("\x00\x00\x80\xFF\xFF\x7F\xFF\xFF\xFF\x01\x00\x00", 12),
         {-1.0f, 8388607 / 8388608.0f, -1 / 8388608.0f, 1 / 8388608.0f}},
        {"32-bit integer",
         {1, 1, 96000, 32},
         le32(0x80000000) + le32(0x40000000) + le32(0xC0000000) + le32(0),
         {-1.0f, 0.5f, -0.5f, 0.0f}},
        // 0.5, 2.0 (held to 1), a NaN (0), minus infinity (held to -1).
        {"32-bit float",
         {3, 1, 44100, 32},
         floats({0x3F000000, 0x40000000, 0x7FC00000, 0xFF800000}),
         {0.5f, 1.0f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        const Decoded d = decodeAll(wav(c.fmt, c.samples));
        ASSERT_TRUE(d.ok) << c.name << ": " << d.error;
        EXPECT_EQ(d.format.type, c.fmt.tag == 3 ? SampleType::Float : SampleType::Int) << c.name;
        EXPECT_EQ(d.format.bits, c.fmt.bits) << c.name;
        EXPECT_EQ(d.format.rate, int(c.fmt.rate)) << c.name;
        ASSERT_EQ(d.left.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(d.left[i], c.expected[i]) << c.name << ", sample " << i;
    }
}

TEST(WavReader, StereoFramesAreLeftThenRight) {
    // 24-bit stereo read two frames at a time: the pairs keep their channels
    // across the reads.
    std::string samples;
    for (int i = 1; i <= 5; ++i)
        samples += std::string("\x00\x00", 2) + char(i) + std::string("\x00\x00", 2) + char(-i);
    const Decoded d = decodeAll(wav({1, 2, 44100, 24}, samples), 2);
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.frames, 5u);
    ASSERT_EQ(d.left.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.left[i], (i + 1) / 128.0f) << i;
        EXPECT_EQ(d.right[i], -(i + 1) / 128.0f) << i;
    }
}

TEST(WavReader, ChunkOrdersAndSizes) {
    const Fmt stereo16;
    const std::string four = le16(1) + le16(2) + le16(3) + le16(4) + le16(5) + le16(6) + le16(7) + le16(8);
    const std::string list = chunk("LIST", "INFOabc");  // odd-sized: padded
    struct Case {
        const char* name;
        std::string bytes;
        uint64_t frames;
        uint64_t dataOffset;
    } cases[] = {
        {"fmt, data", wav(stereo16, four), 4, 44},
        {"data before fmt", riff(chunk("data", four) + chunk("fmt ", fmtBody(stereo16))), 4, 20},
        {"an odd-sized chunk between, padded", riff(chunk("fmt ", fmtBody(stereo16)) + list + chunk("data", four)),
         4, 60},
        {"a second fmt chunk is not read",
         riff(chunk("fmt ", fmtBody(stereo16)) + chunk("fmt ", fmtBody({1, 1, 8000, 8})) + chunk("data", four)), 4,
         68},
        {"an 18-byte fmt chunk", riff(chunk("fmt ", fmtBody(stereo16) + le16(0)) + chunk("data", four)), 4, 46},
        {"a size left unknown runs to the end",
         riff(chunk("fmt ", fmtBody(stereo16)) + chunk("data", four, 0xFFFFFFFF)), 4, 44},
        {"a partial last frame is dropped", wav(stereo16, four + "\x01\x02\x03"), 4, 44},
        {"a chunk cut short after the samples", wav(stereo16, four) + "LIST" + le32(100) + "INFO", 4, 44},
        {"a wrong RIFF size", "RIFF" + le32(7) + wav(stereo16, four).substr(8), 4, 44},
    };
    for (const Case& c : cases) {
        MemorySource source(c.bytes.data(), c.bytes.size());
        WavReader reader;
        std::string error;
        ASSERT_TRUE(reader.open(source, &error)) << c.name << ": " << error;
        EXPECT_EQ(reader.frames(), c.frames) << c.name;
        EXPECT_EQ(reader.dataOffset(), c.dataOffset) << c.name;
        EXPECT_EQ(reader.format().channels, 2) << c.name;
        float l[8], r[8];
        ASSERT_EQ(reader.read(l, r, 8, &error), 4) << c.name;
        EXPECT_EQ(l[0], 1 / 32768.0f) << c.name;
        EXPECT_EQ(r[3], 8 / 32768.0f) << c.name;
    }
}

TEST(WavReader, ExtensibleForm) {
    const Fmt f{1, 2, 48000, 24};
    const std::string samples(12, '\x10');
    const Decoded pcm = decodeAll(riff(chunk("fmt ", extensibleBody(f, 1, 20)) + chunk("data", samples)));
    ASSERT_TRUE(pcm.ok) << pcm.error;
    EXPECT_EQ(pcm.format.type, SampleType::Int);
    EXPECT_EQ(pcm.frames, 2u);
    const Decoded flt =
        decodeAll(riff(chunk("fmt ", extensibleBody({1, 1, 44100, 32}, 3, 32)) + chunk("data", le32(0x3F000000))));
    ASSERT_TRUE(flt.ok) << flt.error;
    EXPECT_EQ(flt.format.type, SampleType::Float);
    EXPECT_EQ(flt.left.at(0), 0.5f);
}

TEST(WavReader, RefusedFiles) {
    const Fmt stereo16;
    const std::string valid = wav(stereo16, std::string(16, '\0'));
    std::string badGuid = extensibleBody(stereo16, 1, 16);
    badGuid[39] = 0;  // the GUID's last byte
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "too short"},
        {"cut inside the RIFF header", valid.substr(0, 10), "too short"},
        {"cut after the RIFF header", valid.substr(0, 16), "cut short"},
        {"cut inside the fmt chunk", valid.substr(0, 30), "fmt chunk is cut short"},
        {"not RIFF", "RIFX" + valid.substr(4), "not a RIFF/WAVE"},
        {"not WAVE", valid.substr(0, 8) + "AVI " + valid.substr(12), "not a RIFF/WAVE"},
        {"data chunk longer than the file", riff(chunk("fmt ", fmtBody(stereo16)) + chunk("data", "abcd", 1000)),
         "runs past the end"},
        {"zero channels", wav({1, 0, 44100, 16, 0}, ""), "no channels"},
        {"three channels", wav({1, 3, 44100, 16}, std::string(6, '\0')), "3 channels"},
        {"ADPCM", wav({2, 2, 44100, 4}, std::string(8, '\0')), "not PCM (format 0x0002)"},
        {"12-bit", wav({1, 1, 44100, 12, 2}, std::string(2, '\0')), "12-bit integer"},
        {"64-bit float", wav({3, 1, 44100, 64}, std::string(8, '\0')), "64-bit float"},
        {"rate 0", wav({1, 2, 0, 16}, std::string(4, '\0')), "rate of 0 Hz"},
        {"rate 4000", wav({1, 2, 4000, 16}, std::string(4, '\0')), "rate of 4000 Hz"},
        {"rate 384000", wav({1, 2, 384000, 16}, std::string(4, '\0')), "rate of 384000 Hz"},
        {"block align", wav({1, 2, 44100, 16, 6}, std::string(6, '\0')), "block size"},
        {"fmt chunk of 14 bytes", riff(chunk("fmt ", fmtBody(stereo16).substr(0, 14)) + chunk("data", "abcd")),
         "fmt chunk is too short"},
        {"extensible of 18 bytes", riff(chunk("fmt ", extensibleBody(stereo16, 1, 16).substr(0, 18))),
         "extensible fmt chunk is too short"},
        {"extensible, other GUID", riff(chunk("fmt ", badGuid) + chunk("data", "abcd")), "sub-format"},
        {"extensible, valid bits above the size", riff(chunk("fmt ", extensibleBody(stereo16, 1, 17))),
         "valid bits"},
        {"no fmt chunk", riff(chunk("data", "abcd")), "no fmt chunk"},
        {"no data chunk", riff(chunk("fmt ", fmtBody(stereo16))), "no data chunk"},
        {"no samples", wav(stereo16, ""), "no samples"},
        {"less than one frame", wav(stereo16, "abc"), "no samples"},
        {"only empty chunks", riff(repeat(chunk("JUNK", ""), 5000)), "too many chunks"},
    };
    for (const Case& c : cases) {
        MemorySource source(c.bytes.data(), c.bytes.size());
        WavReader reader;
        std::string error;
        EXPECT_FALSE(reader.open(source, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
