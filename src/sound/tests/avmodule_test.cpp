// The A/V modules on the recording transport: rooms, the sender, the user
// data, the resampled frames and the server probes.
#include "SoundFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace sonmod;
using soundtest::block;
using soundtest::recorder;

class AvModules : public soundtest::SoundFixture {};

TEST_F(AvModules, AFrameGoesToA16kHzTransportAs743SampleFrames) {
    enterRoom(16000);
    // 2048 frames at 44100 Hz last as long as 2048 * 16000 / 44100 = 743 frames at 16 kHz; at 4
    // bytes a stereo frame that is 2972 bytes.
    recorder().sampleSize = 2972;
    ASSERT_EQ(manager->startSend(MICUSE_TALK), 0);
    capture(block(2048, 1000, -1000));
    capture(block(2048, 1000, -1000));
    ASSERT_TRUE(recorder().awaitSent(2));
    const auto sent = recorder().sentFrames();
    EXPECT_EQ(sent[0].pcm.size(), 2972u);
    // Left is at byte 0 and right at byte 2 of the first stereo frame. The second block is read
    // because only it has an earlier block to continue from; both carry the same level, so its
    // very first sample must already be at full level.
    int16_t l, r;
    std::memcpy(&l, &sent[1].pcm[0], 2);
    std::memcpy(&r, &sent[1].pcm[2], 2);
    EXPECT_EQ(l, 1000) << "the second frame starts from the first one's last frame";
    EXPECT_EQ(r, -1000);
}

TEST_F(AvModules, UserDataOfMoreThan92BytesIsRefusedAndTheSenderSaysSo) {
    enterRoom();
    IPartAvModule* av = manager->GetPartAvModule();
    const std::vector<uint8_t> ok(92, 7), tooLong(93, 9);
    EXPECT_EQ(manager->SendOutboundData(0, ok.data(), 92), 0);
    // Besides returning -1, the refusal drops the 92 bytes accepted just before, which is why the
    // record checked below holds zeros and not sevens.
    EXPECT_EQ(manager->SendOutboundData(0, tooLong.data(), 93), -1) << "the sender's result";
    EXPECT_EQ(av->SetOutboundData(0, nullptr, 4), -1);
    ASSERT_EQ(manager->startSend(MICUSE_TALK), 0);
    capture(block(2048, 1));
    ASSERT_TRUE(recorder().awaitSent(1));
    const auto record = recorder().sentFrames().front().record;
    // The user data is the tail of the sent record, 92 bytes from offset 104.
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 104, record.end()), std::vector<uint8_t>(92, 0))
        << "a refused copy leaves no user data";
    // Stored again so that there is something to clear; without it the zeros below would prove
    // nothing about ResetSend.
    EXPECT_EQ(manager->SendOutboundData(0, ok.data(), 92), 0);
    manager->ResetSend();
    capture(block(2048, 1));
    ASSERT_TRUE(recorder().awaitSent(2));
    const auto after = recorder().sentFrames()[1].record;
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 104, after.end()), std::vector<uint8_t>(92, 0))
        << "ResetSend clears it";
}

// ResetSend clears the user data under the send lock: while a frame is on
// its way through the transport it waits, and the frame keeps the user data
// it was sent with.
TEST_F(AvModules, ResetSendWaitsForTheFrameBeingSent) {
    enterRoom();
    const std::vector<uint8_t> data(92, 7);
    ASSERT_EQ(manager->SendOutboundData(0, data.data(), 92), 0);
    ASSERT_EQ(manager->startSend(MICUSE_TALK), 0);
    recorder().hold(true);
    capture(block(2048, 1));
    // The frame has to be inside the transport before the other thread starts, or ResetSend could
    // take the lock first and clear the data before it is sent.
    ASSERT_TRUE(recorder().awaitHeld()) << "a frame waits in the transport";
    std::atomic<bool> reset{false};
    std::thread resetter([&] {
        manager->ResetSend();
        reset = true;
    });
    // Gives a ResetSend that does not block ample time to finish and set the flag.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Not an ASSERT: returning here would destroy a thread that is still joinable, which ends the
    // program, and would leave the transport holding the frame.
    EXPECT_FALSE(reset.load()) << "ResetSend did not wait for the frame being sent";
    recorder().hold(false);
    resetter.join();
    ASSERT_TRUE(recorder().awaitSent(1));
    const auto record = recorder().sentFrames().front().record;
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 104, record.end()), data);
}

TEST_F(AvModules, NoFrameGoesOutAfterTheSenderLeavesUntilAnotherModuleSends) {
    enterRoom();
    IPartAvModule* extra = nullptr;
    // The extra module enters a room but does not call InstertInput yet, so the main module is the
    // one that sends first.
    ASSERT_EQ(manager->CreateAvModule(&extra, &status), 0);
    const auto room = soundtest::roomRecord(), video = std::vector<uint8_t>(32, 0),
               audio = soundtest::audioBlock(44100);
    ASSERT_EQ(extra->EnterRoom(room.data(), video.data(), audio.data()), 0);
    ASSERT_EQ(manager->startSend(MICUSE_TALK), 0);
    capture(block(2048, 1));
    ASSERT_TRUE(recorder().awaitSent(1));
    manager->GetPartAvModule()->LeaveRoom();
    capture(block(2048, 1));
    // Without this wait the count could be read before the processing thread has reached the
    // captured block, and would be 1 whatever the module did with it.
    settle();
    EXPECT_EQ(recorder().sentCount(), 1u);
    EXPECT_EQ(manager->SendOutboundData(0, "x", 1), -1) << "no sender";
    // Enough to make the extra module the sender: startSend is not called again, and the next
    // captured block goes out through it.
    ASSERT_TRUE(extra->InstertInput());
    capture(block(2048, 1));
    ASSERT_TRUE(recorder().awaitSent(2));
    EXPECT_EQ(recorder().sentFrames()[1].object, 2) << "the extra module's transport sends";
    manager->DestroyAvModule(manager->GetPartAvModule());  // not an extra module: ignored
    EXPECT_NE(manager->GetPartAvModule(), nullptr);
    // The extra module is the current sender, so destroying it leaves none, and the block captured
    // next must not add to the two already sent.
    manager->DestroyAvModule(extra);
    capture(block(2048, 1));
    settle();
    EXPECT_EQ(recorder().sentCount(), 2u);
}

TEST_F(AvModules, EnteringAgainEndsTheOldTransportAndFailuresAreReported) {
    ASSERT_EQ(manager->InitAvModule(nullptr), -1);
    ASSERT_EQ(manager->InitAvModule(&status), 0);
    IPartAvModule* av = manager->GetPartAvModule();
    const auto room = soundtest::roomRecord(), video = std::vector<uint8_t>(32, 3),
               audio = soundtest::audioBlock(44100);
    ASSERT_EQ(av->EnterRoom(room.data(), video.data(), audio.data()), 0);
    // Entering without LeaveRoom in between: the module releases the first transport itself, hence
    // one release.
    ASSERT_EQ(av->EnterRoom(room.data(), video.data(), audio.data()), 0);
    EXPECT_EQ(recorder().released, 1);
    EXPECT_EQ(std::memcmp(av->GetVideoBlock(), video.data(), 32), 0);
    recorder().initResult = false;
    EXPECT_EQ(av->EnterRoom(room.data(), video.data(), audio.data()), -1);
    // The failed entry adds one release, yet a transport is still there: GetNetRate below reads
    // its value, and LeaveRoom brings the count to 3, one for each of the three entries.
    EXPECT_EQ(recorder().released, 2);
    // From here the transport itself answers no, and the module has to pass that on for input and
    // output alike.
    recorder().inputResult = false;
    EXPECT_FALSE(av->InstertInput());
    EXPECT_FALSE(av->InstertOutput(4));
    // The high 16 bits are the round trip in milliseconds, here 0x64 = 100. The module must hand
    // the packed value on unchanged.
    recorder().netRate = 0x00640A03;
    EXPECT_EQ(av->GetNetRate(), 0x00640A03);
    av->LeaveRoom();
    EXPECT_EQ(recorder().released, 3);
    EXPECT_EQ(av->GetNetRate(), 0) << "no transport";
    EXPECT_EQ(recorder().inits.front().listener, static_cast<void*>(&status));
}

TEST_F(AvModules, AServerProbeHasItsOwnTransportAndFixedBlocks) {
    ASSERT_EQ(manager->InitAvModule(&status), 0);
    IPartAvModule* av = manager->GetPartAvModule();
    const auto request = soundtest::roomRecord();
    IAvlink* probe = av->CreateRoomTestObject(request.data());
    ASSERT_NE(probe, nullptr);
    // No room was entered in this test, so the first recorded Init is the probe's.
    const AvlinkInit init = recorder().inits.front();
    EXPECT_NE(init.listener, static_cast<void*>(&status)) << "the probe's own listener";
    EXPECT_EQ(init.room, request);
    // The caller passes only a room record; the module supplies these two blocks itself, and they
    // are compared byte for byte.
    const uint8_t video[32] = {0,  0, 0, 0, 176, 0, 0, 0, 144, 0, 0, 0, 10, 0, 0, 0,
                               24, 0, 0, 0, 9,   0, 0, 0, 1,   0, 0, 0, 0,  0, 0, 0};
    const uint8_t audio[32] = {200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3E, 0, 0,
                               1,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0, 0};
    EXPECT_EQ(init.video, std::vector<uint8_t>(video, video + 32));
    EXPECT_EQ(init.audio, std::vector<uint8_t>(audio, audio + 32));
    recorder().netRate = 77;
    EXPECT_EQ(av->GetRoomTestObjectNetRate(probe), 77);
    // A null probe, such as a refused CreateRoomTestObject returns, reads as rate 0.
    EXPECT_EQ(av->GetRoomTestObjectNetRate(nullptr), 0);
    av->DeleteRoomTestObject(probe);
    const auto calls = recorder().callList();
    // Checked first because size() is unsigned: with fewer than two calls, size() - 2 would wrap
    // round to a huge index.
    ASSERT_GE(calls.size(), 2u);
    // Deleting the probe closes its transport before releasing it, and nothing is called after
    // that.
    EXPECT_EQ(calls[calls.size() - 2].name, "Close");
    EXPECT_EQ(calls.back().name, "Release");
}

}  // namespace
