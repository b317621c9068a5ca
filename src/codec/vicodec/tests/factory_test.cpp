// libVicodec.so by name with its two factories: the decoder object over the
// real libHevdec.so, the encoder object over the real libHevenc.so, and,
// from a folder of its own, over a recording encoder that shows what the
// encoder object asks for.
#include "RecordingEncoder.h"
#include "TestStreams.h"
#include "codec/vicodec/Vicodec.h"

#include "Hevenc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <unistd.h>

// libx265 3.5 keeps some of what x265_encoder_open allocates past
// x265_encoder_close: its leaks, which the leak checker is not to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }
// Keeps the list of matched suppressions out of the test output; other leaks are still reported.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace hevtest {
namespace {

std::string binFolder() {
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the count it returns; on
    // failure the count is -1 and the folder becomes an empty string.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    const std::string p(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return p.substr(0, p.rfind('/'));
}

// libVicodec.so of `folder` with its factories.
class Factory {
public:
    // The full path makes dlopen take this folder's own copy. The library later asks dladdr for
    // its own file name and loads its codec library from there, so the folder chosen here decides
    // which decoder and encoder the objects run on.
    explicit Factory(const std::string& folder) {
        handle_ = dlopen((folder + "/libVicodec.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            return;
        decoder_ = reinterpret_cast<CreateVideoDecoderFn>(dlsym(handle_, "CreateVideoDecoder2000"));
        encoder_ = reinterpret_cast<CreateVideoEncoderFn>(dlsym(handle_, "CreateVideoEncoder2000"));
    }
    // The objects' code lies in the library, so each object must be released before its Factory
    // goes.
    ~Factory() {
        if (handle_)
            dlclose(handle_);
    }
    // False also when the library did not load, as both pointers then stay null; it must be true
    // before decoder() or encoder() calls through them.
    bool ok() const { return decoder_ && encoder_; }
    IVideoDecoder0* decoder() const { return decoder_(); }
    IVideoEncoder0* encoder() const { return encoder_(); }

private:
    void* handle_ = nullptr;
    CreateVideoDecoderFn decoder_ = nullptr;
    CreateVideoEncoderFn encoder_ = nullptr;
};

// A folder with a copy of libVicodec.so and copies of the libraries named.
class Folder {
public:
    // Each pair gives a file under the test binary's folder and the name of its copy:
    // {"recording/libHevenc.so", "libHevenc.so"} puts the recorder where the encoder object looks
    // for the real encoder. An empty list leaves libVicodec.so with no codec library next to it.
    explicit Folder(const std::vector<std::pair<std::string, std::string>>& libraries) {
        const std::string bin = binFolder();
        writeFile(dir_.file("libVicodec.so"), readFile(bin + "/libVicodec.so"));
        for (const auto& [from, to] : libraries)
            writeFile(dir_.file(to), readFile(bin + "/" + from));
    }
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
};

// The recording encoder of a folder, as the encoder object loaded it.
class Recording {
public:
    // Opening a file that is already loaded returns the same instance, so these functions reach
    // the very log and switch that the encoder object's calls use. The handle also keeps that
    // instance, and its log, alive.
    explicit Recording(const std::string& folder) {
        handle_ = dlopen((folder + "/libHevenc.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            return;
        controls_ = reinterpret_cast<RecordedControlsFn>(dlsym(handle_, "recordedControls"));
        reset_ = reinterpret_cast<ResetRecordingFn>(dlsym(handle_, "resetRecording"));
        overreport_ = reinterpret_cast<OverreportFn>(dlsym(handle_, "overreport"));
    }
    ~Recording() {
        if (handle_)
            dlclose(handle_);
    }
    bool ok() const { return controls_ && reset_ && overreport_; }
    // Returns the calls logged since the last take and empties the log, so each check sees just
    // the calls made after the one before it.
    std::vector<std::pair<uint32_t, int32_t>> take() {
        int32_t n = 0;
        const RecordedControl* c = controls_(&n);
        std::vector<std::pair<uint32_t, int32_t>> v;
        for (int32_t i = 0; i < n; ++i)
            v.emplace_back(static_cast<uint32_t>(c[i].code), c[i].value);
        // Reset comes after the copy because c points into the recorder's own storage.
        reset_();
        return v;
    }
    void overreport(bool on) { overreport_(on ? 1 : 0); }

private:
    void* handle_ = nullptr;
    RecordedControlsFn controls_ = nullptr;
    ResetRecordingFn reset_ = nullptr;
    OverreportFn overreport_ = nullptr;
};

using Calls = std::vector<std::pair<uint32_t, int32_t>>;
// The calls one Start must make, in its order. The rate is in bits per second, so 60 kilobits is
// 60000 here, and the closing 2 is what ENC_RATE_AVERAGE_BIT_RATE must arrive as.
Calls startCalls(int32_t bps, int32_t fps, int32_t w, int32_t h, int32_t interval) {
    return {{ENC_PARAM_BIT_RATE, bps}, {ENC_PARAM_FRAME_RATE, fps},        {ENC_PARAM_WIDTH, w},
            {ENC_PARAM_HEIGHT, h},     {ENC_PARAM_KEY_INTERVAL, interval}, {ENC_PARAM_RATE_MODE, 2}};
}

// A moving picture of packed I420.
std::vector<uint8_t> picture(int w, int h, int t) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3 / 2);
    // A checkerboard of 8 x 8 squares, 40 and 200, that moves left by 2 samples per frame. Sample
    // (6, 0) is 6 / 8 = 0, so 40, at t = 0 and (6 + 2) / 8 = 1, so 200, at t = 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(((x + 2 * t) / 8 + y / 8) % 2 ? 200 : 40);
    // Both chroma planes take values from 90 to 142 that do not depend on t, so only the luma
    // moves.
    for (size_t i = static_cast<size_t>(w) * h; i < p.size(); ++i)
        p[i] = static_cast<uint8_t>(90 + (i % 53));
    return p;
}

// Peak signal-to-noise ratio in decibels over n samples; identical input gives 99 instead of a
// division by zero. An error of 10 in every sample gives 10 * log10(65025 / 100), about 28.1, just
// above the limit of 28 the round trips use.
double psnr(const uint8_t* a, const uint8_t* b, size_t n) {
    double se = 0;
    for (size_t i = 0; i < n; ++i)
        se += (a[i] - b[i]) * (a[i] - b[i]);
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * static_cast<double>(n) / se);
}

// Frames of the real encoder object at w x h (defaults otherwise).
std::vector<std::vector<uint8_t>> encodeFrames(const Factory& f, int w, int h, int count) {
    std::vector<std::vector<uint8_t>> frames;
    IVideoEncoder0* enc = f.encoder();
    EXPECT_TRUE(enc->Open());
    // 7 frames per second give a key-frame interval of 16, which the round trip's key-frame
    // numbers rely on.
    enc->SetParams(w, h, 7, 60);
    EXPECT_EQ(enc->Start(), 0);
    for (int t = 0; t < count; ++t) {
        // The room Encode requires: 176 x 144 x 3 + 14 = 76046 bytes.
        std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3 + vicodec::kFrameOverhead);
        const int32_t n = enc->Encode(picture(w, h, t).data(), out.data());
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function
        // returning a vector cannot do.
        EXPECT_GT(n, static_cast<int32_t>(vicodec::kFrameOverhead)) << "frame " << t;
        // A failed Encode returns -1; cut at 0 it leaves an empty frame rather than a huge size.
        out.resize(static_cast<size_t>(std::max(n, 0)));
        frames.push_back(out);
    }
    enc->Release();
    return frames;
}

// A frame around a payload, laid out by hand.
std::vector<uint8_t> frameOf(const std::vector<uint8_t>& payload, bool key) {
    // Kind 3, key-frame number 1, counter 0, reserved 0. The same header serves every payload
    // because the decoder object skips these 12 bytes, and the two at the end, without reading
    // them.
    std::vector<uint8_t> f = {3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(key ? 1 : 0);
    f.push_back(1);
    return f;
}

TEST(Factory, BothObjectsRefuseWorkBeforeTheyAreOpened) {
    Factory f(binFolder());
    ASSERT_TRUE(f.ok());
    IVideoDecoder0* dec = f.decoder();
    ASSERT_NE(dec, nullptr);
    // 32 bytes are more than the 14 of framing, so the -1 comes from the missing decoder and not
    // from the length check.
    uint8_t frame[32] = {}, dst[64] = {};
    int32_t w = 0, h = 0;
    EXPECT_EQ(dec->Decode(frame, 32, dst, 0, &w, &h), -1);
    dec->Release();
    IVideoEncoder0* enc = f.encoder();
    ASSERT_NE(enc, nullptr);
    EXPECT_EQ(enc->Start(), -1);
    EXPECT_FALSE(enc->IsStarted());
    // Full-sized buffers for the default 176x144, so the refusal below can only come from the
    // encoder not being started.
    std::vector<uint8_t> pic(176 * 144 * 3 / 2), out(176 * 144 * 3 + 14);
    EXPECT_EQ(enc->Encode(pic.data(), out.data()), -1);
    enc->Release();
}

// 38016 is 176 x 144 = 25344 luma bytes and two chroma planes of 88 x 72 = 6336.
TEST(DecoderObject, A176x144PictureComesOutAs38016PackedBytes) {
    Factory f(binFolder());
    ASSERT_TRUE(f.ok());
    const std::vector<std::vector<uint8_t>> frames = encodeFrames(f, 176, 144, 3);
    IVideoDecoder0* dec = f.decoder();
    ASSERT_TRUE(dec->Open(176, 144));
    CoreDecoder reference(0);
    for (size_t i = 0; i < frames.size(); ++i) {
        // The 64 extra bytes are a guard: a row copied too wide or too often at the end would
        // overwrite their 0x5A.
        std::vector<uint8_t> dst(38016 + 64, 0x5A);
        int32_t w = 0, h = 0;
        ASSERT_EQ(dec->Decode(frames[i].data(), static_cast<int32_t>(frames[i].size()), dst.data(), 0, &w, &h), 0)
            << "frame " << i;
        EXPECT_EQ(w, 176);
        EXPECT_EQ(h, 144);
        EXPECT_EQ(std::vector<uint8_t>(dst.begin() + 38016, dst.end()), std::vector<uint8_t>(64, 0x5A))
            << "frame " << i << ": nothing beyond the packed picture";
        // The same payload through the decoder library: its planes, read with
        // the library's strides, are the packed ones.
        const std::vector<uint8_t> payload(frames[i].begin() + 12, frames[i].end() - 2);
        InputChunk c{payload.data(), static_cast<int32_t>(payload.size())};
        reference.ops().Control(reference.handle(), static_cast<int32_t>(DEC_CMD_APPEND_INPUT), &c);
        DecodedPicture pic{};
        DecodeInfo info{};
        ASSERT_EQ(reference.ops().Decode(reference.handle(), &pic, &info), 0);
        // Rows lie 192 bytes apart but are 176 wide, so copying a plane in one piece would carry
        // 16 bytes of padding into each row. This check makes sure the comparison really exercises
        // the row-by-row copy.
        EXPECT_EQ(pic.lumaStride, 192);
        const Output o = copyPicture(pic, info);
        std::vector<uint8_t> packed;
        for (const Plane& p : o.picture.planes)
            packed.insert(packed.end(), p.samples.begin(), p.samples.end());
        EXPECT_EQ(std::vector<uint8_t>(dst.begin(), dst.begin() + 38016), packed) << "frame " << i;
    }
    dec->Release();
}

TEST(DecoderObject, NoPictureYetGivesMinusOneAndLeavesTheDestinationAlone) {
    if (!haveProgram("x265") || !haveProgram("ffmpeg"))
        GTEST_SKIP() << "x265 and ffmpeg are needed";
    // B-frames: the decoder holds the first picture back for reordering.
    TempDir dir;
    std::string log;
    const std::vector<uint8_t> bytes =
        x265Stream(dir, "176x144", "testsrc2=size=176x144:rate=25",
                   "--bframes 1 --b-adapt 0 --ref 1 --no-wpp --repeat-headers", 6, &log);
    ASSERT_FALSE(bytes.empty()) << log;
    Factory f(binFolder());
    IVideoDecoder0* dec = f.decoder();
    ASSERT_TRUE(dec->Open(176, 144));
    int pictures = 0;
    const std::vector<std::vector<uint8_t>> units = splitAtDelimiters(bytes);
    for (size_t i = 0; i < units.size(); ++i) {
        // The key flag only completes the layout; the decoder object does not look at it.
        const std::vector<uint8_t> frame = frameOf(units[i], i == 0);
        std::vector<uint8_t> dst(38016, 0x5A);
        // Null size arguments are allowed: Decode then leaves out writing them.
        const int32_t rc =
            dec->Decode(frame.data(), static_cast<int32_t>(frame.size()), dst.data(), 0, nullptr, nullptr);
        if (i == 0) {
            EXPECT_EQ(rc, -1) << "the first picture waits";
            EXPECT_EQ(dst, std::vector<uint8_t>(38016, 0x5A)) << "the destination stays as it was";
        }
        pictures += rc == 0;
    }
    // Each unit after the first releases one picture, so the count stays one behind the units
    // sent.
    EXPECT_EQ(pictures, static_cast<int>(units.size()) - 1) << "one picture still waits at the end";
    dec->Release();
    // Parameter sets alone, to a new decoder: nothing to decode.
    dec = f.decoder();
    ASSERT_TRUE(dec->Open(176, 144));
    const std::vector<std::vector<uint8_t>> nals = splitNalUnits(units[0]);
    std::vector<uint8_t> sets;
    for (const auto& n : nals) {
        // Byte 4 is the first byte after a 4-byte start code; bits 1 to 6 of it hold the H.265
        // unit type. 0x40, 0x42 and 0x44 give 32, 33 and 34, the video, sequence and picture
        // parameter sets.
        const int type = (n[4] >> 1) & 63;
        if (type >= 32 && type <= 34)
            sets.insert(sets.end(), n.begin(), n.end());
    }
    const std::vector<uint8_t> frame = frameOf(sets, true);
    std::vector<uint8_t> dst(38016, 0x5A);
    EXPECT_EQ(dec->Decode(frame.data(), static_cast<int32_t>(frame.size()), dst.data(), 0, nullptr, nullptr), -1);
    dec->Release();
}

TEST(DecoderObject, FramesThatCannotGiveAPictureOfTheOpenedSize) {
    Factory f(binFolder());
    const std::vector<std::vector<uint8_t>> small = encodeFrames(f, 96, 64, 1);
    // Less the 14 bytes of framing this leaves a payload of 1048577 bytes, one more than 1048576.
    const std::vector<uint8_t> huge(1048576 + 15, 0);
    // One byte short of the 14 a frame has even with an empty payload.
    const uint8_t tiny[13] = {3};
    struct Case {
        const char* name;
        const uint8_t* frame;
        int32_t length;
    } cases[] = {
        {"no frame", nullptr, 100},
        {"an empty frame", tiny, 0},
        {"13 bytes", tiny, 13},
        {"a payload beyond the decoder's input buffer", huge.data(), static_cast<int32_t>(huge.size())},
        {"a 96x64 picture for a 176x144 decoder", small[0].data(), static_cast<int32_t>(small[0].size())},
    };
    // A new decoder for each case, so that no failure can be the after-effect of an earlier one.
    for (const Case& c : cases) {
        IVideoDecoder0* dec = f.decoder();
        ASSERT_TRUE(dec->Open(176, 144));
        std::vector<uint8_t> dst(38016, 0x5A);
        // Values no picture can have, so a write to either argument shows even when the call
        // fails.
        int32_t w = -7, h = -7;
        EXPECT_EQ(dec->Decode(c.frame, c.length, dst.data(), 0, &w, &h), -1) << c.name;
        EXPECT_EQ(dst, std::vector<uint8_t>(38016, 0x5A)) << c.name << ": the destination stays as it was";
        EXPECT_EQ(w, -7) << c.name;
        EXPECT_EQ(h, -7) << c.name;
        dec->Release();
    }
}

TEST(DecoderObject, OpenFailsWithoutTheDecoderLibraryBesideIt) {
    // With no codec library copied, dlopen finds nothing at the path built from libVicodec.so's
    // folder. The factories still work, as the codec libraries are loaded by Open.
    Folder folder({});
    Factory f(folder.path());
    ASSERT_TRUE(f.ok());
    IVideoDecoder0* dec = f.decoder();
    EXPECT_FALSE(dec->Open(176, 144));
    uint8_t frame[32] = {}, dst[64] = {};
    // The failed Open left no decoder handle, so Decode refuses; Release is still needed to delete
    // the object.
    EXPECT_EQ(dec->Decode(frame, 32, dst, 0, nullptr, nullptr), -1);
    dec->Release();
    IVideoEncoder0* enc = f.encoder();
    EXPECT_FALSE(enc->Open());
    EXPECT_EQ(enc->Start(), -1);
    enc->Release();
}

// Runs the encoder object over the recorder. Each test starts with an opened encoder that has not
// been started, holding its default parameters, and with an empty log.
class EncoderObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(factory_.ok());
        enc_ = factory_.encoder();
        ASSERT_TRUE(enc_->Open());
        // Attached after Open, when the encoder object has already loaded the recorder from this
        // folder, so both share one instance.
        recording_ = std::make_unique<Recording>(folder_.path());
        ASSERT_TRUE(recording_->ok());
        recording_->take();
    }
    // Runs even when SetUp failed, hence the null check. The encoder must go here, before factory_
    // is destroyed and closes the library its code lies in.
    void TearDown() override {
        if (enc_)
            enc_->Release();
    }
    int32_t encode(std::vector<uint8_t>& out, int w = 176, int h = 144) {
        // Filled anew on each call, so nothing from an earlier frame can pass for output of this
        // one.
        out.assign(static_cast<size_t>(w) * h * 3 + 14, 0xEE);
        const std::vector<uint8_t> pic(static_cast<size_t>(w) * h * 3 / 2, 128);
        return enc_->Encode(pic.data(), out.data());
    }

    // Declared before factory_, whose initializer needs the path; being destroyed in reverse
    // order, the folder also outlasts the libraries opened from it.
    Folder folder_{{{"recording/libHevenc.so", "libHevenc.so"}}};
    Factory factory_{folder_.path()};
    IVideoEncoder0* enc_ = nullptr;
    std::unique_ptr<Recording> recording_;
};

TEST_F(EncoderObjectTest, StartSendsTheSixParametersInOrder) {
    ASSERT_EQ(enc_->Start(), 0);
    EXPECT_TRUE(enc_->IsStarted());
    EXPECT_EQ(recording_->take(), startCalls(60000, 7, 176, 144, 16)) << "the defaults";
    enc_->SetParams(320, 240, 30, 500);
    ASSERT_EQ(enc_->Start(), 0);
    // 30 frames per second: 30 * 3 / 2 = 45, down to 44, plus 4 gives 48.
    EXPECT_EQ(recording_->take(), startCalls(500000, 30, 320, 240, 48));
    // One value per row is not above 0. SetParams must then store none of the four, so Start
    // repeats the last good set.
    const int32_t bad[][4] = {{0, 240, 30, 500}, {320, -1, 30, 500}, {320, 240, 0, 500}, {320, 240, 30, 0}};
    for (const auto& p : bad) {
        enc_->SetParams(p[0], p[1], p[2], p[3]);
        ASSERT_EQ(enc_->Start(), 0);
        EXPECT_EQ(recording_->take(), startCalls(500000, 30, 320, 240, 48))
            << "SetParams(" << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3] << ") changes nothing";
    }
}

TEST_F(EncoderObjectTest, KeyFrameIntervalByFrameRate) {
    // Below 10 the base is 15, so 7 and 9 give 12 + 4 = 16. From 10 on it is 1.5 times the rate in
    // whole numbers: 10 gives 15 and again 16, 11 gives 16 and so 20, 25 gives 37, down to 36, and
    // so 40.
    const struct { int32_t fps, interval; } rates[] = {{7, 16}, {9, 16}, {10, 16}, {11, 20}, {25, 40}, {30, 48}};
    for (const auto& r : rates) {
        enc_->SetParams(176, 144, r.fps, 60);
        ASSERT_EQ(enc_->Start(), 0);
        const Calls calls = recording_->take();
        // Fatal, because the next check indexes the fifth call.
        ASSERT_EQ(calls.size(), 6u);
        EXPECT_EQ(calls[4], std::make_pair(static_cast<uint32_t>(ENC_PARAM_KEY_INTERVAL), r.interval))
            << r.fps << " frames per second";
    }
}

TEST_F(EncoderObjectTest, FramesByHand) {
    ASSERT_EQ(enc_->Start(), 0);  // key frames every 16
    std::vector<uint8_t> out;
    // Frame 0: a key frame, number 1, payload of 5 bytes of 0.
    ASSERT_EQ(encode(out), 19);
    // Twelve header bytes, five payload bytes of 0, then the key flag 1 and the closing 1.
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 19),
              (std::vector<uint8_t>{3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    for (int t = 1; t < 16; ++t) {
        const int32_t n = encode(out);
        ASSERT_EQ(n, 14 + 5 + t % 3) << "frame " << t;
        EXPECT_EQ(out[4], 1) << "frame " << t << ": still key frame 1";
        // The counter is put together from its low and high byte; it reaches 15 before the next
        // key frame.
        EXPECT_EQ(out[8] | (out[9] << 8), t) << "frame " << t << ": frames since the key frame";
        EXPECT_EQ(out[10] | out[11], 0) << "frame " << t;
        EXPECT_EQ(out[static_cast<size_t>(n) - 2], 0) << "frame " << t << ": no key frame";
        EXPECT_EQ(out[static_cast<size_t>(n) - 1], 1) << "frame " << t;
        // The recorder fills the payload with the frame's number, so a payload written at a wrong
        // offset shows here.
        EXPECT_EQ(out[12], t) << "frame " << t << ": the payload follows the header";
    }
    // Frame 16 is a multiple of the interval: 16 % 3 = 1, so 6 payload bytes and 20 in all.
    ASSERT_EQ(encode(out), 14 + 5 + 16 % 3);
    EXPECT_EQ(out[4], 2) << "the second key frame";
    EXPECT_EQ(out[8] | (out[9] << 8), 0);
    // The key flag, right behind the 12 header bytes and the 6 of payload.
    EXPECT_EQ(out[12 + 6], 1);
    // What the encoder object handed over: the input picture, then Encode.
    const Calls calls = recording_->take();
    // Six parameters from Start and one input picture for each of the 17 frames; the encode
    // function itself does not go through Control and is not logged.
    ASSERT_EQ(calls.size(), 6u + 17u);
    EXPECT_EQ(calls[6].first, static_cast<uint32_t>(ENC_CMD_SET_INPUT));
}

TEST_F(EncoderObjectTest, EncodeWaitsForANewSizeToBeStarted) {
    ASSERT_EQ(enc_->Start(), 0);
    std::vector<uint8_t> out;
    ASSERT_GT(encode(out), 0);
    enc_->SetParams(96, 64, 7, 60);
    // The caller's buffers already fit 96x64 while the encoder would still work at 176x144, so
    // Encode must refuse until Start brings the two sizes together.
    EXPECT_EQ(encode(out, 96, 64), -1) << "96x64 is stored, 176x144 started";
    ASSERT_EQ(enc_->Start(), 0);
    EXPECT_GT(encode(out, 96, 64), 0);
}

TEST_F(EncoderObjectTest, AnEncoderReportingMoreThanItsRoomFails) {
    ASSERT_EQ(enc_->Start(), 0);
    // The recorder now reports 76032 + 1 bytes for a room of 76032. Without the check in Encode,
    // the trailer would be written beyond the end of the output.
    recording_->overreport(true);
    std::vector<uint8_t> out;
    EXPECT_EQ(encode(out), -1);
    recording_->overreport(false);
    // The failure does not stick: Encode sets the room again on each call.
    EXPECT_GT(encode(out), 0);
}

TEST(RoundTrip, EncodedFramesDecodeBackThroughTheFramingToI420) {
    Factory f(binFolder());
    ASSERT_TRUE(f.ok());
    // 20 frames reach past the key frame at 16, so the decoder also crosses from one key frame to
    // the next.
    constexpr int kW = 176, kH = 144, kFrames = 20;
    const std::vector<std::vector<uint8_t>> frames = encodeFrames(f, kW, kH, kFrames);
    IVideoDecoder0* dec = f.decoder();
    ASSERT_TRUE(dec->Open(kW, kH));
    for (int t = 0; t < kFrames; ++t) {
        const std::vector<uint8_t>& frame = frames[static_cast<size_t>(t)];
        EXPECT_EQ(frame[4], t < 16 ? 1 : 2) << "frame " << t << ": key frames every 16 at 7 frames per second";
        std::vector<uint8_t> dst(kW * kH * 3 / 2);
        int32_t w = 0, h = 0;
        ASSERT_EQ(dec->Decode(frame.data(), static_cast<int32_t>(frame.size()), dst.data(), 0, &w, &h), 0)
            << "frame " << t;
        // The source picture is generated again for the same t. Coding is lossy, so closeness is
        // tested instead of equality; a picture that came out one frame late would be compared
        // with the wrong source.
        EXPECT_GT(psnr(dst.data(), picture(kW, kH, t).data(), dst.size()), 28.0) << "frame " << t;
    }
    dec->Release();
}

TEST(RoundTrip, StartedAgainTheEncoderMakesAKeyFrameAtWhichTheDecoderResumesAfterFailures) {
    Factory f(binFolder());
    ASSERT_TRUE(f.ok());
    constexpr int kW = 176, kH = 144;
    IVideoEncoder0* enc = f.encoder();
    ASSERT_TRUE(enc->Open());
    enc->SetParams(kW, kH, 7, 60);
    ASSERT_EQ(enc->Start(), 0);
    std::vector<std::vector<uint8_t>> frames;
    for (int t = 0; t < 14; ++t) {
        // Frame 12 comes before the regular key frame at 16, so a key frame here can only be the
        // work of the second Start.
        if (t == 12) {
            ASSERT_EQ(enc->Start(), 0) << "asked for a key frame";
        }
        std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 3 + vicodec::kFrameOverhead);
        const int32_t n = enc->Encode(picture(kW, kH, t).data(), out.data());
        ASSERT_GT(n, static_cast<int32_t>(vicodec::kFrameOverhead)) << "frame " << t;
        out.resize(static_cast<size_t>(n));
        frames.push_back(out);
    }
    enc->Release();
    const std::vector<uint8_t>& key = frames[12];
    EXPECT_EQ(key[key.size() - 2], 1) << "the key-frame flag";
    EXPECT_EQ(key[4], 2) << "the second key frame";
    EXPECT_EQ(key[8] | key[9] << 8, 0) << "no frame since it";

    IVideoDecoder0* dec = f.decoder();
    ASSERT_TRUE(dec->Open(kW, kH));
    std::vector<uint8_t> dst(kW * kH * 3 / 2);
    int32_t w = 0, h = 0;
    // The decoder gets frame 0 intact, so the failures that follow come from the gaps and not from
    // missing parameter sets.
    ASSERT_EQ(dec->Decode(frames[0].data(), static_cast<int32_t>(frames[0].size()), dst.data(), 0, &w, &h), 0);
    // Every other frame is lost: each that arrives names a reference the
    // decoder never got, and fails; five of them, more than the decoder has
    // picture buffers, and none is left behind to block it.
    for (int t = 2; t < 12; t += 2) {
        const std::vector<uint8_t>& frame = frames[static_cast<size_t>(t)];
        // Frames 2, 4, 6, 8 and 10 arrive; the odd ones up to 11 are never passed in.
        EXPECT_EQ(dec->Decode(frame.data(), static_cast<int32_t>(frame.size()), dst.data(), 0, &w, &h), -1)
            << "frame " << t;
    }
    for (int t = 12; t < 14; ++t) {
        const std::vector<uint8_t>& frame = frames[static_cast<size_t>(t)];
        // Frame 12 needs no earlier picture and frame 13 follows it without a gap, so both must
        // decode at once.
        ASSERT_EQ(dec->Decode(frame.data(), static_cast<int32_t>(frame.size()), dst.data(), 0, &w, &h), 0)
            << "frame " << t;
        // Success alone is not enough: a picture built on a damaged reference could also return 0,
        // but would differ from its source.
        EXPECT_GT(psnr(dst.data(), picture(kW, kH, t).data(), dst.size()), 28.0) << "frame " << t;
    }
    dec->Release();
}

}  // namespace
}  // namespace hevtest
