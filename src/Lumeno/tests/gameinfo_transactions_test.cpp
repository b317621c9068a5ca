/*
 * Runs the transactions behind the client's user actions against recording fakes and compares the
 * calls they make. A test adds a transaction, then raises the event it waits for, such as a
 * player-info reply or a state change; the manager passes it on, and the transaction acts on a
 * fake or ends, which registeredCount() makes visible. An occupied key can shut out a later
 * transaction, so cases that share a fixture must end, be replaced, use keys of their own or be
 * timed out. The local user has role 1000, the room owner, until a test changes it.
 */
#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"
#include "actions/TransAddBlack.h"
#include "actions/TransClickBtnRoomBlackAdd.h"
#include "actions/TransClickBtnSetPermission.h"
#include "actions/TransClickMemberMgrItem.h"
#include "actions/TransCopyNickName.h"
#include "actions/TransGetSingerMicState4Sth.h"
#include "actions/TransGiftfx.h"
#include "actions/TransIsOnLine.h"
#include "actions/TransLogoutGame.h"
#include "actions/TransOffVjMic.h"
#include "actions/TransPrivateMic.h"
#include "actions/TransRoomPublicChat.h"
#include "actions/TransSelectPlayer.h"
#include "actions/TransSendGift.h"
#include "actions/TransShowFacebook.h"
#include "actions/TransShowMenu.h"
#include "actions/TransShowPlayerCard.h"
#include "actions/TransShowPrompInfo.h"
#include "actions/TransStageNotice2.h"
#include "actions/TransSystemSpeakLuck.h"
#include "actions/TransUpdateSong.h"
#include "actions/TransUpdateVjWndBtnState.h"
#include "machine/TransactionMgr.h"

#include "gameinfo/Fakes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Lines = std::vector<std::string>;

// Option 9 and 12: the room owner (index 1) acts on users without a role
// (index 0), and for 12 also on index 4 (role 1002). Options 20 to 24: the
// room owner.
const char* kRights = R"(<r>
  <rightdetail type="2" optionid="9"><USER userid="1" property="1"><USER userid="0" property="1"/></USER></rightdetail>
  <rightdetail type="2" optionid="12"><USER userid="1" property="1"><USER userid="0" property="1"/><USER userid="4" property="1"/></USER></rightdetail>
  <rightdetail type="1" optionid="20"><USER userid="1" property="1"/></rightdetail>
  <rightdetail type="1" optionid="21"><USER userid="1" property="1"/></rightdetail>
  <rightdetail type="1" optionid="22"><USER userid="1" property="1"/></rightdetail>
  <rightdetail type="1" optionid="23"><USER userid="1" property="1"/></rightdetail>
  <rightdetail type="1" optionid="24"><USER userid="1" property="1"/></rightdetail>
</r>)";

constexpr int kRoom = 7;
constexpr int kMe = 1;

// Declaration order matters: pm is built before store takes its address, and the manager is built
// before the fakes and destroyed after them. Transactions still registered when a test ends are
// therefore deleted once net, gui and the other fakes are gone, so their destructors must not call
// through those pointers.
class Transactions : public ::testing::Test {
protected:
    Transactions() {
        pm.loadFile(dir.write("rightEx.xml", kRights));
        store.netGameInfo = &netInfo;
        netInfo.myRoom.roomIdx = kRoom;
        netInfo.me = fakes::player(kMe, "me", 1000, kRoom);
    }

    // The id asked for travels beside the record; in a successful reply the two agree.
    void reply(const Net::_tNetPlayerInfo& p, int result = 0) { raisePlayerInfoEvent(&p, result, p.playerIdx); }
    void replyFailed(int userId) {
        // The record carries id 0 while the event names the user asked for, so a handler that
        // matched on the record would miss its own failure.
        Net::_tNetPlayerInfo empty = fakes::player(0);
        raisePlayerInfoEvent(&empty, 1, userId);
    }
    void stateChange(const char* state) {
        // Set before the event goes out: the event has no payload, so a handler has to get the new
        // state from the machine.
        machine.state = state;
        CTransactionEventEx e(TRANS_EVT_STATE_CHANGE);
    }
    void raise(const char* name) { CTransactionEventEx e(name); }
    // The order of the values counts: the first three are the numbers of holders of roles 1001,
    // 1002 and 1003, as the limits in SetPermission show. The event leaves at the closing brace,
    // after the fourth value is written.
    void statistics(int a, int b, int c, int d) {
        CTransactionEventEx e(TRANS_EVT_STATISTICS_ROOM_MEMBER);
        for (int v : {a, b, c, d})
            e.data.writeInt(v);
    }
    // The manager owns t from here on, so the returned pointer is good only until the transaction
    // ends.
    template <class T>
    T* add(T* t) {
        mgr.add(t);
        return t;
    }

    uint32_t clock = 0;
    CTransactionMgr mgr{[this] { return clock; }};
    fakes::TempDir dir;
    CPermissionManagerEx pm;
    fakes::NetGameInfo netInfo;
    CGameInfo store{&pm, ""};
    fakes::Net net;
    fakes::Chat chat;
    fakes::Gui gui;
    fakes::Menu menu;
    fakes::Machine machine;
};

// ---- logout ---------------------------------------------------------------

TEST_F(Transactions, LogoutStepsFromRoomToLobbyToLoginToQuit) {
    machine.state = "CStateRoomHundredNew";
    // The arguments 1 and 3 are the first and last step: 1 leaves the room, 2 leaves the lobby, 3
    // quits. The state at creation already counts, so step 1 runs without an event.
    TransLogoutGame::add(&net, &gui, 1, 3);
    EXPECT_EQ(net.calls.lines, (Lines{"logoutRoom"}));
    stateChange("CStateRoomHundredNew");  // re-entered the same level: nothing
    stateChange("CStateLobbyNew");
    EXPECT_EQ(net.calls.lines, (Lines{"logoutRoom", "logoutLobby"}));
    EXPECT_TRUE(gui.calls.lines.empty());
    stateChange("CStateLoginNew");
    EXPECT_EQ(gui.calls.lines, (Lines{"quit"}));
    // Quitting does not end the transaction; it stays registered until the release state arrives.
    EXPECT_EQ(mgr.registeredCount(), 1u);
    stateChange("CStateReleaseNew");
    EXPECT_EQ(mgr.registeredCount(), 0u);
    EXPECT_TRUE(machine.calls.lines.empty());
}

// Steps run in order, each when a state of its level is entered, and only within first..last. Shop
// and CreateAvatar count as lobby level and Token as login level. From Init with 2..3, StageIdle
// passes without a call because the room step is outside the range, then CreateAvatar triggers
// logoutLobby. From Init with 1..3, the lobby and login states do nothing, since step 1 is still
// waiting for a room.
TEST_F(Transactions, LogoutStepRanges) {
    const struct {
        const char* start;
        int first, last;
        std::vector<const char*> states;
        Lines calls;
        // clang-format off
    } cases[] = {
        {"CStateLobbyNew", 2, 3, {"CStateTokenNew"}, {"logoutLobby", "quit"}},
        {"CStateLobbyNew", 2, 2, {"CStateLoginNew"}, {"logoutLobby"}},
        {"CStateRoomGreenNew", 1, 1, {"CStateLobbyNew", "CStateLoginNew"}, {"logoutRoom"}},
        {"CStateRoomGreenNew", 1, 2, {"CStateShop", "CStateLoginNew"}, {"logoutRoom", "logoutLobby"}},
        // Created in a state of level 4: waits until a matching state comes.
        {"CStateInit", 2, 3, {"CStateStageIdle", "CStateCreateAvatarNew", "CStateLoginNew"}, {"logoutLobby", "quit"}},
        {"CStateInit", 1, 3, {"CStateLobbyNew", "CStateLoginNew"}, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        net.calls.lines.clear();
        gui.calls.lines.clear();
        machine.state = c.start;
        TransLogoutGame::add(&net, &gui, c.first, c.last);
        for (const char* s : c.states)
            stateChange(s);
        // The calls of the two fakes are joined with net first, so the order between a net call
        // and a gui call is not checked here.
        Lines all = net.calls.lines;
        all.insert(all.end(), gui.calls.lines.begin(), gui.calls.lines.end());
        EXPECT_EQ(all, c.calls) << c.start << " " << c.first << ".." << c.last;
        // Clear the slot of the empty key for the next case.
        clock += CTransactionHandle::kReplyTimeoutMs;
        // Moving the clock deletes nothing by itself; a dispatch has to follow. It comes after the
        // comparison, and the logs are emptied at the top of the loop, so it cannot disturb a
        // result.
        stateChange("CStateInit");
    }
}

// Once the login level is reached, this variant raises the notice and ends in the same dispatch,
// whereas the plain logout stays registered after its last step until the release state.
TEST_F(Transactions, LogoutWithTextRaisesTheNoticeAfterTheLobbyStep) {
    machine.state = "CStateRoomGreenNew";
    TransLogoutGame::addWithText(&net, &gui, "bye");
    stateChange("CStateLobbyNew");
    EXPECT_EQ(net.calls.lines, (Lines{"logoutRoom", "logoutLobby"}));
    EXPECT_TRUE(machine.calls.lines.empty());
    stateChange("CStateLoginNew");
    EXPECT_EQ(machine.calls.lines, (Lines{"logoutGame bye 1"}));
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

TEST_F(Transactions, UnkeyedTransactionsDoNotBlockEachOtherForever) {
    machine.state = "CStateInit";
    TransLogoutGame::add(&net, &gui, 1, 3);  // waits for a room state
    add(new TransUpdateSong(&net, 5));       // same empty key: dropped
    add(new TransAddBlack(9, &net, &chat));  // dropped too
    raise(TRANS_EVT_UPDATE_SONG_OK);
    reply(fakes::player(9));
    // The query for player 9 went out although its transaction was refused, so a query in the log
    // does not prove that the add succeeded. The drop shows in the missing addBlack and updateSong
    // lines.
    EXPECT_EQ(net.calls.lines, (Lines{"getPlayerInfo 9"}));

    // The waiting logout keeps its key only for its time-out.
    clock += CTransactionHandle::kReplyTimeoutMs;
    add(new TransUpdateSong(&net, 5));
    raise(TRANS_EVT_UPDATE_SONG_OK);
    EXPECT_EQ(net.calls.last(), "updateSong 5");
}

// The login state comes 2 * kReplyTimeoutMs - 2 ms after the add, beyond a single time-out, so
// quit can run only if the lobby step restarted the count.
TEST_F(Transactions, LogoutProgressRestartsItsTimeOut) {
    machine.state = "CStateRoomGreenNew";
    TransLogoutGame::add(&net, &gui, 1, 3);
    clock += CTransactionHandle::kReplyTimeoutMs - 1;
    stateChange("CStateLobbyNew");
    clock += CTransactionHandle::kReplyTimeoutMs - 1;
    stateChange("CStateLoginNew");
    EXPECT_EQ(net.calls.lines, (Lines{"logoutRoom", "logoutLobby"}));
    EXPECT_EQ(gui.calls.lines, (Lines{"quit"}));
}

// The cancel event ends the first transaction without a call and frees the key that both use. If
// it stayed registered, the second would be dropped and "updateSong 4" would be missing.
TEST_F(Transactions, UploadSongAnswers) {
    add(new TransUpdateSong(&net, 3));
    raise(TRANS_EVT_UPDATE_SONG_CANCEL);
    add(new TransUpdateSong(&net, 4));
    raise(TRANS_EVT_UPDATE_SONG_OK);
    EXPECT_EQ(net.calls.lines, (Lines{"updateSong 4"}));
}

// ---- player actions ---------------------------------------------------------

TEST_F(Transactions, AddBlackAfterThePlayerReply) {
    add(new TransAddBlack(9, &net, &chat));
    reply(fakes::player(8));  // another user: ignored
    reply(fakes::player(9));
    EXPECT_EQ(net.calls.lines, (Lines{"getPlayerInfo 9", "addBlack 9"}));

    add(new TransAddBlack(10, &net, &chat));
    replyFailed(10);  // the record of a failed query is empty; the id asked for counts
    EXPECT_EQ(chat.calls.lines,
              (Lines{"lobby: 玩家不存在，无法加入黑名单。", "room: 玩家不存在，无法加入黑名单。"}));
    EXPECT_EQ(net.calls.last(), "getPlayerInfo 10");
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

// The first case opens a confirmation box and its transaction stays registered for the answer; the
// next case gets through because a newer click replaces it. The other three are refused: a target
// with role 1007, a local user with role 1005 who holds no right, and a target with role 1002,
// which fits option 9 granting the owner index 0 but not index 4.
TEST_F(Transactions, RoomBlackListRightsAndMessages) {
    const struct {
        int myRole, targetRole;
        std::string box;
        // clang-format off
    } cases[] = {
        {1000, 1005, "box 1 10 你确定要将t(20)添加到黑名单吗？"},
        {1000, 1007, "box 16 0 t(20) 是游戏管理员，\n无法添加到黑名单！"},
        {1005, 1005, "box 16 0 t(20) 是皇冠用户，\n无法添加到黑名单！"},
        {1000, 1002, "box 16 0 t(20) 是本房间会员，\n无法添加到黑名单！"},
    };
    // clang-format on
    for (const auto& c : cases) {
        gui.calls.lines.clear();
        netInfo.me.roomRole = c.myRole;
        add(new CTransClickBtnRoomBlackAdd(&net, &store, &gui, 20, &pm));
        reply(fakes::player(20, "t", c.targetRole, kRoom));
        EXPECT_EQ(gui.calls.lines, (Lines{c.box})) << c.myRole << " " << c.targetRole;
    }
}

TEST_F(Transactions, RoomBlackListSecondClickReplacesTheFirst) {
    add(new CTransClickBtnRoomBlackAdd(&net, &store, &gui, 20, &pm));
    reply(fakes::player(20));
    add(new CTransClickBtnRoomBlackAdd(&net, &store, &gui, 21, &pm));
    reply(fakes::player(21));
    raise(TRANS_EVT_ADD_BLACK);
    // Raised twice to show that a confirmation is used up: the first one ends the transaction, so
    // a single addRoomBlackListItem is logged, and it is for 21, not for the replaced 20.
    raise(TRANS_EVT_ADD_BLACK);
    EXPECT_EQ(net.calls.lines, (Lines{"getPlayerInfo 20", "getPlayerInfo 21", "addRoomBlackListItem 21"}));

    // Id 0 is refused with a tip right away; no reply has to arrive first.
    add(new CTransClickBtnRoomBlackAdd(&net, &store, &gui, 0, &pm));
    EXPECT_EQ(gui.calls.last(), "tip FormRoomManagerPanel 用户ID非法，无法添加到黑名单！");
}

// Roles 1001 to 1003 have a maximum number of holders, so the statistics are fetched before the
// change; 1004 and 1005 are set directly after the player reply. A role is full at equality: 3
// holders of 1001 block the change and 2 do not, 50 of 1002 block it, and 49 of 1003 let it pass.
TEST_F(Transactions, SetPermission) {
    const struct {
        int newRole;
        int result;
        std::vector<int> counts;  // empty: no statistics expected
        std::string last;
        // clang-format off
    } cases[] = {
        {1004, 0, {}, "setRoomPlayerPermissions 7 30 1004"},
        {1005, 0, {}, "setRoomPlayerPermissions 7 30 1005"},
        {1001, 0, {3, 0, 0, 0}, "statisticsRoomMember"},  // three already hold 1001
        {1001, 0, {2, 0, 0, 0}, "setRoomPlayerPermissions 7 30 1001"},
        {1002, 0, {0, 50, 0, 0}, "statisticsRoomMember"},
        {1003, 0, {0, 0, 49, 0}, "setRoomPlayerPermissions 7 30 1003"},
        {1004, 1, {}, "getPlayerInfo 30"},
    };
    // clang-format on
    for (const auto& c : cases) {
        net.calls.lines.clear();
        gui.calls.lines.clear();
        // Puts a query into the log by hand, so that last() has a line to return even when the
        // transaction sends nothing, as in the case with the failed reply.
        net.getPlayerInfo(30);
        add(new CTransClickBtnSetPermission(&net, &gui, &store, 30, c.newRole, &pm, fakes::player(0)));
        reply(fakes::player(30), c.result);
        if (!c.counts.empty())
            statistics(c.counts[0], c.counts[1], c.counts[2], c.counts[3]);
        EXPECT_EQ(net.calls.last(), c.last) << c.newRole;
        EXPECT_EQ(mgr.registeredCount(), 0u) << c.newRole;
        // Only the failed player query reports to the gui. A full role ends the transaction
        // without a gui call, just as a successful change does.
        EXPECT_EQ(gui.calls.lines, c.result == 1 ? Lines{"roomManagerSetResult 1"} : Lines{});
    }
}

// One statistics reply yields two gui calls: the second and fourth counts, then five flags in
// which 1 marks a refused choice. With counts of 3, 50 and 50 the three limited roles are full, so
// the middle three flags are set. A local user with role 1005 holds none of the rights, so all
// five are set.
TEST_F(Transactions, MemberManagementChoices) {
    const struct {
        int myRole;
        int a, b, c, d;
        std::string refusals;
        // clang-format off
    } cases[] = {
        {1000, 0, 0, 0, 0, "refusals 0 0 0 0 0"},
        {1000, 3, 50, 50, 0, "refusals 0 1 1 1 0"},
        {1005, 0, 0, 0, 0, "refusals 1 1 1 1 1"},
    };
    // clang-format on
    for (const auto& c : cases) {
        gui.calls.lines.clear();
        netInfo.me.roomRole = c.myRole;
        add(new CTransClickMemberMgrItem(&net, &gui, &store, 55, 1004, &pm));
        statistics(c.a, c.b, c.c, 4);
        EXPECT_EQ(gui.calls.lines, (Lines{"roomManagerSetCounts " + std::to_string(c.b) + " 4", c.refusals}));
    }
    EXPECT_EQ(net.calls.count("statisticsRoomMember"), 3u);
    // Rights held over some roles only: the owner over members (1004,
    // index 6), not over managers (1003, index 5).
    pm.loadFile(dir.write("pairs.xml", R"(<r>
  <rightdetail type="1" optionid="20"><USER userid="1" property="1"/></rightdetail>
  <rightdetail type="2" optionid="21"><USER userid="1" property="1"><USER userid="6" property="1"/></USER></rightdetail>
  <rightdetail type="2" optionid="22"><USER userid="1" property="1"><USER userid="6" property="1"/></USER></rightdetail>
  <rightdetail type="2" optionid="23"><USER userid="1" property="1"><USER userid="6" property="1"/></USER></rightdetail>
  <rightdetail type="2" optionid="24"><USER userid="1" property="1"><USER userid="6" property="1"/></USER></rightdetail>
</r>)"));
    // The loop above left the role at 1005, which would refuse everything.
    netInfo.me.roomRole = 1000;
    // The file just loaded grants options 21 to 24 over index 6 alone and option 20 without a
    // target list. A target with role 1004 is index 6 and gets no refusal; one with role 1003 is
    // index 5 and gets four, and the one remaining 0 matches the option that names no target.
    for (const auto& item :
         {std::make_pair(1004, "refusals 0 0 0 0 0"), std::make_pair(1003, "refusals 1 1 1 1 0")}) {
        gui.calls.lines.clear();
        add(new CTransClickMemberMgrItem(&net, &gui, &store, 55, item.first, &pm));
        statistics(0, 0, 0, 4);
        EXPECT_EQ(gui.calls.lines, (Lines{"roomManagerSetCounts 0 4", item.second})) << item.first;
    }
}

TEST_F(Transactions, CopyNickName) {
    add(new CTransCopyNickName(&net, &menu, 0, 0, 0));  // ends at once: never acts, holds no key
    reply(fakes::player(0, "zero"));
    add(new CTransCopyNickName(&net, &menu, 0, 0, 12));
    // With an empty name the user id is copied instead, so the clipboard gets "12".
    reply(fakes::player(12, ""));
    add(new CTransCopyNickName(&net, &menu, 0, 0, 13));
    reply(fakes::player(13, "nick"));
    EXPECT_EQ(menu.calls.lines, (Lines{"clipboard 12", "clipboard nick"}));
    EXPECT_EQ(net.calls.lines, (Lines{"getPlayerInfo 12", "getPlayerInfo 13"}));
}

// The lobbyIdx in the reply decides. With 3 the message is sent; with the value the fake leaves in
// place, the text is withheld and the sender is told so in the room, lobby and private chats, with
// the addressee's name and id.
TEST_F(Transactions, PrivateMessageOnlyWhileTheAddresseeIsInARoom) {
    ChatMessage m;
    m.speakerId = kMe;
    m.targetId = 40;
    m.text = "hi";
    add(new CTransIsOnLine(&net, &chat, 0, netInfo.me, m));
    Net::_tNetPlayerInfo there = fakes::player(40, "x");
    there.lobbyIdx = 3;
    reply(there);
    add(new CTransIsOnLine(&net, &chat, 0, netInfo.me, m));
    reply(fakes::player(40, "x"));
    const std::string gone = "用户x(40)已经离开房间，无法发送私聊消息。";
    EXPECT_EQ(chat.calls.lines, (Lines{"sendChat hi", "room: " + gone, "lobby: " + gone, "private: " + gone}));
}

TEST_F(Transactions, OffHostMicrophone) {
    add(new CTransOffVjMic(&net, &store, &chat, kMe, &pm));  // the local user: no rights asked
    // The role is lowered before the reply arrives, so the rights would fail at the moment of
    // acting; giveupVjMic must follow all the same.
    netInfo.me.roomRole = 1005;
    reply(fakes::player(kMe));
    netInfo.me.roomRole = 1000;
    add(new CTransOffVjMic(&net, &store, &chat, 50, &pm));
    // Role 1002 passes here though the room blacklist refuses it, because option 12 also lists
    // index 4. The target with role 1007 further down is not covered and leads to the chat line
    // instead of a kick.
    reply(fakes::player(50, "", 1002, kRoom));
    add(new CTransOffVjMic(&net, &store, &chat, 51, &pm));
    reply(fakes::player(51, "", 1007));
    EXPECT_EQ(net.calls.lines,
              (Lines{"getPlayerInfo 1", "giveupVjMic", "getPlayerInfo 50", "kickVjMic", "getPlayerInfo 51"}));
    EXPECT_EQ(chat.calls.lines, (Lines{"room: 您的权限不够，无法完成此操作！"}));
}

TEST_F(Transactions, OffHostMicrophoneEndsWhenThePlayerLeaves) {
    add(new CTransOffVjMic(&net, &store, &chat, 52, &pm));
    {
        // The inner scope makes the event go out before the count is read. Id 53 is somebody else
        // and changes nothing; 52 ends the transaction, so the player reply that follows finds
        // nothing left to act and no kick is sent.
        CTransactionEventEx left(TRANS_EVT_PLAYER_LEAVE_ROOM);
        left.data.writeInt(53);
    }
    EXPECT_EQ(mgr.registeredCount(), 1u);
    {
        CTransactionEventEx left(TRANS_EVT_PLAYER_LEAVE_ROOM);
        left.data.writeInt(52);
    }
    EXPECT_EQ(mgr.registeredCount(), 0u);
    reply(fakes::player(52));
    EXPECT_EQ(net.calls.count("kickVjMic"), 0u);
}

// Id 0 gets a chat line and no selection. With both flags set, player 60 also becomes the chat
// target and is put into the chat input before being selected; with both off, player 61 is only
// selected.
TEST_F(Transactions, SelectPlayer) {
    add(new CTransSelectPlayer(&net, &gui, &chat, 0, true, true));
    add(new CTransSelectPlayer(&net, &gui, &chat, 60, true, true));
    reply(fakes::player(60, ""));
    add(new CTransSelectPlayer(&net, &gui, &chat, 61, false, false));
    reply(fakes::player(61, "n"));
    EXPECT_EQ(chat.calls.lines, (Lines{"room: 用户ID非法，无法完成此操作！", "setChatTarget 60"}));
    EXPECT_EQ(gui.calls.lines, (Lines{"chatInput 60 60", "select 60", "select 61"}));
}

// Kinds 3 and 4 open the same menu. Kinds 7 and 10 open none, but they must still end on the
// reply, or they would stay registered; the count at the end of the loop checks that.
TEST_F(Transactions, MenuKinds) {
    const struct {
        int kind;
        const char* menu;
    } cases[] = {{0, "friend"},      {1, "friend2"},      {2, "hundredPlayer"}, {3, "hundredList"},
                 {4, "hundredList"}, {5, "greenPlayer"},  {6, "greenList"},     {7, nullptr},
                 {8, "singerVideo"}, {9, "privateVideo"}, {10, nullptr}};
    for (const auto& c : cases) {
        menu.calls.lines.clear();
        add(new CTransShowMenu(&net, &menu, c.kind, 70));
        reply(fakes::player(70, "p"));
        EXPECT_EQ(menu.calls.lines, c.menu ? Lines{std::string(c.menu) + " p"} : Lines{}) << c.kind;
        EXPECT_EQ(mgr.registeredCount(), 0u);
    }
}

TEST_F(Transactions, PlayerCardShowsOnlyTheRequestedPlayer) {
    add(new CTransShowPlayerCard(0, &gui, 80));
    reply(fakes::player(81, "other"));
    EXPECT_TRUE(gui.calls.lines.empty());
    Net::_tNetPlayerInfo p = fakes::player(80, "card");
    // No picture is set in this record, so the sex picks the default file: woman1.png here and
    // man1.png for player 83. A picture the player does have, such as own.png, is kept.
    p.isMale = false;
    reply(p);
    EXPECT_EQ(gui.calls.lines, (Lines{"card 80"}));
    EXPECT_STREQ(gui.card.name, "card");
    EXPECT_STREQ(gui.card.pathText1, "woman1.png");

    add(new CTransShowPlayerCard(0, &gui, 82));
    Net::_tNetPlayerInfo q = fakes::player(82);
    std::strcpy(q.pathText1, "own.png");
    reply(q);
    EXPECT_STREQ(gui.card.pathText1, "own.png");
    add(new CTransShowPlayerCard(0, &gui, 83));
    reply(fakes::player(83));
    EXPECT_STREQ(gui.card.pathText1, "man1.png");
}

// Four transactions wait side by side, which works because setKey gives each one a key from a
// fresh sequence number. The replies come in reverse, and the lines follow the replies, not the
// adds. Kind 3 writes nothing but still ends.
TEST_F(Transactions, PrivateMicrophoneNotices) {
    fakes::ChatOperator op;
    for (int kind : {0, 1, 2, 3}) {
        auto* t = new CTransPrivateMic(&net, &op, 90 + kind, kind, fakes::player(0));
        t->setKey(store.nextBroadcastSeq());
        add(t);
    }
    for (int kind : {3, 2, 1, 0})
        reply(fakes::player(90 + kind, "u" + std::to_string(kind)));
    EXPECT_EQ(op.calls.lines, (Lines{"request u2", "invite u1", "watch u0"}));
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

TEST_F(Transactions, HostMicrophoneButtons) {
    // With id 0 there is nobody to ask, so the button update happens on the add itself, without a
    // query or an event.
    add(new CTransUpdateVjWndBtnState(&net, 0));
    EXPECT_EQ(machine.calls.lines, (Lines{"updateVjWndBtnState 0"}));
    EXPECT_TRUE(net.calls.lines.empty());
    add(new CTransUpdateVjWndBtnState(&net, 95));
    reply(fakes::player(94));
    reply(fakes::player(95));
    EXPECT_EQ(machine.calls.lines, (Lines{"updateVjWndBtnState 0", "updateVjWndBtnState 95"}));
    EXPECT_EQ(net.calls.lines, (Lines{"getPlayerInfo 95"}));
}

TEST_F(Transactions, SingerMicrophoneStateByPurpose) {
    auto* off = new CTransGetSingerMicState4Sth(0);
    off->purpose = CTransGetSingerMicState4Sth::kOffMic;
    add(off);
    ::Net::_tNetSingerMicInfo mic;
    // The event carries a bare pointer to this record and the handlers run when e is destroyed, so
    // the record has to live outside the inner scope.
    mic.isOnMic = 4;
    {
        CTransactionEventEx e(TRANS_EVT_GET_SINGER_MIC_STATE);
        e.data.writePointer(&mic);
    }
    EXPECT_EQ(machine.calls.lines, (Lines{"4OffMic 4"}));
}

// The purpose is left at its default here, which leads to the 4LoadSong call, while kOffMic leads
// to 4OffMic. In both, the isOnMic value of the record is passed on, 3 in this case.
TEST_F(Transactions, SingerMicrophoneStateAsTheStageCreatesIt) {
    add(new CTransGetSingerMicState4Sth(0));
    ::Net::_tNetSingerMicInfo mic;
    mic.isOnMic = 3;
    {
        CTransactionEventEx e(TRANS_EVT_GET_SINGER_MIC_STATE);
        e.data.writePointer(&mic);
    }
    EXPECT_EQ(machine.calls.lines, (Lines{"4LoadSong 3"}));
}

// ---- lines naming players -----------------------------------------------------

TEST_F(Transactions, GiftLineWaitsForBothPlayersInEitherOrder) {
    fakes::ChatOperator op;
    // Replies are matched by id, so the line reads s>r whichever player answers first, and nothing
    // is written after the first reply alone.
    for (bool senderFirst : {true, false}) {
        op.calls.lines.clear();
        auto* t = new CTransSendGift(&net, &op, 100, 101, op.waitingLine("gift"));
        t->setKey(store.nextBroadcastSeq());
        // The key is built from the sequence number just drawn, so gift lines waiting at the same
        // time do not shut each other out.
        EXPECT_EQ(t->key, "SendGift_" + std::to_string(store.broadcastSeq));
        add(t);
        reply(fakes::player(senderFirst ? 100 : 101, senderFirst ? "s" : "r"));
        EXPECT_TRUE(op.calls.lines.empty());
        reply(fakes::player(senderFirst ? 101 : 100, senderFirst ? "r" : "s"));
        EXPECT_EQ(op.calls.lines, (Lines{"gift s>r"}));
    }
    // A receiver id of 0 needs no reply.
    add(new CTransSendGift(&net, &op, 100, 0, op.waitingLine("gift")));
    reply(fakes::player(100, "s"));
    // The receiver's part of the line stays empty, as no query was made for id 0.
    EXPECT_EQ(op.calls.last(), "gift s>");
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

TEST_F(Transactions, RoomPublicChatLine) {
    fakes::ChatOperator op;
    // To oneself: one reply fills both.
    auto* t = new CTransRoomPublicChat(&net, &op, 110, 110, op.waitingLine("chat"));
    t->setKey(1);
    EXPECT_EQ(t->key, "room_publicchat_1");
    add(t);
    reply(fakes::player(110, "me2"));
    EXPECT_EQ(op.calls.lines, (Lines{"chat me2>me2"}));
    EXPECT_EQ(net.calls.lines, (Lines{"getPlayerInfo 110"}));
    // Sender 0: ends at once, asks for nobody.
    add(new CTransRoomPublicChat(&net, &op, 0, 5, 0));
    reply(fakes::player(5, "x"));
    EXPECT_EQ(net.calls.lines.size(), 1u);
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

TEST_F(Transactions, ChatLineDrawnLateEndsAtTheNextEvent) {
    fakes::ChatOperator op;
    // The line order reads the same test clock as the manager, so its waiting time can be run out
    // by hand.
    op.lineOrder().setClock([this] { return clock; });
    add(new CTransRoomPublicChat(&net, &op, 130, 0, op.waitingLine("chat")));
    reply(fakes::player(1, "other"));
    EXPECT_EQ(mgr.registeredCount(), 1u);
    clock += CChatLineOrder::kDefaultWaitMs;
    // After kDefaultWaitMs the line is drawn with a dash for each name. The transaction learns of
    // this only at its next event: it is still registered here, and the late reply then ends it
    // without a second line.
    op.drawDueLines();
    EXPECT_EQ(op.calls.lines, (Lines{"chat ->-"}));
    reply(fakes::player(130, "late"));  // the line is drawn already: nothing more
    EXPECT_EQ(op.calls.lines.size(), 1u);
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

TEST_F(Transactions, PromptAndLuckyLinesNameTheirPlayer) {
    fakes::Speaker speaker;
    fakes::ChatOperator op;
    auto* p = new CTransShowPrompInfo(&net, &op, 120, op.waitingLine("prompt"));
    p->setKey(1);
    EXPECT_EQ(p->key, "showPromptInfoWithPlayerInfo_1");
    add(p);
    auto* l = new CTransSystemSpeakLuck(&net, &speaker, "luck", 121, fakes::player(0));
    l->setKey(2);
    add(l);
    // The replies arrive in the reverse order of the adds. Both transactions are registered under
    // different keys, and each reacts to its own player id alone.
    reply(fakes::player(121, "b"));
    reply(fakes::player(120, "a"));
    EXPECT_EQ(op.calls.lines, (Lines{"prompt a>"}));
    EXPECT_EQ(speaker.calls.lines, (Lines{"luck luck b"}));
}

// Kind 0 names the receiver and therefore waits for both replies. Kinds 1 and 2 use a wording
// without a receiver, so the sender's reply is enough although 131 is passed as well.
TEST_F(Transactions, StageNotice) {
    const struct {
        int kind;
        bool receiverReply;
        std::string line;
        // clang-format off
    } cases[] = {
        {0, true, "notice s(130) 在大厅房间赠送给 r(131) 3朵玫瑰 !"},
        {1, false, "notice s(130) 在大厅房间赠送出 3朵玫瑰 !"},
        {2, false, "notice s(130) 在大厅房间赠送出 3朵玫瑰 !"},
    };
    // clang-format on
    for (const auto& c : cases) {
        gui.calls.lines.clear();
        auto* t = new CTransStageNotice2(&net, &gui, 130, 131, 3, "大厅", "玫瑰", "朵", "!", c.kind);
        t->setKey(store.nextBroadcastSeq());
        add(t);
        reply(fakes::player(130, "s"));
        if (c.receiverReply) {
            EXPECT_TRUE(gui.calls.lines.empty());
            reply(fakes::player(131, "r"));
        }
        EXPECT_EQ(gui.calls.lines, (Lines{c.line})) << c.kind;
    }
    // Kinds without a line and missing ids end at once.
    add(new CTransStageNotice2(&net, &gui, 130, 131, 3, "", "", "", "", 5));
    add(new CTransStageNotice2(&net, &gui, 130, 0, 3, "", "", "", "", 0));
    // The event name matters to neither of them; it makes a dispatch run, so the count does not
    // depend on when the manager drops a transaction that was finished on arrival.
    raise("any");
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

TEST_F(Transactions, GiftEffectQueueing) {
    fakes::Giftfx fx;
    GiftTexts texts;
    auto chain = [&](int mode, int32_t gift, int32_t sender, int32_t receiver) {
        GiftRecord g;
        g.giftId = gift;
        g.senderId = sender;
        g.receiverId = receiver;
        // A number that differs per gift. In modes 1 and 2 the name from the reply replaces it, so
        // a number in a firstCode line would mean that the reply was not used.
        g.senderName = std::to_string(gift);
        auto* t = new CTransShowFacebook(&fx, &net, mode, g, texts);
        t->setKey(store.nextBroadcastSeq());  // each chain a key of its own
        add(t);
    };
    // While this flag is set, gift 5 goes out in one step, logged as "single", once both players
    // have answered. The flag is false afterwards, and gift 6 takes the path with two steps,
    // "first" and "second".
    fx.mFirstGiftInRoom = true;
    chain(0, 5, 140, 141);
    reply(fakes::player(141));
    EXPECT_TRUE(fx.calls.lines.empty());
    reply(fakes::player(140));
    // Sender and receiver alike: one request, one reply.
    chain(0, 6, 140, 140);
    reply(fakes::player(140));
    EXPECT_EQ(fx.calls.lines, (Lines{"single 5", "first 6", "second 6"}));
    EXPECT_FALSE(fx.mFirstGiftInRoom);
    EXPECT_EQ(net.calls.lines, (Lines{"getPlayerInfo 140", "getPlayerInfo 141", "getPlayerInfo 140"}));

    // Modes 1 and 2 wait for the sender's reply, which names the sender (or
    // "未知玩家" when it failed); only place-naming props then run their
    // steps. Other modes and a missing sender end at once.
    fx.calls.lines.clear();
    net.calls.lines.clear();
    chain(1, CGiftfx::kSpecialGift1, 142, 143);
    chain(2, 7, 144, 0);
    chain(2, CGiftfx::kSpecialGift2, 145, 0);
    chain(3, CGiftfx::kSpecialGift2, 146, 0);
    chain(0, 8, 0, 147);
    // Receiver 143 is not asked for, because these modes name the sender alone; 146 and 147 are
    // missing because their transactions ended without a query.
    EXPECT_EQ(net.calls.lines, (Lines{"getPlayerInfo 142", "getPlayerInfo 144", "getPlayerInfo 145"}));
    raise("any");
    reply(fakes::player(143, "receiver"));
    EXPECT_TRUE(fx.calls.lines.empty()) << "other events and other users change nothing";
    reply(fakes::player(142, "Ann"));
    reply(fakes::player(144, "Bob"));
    replyFailed(145);
    // Three senders answered but two leave lines: gift 7 of player 144 is not one of the special
    // gifts, so its reply merely ends the transaction. The failed reply for 145 still runs both
    // steps, with the substitute name.
    EXPECT_EQ(fx.calls.lines,
              (Lines{"firstCode Ann", "secondCode Ann", "firstCode 未知玩家", "secondCode 未知玩家"}));
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

TEST_F(Transactions, GiftEffectLine) {
    fakes::Giftfx fx;
    GiftRecord gift;
    GiftTexts texts;
    auto* t = new CTransGiftfx(&fx, &net, gift, texts, 0, 150, 151);
    t->setKey(1);
    add(t);
    reply(fakes::player(150, "s"));
    reply(fakes::player(151, "r"));
    EXPECT_EQ(fx.calls.lines, (Lines{"line s>r 0"}));

    // Without the network plug-in or a sender: nothing is asked or written.
    add(new CTransGiftfx(&fx, nullptr, gift, texts, 0, 150, 151));
    add(new CTransGiftfx(&fx, &net, gift, texts, 0, 0, 151));
    raise("any");
    EXPECT_EQ(mgr.registeredCount(), 0u);
    // Both queries come from the first transaction; one more line would mean that a transaction
    // without a network or a sender had asked after all.
    EXPECT_EQ(net.calls.lines, (Lines{"getPlayerInfo 150", "getPlayerInfo 151"}));
}

TEST_F(Transactions, GiftEffectLineNamingAPlace) {
    fakes::Giftfx fx;
    GiftRecord gift;
    GiftTexts texts;
    texts[kGiftPlace] = "Hall(7)";
    // No receiver to ask for: the sender's reply writes the line.
    add(new CTransGiftfx(&fx, &net, gift, texts, 1, 160, 0));
    // With a receiver id the line could never match: it ends unasked.
    add(new CTransGiftfx(&fx, &net, gift, texts, 1, 162, 161));
    // Player 162 is absent because that transaction ended before asking. The reply for 160 is
    // therefore enough to bring the count to zero.
    EXPECT_EQ(net.calls.lines, (Lines{"getPlayerInfo 160"}));
    reply(fakes::player(160, "s"));
    EXPECT_EQ(fx.calls.lines, (Lines{"line s> 1"}));
    EXPECT_EQ(mgr.registeredCount(), 0u);
}

}  // namespace
