// Rooms: the three A/V rooms entered together with their records (bytes by
// hand), server switches, re-entering, the net rate and the user-data
// messages.
#include "AvFixture.h"

#include <cstring>

namespace {

using avtest::callsOn;
using avtest::recorder;
using avtest::roomNumberOf;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;
using Rooms = avtest::FacadeFixture;

// Copies through memcpy because some records are plain byte buffers with no alignment promise. The
// value lands in the host's byte order, and the caller must leave at least four bytes after the
// offset, as nothing here checks it.
void put(Bytes& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }

// The side rooms' numbers come from the main one: 7 gives 7 * 100 + 1 = 701 for the VJ room and
// 702 for the private VJ room. Objects are counted from 1 in the order main, VJ, private VJ.
TEST_F(Rooms, TheThreeRoomsOfRoom7Are7And701And702) {
    enter(7, 1);
    EXPECT_EQ(roomNumberOf(1), 7);
    EXPECT_EQ(roomNumberOf(2), 701);
    EXPECT_EQ(roomNumberOf(3), 702);
    EXPECT_TRUE(log.hasLine("av          : enterRoom ok !"));
    EXPECT_TRUE(log.hasLine("av          : vj enterRoom ok !"));
    EXPECT_TRUE(log.hasLine("av          : private vj enterRoom ok !"));
    for (size_t o = 1; o <= 3; ++o)
        EXPECT_EQ(callsOn(o), (Lines{"SetOption 0"})) << o;
}

TEST_F(Rooms, TheRecordsAreTheBytesTheTransportReads) {
    Av::AvBlock main{}, vj{}, priv{};
    // Each block gets its own run of values, so an expected number shows which word it came from:
    // 17 is main word 7 (10 + 7) and 33 is VJ word 3 (30 + 3). A word taken from the wrong block
    // or place fails the comparison.
    for (int i = 0; i < Av::kAvBlockWords; ++i) {
        main[i] = 10 + i;
        vj[i] = 30 + i;
        priv[i] = 50 + i;
    }
    main[1] = 320, main[2] = 240;
    vj[1] = 176, vj[2] = 144, vj[5] = 1;
    priv[1] = 160, priv[2] = 120;
    main[11] = 1;
    av->setVideoSize(false, main.data(), vj.data(), priv.data());
    // The call fails, yet the address and port it brought are kept and turn up in the records of
    // the entry below. As a 16-bit short 40000 is -25536, so the port must be widened as unsigned
    // to read 40000 again.
    av->updateAVIpPortAndEnterRoom("10.0.0.5", static_cast<short>(40000), 3, 0);
    EXPECT_TRUE(log.has("update AV ip port and enter room error 2.")) << "no room yet";
    const Av::AvRoomEntry info{7, 3, 55};
    av->enterRoomWithInfo(info);
    ASSERT_TRUE(av->isInRoom());

    // The buffer starts as zeros and is compared whole, so bytes not set below, such as those
    // after the address text, must be zero in the real record too.
    Bytes room(160, 0);
    std::memcpy(room.data(), "10.0.0.5", 8);
    put(room, 100, 40000);
    put(room, 104, 3);
    put(room, 108, 7);
    put(room, 148, 22);  // main word 12
    put(room, 156, 20);
    // Words 1 to 4 of the VJ block land at offsets 4, 8, 12 and 20, and word 0 goes to the end at
    // 28 as 30. The 55 at the front is the last field of the room entry.
    Bytes video(32, 0);  // the VJ room's
    put(video, 0, 55);
    put(video, 4, 176);
    put(video, 8, 144);
    put(video, 12, 33);
    put(video, 16, 24);
    put(video, 20, 34);
    video[24] = 1;  // word 5 is 1
    put(video, 28, 30);
    // The numbers are from the main block: words 6, 7, 8, 10 and 9 give 16, 17, 18, 20 and 19.
    // Words 10 and 9 are stored in that swapped order.
    Bytes audio(32, 0);
    put(audio, 4, 16);
    audio[8] = 1;
    put(audio, 12, 17);
    audio[16] = 1;  // main word 11 is 1
    put(audio, 20, 18);
    put(audio, 24, 20);
    put(audio, 28, 19);

    AvlinkRecorder& r = recorder();
    // The fields of the recorder are read directly below, so its mutex is held to the end of the
    // test.
    std::lock_guard<std::mutex> g(r.m);
    ASSERT_EQ(r.inits.size(), 3u);
    EXPECT_EQ(r.inits[0].room, room);
    // The VJ room's record differs from the main room's in the room number alone.
    Bytes vjRoom = room;
    put(vjRoom, 108, 701);
    EXPECT_EQ(r.inits[1].room, vjRoom);
    EXPECT_EQ(r.inits[1].video, video);
    for (const AvlinkInit& i : r.inits)
        EXPECT_EQ(i.audio, audio) << "one audio record for the three rooms";
    EXPECT_EQ(r.inits[0].video[24], 0) << "main word 5 is not 1";
    // One byte is enough here: 160 fits in the low byte of the width, which comes first on a
    // little-endian host.
    EXPECT_EQ(r.inits[2].video[4], 160);
}

TEST_F(Rooms, SwitchingToTheServerInUseCallsNothing) {
    enter(7, 1);
    EXPECT_TRUE(av->switchAvServer("10.0.0.9", static_cast<short>(27601)));
    for (size_t o = 1; o <= 3; ++o)
        EXPECT_EQ(callsOn(o).back(), "SwitchServer 0") << o;
    // Clears the calls of entering and of the first switch, so the empty list below speaks for the
    // repeated switch alone.
    recorder().reset();
    EXPECT_FALSE(av->switchAvServer("10.0.0.9", static_cast<short>(27601)));
    EXPECT_TRUE(log.has("CAvImpl-switchAvServer error 0."));
    EXPECT_TRUE(recorder().callList().empty());
}

TEST_F(Rooms, ReEnteringInsideARoomLeavesFirst) {
    const Av::AvBlock b = avtest::block(176, 144);
    av->setVideoSize(true, b.data(), b.data(), b.data());
    const Av::AvRoomEntry info{9, 1, 0};
    av->enterRoomWithInfo(info);
    ASSERT_TRUE(av->isInRoom());
    // An open VJ and an open singer give the leaving something to close; the close events expected
    // below depend on both.
    ASSERT_TRUE(av->openVj(4));
    ASSERT_TRUE(av->singerOpenVideo(3));
    // Events and recorded calls so far are dropped, so what is checked next comes from reEnterRoom
    // alone.
    events.take();
    recorder().reset();
    av->reEnterRoom();
    EXPECT_TRUE(av->isInRoom());
    // The order is part of the check, and so are the repeated mute states: leaving reports the
    // closed videos and sets the mute and origin states back to 0.
    EXPECT_EQ(events.take(), (Lines{"onCloseVj", "onVjMuteState 0", "onSingerCloseVideo", "onSingerMuteState 0",
                                    "onSingerMuteState 0", "onVjMuteState 0", "onOriginState 0"}));
    // The old objects left (released), three new ones entered room 9 again.
    EXPECT_EQ(recorder().released, 3);
    EXPECT_EQ(roomNumberOf(1), 9) << "the same room again";
}

TEST_F(Rooms, ANotEnteredFacadeReEntersWithoutLeaving) {
    // The main room's transport refuses: not in a room, but the room id stays.
    {
        // The lock ends with this block, before the facade is called, since a std::mutex cannot be
        // locked twice by one thread.
        std::lock_guard<std::mutex> g(recorder().m);
        recorder().initResult = false;
    }
    const Av::AvRoomEntry info{9, 1, 0};
    av->enterRoomWithInfo(info);
    EXPECT_FALSE(av->isInRoom());
    EXPECT_TRUE(log.has("enterRoom failed !"));
    // The reset also makes the transport accept again, without which the second entry would be
    // refused like the first.
    recorder().reset();
    av->reEnterRoom();
    EXPECT_TRUE(av->isInRoom());
    EXPECT_FALSE(log.has("leaveRoom"));
    EXPECT_EQ(roomNumberOf(1), 9);
}

TEST_F(Rooms, TheNetRateIsUnpackedIntoLossesAndRoundTrip) {
    enter(7, 1);
    int8_t up = 0, down = 0;
    int16_t rtt = 0;
    {
        std::lock_guard<std::mutex> g(recorder().m);
        // The round trip sits from bit 16 up, the upward loss in bits 8 to 15 and the downward
        // loss in the low byte: 100, 10 and 3 make 6556163.
        recorder().netRate = 100 << 16 | 10 << 8 | 3;
    }
    av->GetNetRate(&up, &down, &rtt);
    EXPECT_EQ(up, 10);
    EXPECT_EQ(down, 3);
    EXPECT_EQ(rtt, 100);
    av->GetVjNetRate(&up, &down, &rtt);
    EXPECT_EQ(rtt, 100);
    {
        std::lock_guard<std::mutex> g(recorder().m);
        recorder().netRate = 0;
    }
    // 77 differs from the values read before, so an output that still holds it was left untouched.
    up = down = 77;
    rtt = 77;
    av->GetNetRate(&up, &down, &rtt);
    EXPECT_EQ(up, 77) << "nothing written for 0";
    EXPECT_EQ(rtt, 77);
}

TEST_F(Rooms, UserDataMessagesCarryTheDurationOrAValue) {
    // A message is three 32-bit words: its length in bytes, a kind (1000 for the duration, 1001
    // for a value) and the number itself. A size of 11 is one byte short of the 12 needed, so the
    // first call changes nothing.
    const int32_t duration[3] = {12, 1000, 215};
    bool isDuration = false;
    av->parseUserData(duration, 11, &isDuration);
    EXPECT_FALSE(isDuration);
    EXPECT_EQ(av->getSongInfo()->value, 0u);
    av->parseUserData(duration, 12, &isDuration);
    EXPECT_TRUE(isDuration);
    EXPECT_EQ(av->getSongInfo()->value, 215u);

    // The flag is still true from the duration message, so this also shows that a value message
    // sets it back to false.
    const int32_t value[3] = {12, 1001, -8};
    av->parseUserData(value, 12, &isDuration);
    EXPECT_FALSE(isDuration);
    int out = 0;
    av->getUserDataValue(&out);
    EXPECT_EQ(out, -8);
    const int32_t empty[3] = {0, 1001, 5};
    av->parseUserData(empty, 12, &isDuration);
    av->getUserDataValue(&out);
    EXPECT_EQ(out, -8) << "a message whose length word is 0 is none";
}

TEST_F(Rooms, TheOwnIndexIsNeverNegative) {
    av->setMyIdx(-5);
    EXPECT_EQ(av->ownIndex(), 0);
    av->setMyIdx(12);
    EXPECT_EQ(av->ownIndex(), 12);
}

// The facade takes the sizes the transport carries video of, and no other.
TEST_F(Rooms, AFrameSizeTheTransportCarriesNoVideoOfIsRefused) {
    enter(7, 1);
    ASSERT_TRUE(av->openVj(4));
    struct Case {
        // The pairs sit on both sides of the limits: 1920 x 1088 and 32 x 32 are taken, while a
        // width of 1922, a height of 1090, 16 x 16 and the odd width 321 are refused.
        int width, height;
        bool taken;
    } cases[] = {{100000, 100000, false}, {1920, 1088, true}, {1922, 1080, false}, {320, 240, true},
                 {16, 16, false},         {321, 240, false},  {320, 1090, false},  {32, 32, true}};
    const Av::AvBlock fine = avtest::block(176, 144);
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_EQ(avlink::videoSizeCarried(c.width, c.height), c.taken) << size << ": the transport's";
        log.lines.clear();
        // Only the second block, the VJ room's, varies. The temporary block lives until the end of
        // this statement, so its pointer is valid just for the call.
        av->setVideoSize(true, fine.data(), avtest::block(c.width, c.height).data(), fine.data());
        EXPECT_EQ(log.has("set video size error: " + size + "."), !c.taken) << size;
    }
    av->setVideoSize(true, fine.data(), avtest::block(100000, 100000).data(), fine.data());
    // The frame is 32 x 32 at three bytes a pixel, 3072 bytes, because the last case taken above
    // was 32 x 32. That case must stay last, or this size and the expected event must change with
    // it.
    std::vector<uint8_t> frame(32 * 32 * 3, 9);
    avtest::transportListener(2)->OnVideoFrame(4, frame.data(), static_cast<int>(frame.size()));
    // The frame waits in the facade until update hands it on, so emptying the events here does not
    // lose it.
    events.take();
    av->update(0);
    EXPECT_EQ(events.take(), (Lines{"onVjVideoFrame 9 32x32"})) << "the VJ room keeps the last size it took";
}

TEST_F(Rooms, TheOptionGoesToEveryRoomOnceWhenItChanges) {
    enter(7, 1);
    // Entering has already sent option 0 to the three rooms. With those calls cleared, setting 0
    // again must send nothing, and 2 must reach each room once.
    recorder().reset();
    av->setAvOption(0);
    EXPECT_TRUE(recorder().callList().empty());
    av->setAvOption(2);
    std::vector<std::string> names;
    for (const AvlinkCall& c : recorder().callList())
        names.push_back(c.name + " " + std::to_string(c.arg));
    EXPECT_EQ(names, (Lines{"SetOption 2", "SetOption 2", "SetOption 2"}));
}

}  // namespace
