// libSonmod.so as the A/V facade uses it, loaded by name, on the file sound
// devices: a WAV file played in as the microphone reaches the recording
// transport frame by frame, each with its 196-byte record; and the host
// microphone mixed with the user's own player through the audio hook.
#include "AvlinkRecorder.h"
#include "audiotap/Audiotap.h"
#include "platform/Library.h"
#include "platform/SharedMemory.h"
#include "platform/audio/WavFile.h"
#include "platform/audio/tests/AudioTestFiles.h"
#include "sonmod/SoundModule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

// The player's FFmpeg, loaded with libPlayer.so, brings libgnutls, whose
// destructor first touches its thread-local storage at exit; the loader
// makes that block by malloc. GCC 12's __tls_get_addr interceptor takes a
// block that lands 16 bytes into a page for an old C library's header and
// records the two words before it as the block's range, which the leak
// checker's tracer then reads and dies on ("Tracer caught signal 11"). This
// process lands there on every run.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {

constexpr int kFrameBytes = 8192;

class NullStatus final : public IAvStatusListener {
public:
    void OnUserStatus(int, int, int) override {}
    void OnVideoData(const void*, int) override {}
    void OnVideoFrame(int, const void*, int) override {}
    void OnGradeValue(int, int) override {}
    void OnOutOfBandData(int, int, int, int, const void*, int, int, int) override {}
    void OnReserved(int, int) override {}
    void setMode(int) override {}
};

bool sox(const std::string& args) { return std::system(("sox -q " + args + " 2>/dev/null").c_str()) == 0; }

// The PCM of a WAV file the test made.
std::vector<uint8_t> pcmOf(const std::string& path) {
    const auto file = audiotest::readFile(path);
    plat::audio::WavInfo info;
    EXPECT_TRUE(plat::audio::parseWavHeader(file.data(), file.size(), file.size(), &info, nullptr));
    return std::vector<uint8_t>(file.begin() + static_cast<long>(info.dataOffset),
                                file.begin() + static_cast<long>(info.dataOffset + info.dataBytes));
}

// The peak of a frame's left samples in hundredths of full scale.
uint8_t levelOf(const uint8_t* frame) {
    int peak = 0;
    for (int i = 0; i < kFrameBytes / 4; ++i) {
        int16_t v;
        std::memcpy(&v, frame + i * 4, 2);
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return static_cast<uint8_t>(peak * 100 / 32768);
}

int32_t int32At(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

class SonmodLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(avlink.open("Avlink")) << avlink.error();
        auto fn = avlink.function<AvlinkRecorderFn>(kAvlinkRecorderSymbol);
        ASSERT_NE(fn, nullptr) << "libAvlink.so is not the recording fake";
        rec = fn();
        rec->reset();
        ASSERT_TRUE(lib.open("Sonmod")) << lib.error();
        auto create = lib.function<CreateSoundModuleManagerObjectFn>("CreateSoundModuleManagerObject");
        ASSERT_NE(create, nullptr);
        sound = create();
        ASSERT_NE(sound, nullptr);
    }
    void TearDown() override {
        if (sound)
            sound->release();
    }
    // Initialises the module and puts its main A/V module in a room as the sender.
    void enterRoom() {
        ASSERT_EQ(sound->init(), 0);
        ASSERT_EQ(sound->InitAvModule(&status), 0);
        IPartAvModule* av = sound->GetPartAvModule();
        ASSERT_NE(av, nullptr);
        std::vector<uint8_t> room(160, 0), video(32, 0), audio(32, 0);
        const int32_t rate = 44100;
        std::memcpy(&audio[12], &rate, 4);
        ASSERT_EQ(av->EnterRoom(room.data(), video.data(), audio.data()), 0);
        ASSERT_TRUE(av->InstertInput());
    }

    audiotest::TempDir dir;
    plat::Library avlink, lib;
    AvlinkRecorder* rec = nullptr;
    ISoundModuleManager* sound = nullptr;
    NullStatus status;
};

TEST_F(SonmodLibrary, AWavMicrophoneReachesTheTransportAsFramesWithTheirRecords) {
    const std::string mic = dir.file("mic.wav");
    if (!sox("-n -r 44100 -c 2 -b 16 " + mic + " synth 1.2 sine 300-3000 vol 0.6 fade 0 1.2 1.0"))
        GTEST_SKIP() << "sox makes the test audio";
    ::setenv("LUMENO_AUDIO", "file", 1);
    ::setenv("LUMENO_AUDIO_IN", mic.c_str(), 1);
    ::setenv("LUMENO_AUDIO_OUT", dir.file("out.wav").c_str(), 1);
    ::setenv("LUMENO_AUDIO_PACE", "20", 1);
    enterRoom();
    IPartBaseFunc* base = sound->GetPartBaseFunc();
    base->ResetSend();  // the records count from 0
    const uint8_t user[12] = {12, 0, 0, 0, 0xE8, 3, 0, 0, 72, 0, 0, 0};
    ASSERT_EQ(sound->SendOutboundData(0, user, sizeof user), 0);
    ASSERT_EQ(base->startSend(MICUSE_TALK), 0);
    const size_t kFrames = 20;
    ASSERT_TRUE(rec->awaitSent(kFrames));
    EXPECT_EQ(base->StopInput(), 0);

    const auto pcm = pcmOf(mic);
    const auto sent = rec->sentFrames();
    // The sound card's first block only starts the capture clock; every
    // frame after it comes through whole and in order.
    for (size_t k = 0; k < kFrames; ++k) {
        const size_t at = (k + 1) * kFrameBytes;
        ASSERT_LE(at + kFrameBytes, pcm.size());
        ASSERT_EQ(sent[k].pcm.size(), static_cast<size_t>(kFrameBytes)) << "frame " << k;
        EXPECT_EQ(std::memcmp(sent[k].pcm.data(), pcm.data() + at, kFrameBytes), 0) << "frame " << k;
        const auto& r = sent[k].record;
        ASSERT_EQ(r.size(), 196u);
        std::vector<uint8_t> want(196, 0);
        const int32_t sequence = static_cast<int32_t>(k);
        const float marker = -1.0f;
        std::memcpy(&want[0], &sequence, 4);
        std::memcpy(&want[60], &marker, 4);
        for (size_t j = 0; j <= std::min<size_t>(k, 15); ++j)  // the last 16 frames, oldest first
            want[103 - j] = levelOf(pcm.data() + (k + 1 - j) * kFrameBytes);
        std::memcpy(&want[104], user, sizeof user);
        EXPECT_EQ(r, want) << "record " << k;
    }
}

TEST_F(SonmodLibrary, TheHostMicrophoneIsMixedWithTheUsersOwnPlayer) {
    const std::string mic = dir.file("mic.wav"), music = dir.file("music.wav");
    if (!sox("-n -r 44100 -c 2 -b 16 " + mic + " trim 0 3") ||
        !sox("-n -r 44100 -c 2 -b 16 " + music + " synth 3 sine 1000 vol 0.3"))
        GTEST_SKIP() << "sox makes the test audio";
    ::setenv("LUMENO_AUDIO", "file", 1);
    ::setenv("LUMENO_AUDIO_IN", mic.c_str(), 1);
    ::setenv("LUMENO_AUDIO_OUT", dir.file("out.wav").c_str(), 1);
    ::setenv("LUMENO_AUDIO_PACE", "realtime", 1);
    ::setenv(kAudiotapWavSetting, music.c_str(), 1);
    const std::string name = "lumenotest_player_" + std::to_string(getpid());
    const int size = 1 << 20;

    plat::Library tap;
    ASSERT_TRUE(tap.open("Audiotap")) << tap.error();
    auto hook = tap.function<AudiotapFn>("Audiotap");
    ASSERT_NE(hook, nullptr);
    ASSERT_NE(hook(getpid(), name.c_str(), size, 0), 0);
    tap.close();  // the main program frees the hook library at once

    enterRoom();
    sound->OpenPlayerSharedMemory(name.c_str(), size, 1);
    ASSERT_EQ(sound->GetPartBaseFunc()->startSend(MICUSE_TALK), 0);
    const bool got = rec->awaitSent(5, 5000);
    sound->GetPartBaseFunc()->StopInput();
    sound->OpenPlayerSharedMemory(nullptr, 0, 0);
    plat::SharedMemory::remove(name);
    ASSERT_TRUE(got) << "frames mixed with the player's music go out";
    for (const AvlinkSent& s : rec->sentFrames()) {
        ASSERT_EQ(s.pcm.size(), static_cast<size_t>(kFrameBytes));
        EXPECT_GE(levelOf(s.pcm.data()), 25) << "the 1 kHz tone of the player under the silent voice";
        EXPECT_EQ(std::vector<uint8_t>(s.record.begin() + 4, s.record.begin() + 60), std::vector<uint8_t>(56, 0))
            << "not graded";
        EXPECT_EQ(int32At(s.record, 84), 0);
    }
}

}  // namespace
