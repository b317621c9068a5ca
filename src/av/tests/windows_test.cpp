// Microphones and video windows: who is sent and who is listened to, the
// buttons under each window, and the private VJs' list.
#include "AvFixture.h"

namespace {

using avtest::callsOn;
using avtest::recorder;
using Lines = std::vector<std::string>;
using Windows = avtest::FacadeFixture;

// The tests find a transport object by its place in that order, so entering the rooms in another
// order would make them read the wrong object's calls.
constexpr size_t kMain = 1, kVj = 2, kPrivateVj = 3;  // the transport's objects, in the order of entering

// The VJ window holds one user at a time: on the transport user 3's output is deleted before user
// 5's is inserted, and listeners get the close and the mute state reset before the second
// onOpenVj.
TEST_F(Windows, OpeningAVjOverAnotherClosesTheOtherFirst) {
    enter(7, 1);
    ASSERT_TRUE(av->openVj(3));
    ASSERT_TRUE(av->openVj(5));
    EXPECT_EQ(events.take(), (Lines{"onOpenVj", "onCloseVj", "onVjMuteState 0", "onOpenVj"}));
    EXPECT_EQ(callsOn(kVj), (Lines{"SetOption 0", "InstertOutput 3", "DeleteOutput 3", "InstertOutput 5"}));
    EXPECT_EQ(av->vjIndex(), 5);
}

// Index 1 is the user who entered, so opening the VJ window inserts an input instead of an output;
// closing it deletes the input and puts the microphone use back from MICUSE_TALK to MICUSE_IDLE.
TEST_F(Windows, TheOwnVjSendsTheTalkingMicrophone) {
    enter(7, 1);
    ASSERT_TRUE(av->openVj(1));
    EXPECT_EQ(callsOn(kVj), (Lines{"SetOption 0", "InstertInput 0", "SetWaveIn 1"}));
    int use = 0;
    av->getSoundModuleManager()->GetPartBaseFunc()->GetMicUse(&use);
    EXPECT_EQ(use, MICUSE_TALK);
    ASSERT_TRUE(av->closeVj(1));
    EXPECT_EQ(callsOn(kVj).back(), "DeleteInput 0");
    av->getSoundModuleManager()->GetPartBaseFunc()->GetMicUse(&use);
    EXPECT_EQ(use, MICUSE_IDLE);
}

TEST_F(Windows, TheVjButtonsWithNobodyThereDoNothing) {
    enter(7, 1);
    av->clickBtnVjMute();
    av->clickBtnVjVideo();
    EXPECT_TRUE(events.take().empty());
    ASSERT_TRUE(av->openVj(4));
    // take() empties the record, so the next comparison sees the two button events without those
    // of the opening.
    events.take();
    av->clickBtnVjMute();
    av->clickBtnVjVideo();
    EXPECT_EQ(events.take(), (Lines{"onVjMuteState 1", "onVjVideoState 0 1"}));
    EXPECT_EQ(callsOn(kVj),
              (Lines{"SetOption 0", "InstertOutput 4", "EnableOutputAudio 4", "EnableOutputVideo 4"}));
}

// No room is entered first, so each call has to return false, log its own error number and raise
// no event.
TEST_F(Windows, WithoutARoomTheWindowsRefuseByTheirGuards) {
    EXPECT_FALSE(av->openVj(3));
    EXPECT_TRUE(log.has("open vj error 4."));
    EXPECT_FALSE(av->singerOpenVideo(3));
    EXPECT_TRUE(log.has("singer open video error 3."));
    EXPECT_FALSE(av->openVj1(3));
    EXPECT_TRUE(log.has("open vj1 error 3."));
    EXPECT_TRUE(events.take().empty());
}

TEST_F(Windows, TheOwnVj1VoiceIsNotMutedByTheSingerButton) {
    enter(7, 4);
    ASSERT_TRUE(av->openVj1(4));
    EXPECT_EQ(events.take(), (Lines{"onOpenVj1", "onSingerMuteState 0"}));
    EXPECT_TRUE(log.has("openVj1 my idx4 singer idx4."));
    // The user's own voice stays on: the click reports state 0 again, where the same click on a
    // remote singer reports 1.
    av->clickBtnSingerMute();
    EXPECT_EQ(events.take(), (Lines{"onSingerMuteState 0"}));
    EXPECT_EQ(callsOn(kMain), (Lines{"SetOption 0", "InstertInput 0", "SetWaveIn 1", "EnableInputAudio 1"}));
}

TEST_F(Windows, ARemoteSingerIsMutedOnTheTransport) {
    enter(7, 1);
    ASSERT_TRUE(av->singerOpenVideo(6));
    events.take();
    av->clickBtnSingerMute();
    EXPECT_EQ(events.take(), (Lines{"onSingerMute", "onSingerMuteState 1"}));
    av->clickBtnSingerVideo();
    EXPECT_EQ(events.take(), (Lines{"onSingerVideoState 0 1"}));
    EXPECT_EQ(callsOn(kMain),
              (Lines{"SetOption 0", "InstertOutput 6", "EnableOutputAudio 6", "EnableOutputVideo 6"}));
    // User 6 was left muted by the click above; the singer state goes back to 0 as the window
    // closes, before user 8 is opened.
    ASSERT_TRUE(av->greenerOpenVideo(8));  // the window changes hands
    EXPECT_EQ(events.take(), (Lines{"onGreenerCloseVideo", "onVjMuteState 0", "onSingerMuteState 0",
                                    "onGreenerOpenVideo", "onVjMuteState 0"}));
}

TEST_F(Windows, ASeventhPrivateVjFindsTheListFullUntilOneLeaves) {
    enter(7, 1);
    for (int user = 11; user <= 16; ++user)
        av->addPrivateVj(user, 1);
    for (int user = 11; user <= 16; ++user)
        EXPECT_TRUE(av->isPrivateVj(user)) << user;
    av->addPrivateVj(17, 1);
    EXPECT_TRUE(log.has("already Full PrivateMicMap"));
    EXPECT_FALSE(av->isPrivateVj(17));
    av->deletePrivateVj(13);
    EXPECT_FALSE(av->isPrivateVj(13));
    av->addPrivateVj(17, 1);
    EXPECT_TRUE(av->isPrivateVj(17)) << "the freed entry is taken again";
    av->addPrivateVj(17, 1);
    EXPECT_TRUE(log.has("already On PrivateMic"));
    // The list is full again here (11, 12, 14, 15, 16, 17), so both index messages must come even
    // when no entry is free.
    av->addPrivateVj(0, 1);
    EXPECT_TRUE(log.has("the Error PrivateVjIdx"));
    av->addPrivateVj(18, 0);
    EXPECT_TRUE(log.has("the Error PrivateRoomIdx"));
    const Lines calls = callsOn(kPrivateVj);
    // User 17 was added three times: refused by the full list, accepted, refused as a duplicate.
    // Just the accepted one may reach the transport.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "InstertOutput 17"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DeleteOutput 13"), 1);
    // Opened muted (the default given with the video sizes); the buttons flip it.
    const Lines e = events.take();
    EXPECT_EQ(e.front(), "onPrivateVjMuteState 11 1");
    av->clickBtnPrivateVjMute(17);
    av->clickBtnPrivateVjVideo(17);
    EXPECT_EQ(events.take(), (Lines{"onPrivateVjMuteState 17 0", "onPrivateVjVideoState 17 0 1"}));
    av->clickBtnPrivateVjMute(99);
    EXPECT_TRUE(events.take().empty()) << "nobody of that index";
}

TEST_F(Windows, APrivateVjsFrameComesAgainAfterASnapshotOfThatUser) {
    enter(7, 1);
    av->addPrivateVj(12, 2);
    av->addPrivateVj(14, 2);
    events.take();
    std::vector<uint8_t> frame(176 * 144 * 3, 4);
    IAvStatusListener* room = avtest::transportListener(kPrivateVj);
    // The snapshot is asked for user 14 alone and serves one frame: of the three frames below, the
    // first of user 14 raises the extra onPrivateVjFirstVideoFrame, while user 12's frame and user
    // 14's second do not.
    av->clickBtnPrivateVjTakePic(14);
    room->OnVideoFrame(12, frame.data(), static_cast<int>(frame.size()));
    room->OnVideoFrame(14, frame.data(), static_cast<int>(frame.size()));
    room->OnVideoFrame(14, frame.data(), static_cast<int>(frame.size()));
    av->update(0);
    EXPECT_EQ(events.take(),
              (Lines{"onPrivateVjVideoFrame 12 4 176x144", "onPrivateVjVideoFrame 14 4 176x144",
                     "onPrivateVjFirstVideoFrame 4 176x144", "onPrivateVjVideoFrame 14 4 176x144"}));
}

TEST_F(Windows, LeavingTheRoomClosesTheWindows) {
    enter(7, 1);
    ASSERT_TRUE(av->openVj(1));
    ASSERT_TRUE(av->openVj1(5));
    events.take();
    av->leaveRoom();
    EXPECT_FALSE(av->isInRoom());
    EXPECT_EQ(events.take(), (Lines{"onCloseVj", "onVjMuteState 0", "onCloseVj1", "onSingerMuteState 0"}));
    EXPECT_EQ(av->vjIndex(), 0);
    EXPECT_EQ(av->singerIndex(), 0);
    // One release for each of the three transport objects numbered at the top.
    EXPECT_EQ(recorder().released, 3);
    av->leaveRoom();
    EXPECT_TRUE(log.has("leave room faild: not in room."));
}

}  // namespace
