// libHevenc.so by name, as the codec factory loads it: its table, its
// parameters and codes, and pictures that the decoder library decodes back.
#include "Hevenc.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <unistd.h>

// libx265 3.5 keeps some of what x265_encoder_open allocates past
// x265_encoder_close: its leaks, which the leak checker is not to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace hevtest {
namespace {

// readlink writes no terminating zero, so the string takes its length from the return value. On
// failure (-1) the string is empty, rfind gives npos, npos + 1 wraps to 0, and the bare library
// name comes back.
std::string besideProgram(const char* name) {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string p(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return p.substr(0, p.rfind('/') + 1) + name;
}

// Owns one dlopen of the library. The constructor cannot report failure: a missing library or
// symbol leaves entry_ null and the table zeroed, so a test has to check entry_ before it calls
// through ops_.
class Library {
public:
    Library() {
        handle_ = dlopen(besideProgram("libHevenc.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_)
            entry_ = reinterpret_cast<HevencGetEncHandleFn>(dlsym(handle_, "hvGetEncHandle"));
        if (entry_)
            entry_(&ops_);
    }
    ~Library() {
        if (handle_)
            dlclose(handle_);
    }
    HevencGetEncHandleFn entry_ = nullptr;
    EncoderOps ops_{};

private:
    void* handle_ = nullptr;
};

// A moving picture: a diagonal ramp that slides, with a bright square.
std::vector<uint8_t> picture(int w, int h, int t) {
    // A luma plane and two quarter-size chroma planes, packed: 176 x 144 gives 25344 + 2 x 6336 =
    // 38016 bytes.
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3 / 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The 40 x 40 square moves two columns per picture while the ramp slides by three
            // levels, so successive pictures differ in more than one plain shift.
            const bool square = x >= 20 + 2 * t && x < 60 + 2 * t && y >= 30 && y < 70;
            p[static_cast<size_t>(y) * w + x] = square ? 230 : static_cast<uint8_t>((x + y + 3 * t) & 255);
        }
    for (size_t i = static_cast<size_t>(w) * h; i < p.size(); ++i)
        p[i] = static_cast<uint8_t>(100 + (i % 37));
    return p;
}

// Peak signal-to-noise ratio in decibels over luma alone; both pictures are read with rows of
// exactly w samples. The 28 dB asked for below allows a mean squared error of about 103, or
// roughly 10 levels per pixel.
double lumaPsnr(const std::vector<uint8_t>& a, const Picture& b, int w, int h) {
    double se = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d =
                a[static_cast<size_t>(y) * w + x] - b.planes[0].samples[static_cast<size_t>(y) * w + x];
            se += d * d;
        }
    // Identical planes would divide by zero, so 99 stands for a perfect match.
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * w * h / se);
}

// Every test gets a fresh fixture, hence its own handle. TearDown destroys that handle before the
// member lib_ goes, while the library's code is still loaded.
class EncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(lib_.entry_, nullptr) << "libHevenc.so beside the test";
        ASSERT_EQ(lib_.ops_.Create(&h_), 0);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when h_ may still be null.
        if (h_) {
            EXPECT_EQ(lib_.ops_.Destroy(h_), 0);
        }
    }
    void set(uint32_t code, int32_t value) {
        // ASSERT leaves this helper and not the calling test, which goes on with the failure
        // recorded. The address of the local value is enough, since Control reads it before
        // returning.
        ASSERT_EQ(lib_.ops_.Control(h_, static_cast<int32_t>(code), &value), 0);
    }
    void configure(int w, int h, int interval) {
        set(ENC_PARAM_BIT_RATE, 60000);
        set(ENC_PARAM_FRAME_RATE, 7);
        set(ENC_PARAM_WIDTH, w);
        set(ENC_PARAM_HEIGHT, h);
        set(ENC_PARAM_KEY_INTERVAL, interval);
        set(ENC_PARAM_RATE_MODE, ENC_RATE_AVERAGE_BIT_RATE);
    }
    // Sets the planes and encodes one picture. On success `out` shrinks to the payload; on failure
    // it keeps its full capacity, so callers look at the returned code first.
    int32_t encode(const std::vector<uint8_t>& pic, int w, int h, std::vector<uint8_t>& out, EncFrameInfo& info,
                   int32_t capacity) {
        // Cb starts after w * h bytes and Cr a quarter plane later: 25344 and 31680 for 176 x 144.
        EncInputPicture in{pic.data(), pic.data() + w * h, pic.data() + w * h * 5 / 4};
        // EXPECT, because ASSERT needs a function that returns void.
        EXPECT_EQ(lib_.ops_.Control(h_, static_cast<int32_t>(ENC_CMD_SET_INPUT), &in), 0);
        out.assign(static_cast<size_t>(capacity), 0);
        EncOutput o{out.data(), capacity};
        const int32_t rc = lib_.ops_.Encode(h_, &o, &info);
        if (rc == 0)
            out.resize(static_cast<size_t>(o.length));
        return rc;
    }

    Library lib_;
    HevencHandlePtr h_ = nullptr;
};

TEST(HevencTable, ANullTableIsRefused) {
    Library lib;
    ASSERT_NE(lib.entry_, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(lib.entry_(nullptr)), ENC_ERR_BAD_ARGUMENT);
}

TEST_F(EncoderTest, ParametersAreKeptAndQueried) {
    configure(176, 144, 16);
    int32_t v = 0;
    ASSERT_EQ(lib_.ops_.Query(h_, static_cast<int32_t>(ENC_PARAM_BIT_RATE), &v), 0);
    EXPECT_EQ(v, 60000);
    ASSERT_EQ(lib_.ops_.Query(h_, static_cast<int32_t>(ENC_PARAM_KEY_INTERVAL), &v), 0);
    EXPECT_EQ(v, 16);
    // The first two rows fail the check for positive values and the third the rate mode's own
    // check. The last fails the code lookup, which comes before the value is read.
    struct Refused {
        uint32_t code;
        int32_t value;
        uint32_t result;
    } refused[] = {
        {ENC_PARAM_WIDTH, 0, ENC_ERR_BAD_ARGUMENT},
        {ENC_PARAM_FRAME_RATE, -7, ENC_ERR_BAD_ARGUMENT},
        {ENC_PARAM_RATE_MODE, 1, ENC_ERR_BAD_ARGUMENT},
        {0xC2101606, 1, ENC_ERR_UNKNOWN_CODE},
    };
    for (const Refused& r : refused) {
        int32_t value = r.value;
        EXPECT_EQ(static_cast<uint32_t>(lib_.ops_.Control(h_, static_cast<int32_t>(r.code), &value)), r.result)
            << std::hex << r.code << " with " << std::dec << r.value;
    }
    ASSERT_EQ(lib_.ops_.Query(h_, static_cast<int32_t>(ENC_PARAM_WIDTH), &v), 0);
    EXPECT_EQ(v, 176) << "a refused value changes nothing";
    EXPECT_EQ(static_cast<uint32_t>(lib_.ops_.Query(h_, 0x4210000C, &v)), ENC_ERR_UNKNOWN_CODE);
    EXPECT_EQ(static_cast<uint32_t>(lib_.ops_.Control(nullptr, static_cast<int32_t>(ENC_PARAM_WIDTH), &v)),
              ENC_ERR_BAD_ARGUMENT);
}

TEST_F(EncoderTest, EncodeWithoutAPictureOrWithAnOddSizeFails) {
    configure(176, 144, 16);
    std::vector<uint8_t> out(100000);
    EncOutput o{out.data(), static_cast<int32_t>(out.size())};
    EncFrameInfo info{};
    // The missing picture is reported before an encoder is opened, although all parameters are
    // set.
    EXPECT_EQ(static_cast<uint32_t>(lib_.ops_.Encode(h_, &o, &info)), ENC_ERR_NO_INPUT);
    set(ENC_PARAM_WIDTH, 175);
    const std::vector<uint8_t> pic = picture(176, 144, 0);
    // Control accepted 175 because it checks each value alone; evenness is tested when Encode
    // opens the encoder. That happens before any plane is read, so the wider picture does no harm
    // here.
    EXPECT_EQ(static_cast<uint32_t>(encode(pic, 176, 144, out, info, 100000)), ENC_ERR_ENCODER);
}

TEST_F(EncoderTest, KeyFramesCarryTheSetsAndEverythingDecodesBack) {
    constexpr int kW = 176, kH = 144, kFrames = 20;
    configure(kW, kH, 16);
    // One decoder takes all the payloads in order, since a picture between key frames is predicted
    // from the one before it.
    CoreDecoder dec(0);
    int pictures = 0;
    for (int t = 0; t < kFrames; ++t) {
        const std::vector<uint8_t> pic = picture(kW, kH, t);
        std::vector<uint8_t> out;
        EncFrameInfo info{};
        // The capacity is twice the raw picture: 76032 bytes against 38016.
        ASSERT_EQ(encode(pic, kW, kH, out, info, kW * kH * 3), 0) << "frame " << t;
        EXPECT_EQ(info.frameNumber, t);
        EXPECT_EQ(info.payloadLength, static_cast<int32_t>(out.size()));
        EXPECT_EQ(info.keyFrame != 0, t % 16 == 0) << "frame " << t;
        // Parameter sets exactly on key frames; never a suffix SEI.
        int sets = 0;
        // Looks for the start code 0 0 1. A four-byte start code ends in the same three bytes and
        // so counts once. Adding 3 to i, not subtracting it from the size, keeps a very short
        // payload from wrapping.
        for (size_t i = 0; i + 3 < out.size(); ++i)
            if (out[i] == 0 && out[i + 1] == 0 && out[i + 2] == 1) {
                // The NAL unit type sits in bits 1 to 6 of the first header byte: 0x42 >> 1 is 33,
                // a sequence parameter set. Types 32 to 34 are the video, sequence and picture
                // sets, one of each on a key frame.
                const int type = (out[i + 3] >> 1) & 63;
                sets += type >= 32 && type <= 34;
                EXPECT_NE(type, 40) << "frame " << t;
            }
        EXPECT_EQ(sets, info.keyFrame ? 3 : 0) << "frame " << t;
        // No B-frames, one reference: each payload comes out of its own Decode.
        const DecodeRun run = dec.run({out});
        ASSERT_EQ(run.pictures.size(), 1u) << "frame " << t;
        EXPECT_EQ(run.results[0], 0) << "frame " << t;
        EXPECT_GT(lumaPsnr(pic, run.pictures[0].picture, kW, kH), 28.0) << "frame " << t;
        ++pictures;
    }
    EXPECT_EQ(pictures, kFrames);
}

TEST_F(EncoderTest, ParametersSentAgainAskForAKeyFrameAndTheIntervalCountsFromIt) {
    constexpr int kW = 176, kH = 144;
    configure(kW, kH, 16);
    CoreDecoder dec(0);
    std::vector<int> keys;
    for (int t = 0; t < 30; ++t) {
        if (t == 5)
            configure(kW, kH, 16);  // the same six values once more
        const std::vector<uint8_t> pic = picture(kW, kH, t);
        std::vector<uint8_t> out;
        EncFrameInfo info{};
        ASSERT_EQ(encode(pic, kW, kH, out, info, kW * kH * 3), 0) << "frame " << t;
        // Reopening the encoder would restart the count at 0, so an unbroken count shows that
        // equal values do not reopen it.
        EXPECT_EQ(info.frameNumber, t) << "the encoder was kept";
        if (info.keyFrame)
            keys.push_back(t);
        const DecodeRun run = dec.run({out});
        ASSERT_EQ(run.pictures.size(), 1u) << "frame " << t;
        EXPECT_GT(lumaPsnr(pic, run.pictures[0].picture, kW, kH), 28.0) << "frame " << t;
    }
    // The forced key frame at 5 moves the next one to 5 + 16 = 21; without it the list would be 0
    // and 16.
    EXPECT_EQ(keys, (std::vector<int>{0, 5, 21}));
}

// Calls Control and Encode directly, because the encode helper would replace the buffer with
// zeros. The 0xAB filling shows that the sizes are summed and compared before the first byte is
// copied.
TEST_F(EncoderTest, APayloadBeyondTheCapacityFails) {
    configure(176, 144, 16);
    const std::vector<uint8_t> pic = picture(176, 144, 0);
    std::vector<uint8_t> out;
    EncFrameInfo info{};
    std::vector<uint8_t> small(64, 0xAB);
    EncInputPicture in{pic.data(), pic.data() + 176 * 144, pic.data() + 176 * 144 * 5 / 4};
    ASSERT_EQ(lib_.ops_.Control(h_, static_cast<int32_t>(ENC_CMD_SET_INPUT), &in), 0);
    EncOutput o{small.data(), 64};
    EXPECT_EQ(static_cast<uint32_t>(lib_.ops_.Encode(h_, &o, &info)), ENC_ERR_OVERFLOW);
    EXPECT_EQ(o.length, 64) << "the capacity stays";
    EXPECT_EQ(small, std::vector<uint8_t>(64, 0xAB)) << "nothing written";
}

TEST_F(EncoderTest, ANewSizeStartsAgainWithAKeyFrame) {
    configure(176, 144, 16);
    std::vector<uint8_t> out;
    EncFrameInfo info{};
    ASSERT_EQ(encode(picture(176, 144, 0), 176, 144, out, info, 176 * 144 * 3), 0);
    ASSERT_EQ(encode(picture(176, 144, 1), 176, 144, out, info, 176 * 144 * 3), 0);
    EXPECT_EQ(info.keyFrame, 0);
    set(ENC_PARAM_WIDTH, 96);
    set(ENC_PARAM_HEIGHT, 64);
    // No picture is encoded between the two size changes, so the encoder is opened once, at 96 x
    // 64. The reopening restarts frameNumber at 0.
    ASSERT_EQ(encode(picture(96, 64, 2), 96, 64, out, info, 96 * 64 * 3), 0);
    EXPECT_NE(info.keyFrame, 0);
    EXPECT_EQ(info.frameNumber, 0);
}

}  // namespace
}  // namespace hevtest
