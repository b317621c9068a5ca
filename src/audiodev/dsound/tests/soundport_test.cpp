#include "VSTHostWrap.h"
#include "platform/audio/WavFile.h"

#include "platform/audio/tests/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

using audiotest::readFile;
using audiotest::TempDir;

using namespace soundport;
using plat::audio::ManualPace;

// A stereo 16-bit WAV file at 44100 Hz of `blocks` blocks of `frames` frames;
// every sample of block b is b + 1.
void writeBlocksWav(const std::string& path, int blocks, int frames) {
    plat::audio::WavWriter w;
    ASSERT_TRUE(w.open(path, PcmFormat{}, nullptr));
    std::vector<int16_t> block(static_cast<size_t>(frames) * 2);
    for (int b = 0; b < blocks; ++b) {
        std::fill(block.begin(), block.end(), static_cast<int16_t>(b + 1));
        ASSERT_TRUE(w.write(block.data(), block.size() * 2));
    }
    ASSERT_TRUE(w.close());
}

// Keeps the first sample of every block it receives.
class Recorder : public IRecorder {
public:
    void OnOriginalMicData(const void* block, int bytes) override {
        std::lock_guard<std::mutex> g(m_);
        int16_t first;
        std::memcpy(&first, block, sizeof first);
        firsts_.push_back(first);
        bytes_.push_back(bytes);
        cv_.notify_all();
    }
    bool awaitBlocks(size_t n) {
        std::unique_lock<std::mutex> g(m_);
        return cv_.wait_for(g, std::chrono::seconds(5), [&] { return firsts_.size() >= n; });
    }
    std::vector<int> firsts() {
        std::lock_guard<std::mutex> g(m_);
        return firsts_;
    }
    std::vector<int> bytes() {
        std::lock_guard<std::mutex> g(m_);
        return bytes_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<int> firsts_, bytes_;
};

TEST(SoundportInit, BlockFramesAreRoundedAndBytesFollow) {
    struct Case {
        float seconds;
        int rate;
        int frames;
    } cases[] = {{0.04644f, 44100, 2048}, {0.072f, 48000, 3456}, {0.05f, 11025, 551}};
    for (const auto& c : cases) {
        CVSTHostWrap host(plat::audio::makeNullSystem(nullptr));
        EXPECT_TRUE(host.Init(c.seconds, 2, c.rate, 16, 0));
        EXPECT_EQ(host.blockFrames(), c.frames) << c.seconds << " s at " << c.rate;
        EXPECT_EQ(host.blockFrames() * host.format().blockAlign(), c.frames * 4) << c.rate;
    }
}

TEST(SoundportCursor, NotificationsHandOutThePassedBlocksInOrder) {
    struct Case {
        const char* name;
        std::vector<int> cursors;
        std::vector<int> delivered;
    } cases[] = {
        {"first notification only fixes the start", {3}, {}},
        {"a cursor in block 0 fixes nothing", {0, 0, 2, 4}, {2, 3}},
        {"the block holding the cursor waits", {5, 6, 6, 8}, {5, 6, 7}},
        {"across the ring's end", {98, 2}, {98, 99, 0, 1}},
        {"a full turn", {99, 0, 1}, {99, 0}},
    };
    for (const auto& c : cases) {
        BlockCursor cursor;
        std::vector<int> got;
        for (int a : c.cursors)
            cursor.advance(a, [&](int i) { got.push_back(i); });
        EXPECT_EQ(got, c.delivered) << c.name;
    }
}

TEST(SoundportCursor, ABlockThatWasNotReadIsNotHandedOut) {
    TempDir dir;
    writeBlocksWav(dir.file("in.wav"), 4, 16);
    CaptureDevice dev;
    auto system = plat::audio::makeFileSystem(dir.file("in.wav"), "", std::make_shared<ManualPace>());
    ASSERT_TRUE(dev.open(*system, nullptr, PcmFormat{}, 16));  // opened, not started: the test is the card
    Recorder rec;
    dev.setRecorder(&rec);
    dev.filled(98);
    dev.filled(99);
    dev.filled(1);  // block 0 failed to read
    dev.notify(98);
    dev.notify(2);
    EXPECT_EQ(rec.bytes(), (std::vector<int>{64, 64, 64}));  // 98, 99 and 1: nothing for 0
    dev.close();
}

// The threads of this process.
size_t threadCount() {
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// A device's event thread lives from open to close, and close waits for its
// end: nothing of the device runs after it, reopened or not.
TEST(SoundportCursor, CloseEndsTheEventThread) {
    TempDir dir;
    writeBlocksWav(dir.file("in.wav"), 4, 16);
    auto system = plat::audio::makeFileSystem(dir.file("in.wav"), "", std::make_shared<ManualPace>());
    CaptureDevice dev;
    // A first round lets a runtime start its own helper thread with the
    // first thread of the program (the threads build's does).
    ASSERT_TRUE(dev.open(*system, nullptr, PcmFormat{}, 16));
    dev.close();
    const size_t before = threadCount();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(dev.open(*system, nullptr, PcmFormat{}, 16)) << round;
        EXPECT_EQ(threadCount(), before + 1) << round;
        dev.close();
        EXPECT_EQ(threadCount(), before) << round;
    }
}

class SoundportHost : public ::testing::Test {
protected:
    void SetUp() override {
        writeBlocksWav(dir.file("in.wav"), 10, kFrames);
        pace = std::make_shared<ManualPace>();
        host = std::make_unique<CVSTHostWrap>(
            plat::audio::makeFileSystem(dir.file("in.wav"), dir.file("out.wav"), pace));
        host->Init(static_cast<float>(kFrames) / 44100.0f, 2, 44100, 16, 0);
        ASSERT_EQ(host->blockFrames(), kFrames);
    }
    // Lets `blocks` blocks of time pass.
    void play(int blocks) { pace->advanceUs(static_cast<int64_t>(blocks) * kFrames * 1000000 / 44100 + 1); }

    static constexpr int kFrames = 441;
    TempDir dir;
    std::shared_ptr<ManualPace> pace;
    std::unique_ptr<CVSTHostWrap> host;
};

TEST_F(SoundportHost, CaptureDeliversEveryBlockOnceInOrderFromTheSecond) {
    Recorder rec;
    ASSERT_TRUE(host->OpenInput("no such device", &rec));  // unknown: the default device
    ASSERT_TRUE(host->StartInput());
    EXPECT_TRUE(host->StartInput());  // started already
    for (int i = 0; i < 5; ++i)
        play(1);
    ASSERT_TRUE(rec.awaitBlocks(4));
    host->CloseInput();
    // The first notification fixes the start, so the file's first block is not handed out.
    auto firsts = rec.firsts();
    ASSERT_GE(firsts.size(), 4u);
    for (size_t i = 0; i < firsts.size(); ++i)
        EXPECT_EQ(firsts[i], static_cast<int>(i) + 2) << i;
    EXPECT_EQ(rec.bytes()[0], kFrames * 4);
    size_t after = rec.firsts().size();
    play(3);
    EXPECT_EQ(rec.firsts().size(), after);  // nothing after CloseInput
}

TEST_F(SoundportHost, TheFirstBlockPlaysTheLeadAfterThePlayCursor) {
    ASSERT_TRUE(host->OpenOutput(nullptr));
    std::vector<int16_t> block(kFrames * 2, 1000);
    host->WriteOutputData(block.data(), kFrames);  // not started: dropped
    ASSERT_TRUE(host->StartOutput(100));
    ASSERT_TRUE(pace->awaitWaits(1));  // the render thread waits for the device
    const int p = host->renderDevice()->playCursor();
    host->WriteOutputData(block.data(), kFrames * 3);  // more than a block: one block
    host->WriteOutputData(block.data(), kFrames / 2);  // less: the tail keeps its silence
    const int64_t begun = pace->waitsBegun();
    play(20);
    ASSERT_TRUE(pace->awaitWaits(begun + 20));  // twenty blocks played, the next one waits
    host->CloseOutput();
    auto out = readFile(dir.file("out.wav"));
    ASSERT_GT(out.size(), plat::audio::kWavHeaderBytes);
    const uint8_t* pcm = out.data() + plat::audio::kWavHeaderBytes;
    size_t n = out.size() - plat::audio::kWavHeaderBytes;
    size_t firstSound = 0;
    while (firstSound < n && pcm[firstSound] == 0)
        ++firstSound;
    EXPECT_EQ(RenderDevice::leadBytes(PcmFormat{}, 100), 17640);
    EXPECT_EQ(firstSound, static_cast<size_t>(p) + 17640);
    // One block of sound, half a block more, then silence.
    const size_t blockBytes = kFrames * 4;
    ASSERT_GE(n, firstSound + 3 * blockBytes);
    const size_t halfBytes = kFrames / 2 * 4;
    EXPECT_NE(pcm[firstSound + blockBytes + halfBytes - 4], 0);
    EXPECT_EQ(pcm[firstSound + blockBytes + halfBytes], 0);
    EXPECT_EQ(pcm[firstSound + blockBytes - 4], 0xE8);  // 1000, little-endian
    EXPECT_EQ(pcm[firstSound + blockBytes - 3], 0x03);
}

TEST_F(SoundportHost, ListsAndSlotsBeforeOpening) {
    DeviceNames* names = nullptr;
    EXPECT_EQ(host->GetInputDeviceList(nullptr), -1);
    ASSERT_EQ(host->GetInputDeviceList(&names), 0);
    ASSERT_EQ(names->count, 1);
    EXPECT_STREQ(names->names[0], "WAV file in");
    ASSERT_EQ(host->GetOutputDeviceList(&names), 0);
    EXPECT_STREQ(names->names[0], "WAV file out");
    EXPECT_FALSE(host->StartInput());
    EXPECT_FALSE(host->StartOutput(100));
    host->StopInput();
    host->WriteOutputData(nullptr, 10);
    host->Uninit();
}

}  // namespace
