// A captured frame's way: the mic uses, the frames of the capture blocks,
// the voice effects, the mix with the music, the record sent with it, the
// levels and the lowering of the music.
#include "SoundFixture.h"
#include "Dumps.h"
#include "SoundProcessThread.h"
#include "platform/SharedMemory.h"
#include "platform/audio/tests/AudioTestFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using namespace sonmod;
using soundtest::block;
using soundtest::recorder;

int16_t sampleAt(const std::vector<uint8_t>& pcm, size_t frame, int channel = 0) {
    int16_t v;
    std::memcpy(&v, &pcm[frame * 4 + static_cast<size_t>(channel) * 2], 2);
    return v;
}

void put32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }
void putF(std::vector<uint8_t>& b, size_t at, float v) { std::memcpy(&b[at], &v, 4); }

class Singing : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        withGrade = true;
        SoundFixture::SetUp();
        gradeAndRoom();
        player->playing = true;
        player->positionS = 1.25;  // past the music align begin of 1 s
    }
};

TEST_F(Singing, EveryWholeCapturedFrameIsSentOnce) {
    ASSERT_EQ(manager->startSend(MICUSE_SING), 0);
    struct Case {
        const char* name;
        int blockBytes, blocks;
        size_t frames;
    } cases[] = {
        {"4096-byte blocks: every second one", 4096, 5, 2},
        {"8192-byte blocks: each", 8192, 2, 2},
        {"16384-byte blocks: two each", 16384, 2, 4},
        {"12288-byte blocks carry the rest over", 12288, 2, 3},
    };
    size_t total = 0;
    for (const Case& c : cases) {
        recorder().reset();
        ASSERT_EQ(manager->StopInput(), 0);
        ASSERT_EQ(manager->startSend(MICUSE_SING), 0);
        for (int i = 0; i < c.blocks; ++i)
            capture(block(c.blockBytes / 4, 100));
        ASSERT_TRUE(recorder().awaitSent(c.frames)) << c.name;
        settle();
        EXPECT_EQ(recorder().sentCount(), c.frames) << c.name;
        total += c.frames;
    }
    std::lock_guard<std::mutex> g(gradePart->m);
    EXPECT_EQ(gradePart->gradedAt.size(), total) << "each frame graded once";
}

// The host reads the level window while the sound thread moves it on (the
// threads build checks that the two never touch it at once).
TEST_F(Singing, TheSpectrumIsReadWhileTheSoundThreadMovesIt) {
    ASSERT_EQ(manager->startSend(MICUSE_SING), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread host([&] {
        while (!stop.load()) {
            manager->GetVolumeSpectrum();
            ++reads;
        }
    });
    while (reads.load() == 0)
        std::this_thread::yield();
    for (int i = 0; i < 4; ++i)
        capture(block(2048, 16384));  // level 50
    const bool sent = recorder().awaitSent(4);
    stop = true;
    host.join();
    ASSERT_TRUE(sent);
    EXPECT_EQ(manager->GetVolumeSpectrum()[15], 50);
}

TEST_F(Singing, TheRecordHoldsTheGradeThePositionTheLevelsAndTheUserData) {
    {
        std::lock_guard<std::mutex> g(gradePart->m);
        P2PGradeWords& w = gradePart->words;
        w.currentPitch = 61.5f;
        w.sentenceIndex = 3;
        w.realtimeScore = 0.75f;
        w.pitchStepValue = 2.5f;
        w.finishedSentenceIndex = 2;
        w.sentenceScore = 88.0f;
        w.sentenceLevel = 4;
        w.sentenceSecondValue = 0.9f;
        w.sentenceSwitchResult = 1;
        w.pitchScore = 79.2f;
        w.lyricScore = 85.0f;
        w.rhythmScore = 70.0f;
        w.combinedScore = 80.0f;
    }
    const uint8_t user[12] = {12, 0, 0, 0, 0xE8, 3, 0, 0, 215, 0, 0, 0};  // {12, 1000, 215}
    ASSERT_EQ(manager->SendOutboundData(0, user, sizeof user), 0);
    ASSERT_EQ(manager->startSend(MICUSE_SING), 0);
    capture(block(2048, 16384));  // level 50
    ASSERT_TRUE(recorder().awaitSent(1));

    // The 196 bytes as the layout gives them.
    std::vector<uint8_t> want(196, 0);
    put32(want, 0, -1);         // the first record after the thread started
    put32(want, 4, 1250 - 92);  // graded at the capture position, minus 0.09288 s of buffering
    putF(want, 8, 61.5f);
    put32(want, 12, 3);
    putF(want, 16, 0.75f);
    putF(want, 20, 2.5f);
    put32(want, 24, 2);
    putF(want, 28, 88.0f);
    put32(want, 32, 4);
    putF(want, 36, 0.9f);
    put32(want, 40, 1);
    putF(want, 44, 79.2f);
    putF(want, 48, 85.0f);
    putF(want, 52, 70.0f);
    putF(want, 56, 80.0f);
    putF(want, 60, -1.0f);
    put32(want, 84, 1250);  // where the music was read
    want[103] = 50;         // the level window: this frame last
    std::memcpy(&want[104], user, sizeof user);
    EXPECT_EQ(recorder().sentFrames().front().record, want);
    const char* spectrum = manager->GetVolumeSpectrum();
    EXPECT_EQ(spectrum[15], 50);
    EXPECT_EQ(spectrum[14], 0);
}

TEST_F(Singing, TheVoiceIsMixedWithTheMusicOfItsTime) {
    fillMusic(1500, 1000);
    ASSERT_EQ(manager->startSend(MICUSE_SING), 0);
    capture(block(2048, 100, -100));
    ASSERT_TRUE(recorder().awaitSent(1));
    const auto pcm = recorder().sentFrames().front().pcm;
    ASSERT_EQ(pcm.size(), 8192u);
    EXPECT_EQ(sampleAt(pcm, 0), 1100);
    EXPECT_EQ(sampleAt(pcm, 0, 1), 900);
    EXPECT_EQ(sampleAt(pcm, 2047), 1100);
}

TEST_F(Singing, WithoutSoftwareMixingTheVoiceGoesAloneAndWithoutMusicNothingGoes) {
    fillMusic(1500, 1000);
    manager->EnableSoftwareMix(false);
    ASSERT_EQ(manager->startSend(MICUSE_SING), 0);
    capture(block(2048, 100));
    ASSERT_TRUE(recorder().awaitSent(1));
    EXPECT_EQ(sampleAt(recorder().sentFrames().front().pcm, 0), 100);
    // The player stops: no music is ready, and no frame goes out.
    player->playing = false;
    capture(block(2048, 100));
    capture(block(2048, 100));
    settle();
    EXPECT_EQ(recorder().sentCount(), 1u);
}

TEST_F(Singing, TheVoiceEffectsRunOnTheCapturedFrameNotOnTheGradedOne) {
    manager->GetPartAudio()->EnableMicReverb(true);
    ASSERT_EQ(manager->GetPartAudio()->setParaFloat("LINE_reverbVolume", 1.0f), 0);
    ASSERT_EQ(manager->GetPartAudio()->setParaFloat("LINE_echoVolume", 1.0f), 0);
    ASSERT_EQ(manager->startSend(MICUSE_SING), 0);
    std::vector<uint8_t> click = block(2048, 0);
    const int16_t loud = 20000;
    std::memcpy(click.data(), &loud, 2);
    capture(click);
    capture(block(2048, 0));
    ASSERT_TRUE(recorder().awaitSent(2));
    const auto second = recorder().sentFrames()[1].pcm;
    bool tail = false;
    for (size_t i = 0; i < 2048 && !tail; ++i)
        tail = sampleAt(second, i) != 0;
    EXPECT_TRUE(tail) << "the reverb and echo of the click reach the next frame";
}

TEST_F(Singing, At48kHzTheVoiceIsMixedToo) {
    ASSERT_EQ(manager->InitByCodecType(0), 0);
    fillMusic(1500, 1000);
    ASSERT_EQ(manager->startSend(MICUSE_SING), 0);
    capture(block(3456, 100));
    ASSERT_TRUE(recorder().awaitSent(1));
    const auto pcm = recorder().sentFrames().front().pcm;  // resampled to the transport's 44100 Hz
    ASSERT_EQ(pcm.size(), 3456u * 147 / 160 * 4);
    EXPECT_EQ(sampleAt(pcm, 100), 1100) << "the effects follow the mode and mix 13824-byte frames";
}

TEST_F(Singing, TheSwitchedOnDumpsGetTheirStages) {
    audiotest::TempDir dir;
    int on[kDumpCount] = {};
    for (Dump d : {Dump::Mic, Dump::MicEffect, Dump::Mix, Dump::Music, Dump::MixAndResample})
        on[static_cast<int>(d)] = 1;
    debugDumps().setSwitches(on);
    manager->SetWaveSavePath((dir.path.string() + "/").c_str());
    fillMusic(1500, 1000);
    ASSERT_EQ(manager->startSend(MICUSE_SING), 0);
    capture(block(2048, 100));
    capture(block(2048, 100));
    ASSERT_TRUE(recorder().awaitSent(2));
    ASSERT_EQ(manager->StopInput(), 0);
    settle();
    const int off[kDumpCount] = {};
    debugDumps().setSwitches(off);
    struct Case {
        const char* file;
        size_t bytes;
    } cases[] = {{"Mic.wav", 44 + 2 * 8192},
                 {"MicEffect.wav", 44 + 2 * 8192},
                 {"Mix.wav", 44 + 2 * 8192},
                 {"Music.wav", 44 + 2 * 8192},
                 {"MixAndResample.wav", 44 + 2 * 8192}};
    for (const Case& c : cases)
        EXPECT_EQ(audiotest::readFile(dir.file(c.file)).size(), c.bytes) << c.file;
    const auto mix = audiotest::readFile(dir.file("Mix.wav"));
    int16_t first;
    std::memcpy(&first, &mix[44], 2);
    EXPECT_EQ(first, 1100) << "the mixed frame";
    EXPECT_FALSE(std::ifstream(dir.file("Grade.wav")).good()) << "switched off";
}

class Talking : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        enterRoom();
    }
};

TEST_F(Talking, RawFramesGoOutWithAFreshRecord) {
    ASSERT_EQ(manager->startSend(MICUSE_TALK), 0);
    capture(block(2048, -32768));
    ASSERT_TRUE(recorder().awaitSent(1));
    const auto sent = recorder().sentFrames().front();
    EXPECT_EQ(sent.pcm, block(2048, -32768));
    std::vector<uint8_t> want(196, 0);
    put32(want, 0, -1);
    putF(want, 60, -1.0f);
    want[103] = 100;
    EXPECT_EQ(sent.record, want);
}

TEST_F(Talking, LevelsAreReportedButTwoToFour) {
    struct Levels final : IMicValueListener {
        std::mutex m;
        std::vector<int> seen;
        void OnMicValue(int level) override {
            std::lock_guard<std::mutex> g(m);
            seen.push_back(level);
        }
    } levels;
    manager->GetPartAudio()->SetMicValueListener(&levels);
    ASSERT_EQ(manager->startSend(MICUSE_TALK), 0);
    // Peaks of level 0, 1, 2, 3, 4, 5, 50 and 100.
    for (int16_t peak : {0, 328, 656, 984, 1311, 1639, 16384, -32768})
        capture(block(512, peak));
    settle();
    manager->GetPartAudio()->SetMicValueListener(nullptr);
    EXPECT_EQ(levels.seen, (std::vector<int>{0, 1, 5, 50, 100}));
}

TEST_F(Talking, ALoudSingerLowersTheMusicOnceUntilTheLevelFalls) {
    IPartAudio* audio = manager->GetPartAudio();
    audio->EnableMCAutoSetMusicVol(true);
    EXPECT_EQ(audio->GetMCAutoSetMusicVolThreshold(), 50);
    ASSERT_EQ(manager->startSend(MICUSE_TALK), 0);
    const int16_t level51 = 16712, level50 = 16384;
    struct Step {
        int16_t peak;
        int ducks, fadeIns;
    } steps[] = {{level51, 1, 0}, {level51, 1, 0}, {level50, 1, 1}, {level50, 1, 2}, {level51, 2, 2}};
    int n = 0;
    for (const Step& s : steps) {
        capture(block(512, s.peak));
        settle();
        EXPECT_EQ(player->ducks.load(), s.ducks) << "step " << n;
        EXPECT_EQ(player->fadeIns.load(), s.fadeIns) << "step " << n;
        ++n;
    }
}

TEST_F(Talking, AFailedStartLeavesTheMicIdleAndIsReported) {
    struct Mute final : IRecordingMuteListener {
        std::atomic<int> state{-1};
        void OnRecordingMute(int s) override { state = s; }
    } mute;
    manager->GetPartAudio()->SetRecordingMuteListener(&mute);
    host->startResult = false;
    EXPECT_EQ(manager->startSend(MICUSE_TALK), -1);
    int use = -1;
    ASSERT_EQ(manager->GetMicUse(&use), 0);
    EXPECT_EQ(use, MICUSE_IDLE);
    settle();
    EXPECT_EQ(mute.state.load(), 1);
    EXPECT_FALSE(CSoundProcessThread::instance().HasLyricTimer()) << "only singing goes on without a microphone";
    host->startResult = true;
    EXPECT_EQ(manager->startSend(MICUSE_TALK), 0) << "a later start works";
    manager->GetPartAudio()->SetRecordingMuteListener(nullptr);
}

TEST_F(Talking, TheMicrophoneTestMonitorsAndFillsNoRing) {
    IPartAudio* audio = manager->GetPartAudio();
    audio->SetMicTestMode(1);
    ASSERT_EQ(manager->StartOutput(), 0);
    EXPECT_EQ(host->outputLeadMs, 100);
    ASSERT_EQ(manager->startSend(MICUSE_TEST), 0);
    for (int i = 0; i < 3; ++i)
        capture(block(2048, 100));
    settle();
    EXPECT_EQ(host->monitoredFrames.load(), 3 * 2048);
    EXPECT_EQ(manager->audio().rawRing().usedBytes(), 0u);
    EXPECT_EQ(manager->audio().processedRing().usedBytes(), 0u);
    EXPECT_EQ(recorder().sentCount(), 0u);
    audio->SetMicTestMode(0);
    EXPECT_EQ(manager->StopOutput(), 0);
    EXPECT_EQ(manager->StartOutput(), -1) << "only in the microphone test";
}

// The microphone test's monitor opens the chosen output by the device
// library's own name, not by the players' form of it.
TEST_F(Talking, TheMonitorOpensTheChosenOutputByItsDeviceName) {
    struct Case {
        const char* output;
        const char* opened;
    } cases[] = {{"Headset", "Headset"}, {"Speakers", "Speakers"}, {"", ""}};
    IPartAudio* audio = manager->GetPartAudio();
    audio->SetMicTestMode(1);
    for (const Case& c : cases) {
        ASSERT_EQ(manager->SetAudioDevice("Mic A", c.output), 0) << c.output;
        host->openedOutput = "none";
        ASSERT_EQ(manager->StartOutput(), 0) << c.output;
        EXPECT_EQ(host->openedOutput, c.opened) << c.output;
        EXPECT_EQ(manager->StopOutput(), 0);
    }
    audio->SetMicTestMode(0);
}

TEST_F(Talking, ASoundFilePlaysOnTheOutputDevice) {
    audiotest::TempDir dir;
    const std::string in = dir.file("ding.wav"), out = dir.file("out.wav");
    const auto pcm = block(4410, 1234, -1234);
    {
        plat::audio::WavWriter w;
        ASSERT_TRUE(w.open(in, plat::audio::PcmFormat{}, nullptr));
        ASSERT_TRUE(w.write(pcm.data(), pcm.size()));
        ASSERT_TRUE(w.close());
    }
    ::setenv("LUMENO_AUDIO", "file", 1);
    ::setenv("LUMENO_AUDIO_OUT", out.c_str(), 1);
    ::setenv("LUMENO_AUDIO_PACE", "free", 1);
    manager->PlaySoundFile(dir.file("missing.wav").c_str());  // nothing
    manager->PlaySoundFile(in.c_str());
    manager->PlaySoundFile(in.c_str());  // the second replaces the first
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (manager->soundFile().playing() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    manager->release();  // a sound still playing would stop here
    manager = nullptr;
    const auto written = audiotest::readFile(out);
    ASSERT_GE(written.size(), 44 + pcm.size());
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + 44, written.begin() + 44 + static_cast<long>(pcm.size())),
              pcm);
}

TEST_F(Talking, EffectParametersByNameWithTheirTextsBounded) {
    IPartAudio* audio = manager->GetPartAudio();
    char text[kSoundParaTextBytes];
    ASSERT_EQ(audio->getParaChar("LINE_reverbIRSelect", text), 0);
    EXPECT_STREQ(text, "hall");
    EXPECT_EQ(audio->setParaChar("LINE_reverbIRSelect", "room"), 0);
    ASSERT_EQ(audio->getParaChar("LINE_reverbIRSelect", text), 0);
    EXPECT_STREQ(text, "room");
    EXPECT_EQ(audio->getParaChar("LINE_unknown", text), -1);
    EXPECT_EQ(audio->getParaChar(nullptr, text), -1);
    EXPECT_EQ(audio->setParaChar("LINE_reverbIRSelect", std::string(kSoundParaTextBytes, 'x').c_str()), -1);
    EXPECT_EQ(audio->setParaChar("LINE_reverbIRSelect", ""), -1);
    EXPECT_EQ(audio->setParaFloat("", 1.0f), -1);
    EXPECT_EQ(audio->setParaFloat("LINE_dryVolume", 0.5f), 0);
    EXPECT_FLOAT_EQ(audio->getParaFloat("LINE_dryVolume"), 0.5f);
    EXPECT_EQ(audio->ResetFxline(), 0);
    EXPECT_FLOAT_EQ(audio->getParaFloat("LINE_dryVolume"), 0.5f) << "loaded afresh, the settings given again";
    ASSERT_EQ(audio->getParaChar("LINE_reverbIRSelect", text), 0);
    EXPECT_STREQ(text, "room");
}

// The host microphone mixed with the user's own player, with a song loaded
// in the grade part: the frames are sent with records of their own and
// never graded (their parameters are a capture time).
class TalkingOverThePlayer : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        withGrade = true;
        SoundFixture::SetUp();
        gradeAndRoom();
    }
    void TearDown() override {
        SoundFixture::TearDown();
        plat::SharedMemory::remove(name);
    }
    const std::string name = "lumenotest_shm_" + std::to_string(::getpid());
};

TEST_F(TalkingOverThePlayer, FramesAreMixedAndSentWithFreshRecords) {
    // The block as the hook writes it: 2 s of music at 3000 from 100 ms ago.
    const size_t size = 1 << 20;
    plat::SharedMemory shm;
    ASSERT_TRUE(shm.open(name, size, true));
    auto* view = static_cast<uint8_t*>(shm.data());
    std::memset(view, 0, size);
    const int32_t header = 1020;
    std::memcpy(view, &header, 4);
    const uint32_t ringSize = static_cast<uint32_t>(size - 1024);
    uint8_t* ring = view + 1024;
    uint64_t t = soundClock().fileTimeNow() - 100 * 10000;
    const auto pcm = block(4410, 3000, 3000);  // 100 ms
    uint32_t at = 0;
    for (int i = 0; i < 20; ++i, t += 100 * 10000) {
        const int32_t length = static_cast<int32_t>(pcm.size() + 8);
        std::memcpy(ring + at, "PIDMUSIC", 8);
        std::memcpy(ring + at + 8, &length, 4);
        std::memcpy(ring + at + 12, &t, 8);
        std::memcpy(ring + at + 20, pcm.data(), pcm.size());
        at += static_cast<uint32_t>(20 + pcm.size());
    }
    ASSERT_LT(at, ringSize);
    std::memcpy(view + 4 + 8, &at, 4);  // the writer's offset

    manager->OpenPlayerSharedMemory(name.c_str(), static_cast<int>(size), 1);
    ASSERT_EQ(manager->startSend(MICUSE_TALK), 0);
    for (int i = 0; i < 3; ++i)
        capture(block(2048, 100));
    ASSERT_TRUE(recorder().awaitSent(3));
    for (const AvlinkSent& s : recorder().sentFrames()) {
        EXPECT_EQ(sampleAt(s.pcm, 0), 3100) << "voice and music";
        std::vector<uint8_t> want(196, 0);
        std::memcpy(&want[0], s.record.data(), 4);  // the counter
        putF(want, 60, -1.0f);
        std::memcpy(&want[88], s.record.data() + 88, 16);  // the level window
        EXPECT_EQ(s.record, want);
    }
    std::lock_guard<std::mutex> g(gradePart->m);
    EXPECT_TRUE(gradePart->gradedAt.empty());
    manager->OpenPlayerSharedMemory(nullptr, 0, 0);
}

TEST_F(Talking, DevicesAndTheirNames) {
    DeviceNames* names = nullptr;
    ASSERT_EQ(manager->GetPartAudio()->EnumInputDevice(&names), 0);
    ASSERT_EQ(names->count, 2);
    EXPECT_EQ(manager->audio().captureName(), "Mic A");
    struct Case {
        const char* name;
        const char* input;
        const char* output;
        const char* render;
        const char* capture;
    } cases[] = {
        {"both", "Mic B", "Speakers", "DirectSound: Speakers", "Mic B"},
        {"empty keeps the input", "", "", "Default DirectSound Device", "Mic B"},
        {"the primary driver", nullptr, "主声音驱动程序", "Default DirectSound Device", "Mic B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(manager->SetAudioDevice(c.input, c.output), 0) << c.name;
        EXPECT_EQ(manager->renderDevice(), c.render) << c.name;
        EXPECT_EQ(player->device, c.render) << c.name;
        EXPECT_EQ(manager->audio().captureName(), c.capture) << c.name;
    }
    ASSERT_EQ(manager->startSend(MICUSE_TALK), 0);
    EXPECT_EQ(host->openedInput, "Mic B");
}

// A device that went between the listing and the choice is refused, and the
// devices in use stay; a later listing leaves the chosen device as it is.
TEST_F(Talking, AChosenDeviceThatWentIsRefusedAndTheOneInUseStays) {
    ASSERT_EQ(manager->SetAudioDevice("Mic B", "Headset"), 0);
    host->names = {"Mic A"};  // Mic B is unplugged
    EXPECT_EQ(manager->SetAudioDevice("Mic B", "Headset"), kDeviceNotListed);
    EXPECT_EQ(manager->SetAudioDevice("Mic A", "Gone speakers"), kDeviceNotListed);
    EXPECT_EQ(manager->audio().captureName(), "Mic B");
    EXPECT_EQ(manager->renderDevice(), "DirectSound: Headset");
    host->names = {"Mic A", "Mic B"};
    DeviceNames* names = nullptr;
    ASSERT_EQ(manager->GetPartAudio()->EnumInputDevice(&names), 0);
    EXPECT_EQ(manager->audio().captureName(), "Mic B") << "the listing keeps the choice";
    ASSERT_EQ(manager->startSend(MICUSE_TALK), 0);
    EXPECT_EQ(host->openedInput, "Mic B");
}

}  // namespace
