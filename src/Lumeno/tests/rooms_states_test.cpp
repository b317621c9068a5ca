// The room states' lifecycle through the real game machine: each room kind's
// entry, init and exit as the recorded sequence of its calls, the room base's
// init (the A/V servers, the friends, my values) and its tick (the second
// beat, the hold-off, loss sampling, the music player's hook), and the two
// references on the download manager of every visit.
#include "rooms/RoomFixture.h"

#include "audiotap/Audiotap.h"
#include "audiotap/SharedBlock.h"
#include "platform/Process.h"
#include "platform/SharedMemory.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace roomtest;

// The calls of a transition without the framework's own lines and the stage
// machine's idle state; the user's audio setup that the room's start applies
// (its own tests check it; its effect switch depends on an earlier load in
// the process).
bool isSetupLine(const std::string& line) {
    for (const char* part : {"Load setting xml is error:", "av.setMicCurrentVolume", "av.setMusicCurrentVolume",
                             "av.enableMicMonitor", "av.enableMicEffect", "av.enableSoftwareMix"})
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

Trace calls(const Trace& t) {
    Trace out;
    for (const std::string& line : t)
        if (line.find("_MachineBase::rattleOn") == std::string::npos &&
            line.find("CStateStageIdle") == std::string::npos && !isSetupLine(line))
            out.push_back(line);
    return out;
}

Trace cat(std::initializer_list<Trace> parts) {
    Trace out;
    for (const Trace& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class RoomStatesTest : public RoomFixture {
protected:
    ::Net::_tNetRoomInfo roomWithNotices(int32_t id, int32_t kind) {
        ::Net::_tNetRoomInfo room = roomOf(id, kind);
        room.greeting = "hello";
        room.content = "notice!";
        room.onMicSwitch = 1;
        data.myRoom = room;
        data.rooms[id] = room;
        return room;
    }
    void enter(const ::Net::_tNetRoomInfo& room, const ::Net::_tNetPlayerInfo& holder) {
        if (room.roomType == Net::kPracticeRoom)
            state()->setState<CStateRoomGreenNew>(room, holder);
        else
            state()->setState<CStateRoomHundredNew>(room, holder);
        game->rattleOn();
    }
    void leave() {
        state()->setState<CStateLobbyNew>();
        game->rattleOn();
    }
    CStateRoomBaseNew* room() { return stateAs<CStateRoomBaseNew>(); }
    void tick(uint32_t ms) { (*game)->eventMainUpdate(ms); }
    // A second beat has just passed: the program's one counter starts at 0.
    void alignSecondBeat() { tick(1000); }
};

const Trace kRoomBaseExit = {"av.leaveRoom",          "roomControl.setInMicOrder 0",
                             "stage.setInMicOrder 0", "roomManager.close",
                             "giftfx.leaveRoom",      "floating.close"};

TEST_F(RoomStatesTest, PracticeRoomOpensAndClosesInItsOrder) {
    toLobby();
    data.me.age = 0;  // not verified: the anti-addiction notice
    enter(roomWithNotices(601, Net::kPracticeRoom), ::Net::_tNetPlayerInfo());
    EXPECT_EQ(calls(take()),
              (Trace{
                  "log game        : CStateRoomBaseNew -entry()",
                  "giftfx.enterRoom",
                  "log game        : CStateRoomGreenNew -entry()",
                  "log game        : CStateRoomBaseNew -entry()",
                  "giftfx.enterRoom",
                  "frameBar.setLobbyMode 0",
                  "frameBar.setRoomMode 1",
                  "frameBar.setRoomMode2 1",
                  "log game        : CStateRoomGreenNew - init()",
                  "roomControl.setInMicOrder 0",
                  "stage.setInMicOrder 0",
                  "singerVideo.reset",
                  "gui.showFrame FrameGreenRoom",
                  "roomControl.setHundredSeatMode 0",
                  "extra.reset 0 0",
                  "header.setRoom 5 9 601 Room601",
                  "chat.openRoomChannel",
                  "gifts.setUserInfo 700001",
                  "gifts.setCoins 0 0",
                  "av.setReverb KTV 100 100",  // the first load of the settings in the run
                  "speakerSet.setVoice 1",
                  "av.enumVideoDevice",
                  "av.enterRoomWithAvIpAndPort 10.1.2.3:7000 10.1.2:7001 room 601 user 700001 video 0",
                  "log game        : CStateVj - entry()",
                  "log game        : CStateVj - init()",
                  "hostVideo.resetVideo",
                  "hostVideo.setCaption  0",
                  "gifts.reset",
                  "shop.refreshRoomGifts",
                  "shop.eventGuiShopOnGiftSearch",
                  "shop.searchProps",
                  "shop.eventGuiShopOnLuxurySearch",
                  "chat.resetChatForm",
                  "chatForm.setLobbyMode 0",
                  "chat.showPromptInfoWithLink 2 您还没有进行防沉迷认证，请登录http://indulge.example/verify "
                  "进行认证，否则将被纳入防沉迷系统！",
                  "chat.showRoomColouredInfo 室主 Owner 悄悄地对您说：hello",
                  "chat.showRoomNotice notice!",
                  "singerVideo.showPracticeLayout",
                  "header.setMemberFlag 0",
                  "roomControl.showPracticeLayout",
                  "hostVideo.showPracticeLayout",
                  "hostVideo.enableDownMic 0",
                  "hostVideo.enableButton3 0",
                  "hostVideo.enableButton4 0",
                  "hostVideo.enableButton5 0",
                  "stamps.hide",
                  "singerGift.clear",
                  "singerGift.hide",
                  "singerGift.resetLayout",
                  "stage.clearSong",
                  "gui.hideWaitBox",
                  "stage.resetButtons",
                  "update.requestUpdate 1",
                  "update.requestUpdate 10",
                  "stage.setRoomMode 0",
                  "chatForm.setPracticeRoomMode 1",
                  "net.getOffLineMsg",
                  "gifts.setOnlineMinutes 0",
                  "log game        : CStateRoomBaseNew - init()",
                  "log game        : CStateStage - entry()",
                  "log game        : CStateStage - init()",
                  "stage.clearStage",
                  "singerVideo.setSinger (null) 0",
                  "singerVideo.closeVideoView",
                  "gui.showLyricView 0",
                  "stage.setAvServerList -2 50462986 0 @0",
                  "friends.setFriendCounts 0 0",
                  "roomControl.setUserValues 2 0",
                  "log game        : state change",
              }));
    EXPECT_EQ(box()->gameInfo->currentRoomId, 601);
    EXPECT_FALSE(room()->diceStarted());

    leave();
    EXPECT_EQ(only(calls(take()),
                   {"log game        : CStateRoom", "log game        : CStateVj", "log game        : CStateStage",
                    "log game        : CStateLobby - exit", "av.", "roomControl.", "stage.", "roomManager.",
                    "giftfx.", "floating.", "frameBar.setRoom", "giveGifts."}),
              cat({{"log game        : CStateVj - exit()", "log game        : CStateRoomGreenNew -exit()",
                    "log game        : CStateRoomBaseNew -exit()", "stage.clearStage",
                    "log game        : CStateStage - exit()"},
                   kRoomBaseExit,
                   {"frameBar.setRoomMode 0", "frameBar.setRoomMode2 0", "giveGifts.clearGoods", "giveGifts.hide",
                    "log game        : CStateRoomBaseNew -exit()"},
                   kRoomBaseExit,
                   {"floating.close", "log game        : CStateLobby - exit()", "frameBar.setRoomMode 0",
                    "frameBar.setRoomMode2 0", "av.setMyIdx 700001"}}));
    EXPECT_EQ(box()->gameInfo->currentRoomId, 0);
}

// The hundred-seat room's init differs from the practice room's where its
// own steps stand: the recent rooms first, the frame, the host video and its
// caption, the header's counters and membership, my record on the room
// control, the device index, the private-microphone machine, the notice on
// its form, the stage mode with 0x6a, the gift statistics; its exit posts 0x69.
TEST_F(RoomStatesTest, HundredSeatRoomOpensAndClosesWithItsDifferences) {
    toLobby();
    ::Net::_tNetPlayerInfo holder;
    holder.playerIdx = kHost;
    holder.nickName = "Owner";
    data.me.roleRoomIdx = 501;
    ::Net::_tNetRoomInfo room = roomWithNotices(501, Net::kHundredSeatRoom);
    room.onMicSwitch = 0;
    room.privateMicSwitch = 1;
    data.myRoom = room;
    static char first[] = "Camera One", second[] = "USB Camera", third[] = "Front Cam";
    static char* names[] = {first, second, third};
    av->cameras.names = names;
    av->cameras.count = 3;
    gui.setup.device = "front CAM";
    enter(room, holder);
    EXPECT_EQ(calls(take()),
              (Trace{
                  "log game        : CStateRoomBaseNew -entry()",
                  "giftfx.enterRoom",
                  "log game        : CStateRoomHundred -entry()",
                  "log game        : CStateRoomBaseNew -entry()",
                  "giftfx.enterRoom",
                  "frameBar.setLobbyMode 0",
                  "frameBar.setRoomMode 1",
                  "frameBar.setRoomMode2 1",
                  "log game        : CStateRoomHundred - init()",
                  "recent.addRoom 501 Room501",
                  "roomControl.setInMicOrder 0",
                  "stage.setInMicOrder 0",
                  "gui.showFrame FrameRoom",
                  "hostVideo.reset",
                  "roomControl.setHundredSeatMode 1",
                  "extra.reset 0 0",
                  "header.setRoom 7 9 501 Room501",
                  "chat.openRoomChannel",
                  "gifts.setUserInfo 700001",
                  "gifts.setCoins 0 0",
                  "roomControl.setMyInfo 700001",
                  "av.setReverb KTV 100 100",  // the first load of the settings in the run
                  "speakerSet.setVoice 1",
                  "av.enumVideoDevice",
                  "av.enterRoomWithAvIpAndPort 10.1.2.3:7000 10.1.2:7001 room 501 user 700001 video 2",
                  "log game        : CStateVj - entry()",
                  "log game        : CStateVj - init()",
                  "hostVideo.resetVideo",
                  "av.openVj 700009",
                  "net.getPlayerInfo 700009",
                  "hostVideo.setCaption Owner 700009",
                  "log game        : CStatePrivateVj - entry()",
                  "log game        : CStatePrivateVj - init()",
                  "gifts.reset",
                  "shop.refreshRoomGifts",
                  "shop.eventGuiShopOnGiftSearch",
                  "shop.searchProps",
                  "shop.eventGuiShopOnLuxurySearch",
                  "chat.resetChatForm",
                  "chatForm.setLobbyMode 0",
                  "chat.showRoomColouredInfo 室主 Owner 悄悄地对您说：hello",
                  "chat.showRoomNotice notice!",
                  "notice.showMarkup <msg version=\"2.0.2\" type=\"0\"><txt type=\"txt\" fontid=\"1\" "
                  "colour=\"ff545454\" fontsize=\"\">notice!</txt></msg>\n",
                  "header.setMemberFlag 1",
                  "roomControl.showHundredSeatLayout",
                  "hostVideo.showHundredSeatLayout",
                  "hostVideo.setCaption Owner 700009",
                  "hostVideo.enableDownMic 1",
                  "hostVideo.enableButton3 1",
                  "hostVideo.enableButton4 1",
                  "hostVideo.enableButton5 1",
                  "stamps.hide",
                  "singerGift.clear",
                  "singerGift.hide",
                  "singerGift.resetLayout",
                  "stage.clearSong",
                  "gui.hideWaitBox",
                  "stage.resetButtons",
                  "update.requestUpdate 1",
                  "update.requestUpdate 10",
                  "stage.setRoomMode 1",
                  "chatForm.setPracticeRoomMode 0",
                  "net.getOffLineMsg",
                  "gifts.setOnlineMinutes 0",
                  "log game        : CStateRoomBaseNew - init()",
                  "log game        : CStateStage - entry()",
                  "log game        : CStateStage - init()",
                  "stage.clearStage",
                  "singerVideo.setSinger (null) 0",
                  "singerVideo.closeVideoView",
                  "gui.showLyricView 0",
                  "stage.setAvServerList -2 50462986 0 @0",
                  "friends.setFriendCounts 0 0",
                  "roomControl.setUserValues 2 0",
                  "net.getGiftRecv 700001",
                  "net.getGiftSend 700001",
                  "log game        : state change",
              }));
    auto* hundred = stateAs<CStateRoomHundredNew>();
    ASSERT_NE(hundred, nullptr);
    EXPECT_TRUE(hundred->privateMicFree());
    // The host microphone's zero video record, the stage mode, the servers.
    ASSERT_EQ(hostlink::posted().size(), 3u);
    EXPECT_EQ(hostlink::posted()[0].message, 0x66);
    EXPECT_EQ(hostlink::posted()[1].message, 0x6a);
    EXPECT_FALSE(hostlink::posted()[1].hadData);
    EXPECT_EQ(hostlink::posted()[2].message, 0x75);
    hostlink::clearPosted();

    leave();
    const Trace out = calls(take());
    EXPECT_EQ(only(out, {"log game        : CStateRoom", "log game        : CStateVj",
                         "log game        : CStatePrivate", "log game        : CStateStage - exit"}),
              (Trace{"log game        : CStateVj - exit()", "log game        : CStatePrivateVj - exit()",
                     "log game        : CStateRoomHundred -exit()", "log game        : CStateRoomBaseNew -exit()",
                     "log game        : CStateStage - exit()", "log game        : CStateRoomBaseNew -exit()"}));
    ASSERT_EQ(hostlink::posted().size(), 1u);
    EXPECT_EQ(hostlink::posted()[0].message, 0x69);
    EXPECT_FALSE(hostlink::posted()[0].hadData);
}

TEST_F(RoomStatesTest, HostVideoAndDeviceWithoutAHolderOrAMatchingDevice) {
    toLobby();
    gui.setup.device = "Nothing Like It";
    static char only_[] = "Camera One";
    static char* names[] = {only_};
    av->cameras.names = names;
    av->cameras.count = 1;
    enter(roomOf(501, Net::kHundredSeatRoom), ::Net::_tNetPlayerInfo());
    const Trace t = take();
    EXPECT_EQ(only(t, {"hostVideo.setCaption", "hostVideo.enable", "av.enterRoom", "stage.setRoomMode"}),
              (Trace{"av.enterRoomWithAvIpAndPort 10.1.2.3:7000 10.1.2:7001 room 501 user 700001 video 0",
                     "hostVideo.setCaption  0", "hostVideo.setCaption  0", "hostVideo.enableDownMic 0",
                     "hostVideo.enableButton3 0", "hostVideo.enableButton4 0", "hostVideo.enableButton5 0",
                     "stage.setRoomMode 0"}));
    // The host microphone's 0x66 and 0x75: the stage mode flag is set.
    EXPECT_EQ(hostlink::posted().size(), 2u);
}

// ---- the room base's init -------------------------------------------------------------

struct AvServerListBytes {
    int32_t zero, count, chosen;
    std::vector<std::pair<std::string, uint16_t>> entries;
};
AvServerListBytes read75(const hostlink::Posted& p) {
    AvServerListBytes r{};
    std::memcpy(&r.zero, p.bytes.data(), 4);
    std::memcpy(&r.count, p.bytes.data() + 2 * sizeof(void*), 4);
    std::memcpy(&r.chosen, p.bytes.data() + 2 * sizeof(void*) + 4, 4);
    for (size_t at = 0; at + 32 <= p.list.size(); at += 32) {
        uint16_t port = 0;
        std::memcpy(&port, p.list.data() + at + 28, 2);
        r.entries.emplace_back(std::string(reinterpret_cast<const char*>(p.list.data() + at)), port);
    }
    return r;
}

TEST_F(RoomStatesTest, AvServersReachTheStageFormAndTheHost) {
    struct Case {
        const char* name;
        std::vector<::Net::_tNetAvServerInfo> servers;
        int32_t facadeIndex;
        const char* stageLine;  // null: the stage form gets no list
        int32_t index;
    };
    const std::vector<Case> cases = {
        {"two servers, the second fastest",
         {{"10.1.2.3", 7000}, {"192.168.0.1", 7001}},
         1,
         "stage.setAvServerList -2 50462986 16820416 @1",
         1},
        {"an index outside the list", {{"10.1.2.3", 7000}}, 5, "stage.setAvServerList -2 50462986 @0", 0},
        {"no servers", {}, 3, nullptr, 0},
    };
    toLobby();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Net::_tNetRoomInfo entered = roomOf(601, Net::kPracticeRoom);
        entered.avServers = c.servers;
        av->chosenServer = c.facadeIndex;
        hostlink::clearPosted();
        enter(entered, ::Net::_tNetPlayerInfo());
        const Trace t = take();
        EXPECT_EQ(only(t, {"stage.setAvServerList"}), c.stageLine ? Trace{c.stageLine} : Trace{});
        EXPECT_EQ(only(t, {"av.enterRoom"}).size(), c.servers.empty() ? 0u : 1u);
        EXPECT_EQ(room()->currentAvServer(), c.index);
        ASSERT_EQ(hostlink::posted().size(), 2u);  // the host microphone's 0x66 first
        const AvServerListBytes record = read75(hostlink::posted()[1]);
        EXPECT_EQ(record.zero, 0);
        EXPECT_EQ(record.count, static_cast<int32_t>(c.servers.size()));
        EXPECT_EQ(record.chosen, c.index);
        ASSERT_EQ(record.entries.size(), c.servers.size());
        for (size_t i = 0; i < c.servers.size(); ++i) {
            EXPECT_EQ(record.entries[i].first, c.servers[i].address);
            EXPECT_EQ(record.entries[i].second, c.servers[i].port);
        }
        leave();
    }
}

TEST_F(RoomStatesTest, FriendsAndBlackListAreShownAfresh) {
    toLobby();
    ::Net::_tNetFriendInfo f1, f2;
    f1.playerIdx = 11;
    f1.lobbyIdx = 3;
    f2.playerIdx = 12;
    box()->gameInfo->friends = {{11, f1}, {12, f2}};
    ::Net::_tNetBlackInfo black;
    black.playerIdx = 21;
    box()->gameInfo->blackList = {{21, black}};
    enter(roomOf(601, Net::kPracticeRoom), ::Net::_tNetPlayerInfo());
    EXPECT_EQ(only(take(), {"friends."}), (Trace{"friends.row 11", "friends.row 12", "friends.setFriendCounts 1 2",
                                                 "friends.addBlackRow 21"}));
}

// ---- the tick -------------------------------------------------------------------------

TEST_F(RoomStatesTest, HoldOffCountsDownToZero) {
    toRoom(601, Net::kPracticeRoom);
    for (auto [left, expected] : {std::pair<uint32_t, uint32_t>{250, 0}, {251, 1}, {0, 0}}) {
        box()->avSwitchHoldMs = left;
        tick(250);
        EXPECT_EQ(box()->avSwitchHoldMs, expected) << left;
    }
}

TEST_F(RoomStatesTest, LossIsSampledForTheSingerAndTheHostMicHolderOnly) {
    struct Case {
        const char* name;
        bool singer, hostMic;
        Trace sample;
    };
    const std::vector<Case> cases = {
        {"singer",
         true,
         false,
         {"av.GetNetRate", "net.uploss -7", "log game        : CStateRoomBaseNew::eventMainUpdate up_loss=-7"}},
        {"host microphone",
         false,
         true,
         {"av.GetVjNetRate", "net.uploss 9", "log game        : CStateRoomBaseNew::eventMainUpdate vj up_loss=9"}},
        {"neither", false, false, {}},
    };
    toRoom(601, Net::kPracticeRoom);
    CGameInfo* store = box()->gameInfo.get();
    store->avAutoSwitch = true;
    store->avCheckInterval = 5000;
    av->upLoss = -7;
    av->vjUpLoss = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->singerMicOrder.playerIdx = c.singer ? kMe : 0;
        data.vj.playerIdx = c.hostMic ? kMe : 0;
        box()->avCheckElapsedMs = 0;
        take();
        // 312 frames of 16 ms gather 4992 ms; the 313th passes 5000.
        for (int i = 0; i < 312; ++i)
            tick(16);
        EXPECT_EQ(only(take(), {"av.Get", "net.uploss", "log game        : CStateRoomBaseNew::eventMainUpdate"}),
                  Trace{});
        tick(16);
        EXPECT_EQ(only(take(), {"av.Get", "net.uploss", "log game        : CStateRoomBaseNew::eventMainUpdate"}),
                  c.sample);
        EXPECT_EQ(box()->avCheckElapsedMs, 8u);  // the remainder stays
    }
    // Switching off stops the sampling.
    store->avAutoSwitch = false;
    store->singerMicOrder.playerIdx = kMe;
    box()->avCheckElapsedMs = 4999;
    tick(16);
    EXPECT_EQ(only(take(), {"av.Get"}), Trace{});
    EXPECT_EQ(box()->avCheckElapsedMs, 4999u);
}

TEST_F(RoomStatesTest, SecondBeatComesWhenTheCounterReachesASecondAndRestartsAtZero) {
    toRoom(601, Net::kPracticeRoom);
    alignSecondBeat();
    // A hook attempt is made on every second beat: its countdown shows them.
    RoomStateAccess::startHook(*room(), 999999, 10000);
    ::setenv(kAudiotapModulesSetting, "libnone.so.1;libnothing.so.2", 1);
    for (uint32_t ms : {400u, 400u})
        tick(ms);
    EXPECT_EQ(RoomStateAccess::hookCountdown(*room()), 10000);
    tick(300);
    EXPECT_EQ(RoomStateAccess::hookCountdown(*room()), 9000);
    // 400 + 400 + 150 is not yet a second when the counter restarted at 0.
    for (uint32_t ms : {400u, 400u, 150u})
        tick(ms);
    EXPECT_EQ(RoomStateAccess::hookCountdown(*room()), 9000);
    tick(50);
    EXPECT_EQ(RoomStateAccess::hookCountdown(*room()), 8000);
    ::unsetenv(kAudiotapModulesSetting);
}

// A 16-bit PCM WAV file of silence, the hook's test source.
std::string writeSilence(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const uint32_t rate = 44100, dataBytes = 44100 * 4 / 10;
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    const std::string zeros(dataBytes, '\0');
    out.write(zeros.data(), zeros.size());
    return path;
}

// The user's music player is attached once both of its sound libraries are
// seen, or, with one of them, once the countdown is used up (ten beats).
TEST_F(RoomStatesTest, MusicPlayerIsHookedOnTheFirstBeatWithBothLibrariesOrTheTenthWithOne) {
    const std::string wav = writeSilence(folder() + "silence.wav");
    ::setenv(kAudiotapWavSetting, wav.c_str(), 1);
    const int player = plat::startProcess({"sleep", "30"});
    ASSERT_GT(player, 0);
    std::vector<std::string> modules;
    for (int i = 0; i < 200; ++i) {
        plat::processModuleNames(player, modules);
        if (std::find(modules.begin(), modules.end(), "libc.so.6") != modules.end())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(std::find(modules.begin(), modules.end(), "libc.so.6"), modules.end());

    struct Case {
        const char* name;
        const char* libraries;
        int beat;  // on which beat the player is attached; 0 never
    };
    const std::vector<Case> cases = {
        {"both libraries", "libc.so.6;LD-LINUX-X86-64.SO.2", 1},
        {"one of them", "libnone.so.1;libc", 10},
        {"neither", "libnone.so.1;libnothing.so.2", 0},
    };
    toRoom(601, Net::kPracticeRoom);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv(kAudiotapModulesSetting, c.libraries, 1);
        alignSecondBeat();
        RoomStateAccess::startHook(*room(), player, 10000);
        take();
        int attachedOn = 0;
        for (int beat = 1; beat <= 12; ++beat) {
            tick(1000);
            if (has(take(), "av.use3rdPlayer PlayerSharedMemory 10485760 1")) {
                EXPECT_EQ(attachedOn, 0) << "attached twice";
                attachedOn = beat;
            }
        }
        EXPECT_EQ(attachedOn, c.beat);
        EXPECT_LE(RoomStateAccess::hookCountdown(*room()), 0);
    }
    ::kill(player, SIGTERM);
    plat::waitProcess(player);
    ::unsetenv(kAudiotapModulesSetting);
    ::unsetenv(kAudiotapWavSetting);
    plat::SharedMemory::remove(audiotap::kMappingName);
}

// ---- visits ---------------------------------------------------------------------------

TEST_F(RoomStatesTest, EveryVisitTakesAndDropsTwoReferencesOnTheDownloadManager) {
    FakeFetchkit fetchkit;
    ASSERT_GE(fetchkit.references(), 0) << "the test library is bound";
    const int before = fetchkit.references();
    const int creates = fetchkit.creates();
    toLobby();
    for (int32_t kind : {Net::kPracticeRoom, Net::kHundredSeatRoom}) {
        SCOPED_TRACE(kind);
        enter(roomOf(601, kind), ::Net::_tNetPlayerInfo());
        EXPECT_EQ(fetchkit.references(), before + 2);
        EXPECT_NE(room()->downloadMgr(), nullptr);
        // Another handle on the library (the initial state's) comes and goes.
        {
            plat::Library other;
            ASSERT_TRUE(other.open(CDownloadMgrBinding::libraryName()));
        }
        leave();
        EXPECT_EQ(fetchkit.references(), before);
    }
    EXPECT_EQ(fetchkit.creates(), creates + 4);
}

TEST_F(RoomStatesTest, ASecondVisitStartsFresh) {
    toLobby();
    enter(roomOf(601, Net::kPracticeRoom), ::Net::_tNetPlayerInfo());
    StageMachine* first = room()->stageMachine();
    VjMachine* firstVj = stateAs<CStateRoomGreenNew>()->vjMachine();
    ASSERT_NE(first, nullptr);
    RoomStateAccess::startHook(*room(), 1234, 5000);
    leave();
    ::Net::_tNetRoomInfo other = roomOf(602, Net::kPracticeRoom);
    other.avServers.clear();
    enter(other, ::Net::_tNetPlayerInfo());
    ASSERT_NE(room()->stageMachine(), nullptr);
    EXPECT_NE(stateAs<CStateRoomGreenNew>()->vjMachine(), nullptr);
    (void)first;
    (void)firstVj;
    EXPECT_EQ(RoomStateAccess::hookCountdown(*room()), 0);
    EXPECT_TRUE(room()->avServers().empty());
    EXPECT_EQ(room()->currentAvServer(), 0);
}

TEST(ProcessModules, TheMapsNameEveryFileOnce) {
    std::vector<std::string> names;
    ASSERT_TRUE(plat::processModuleNames(::getpid(), names));
    EXPECT_EQ(std::count(names.begin(), names.end(), "lumeno_tests"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "libc.so.6"), 1);
    EXPECT_FALSE(plat::processModuleNames(0, names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(plat::processModuleNames(999999999, names));
}

}  // namespace
