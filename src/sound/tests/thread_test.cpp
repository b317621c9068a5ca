// The processing thread: its messages, the lyric timer, and its stop.
#include "SoundFixture.h"
#include "SoundProcessThread.h"
#include "ThreadMessages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace sonmod;
using soundtest::recorder;

class ProcessingThread : public soundtest::SoundFixture {};

int sequenceOf(const AvlinkSent& s) {
    int32_t v;
    std::memcpy(&v, s.record.data(), 4);
    return v;
}

TEST_F(ProcessingThread, TheLyricTimerIsMadeOnceAndGoesWithMessage4) {
    CSoundProcessThread& t = CSoundProcessThread::instance();
    t.PostMsg(MSG_START_LYRIC_TIMER);
    t.PostMsg(MSG_START_LYRIC_TIMER);
    settle();
    EXPECT_TRUE(t.HasLyricTimer());
    t.PostMsg(MSG_STOP_LYRIC_TIMER);
    settle();
    EXPECT_FALSE(t.HasLyricTimer());
    t.PostMsg(MSG_STOP_LYRIC_TIMER);  // without a timer: nothing but the accumulator
    settle();
    EXPECT_FALSE(t.HasLyricTimer());
}

TEST_F(ProcessingThread, TheFirstRecordCarriesMinusOneAndAResetZero) {
    enterRoom();
    ASSERT_EQ(manager->startSend(MICUSE_TALK), 0);
    capture(soundtest::block(2048, 100));
    ASSERT_TRUE(recorder().awaitSent(1));
    manager->ResetSend();
    capture(soundtest::block(2048, 100));
    capture(soundtest::block(2048, 100));
    ASSERT_TRUE(recorder().awaitSent(3));
    const auto sent = recorder().sentFrames();
    EXPECT_EQ(sequenceOf(sent[0]), -1);
    EXPECT_EQ(sequenceOf(sent[1]), 0);
    EXPECT_EQ(sequenceOf(sent[2]), 1);
}

TEST_F(ProcessingThread, UnknownAndIgnoredIdsAreTakenAndDoNothing) {
    CSoundProcessThread& t = CSoundProcessThread::instance();
    for (int id : {10, 15, 16, 22, 23, 1000})
        t.PostMsg(id, 1, 2);
    settle();
    EXPECT_EQ(t.Pending(), 0u);
    EXPECT_TRUE(t.IsInitialised());
}

TEST_F(ProcessingThread, ReleaseReturnsAfterMessage2WasHandled) {
    CSoundProcessThread& t = CSoundProcessThread::instance();
    for (int i = 0; i < 100; ++i)
        t.PostMsg(MSG_SET_RECORD_COUNTER, static_cast<uintptr_t>(i));
    manager->release();
    manager = nullptr;
    EXPECT_FALSE(t.IsInitialised());
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.Pending(), 0u) << "everything before message 2 was handled";
    // A new manager starts the thread again.
    delete host;
    makeManager();
    EXPECT_TRUE(t.IsRunning());
    EXPECT_TRUE(t.IsInitialised());
}

class LyricTimer : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        withGrade = true;
        SoundFixture::SetUp();
    }
    // Sings without a microphone for one second of the clock; the frames sent.
    size_t singOneSecond() {
        soundtest::StepClock& clock = useStepClock();
        fillMusic(3000, 500);
        player->playing = true;
        player->positionS = 1.5;
        gradeAndRoom();
        host->openResult = false;
        EXPECT_EQ(manager->startSend(MICUSE_SING), 0) << "singing goes on without a microphone";
        EXPECT_TRUE(clock.runTo(2000)) << "the timer sleeps until its next tick";
        return recorder().sentCount();
    }
};

TEST_F(LyricTimer, StepsByTheFrameLengthOf44100Hz) {
    // 25 ticks of 40 ms: 1000 ms, 21 steps of 46.44 ms.
    EXPECT_EQ(singOneSecond(), 21u);
    std::lock_guard<std::mutex> g(gradePart->m);
    ASSERT_FALSE(gradePart->timerAt.empty());
    EXPECT_EQ(gradePart->timerAt.front(), 1453) << "a frame (46.44 ms) before the position, truncated";
    const auto sent = recorder().sentFrames();
    int32_t played;
    std::memcpy(&played, sent.front().record.data() + 84, 4);
    EXPECT_EQ(played, 1453);
    EXPECT_EQ(sent.front().pcm.size(), 8192u);
}

TEST_F(LyricTimer, StepsByTheFrameLengthOf48000Hz) {
    ASSERT_EQ(manager->InitByCodecType(0), 0);
    // 1000 ms in steps of 72 ms.
    EXPECT_EQ(singOneSecond(), 13u);
    // 3456 frames at 48000 Hz to the transport's 44100 Hz: × 147 / 160.
    EXPECT_EQ(recorder().sentFrames().front().pcm.size(), 3456u * 147 / 160 * 4);
}

TEST_F(LyricTimer, StopInputEndsIt) {
    singOneSecond();
    EXPECT_TRUE(CSoundProcessThread::instance().HasLyricTimer());
    int use = -1;
    EXPECT_EQ(manager->GetMicUse(&use), 0);
    EXPECT_EQ(use, MICUSE_SING) << "the failed start keeps singing";
    EXPECT_EQ(manager->startSend(MICUSE_SING), -1) << "a mic use is active";
    stepClock->release();
    EXPECT_EQ(manager->StopInput(), 0);
    settle();
    EXPECT_FALSE(CSoundProcessThread::instance().HasLyricTimer());
    EXPECT_EQ(manager->GetMicUse(&use), 0);
    EXPECT_EQ(use, MICUSE_IDLE);
}

}  // namespace
