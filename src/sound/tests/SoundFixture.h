// What the sound module's tests share: the recording transport, records and
// blocks made by hand, and a manager on the fakes in a room.
#pragma once

#include "AvlinkRecorder.h"
#include "SoundFakes.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace soundtest {

// The recording transport as the module loaded it.
AvlinkRecorder& recorder();

// A 160-byte room record, and the audio block with the transport's rate.
std::vector<uint8_t> roomRecord();
std::vector<uint8_t> audioBlock(int rate);

// A manager on the fakes: initialised, its main A/V module in a room on the
// recording transport and sending.
class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes and initialises the manager (without a room).
    void makeManager();
    void enterRoom(int transportRate = 44100);
    // With withGrade set before SetUp: the grade part made, then the room.
    void gradeAndRoom();
    void capture(const std::vector<uint8_t>& b) {
        IRecorder* r = host->recorder.load();
        ASSERT_NE(r, nullptr) << "capture is not open";
        r->OnOriginalMicData(b.data(), static_cast<int>(b.size()));
    }
    // Waits until the processing thread has handled everything posted so far.
    void settle();
    int frameBytes() const { return sonmod::soundConfig().getPcmDataFrameSize(); }

    // Puts a step clock in for the module's (before the lyric timer runs).
    StepClock& useStepClock() {
        stepClock = std::make_shared<StepClock>();
        sonmod::setSoundClock(stepClock);
        return *stepClock;
    }
    // Fills the player's ring with `ms` of music from 0 ms whose samples are `value`.
    void fillMusic(int ms, int16_t value);

    std::shared_ptr<StepClock> stepClock;
    FakeHost* host = nullptr;
    ScriptedPlayer* player = nullptr;
    FakeGrade* gradePart = nullptr;  // made by InitGradeModule
    bool withGrade = false;
    sonmod::CSoundProcess* manager = nullptr;
    sonmod::CAVStatus status;  // the transport never calls it here
};

}  // namespace soundtest
