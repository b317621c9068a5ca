// The microphones in both room kinds: the queue's checks, view and answers,
// the hand-over of the singing microphone with its notices, the manage and
// setup buttons, the host microphone's prompts and invitation, and the
// singer's state offered to the transactions from the lobby.
#include "rooms/RoomFixture.h"

#include "lobby/RoomMics.h"
#include "lobby/RoomPeople.h"
#include "store/PermissionManagerEx.h"
#include "machine/TransactionEvent.h"
#include "machine/TransactionHandle.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace roomtest;

constexpr int32_t kOwner = 700002;

::Net::_tNetRoomPanelMicOrderInfo entry(int32_t id, const std::string& name) {
    ::Net::_tNetRoomPanelMicOrderInfo e;
    e.playerIdx = id;
    e.playerName = name;
    return e;
}

::Net::_tNetSingerMicInfo singer(int32_t id, const std::string& name) {
    ::Net::_tNetSingerMicInfo s;
    s.player.playerIdx = id;
    s.player.nickName = name;
    s.micOrder = entry(id, name);
    return s;
}

class RoomMicsTest : public RoomFixture {
protected:
    void enter(bool hundred) {
        if (hundred)
            toRoom(501, Net::kHundredSeatRoom);
        else
            toRoom(601, Net::kPracticeRoom);
        // The room's owner holds right 45, so the room has its management.
        grant(45, rooms::kRoleOwner);
        ::Net::_tNetPlayerInfo owner;
        owner.playerIdx = kOwner;
        owner.roomRole = rooms::kRoleOwner;
        owner.roleRoomIdx = data.myRoom.roomIdx;
        data.staff = {owner};
        take();
    }
    void grant(int option, int role) {
        CPermissionManagerEx* p = box()->permissions.get();
        p->type[option] = 1;
        p->roleBits[option] |= 1u << CPermissionManagerEx::roleIndex(role);
    }
    CGameInfo& store() { return *box()->gameInfo; }
    Trace shown(const Trace& t) {
        return only(t, {"chat.", "gui.showMessageBox", "net.", "roomControl.", "stage.", "hostVideo.", "av.",
                        "setup.", "log game        : 百人房", "log game        : 练歌房",
                        "log game        : CStateRoomGreenNew - eventGuiVideo"});
    }
};

// The hundred-seat room's checks in their order, each stop with its text;
// the rights-file warning lets the request go on to the next check.
TEST_F(RoomMicsTest, HundredSeatChecksStopInTheirOrder) {
    enter(true);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Trace expected;
    };
    const std::string noManager = "chat.showPromptInfo 本房间没有管理员、室主、副室主无法排麦！";
    const std::string selection = "net.getSongInfoList";  // the song selection asks for the songs
    const Case cases[] = {
        {"guest",
         [this] { data.me.roomRole = rooms::kRoleGuest; },
         {"gui.showMessageBox 游客不能上麦，请注册后重新进入游戏！ | 系统提示 | 64 0 10",
          "chat.showPromptInfo 游客不能上麦，请注册后重新进入游戏！"}},
        {"host mic",
         [this] { data.vj.playerIdx = kMe; },
         {"log game        : 百人房中，正在管理员麦上，无法排表演麦！my_info.idx is 700001, currentVJMicInfo.idx "
          "is 700001 ",
          "chat.showPromptInfo 本人正在管理员麦上，无法排表演麦！！"}},
        {"private mic",
         [this] {
             ::Net::_tNetPrivateMicInfo mine;
             mine.playerIdx = kMe;
             store().addPrivateVjMic(mine);
         },
         {"chat.showPromptInfo 本人正在私麦上，无法排表演麦！"}},
        {"rights versions differ, then no manager",
         [this] {
             box()->permissions->fileVersion = 3;
             box()->permissions->fileVersionKnown = true;
             box()->permissions->setServerVersion(4);
             data.staff.clear();
         },
         {"chat.showPromptInfo 你的权限文件发生问题，请尽快重启游戏！(3:4)", noManager}},
        {"a version never read is no warning",
         [this] {
             box()->permissions->fileVersion = 3;
             box()->permissions->fileVersionKnown = false;
             box()->permissions->setServerVersion(4);
         },
         {selection}},
        {"queueing off", [this] { data.myRoom.getMicSwitch = 0; }, {"chat.showPromptInfo 本房间设置了禁止排麦！"}},
        {"queueing off, right 7",
         [this] {
             data.myRoom.getMicSwitch = 0;
             grant(7, rooms::kRoleNone);
         },
         {selection}},
        {"all pass: the song selection", [] {}, {selection}},
        {"already queued: nothing", [this] { store().inMicOrder = true; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto staff = data.staff;
        c.arrange();
        state()->eventGuiStageOnClicked1();
        EXPECT_EQ(shown(take()), c.expected);
        data.me.roomRole = rooms::kRoleNone;
        data.vj = ::Net::_tNetPlayerInfo();
        data.myRoom.getMicSwitch = 1;
        data.staff = staff;
        store().privateMics.clear();
        box()->permissions->fileVersionKnown = false;
        box()->permissions->roleBits[7] = 0;
        store().inMicOrder = false;
    }
    // Free singing makes the same checks, and sends nothing while I am queued.
    const std::string freeSinging = "net.getMicOrder 2000001 2 0 自由发挥";
    state()->eventGuiRoomControlOnJoinMicOrder(0);
    EXPECT_EQ(shown(take()), Trace{freeSinging});
    data.vj.playerIdx = kMe;
    state()->eventGuiRoomControlOnJoinMicOrder(0);
    EXPECT_EQ(shown(take()).back(), "chat.showPromptInfo 本人正在管理员麦上，无法排表演麦！！");
    data.vj = ::Net::_tNetPlayerInfo();
    store().inMicOrder = true;
    state()->eventGuiRoomControlOnJoinMicOrder(0);
    EXPECT_EQ(shown(take()), Trace{});
}

// The practice room checks only the host microphone: a guest, a room
// without management and a closed queue may all queue.
TEST_F(RoomMicsTest, PracticeRoomChecksOnlyTheHostMic) {
    enter(false);
    data.me.roomRole = rooms::kRoleGuest;
    data.staff.clear();
    data.myRoom.getMicSwitch = 0;
    state()->eventGuiRoomControlOnJoinMicOrder(1);
    state()->eventGuiRoomControlOnJoinMicOrder(0);
    EXPECT_EQ(shown(take()), (Trace{"net.getSongInfoList", "net.getMicOrder 2000001 2 0 自由发挥"}));
    store().inMicOrder = true;
    state()->eventGuiRoomControlOnJoinMicOrder(0);
    state()->eventGuiVideoVjOnClickedUpMic();
    EXPECT_EQ(shown(take()), Trace{});
    store().inMicOrder = false;
    data.vj.playerIdx = kMe;
    state()->eventGuiStageOnClicked1();
    EXPECT_EQ(shown(take()), (Trace{"log game        : 练歌房中，正在管理员麦上，无法排表演麦！my_info.idx is "
                                    "700001, currentVJMicInfo.idx is 700001 ",
                                    "chat.showPromptInfo 本人正在管理员麦上，无法排表演麦！"}));
}

// The hundred-seat join button refuses a guest and a room without its
// management before anything else, without the message box.
TEST_F(RoomMicsTest, HundredSeatJoinRefusesFirst) {
    enter(true);
    data.me.roomRole = rooms::kRoleGuest;
    state()->eventGuiRoomControlOnJoinMicOrder(0);
    EXPECT_EQ(shown(take()), Trace{"chat.showPromptInfo 游客不能上麦，请注册后重新进入游戏！"});
    data.me.roomRole = rooms::kRoleNone;
    data.staff.clear();
    for (const int choose : {0, 1}) {
        state()->eventGuiRoomControlOnJoinMicOrder(choose);
        EXPECT_EQ(shown(take()), Trace{"chat.showPromptInfo 本房间没有管理员、室主、副室主无法排麦！"}) << choose;
    }
    ::Net::_tNetSongInfo song;
    song.songId = 77;
    song.songName = "Song";
    state()->eventSongStorageOnWaitMic(song);
    EXPECT_EQ(shown(take()), Trace{"chat.showPromptInfo 本房间没有管理员、室主、副室主无法排麦！"});
    restart();
    enter(true);
    state()->eventSongStorageOnWaitMic(song);
    EXPECT_EQ(shown(take()), (Trace{"roomControl.setInMicOrder 1", "stage.setInMicOrder 1",
                                    "stage.setWaitMicFlag 0", "net.getMicOrder 77 1 0 Song"}));
    EXPECT_FALSE(store().inMicOrder);  // the answer sets it
}

// The leave button: on a private microphone (hundred-seat room) and as the
// singer it asks nothing; otherwise the kind-3 question.
TEST_F(RoomMicsTest, LeaveButtonByWhatIHold) {
    const Trace question{"gui.showMessageBox 是否确定离开麦序? | 离开麦序 | 36 3 10"};
    for (const bool hundred : {true, false}) {
        SCOPED_TRACE(hundred ? "hundred-seat" : "practice");
        enter(hundred);
        ::Net::_tNetPrivateMicInfo mine;
        mine.playerIdx = kMe;
        store().addPrivateVjMic(mine);
        state()->eventGuiRoomControlOnLeaveMicOrder();
        // The hundred-seat room leaves the private microphone through its machine.
        EXPECT_EQ(shown(take()), hundred ? Trace{"net.closePrivateVjMic"} : question) << "private mic";
        store().privateMics.clear();
        store().singerMicOrder = entry(kMe, "Singer");
        state()->eventGuiStageOnClicked6();
        EXPECT_EQ(shown(take()), Trace{}) << "singer";
        store().singerMicOrder = entry(kOwner, "Owner");
        state()->eventGuiRoomControlOnLeaveMicOrder();
        EXPECT_EQ(shown(take()), question) << "another singer";
        restart();
    }
}

// Whole queues: me second of three, entries with id 0 left out, stamps shown;
// an empty queue clears my place in the practice room and only tells the
// host in the hundred-seat room.
TEST_F(RoomMicsTest, WholeQueueInBothRooms) {
    const std::vector<::Net::_tNetRoomPanelMicOrderInfo> queue = {entry(11, "A"), entry(0, "nobody"),
                                                                  entry(kMe, "Me"), entry(12, "B")};
    for (const bool hundred : {true, false}) {
        SCOPED_TRACE(hundred ? "hundred-seat" : "practice");
        enter(hundred);
        store().userStamps[12].stampId = 5;
        state()->eventNetUpdateMicOrderList(queue);
        Trace expected = {"roomControl.addMicOrderRow 11 A", "roomControl.addMicOrderRow 700001 Me",
                          "roomControl.setInMicOrder 1",     "stage.setInMicOrder 1",
                          "roomControl.addMicOrderRow 12 B", "roomControl.setUserStamp 12"};
        if (hundred) {
            expected.insert(expected.begin(), "roomControl.clearMicOrderRows");
            // The flag comes once, after the last entry.
            expected.erase(expected.begin() + 3, expected.begin() + 5);
            expected.insert(expected.end(), {"roomControl.setInMicOrder 1", "stage.setInMicOrder 1"});
        }
        EXPECT_EQ(shown(take()), expected);
        EXPECT_TRUE(store().inMicOrder);
        hostlink::clearPosted();
        state()->eventNetUpdateMicOrderList({});
        if (hundred) {
            EXPECT_EQ(shown(take()), Trace{"roomControl.clearMicOrderRows"});
            EXPECT_TRUE(store().inMicOrder);
            ASSERT_EQ(hostlink::posted().size(), 1u);
            EXPECT_EQ(hostlink::posted()[0].message, HOST_MSG_MIC_ORDER);
            EXPECT_TRUE(hostlink::posted()[0].bytes.empty());
        } else {
            EXPECT_EQ(shown(take()),
                      (Trace{"roomControl.removeMicOrderRow 11 0", "roomControl.removeMicOrderRow 700001 0",
                             "roomControl.setInMicOrder 0", "stage.setInMicOrder 0",
                             "roomControl.removeMicOrderRow 12 0"}));
            EXPECT_FALSE(store().inMicOrder);
            EXPECT_TRUE(hostlink::posted().empty());
        }
        restart();
    }
}

// The answers to my requests and a removal, the same in both rooms.
TEST_F(RoomMicsTest, AnswersAndRemovals) {
    for (const bool hundred : {true, false}) {
        SCOPED_TRACE(hundred ? "hundred-seat" : "practice");
        enter(hundred);
        state()->eventNetOnGetMicOrder(5, "refused");
        EXPECT_EQ(shown(take()), (Trace{"stage.setInMicOrder 0", "chat.showPromptInfo refused"}));
        EXPECT_FALSE(store().inMicOrder);
        state()->eventNetOnGetMicOrder(0, "");
        EXPECT_EQ(shown(take()), Trace{"chat.showPromptInfo 您加入点唱队伍成功"});
        EXPECT_TRUE(store().inMicOrder);
        state()->eventNetOnChangeMicOrder(0, "", 1, 2);
        state()->eventNetOnKickMicOrder(3, "not yours", kMe);
        EXPECT_EQ(shown(take()), (Trace{"chat.showPromptInfo 修改麦序成功！", "chat.showPromptInfo not yours"}));
        EXPECT_TRUE(store().inMicOrder);
        state()->eventNetOnKickMicOrder(0, "", 11);
        EXPECT_EQ(shown(take()), Trace{"roomControl.removeMicOrderRow 11 0"});
        state()->eventNetOnKickMicOrder(0, "", kMe);
        EXPECT_EQ(shown(take()), (Trace{"roomControl.removeMicOrderRow 700001 0", "roomControl.setInMicOrder 0",
                                        "stage.setInMicOrder 0"}));
        EXPECT_FALSE(store().inMicOrder);
        store().inMicOrder = true;
        state()->eventNetOnGiveupMicOrder(0, "");
        EXPECT_EQ(shown(take()), (Trace{"roomControl.setInMicOrder 0", "stage.setInMicOrder 0",
                                        "chat.showPromptInfo 您已离开点唱队伍"}));
        EXPECT_FALSE(store().inMicOrder);
        restart();
    }
}

// The manage button's roles: 1008 only in the hundred-seat room.
TEST_F(RoomMicsTest, ManageButtonRolesByRoom) {
    struct Case {
        int32_t role;
        bool hundred, practice;
    };
    const Case cases[] = {{rooms::kRoleOwner, true, true},       {rooms::kRoleMember, true, true},
                          {rooms::kRoleNone, false, false},      {rooms::kRoleGuest, false, false},
                          {rooms::kRoleGameManager, true, true}, {rooms::kRoleFamilyHead, true, false}};
    const Trace refused{"chat.showPromptInfo 您的权限不够，无法完成此操作！"};
    for (const bool hundred : {true, false}) {
        enter(hundred);
        data.me.familyIdx = 9;
        store().families[9].roomIdxs = {501, 601};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.role) + (hundred ? " hundred-seat" : " practice"));
            data.me.roomRole = c.role;
            data.me.roleRoomIdx = data.myRoom.roomIdx;
            state()->eventGuiRoomControlOnClicked3();
            EXPECT_EQ(shown(take()), (hundred ? c.hundred : c.practice) ? Trace{} : refused);
        }
        restart();
    }
}

// A grant: singer 0 ignored; another user's grant kept, shown on the practice
// room's host video with its down button off, announced; a grant cancels a
// pending exit.
TEST_F(RoomMicsTest, GrantKeepsTheSingerAndCancelsAPendingExit) {
    for (const bool hundred : {true, false}) {
        SCOPED_TRACE(hundred ? "hundred-seat" : "practice");
        enter(hundred);
        bool& pending = hundred ? g_bLeaveRoomAfterMic : g_bLeaveGreenRoomAfterMic;
        pending = true;
        const ::Net::_tNetSingerMicInfo none = singer(0, "x");
        state()->eventNetOnGetMic(0, "", none);
        EXPECT_EQ(shown(take()), Trace{});
        EXPECT_TRUE(pending);
        EXPECT_EQ(store().singerMicOrder.playerIdx, 0);
        const ::Net::_tNetSingerMicInfo other = singer(kOwner, "Owner");
        state()->eventNetOnGetMic(0, "", other);
        EXPECT_FALSE(pending);
        EXPECT_EQ(store().singerMicOrder.playerIdx, kOwner);
        EXPECT_TRUE(store().hasSinger) << "the menus name the performer";
        Trace expected{"chat.showPromptInfo 用户Owner(700002) 演唱开始！"};
        if (!hundred)
            expected.insert(expected.begin(), {"hostVideo.setCaption Owner 700002", "hostVideo.enableDownMic 0",
                                               "hostVideo.enableButton3 1", "hostVideo.enableButton4 1",
                                               "hostVideo.enableButton5 1"});
        EXPECT_EQ(shown(take()), expected);
        restart();
    }
}

// My microphone given up: my place and the singer emptied, the end
// announced, my song stopped, the pending exit made.
TEST_F(RoomMicsTest, MyMicGivenUpEndsMySongAndMakesThePendingExit) {
    for (const bool hundred : {true, false}) {
        SCOPED_TRACE(hundred ? "hundred-seat" : "practice");
        enter(hundred);
        data.players[kMe] = data.me;
        data.me.age = 1;  // an adult: no notice
        store().inMicOrder = true;
        store().singerMicOrder = entry(kMe, "Singer");
        store().hasSinger = true;
        (hundred ? g_bLeaveRoomAfterMic : g_bLeaveGreenRoomAfterMic) = true;
        const ::Net::_tNetSingScore score;
        state()->eventNetGiveupMic(kMe, 1, 2, score);
        Trace expected{"roomControl.removeMicOrderRow 700001 0",
                       "roomControl.setInMicOrder 0",
                       "stage.setInMicOrder 0",
                       "stage.clearStage",  // the stage machine hears of it here
                       "chat.showPromptInfo 用户Singer(700001) 演唱结束！",
                       "av.singerStopSong",
                       "net.logoutRoom"};
        if (!hundred) {
            expected.insert(expected.begin() + 3, {"hostVideo.enableUpMic 1", "hostVideo.enableDownMic 0"});
            expected.insert(expected.end(), {"hostVideo.setCaption  0", "hostVideo.enableButton3 0",
                                             "hostVideo.enableButton4 0", "hostVideo.enableButton5 0"});
        }
        EXPECT_EQ(shown(take()), expected);
        EXPECT_FALSE(store().inMicOrder);
        EXPECT_EQ(store().singerMicOrder.playerIdx, 0);
        EXPECT_FALSE(g_bLeaveRoomAfterMic || g_bLeaveGreenRoomAfterMic);
        EXPECT_FALSE(store().hasSinger);
        // Another user's song ending keeps the singer's entry until the next
        // grant, with nobody performing.
        store().singerMicOrder = entry(kOwner, "Owner");
        store().hasSinger = true;
        state()->eventNetGiveupMic(kOwner, 0, 0, score);
        EXPECT_EQ(only(take(), {"av.", "net.", "stage."}), Trace{"stage.clearStage"});
        EXPECT_EQ(store().singerMicOrder.playerIdx, kOwner);
        EXPECT_FALSE(store().hasSinger);
        restart();
    }
}

// A room asked for while I sing in the practice room is entered once my
// song has ended: the room is left, and the lobby goes on to the other one.
TEST_F(RoomMicsTest, ARoomAskedForWhileSingingIsEnteredAfterTheSong) {
    enter(false);
    data.rooms[501] = roomOf(501, Net::kHundredSeatRoom);
    store().singerMicOrder = entry(kMe, "Singer");
    state()->eventGuiRoomListOnEnterRoom(501);
    EXPECT_EQ(only(take(), {"net."}), Trace{"net.sendRoomScore 0 0 0 0 0 0 0"});
    const ::Net::_tNetSingScore score;
    state()->eventNetGiveupMic(kMe, 0, 0, score);
    EXPECT_EQ(only(take(), {"net."}), Trace{"net.logoutRoom"});
    (*game)->eventNetOnLogoutRoom(0, "");
    ASSERT_EQ(current(), "CStateLobbyNew");
    take();
    data.myRoom = ::Net::_tNetRoomInfo();  // the plug-in forgets the room left
    (*game)->eventMainUpdate(1100);
    EXPECT_EQ(only(take(), {"net.loginRoom"}), Trace{"net.loginRoom 10.0.0.9 9200 501 []"});
}

// The anti-addiction notice after my song, by minutes online; none for an
// adult's status (1, 3) or another user's song.
TEST_F(RoomMicsTest, IndulgeNoticeByMinutesOnline) {
    struct Case {
        int minutes;
        int16_t status;
        std::string text;  // empty: none
    };
    const std::string verify = "请登录http://indulge.example/verify 进行防沉迷认证！";
    const std::string tired =
        "您已经进入疲劳游戏时间，您的游戏经验将降低50%，请登录http://indulge.example/verify "
        "进行防沉迷认证，获得正常的游戏经验！";
    const std::string none =
        "您已经进入疲劳游戏时间，您已经无法获得经验，请登录http://indulge.example/verify "
        "进行防沉迷认证，获得正常的游戏经验！";
    const Case cases[] = {
        {59, 0, ""},
        {60, 0, "您的正常游戏时间剩余2小时0分，届时您的经验将被减半，" + verify},
        {90, 2, "您的正常游戏时间剩余1小时30分，届时您的经验将被减半，" + verify},
        {179, 0, "您的正常游戏时间剩余0小时1分，届时您的经验将被减半，" + verify},
        {180, 0, tired},
        {359, 2, tired},
        {360, 0, none},
        {360, 1, ""},
        {200, 3, ""},
    };
    enter(false);
    const ::Net::_tNetSingScore score;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutes) + " minutes, status " + std::to_string(c.status));
        data.me.age = c.status;
        box()->onlineMinutes = c.minutes;
        state()->eventNetGiveupMic(kMe, 0, 0, score);
        EXPECT_EQ(only(take(), {"chat.showPromptInfoWithLink"}),
                  c.text.empty() ? Trace{} : Trace{"chat.showPromptInfoWithLink 2 " + c.text});
        state()->eventNetGiveupMic(kOwner, 0, 0, score);
        EXPECT_EQ(only(take(), {"chat.showPromptInfoWithLink"}), Trace{});
    }
    // An address with a percent sign is shown as it stands.
    EXPECT_EQ(rooms::indulgeNoticeText(400, "a%d%s"),
              "您已经进入疲劳游戏时间，您已经无法获得经验，请登录a%d%s "
              "进行防沉迷认证，获得正常的游戏经验！");
}

// Confirming the down-mic box while not singing leaves the queue in the
// hundred-seat room; the practice room's down button sends the zero score.
TEST_F(RoomMicsTest, DownMicButtons) {
    enter(true);
    state()->eventGuiConfirmDownMicDlgClickOkBtn();
    EXPECT_EQ(shown(take()), Trace{"net.giveupMicOrder"});
    store().singerMicOrder = entry(kMe, "Singer");
    state()->eventGuiConfirmDownMicDlgClickOkBtn();
    EXPECT_EQ(shown(take()), Trace{});
    restart();
    enter(false);
    state()->eventGuiConfirmDownMicDlgClickOkBtn();
    state()->eventGuiVideoPlayerOnClickedDownMic();
    EXPECT_EQ(shown(take()), (Trace{"log game        : CStateRoomGreenNew - eventGuiVideoPlayerOnClickedDownMic()",
                                    "net.sendRoomScore 0 0 0 0 0 0 0"}));
    state()->eventGuiRoomInfoOnQuitMember();
    EXPECT_EQ(shown(take()), Trace{"net.applyRoomMember 700001 601"});
}

// The setup dialog: off both microphones, outside the A/V room, the guest flag.
TEST_F(RoomMicsTest, SetupDialogFlags) {
    enter(true);
    data.me.roomRole = rooms::kRoleGuest;
    av->inRoom = false;
    state()->eventGuiStageOnClicked5();
    EXPECT_EQ(shown(take()), (Trace{"setup.setOffMic 1", "setup.setOutOfAvRoom 1", "setup.open 1 1"}));
    data.me.roomRole = rooms::kRoleNone;
    av->inRoom = true;
    store().singerMicOrder = entry(kMe, "Singer");
    state()->eventGuiStageOnClicked5();
    EXPECT_EQ(shown(take()), (Trace{"setup.setOffMic 0", "setup.setOutOfAvRoom 0", "setup.open 1 0"}));
    store().singerMicOrder = entry(kOwner, "Owner");
    data.vj.playerIdx = kMe;
    state()->eventGuiStageOnClicked5();
    EXPECT_EQ(shown(take()).front(), "setup.setOffMic 0");
}

// The host microphone's prompts per room (a kick only in the practice room,
// nothing when failed), the invitation and its answers.
TEST_F(RoomMicsTest, HostMicPromptsAndTheInvitation) {
    for (const bool hundred : {true, false}) {
        SCOPED_TRACE(hundred ? "hundred-seat" : "practice");
        enter(hundred);
        data.players[kOwner].playerIdx = kOwner;
        data.players[kOwner].nickName = "Owner";
        state()->eventNetOnGetVjMic(0, "", kOwner, "Owner");
        state()->eventNetOnGiveupVjMic(0, "", kOwner);
        state()->eventNetOnKickVjMic(0, "", kOwner);
        state()->eventNetOnGetVjMic(1, "failed", kOwner, "Owner");
        state()->eventNetOnGiveupVjMic(1, "failed", kOwner);
        state()->eventNetOnKickVjMic(1, "failed", kOwner);
        Trace expected{"chat.showPromptInfo 用户Owner(700002) 现在开始主持",
                       "chat.showPromptInfo 用户Owner(700002) 现在停止主持"};
        if (!hundred)
            expected.push_back("chat.showPromptInfo 用户Owner(700002) 被管理员请下主持麦");
        // The room's own prompts (the host-mic machine's work is its own test's).
        EXPECT_EQ(only(take(), {"chat.showPromptInfo 用户"}), expected);
        state()->eventNetOnFeedbackInviteToVJMic(1, "", kOwner, "Owner", 0);
        state()->eventNetOnFeedbackInviteToVJMic(0, "", kOwner, "Owner", 0);
        state()->eventNetOnFeedbackInviteToVJMic(0, "", kOwner, "Owner", 1);
        EXPECT_EQ(shown(take()), (Trace{"chat.showPromptInfo 用户Owner(700002)拒绝了您的邀请",
                                        "chat.showPromptInfo 用户Owner(700002)接受了您的邀请"}));
        state()->eventNetOnRespondInviteToVJMic(0, "", kOwner, "Owner");
        EXPECT_EQ(shown(take()), hundred ? Trace{"gui.showMessageBox 用户 Owner(700002) "
                                                 "邀请您上主持麦，“确定”接受邀请，“取消”拒绝邀请 | 邀请上主持麦 | "
                                                 "33 12 10"}
                                         : Trace{});
        restart();
    }
    enter(true);
    state()->eventNetOnRespondInviteToVJMic(1, "no such user", kOwner, "Owner");
    EXPECT_EQ(shown(take()), Trace{"chat.showPromptInfo no such user"});
    struct Case {
        int32_t holder;
        bool queued;
        int answer;
        Trace expected;
    };
    const Case cases[] = {
        {kOwner, true, 0, {"chat.showPromptInfo 管理员麦上已经有人，无法上麦"}},
        {0, true, 0, {"net.giveupMicOrder", "net.applyGetVjMic 9 0"}},
        {0, true, 1, {"net.applyGetVjMic 9 1"}},
        {0, false, 0, {"net.applyGetVjMic 9 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.holder) + (c.queued ? " queued " : " ") + std::to_string(c.answer));
        data.vj.playerIdx = c.holder;
        store().inMicOrder = c.queued;
        state()->eventGuiMsgBoxReInviteToVJMicOnClickBtn(9, c.answer);
        EXPECT_EQ(shown(take()), c.expected);
    }
}

// The private-microphone events do nothing in the practice room.
TEST_F(RoomMicsTest, PrivateMicEventsAreTheHundredSeatRoomsOnly) {
    enter(false);
    state()->eventGuiChatOnPrivateMicWatch(kOwner);
    state()->eventGuiRoomControlOnPrivateMic();
    state()->eventNetAddPrivateVjMic(1, 2);
    state()->eventGuiVideoPrivateOnMenu(kOwner);
    EXPECT_EQ(only(take(), {"net.", "chat.", "gui."}), Trace{});
    restart();
    enter(true);
    state()->eventGuiVideoPrivateOnMenu(kOwner);
    EXPECT_EQ(only(take(), {"net."}), Trace{"net.getPlayerInfo 700002"});
}

// Writes the singer-state events it is offered, with the record's singer, to the trace.
class SingerStateWatcher : public CTransactionHandle {
public:
    SingerStateWatcher() { timeoutMs = 0; }
    void handle(CTransactionEvent* event) override {
        if (event->name != TRANS_EVT_GET_SINGER_MIC_STATE)
            return;
        const auto* s = static_cast<const ::Net::_tNetSingerMicInfo*>(event->data.readPointer());
        note("event " + event->name + " " + num(s ? s->player.playerIdx : -1));
    }
    bool isFinished() override { return false; }
};

// Outside a room the singer's state goes to the transactions, the record
// itself in a pointer-sized entry; in a room the singer is kept as well. The
// lobby list's login records the server's rights version.
TEST_F(RoomMicsTest, SingerStateInTheLobbyAndInARoom) {
    toLobby();
    EXPECT_TRUE(box()->permissions->serverVersionKnown);
    box()->transactionMgr->add(new SingerStateWatcher);
    const ::Net::_tNetSingerMicInfo s = singer(kOwner, "Owner");
    state()->eventNetOnGetSingerMicState(s);
    EXPECT_EQ(only(take(), {"event "}), Trace{"event evt_net_ongetsingermicstate 700002"});
    restart();
    enter(true);
    state()->eventNetOnGetSingerMicState(s);
    EXPECT_EQ(store().singerMicOrder.playerIdx, kOwner);
}

}  // namespace
