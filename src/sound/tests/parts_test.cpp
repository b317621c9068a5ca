// The mixer, virtual-camera sound and camera parts on the real libraries
// (the mixer on a fixture card, the virtual camera playing a WAV file, the
// camera's test pattern), and the soft-mix output's slow call-back.
#include "Config.h"
#include "ModuleLog.h"
#include "PartSoftMixOutput.h"
#include "PartVideoSetting.h"
#include "SoundFixture.h"
#include "platform/audio/WavFile.h"
#include "platform/audio/tests/AudioTestFiles.h"
#include "sonmod/PartMixer.h"
#include "sonmod/PartVCSoundInput.h"
#include "sonmod/PartVideoSetting.h"
#include "vcamlink/IVcamlinkComm.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>

namespace {

using soundtest::SoundFixture;

// Lines of today's module log that contain `text`, written by the thread that
// wrote the last `marker` of this process, after it. The log is shared by
// the test processes that run side by side; each line names its thread.
std::string processMarker(const std::string& marker) { return marker + " " + std::to_string(::getpid()); }

int logLinesAfter(const std::string& marker, const std::string& text) {
    const std::time_t now = std::time(nullptr);
    std::tm lt{};
    localtime_r(&now, &lt);
    char name[64];
    std::strftime(name, sizeof name, "Log/Sonmod%Y%m%d.log", &lt);
    std::ifstream f(sonmod::programFolder() + name);
    const std::string mine = processMarker(marker);
    // "[time]|[thread]|[level]|text": the thread field.
    auto threadOf = [](const std::string& line) {
        const size_t a = line.find("|[");
        const size_t b = a == std::string::npos ? a : line.find(']', a);
        return b == std::string::npos ? std::string() : line.substr(a, b - a);
    };
    std::string line, thread;
    bool after = false;
    int n = 0;
    while (std::getline(f, line)) {
        if (line.find(mine) != std::string::npos) {
            after = true;
            thread = threadOf(line);
            n = 0;
        }
        n += after && threadOf(line) == thread && line.find(text) != std::string::npos;
    }
    return n;
}

class MixerPart : public SoundFixture {};

TEST_F(MixerPart, TheSlotsForwardToTheCardsMixer) {
    ::setenv("LUMENO_MIXER", "fixture:" SONMOD_MIXER_FIXTURES "/single_select.mix", 1);
    EXPECT_EQ(manager->GetPartMixer(), nullptr);
    ASSERT_EQ(manager->InitMixerModule(), 0);
    IPartMixer* m = manager->GetPartMixer();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->SetMicVolume(0.25f));
    float v = 0;
    EXPECT_TRUE(m->GetMicVolume(&v));
    EXPECT_FLOAT_EQ(v, 0.24f);
    EXPECT_TRUE(m->SetRecordMicMute(true));
    bool muted = false;
    EXPECT_TRUE(m->GetRecordMicMute(&muted));
    EXPECT_TRUE(muted);
    EXPECT_FALSE(m->MixerSlot11(1));
    EXPECT_FALSE(m->MixerSlot12(1));
    manager->UnInitMixerModule();
    EXPECT_EQ(manager->GetPartMixer(), nullptr);
    ::unsetenv("LUMENO_MIXER");
}

TEST_F(MixerPart, ACardWithoutItsVolumesIsAFailedInit) {
    ::setenv("LUMENO_MIXER", "none", 1);
    SONLOG(LOG_INFO, "%s", processMarker("mixer test marker").c_str());
    EXPECT_EQ(manager->InitMixerModule(), -1);
    EXPECT_EQ(logLinesAfter("mixer test marker", "m_pIMixer->Init() Error"), 1);
    ASSERT_NE(manager->GetPartMixer(), nullptr) << "the part stays, its mixer says no";
    float v = 0;
    EXPECT_FALSE(manager->GetPartMixer()->GetMicVolume(&v));
    ::unsetenv("LUMENO_MIXER");
}

class VcSound : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        wav = dir.file("camera.wav");
        // Two seconds whose left samples count the frames: each sent frame
        // shows where in the file it came from.
        std::vector<uint8_t> pcm(44100 * 2 * 4);
        for (size_t i = 0; i < pcm.size() / 4; ++i) {
            const auto v = static_cast<int16_t>(i % 30000);
            std::memcpy(&pcm[i * 4], &v, 2);
            std::memcpy(&pcm[i * 4 + 2], &v, 2);
        }
        plat::audio::PcmFormat f;
        f.rate = 44100;
        f.channels = 2;
        f.bits = 16;
        plat::audio::WavWriter w;
        ASSERT_TRUE(w.open(wav, f, nullptr));
        ASSERT_TRUE(w.write(pcm.data(), pcm.size()));
        ASSERT_TRUE(w.close());
        ::setenv(kVcamlinkWavSetting, wav.c_str(), 1);
        ::setenv("LUMENO_AUDIO_PACE", "20", 1);
    }
    void TearDown() override {
        ::unsetenv(kVcamlinkWavSetting);
        ::unsetenv("LUMENO_AUDIO_PACE");
        SoundFixture::TearDown();
    }
    audiotest::TempDir dir;
    std::string wav;
};

TEST_F(VcSound, TheCamerasSoundIsSentInOrder) {
    enterRoom();
    ASSERT_EQ(manager->InitVCSoundInputModule(), 0);
    IPartVCSoundInput* vc = manager->GetPartVCSoundInput();
    ASSERT_NE(vc, nullptr);
    EXPECT_EQ(vc->IsVcamlinkRunning(), -1);
    EXPECT_EQ(vc->RunVcamlink(), 0);
    EXPECT_EQ(vc->IsVcamlinkRunning(), 0);
    ASSERT_EQ(vc->StartVCSoundInput(), 0);
    ASSERT_TRUE(soundtest::recorder().awaitSent(6));
    vc->StopVCSoundInput();
    settle();
    const auto sent = soundtest::recorder().sentFrames();
    for (size_t k = 0; k < 6; ++k) {
        ASSERT_EQ(sent[k].pcm.size(), 8192u);
        for (size_t i = 0; i < 2048; i += 512) {
            int16_t v;
            std::memcpy(&v, &sent[k].pcm[i * 4], 2);
            EXPECT_EQ(v, static_cast<int16_t>((k * 2048 + i) % 30000)) << "frame " << k << " sample " << i;
        }
        int32_t sequence;
        std::memcpy(&sequence, sent[k].record.data(), 4);
        EXPECT_EQ(sequence, static_cast<int32_t>(k));
    }
    manager->UnInitVCSoundInputModule();
    EXPECT_EQ(manager->GetPartVCSoundInput(), nullptr);
}

// The link's sound is 44.1 kHz; in the 48 kHz mode it is the module's rate
// before it is mixed and sent, so that it keeps its pitch: the file's ramp
// of one step a sample rises 44100 / 16000 a sample of the 16 kHz sent sound.
TEST_F(VcSound, InThe48kHzModeTheCamerasSoundKeepsItsPitch) {
    ASSERT_EQ(manager->InitByCodecType(0), 0);
    enterRoom(16000);
    ASSERT_EQ(manager->InitVCSoundInputModule(), 0);
    IPartVCSoundInput* vc = manager->GetPartVCSoundInput();
    ASSERT_EQ(vc->RunVcamlink(), 0);
    ASSERT_EQ(vc->StartVCSoundInput(), 0);
    ASSERT_TRUE(soundtest::recorder().awaitSent(12));
    vc->StopVCSoundInput();
    settle();
    std::vector<double> slopes;
    for (const auto& frame : soundtest::recorder().sentFrames()) {
        const size_t n = frame.pcm.size() / 4;
        if (n < 16)
            continue;
        std::vector<int16_t> left(n);
        for (size_t i = 0; i < n; ++i)
            std::memcpy(&left[i], &frame.pcm[i * 4], 2);
        // The longest stretch without the ramp's wrap.
        size_t from = 0, best = 0, bestFrom = 0;
        for (size_t i = 1; i <= n; ++i)
            if (i == n || left[i] < left[i - 1]) {
                if (i - from > best)
                    best = i - from, bestFrom = from;
                from = i;
            }
        // A frame mixed before the link's sound came (a loaded machine) is
        // silence: only the ramp's rising stretches measure its pitch.
        if (best >= 16 && left[bestFrom + best - 2] > left[bestFrom + 1])
            slopes.push_back(static_cast<double>(left[bestFrom + best - 2] - left[bestFrom + 1]) / (best - 3));
    }
    ASSERT_GE(slopes.size(), 3u);
    std::sort(slopes.begin(), slopes.end());
    EXPECT_NEAR(slopes[slopes.size() / 2], 44100.0 / 16000.0, 0.05);
    manager->UnInitVCSoundInputModule();
    ASSERT_EQ(manager->InitByCodecType(1), 0);
}

TEST_F(VcSound, WithoutACameraThePartIsNotReady) {
    ::unsetenv(kVcamlinkWavSetting);
    EXPECT_EQ(manager->InitVCSoundInputModule(), -1);
    IPartVCSoundInput* vc = manager->GetPartVCSoundInput();
    ASSERT_NE(vc, nullptr);
    EXPECT_EQ(vc->IsVcamlinkRunning(), -1);
    EXPECT_EQ(vc->RunVcamlink(), -1);
    EXPECT_EQ(vc->StartVCSoundInput(), -1);
}

class CameraSink final : public ICameraOutput {
public:
    std::atomic<int> frames{0};
    std::atomic<int> size{0};
    void OnCameraFrame(const unsigned char*, int32_t bytes) override {
        size = bytes;
        ++frames;
    }
};

class CameraPart : public SoundFixture {};

TEST_F(CameraPart, ThePreviewOfTheTestPattern) {
    ::setenv("VIDSET_TEST_PATTERN", "RGB24", 1);
    ASSERT_EQ(manager->InitVideoSettingModule(), 0);
    IPartVideoSetting* v = manager->GetPartVideoSetting();
    ASSERT_NE(v, nullptr);
    VideoDeviceList* list = nullptr;
    EXPECT_EQ(v->EnumVideoDevice(nullptr), -1);
    ASSERT_EQ(v->EnumVideoDevice(reinterpret_cast<void**>(&list)), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 1);
    CameraSink sink;
    EXPECT_EQ(v->OpenSetupVideo(-1, &sink), -1);
    EXPECT_EQ(v->OpenSetupVideo(0, nullptr), -1);
    ASSERT_EQ(v->OpenSetupVideo(0, &sink), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sink.frames < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    v->CloseSetupVideo();
    EXPECT_GE(sink.frames.load(), 2);
    EXPECT_EQ(sink.size.load(), kCameraFrameBytes);
    manager->UnInitVideoSettingModule();
    EXPECT_EQ(manager->GetPartVideoSetting(), nullptr);
    ::unsetenv("VIDSET_TEST_PATTERN");
}

TEST(CameraPartAlone, BeforeItsInitThereIsNoCamera) {
    sonmod::CPartVideoSetting part;
    void* out = nullptr;
    CameraSink sink;
    EXPECT_EQ(part.EnumVideoDevice(&out), -1);
    EXPECT_EQ(part.OpenSetupVideo(0, &sink), -1);
    part.CloseSetupVideo();
}

// A call-back that takes 25 ms of the module's counter.
class SlowOutput final : public ISoftMixOutputCB {
public:
    explicit SlowOutput(soundtest::StepClock& c) : clock(c) {}
    void OnSoftMixOutput(double, const void*, int) override { clock.sleepMs(25); }
    soundtest::StepClock& clock;
};

TEST(SoftMixOutput, ACallBackOf25MsIsLoggedEachTime) {
    auto clock = std::make_shared<soundtest::StepClock>();
    sonmod::setSoundClock(clock);
    clock->release();
    sonmod::CPartSoftMixOutput out;
    SlowOutput slow(*clock);
    EXPECT_FALSE(out.SetSoftMixOutputCB(nullptr));
    ASSERT_TRUE(out.SetSoftMixOutputCB(&slow));
    EXPECT_FALSE(out.SetSoftMixOutputCB(nullptr)) << "the previous one stays";
    SONLOG(LOG_INFO, "%s", processMarker("soft-mix test marker").c_str());
    const std::vector<uint8_t> frame(8192);
    for (int i = 0; i < 3; ++i)
        out.SoftMixOutput(frame.data(), 8192, 0.5);
    sonmod::setSoundClock(nullptr);
    EXPECT_EQ(logLinesAfter("soft-mix test marker", "SoftMixOutput GetAudioSample timeout ms=[25]."), 3);
}

}  // namespace
