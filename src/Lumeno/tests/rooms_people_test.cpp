// The room's people in both room kinds: the user list with its counts and
// avatars, the arrival and departure lines with their conditions and their
// markup, and what a departure clears.
#include "rooms/RoomFixture.h"

#include "gui/RoomManager.h"
#include "machine/TransactionEvent.h"
#include "machine/TransactionHandle.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace roomtest;

// Writes the transaction events it is offered, with their first int, to the trace.
class LeaveWatcher : public CTransactionHandle {
public:
    // The constructor sets only the time limit. Which events reach the trace is decided in
    // handle() below.
    LeaveWatcher() { timeoutMs = 0; }
    void handle(CTransactionEvent* event) override {
        // State changes are dropped before the payload is read, so entering or leaving a room adds
        // no "event" lines of that kind to the expected traces.
        if (event->name == TRANS_EVT_STATE_CHANGE)
            return;
        note("event " + event->name + " " + num(event->data.readInt()));
    }
    // Answers false for good, so the watcher does not report itself done after its first event.
    bool isFinished() override { return false; }
};

::Net::_tNetRoomUserInfo user(int32_t id, const std::string& name, bool male, const std::string& avatar) {
    ::Net::_tNetRoomUserInfo u;
    // Fields not set here, such as roomRole, keep what the struct's own initialisation gives them.
    // A test that needs a role sets it on the returned value.
    u.playerIdx = id;
    u.nickName = name;
    u.isMale = male;
    u.pathText1 = avatar;
    return u;
}

// Shared base of the people, rights, kick and settings tests. It adds the choice of room kind and
// the trace filters to RoomFixture.
class RoomPeopleTest : public RoomFixture {
protected:
    // The two kinds get different room numbers, and other tests depend on them: 501 comes back as
    // roleRoomIdx and in the upload's "roomid=501". Tests that enter more than once call restart()
    // in between.
    void enter(bool hundred) {
        if (hundred)
            toRoom(501, Net::kHundredSeatRoom);
        else
            toRoom(601, Net::kPracticeRoom);
    }
    // Keeps the control's and the header's counts in one trace, so a comparison also fixes their
    // order: the control first, then the header.
    Trace counts(const Trace& t) { return only(t, {"roomControl.setUserCount", "header.setUserCount"}); }
    // The cast is unchecked. It holds only while the box carries the topfakes double, and the same
    // goes for chatSet() below.
    topfakes::Chat& chat() { return *static_cast<topfakes::Chat*>(box()->chat.get()); }
    topfakes::ChatSet& chatSet() { return *static_cast<topfakes::ChatSet*>(box()->chatSet.get()); }
    std::string avatarOf(int32_t id) { return gui.control.players[id].pathText; }
    // Names ending in a dot take in whatever call that object receives, so an unexpected extra
    // call fails the comparison. Filtering them together keeps the order between the event, the
    // chat line and the clearing.
    Trace lines(const Trace& t) {
        return only(t, {"chat.enter", "chat.leave", "chatForm.", "roomControl.", "stage.setInMicOrder", "event "});
    }
};

// The search condition lets only Ann through, yet the counts go 1, 2, 3: they follow the users in
// the room and not the rows that pass the filter.
TEST_F(RoomPeopleTest, UserListCountsAndAvatarsInBothRooms) {
    struct Case {
        bool hundred;
        std::string slashed, female, male;  // avatars of a\b.png, of none (female), of none (male)
        Trace afterClear;
    };
    // The hundred-seat room turns backslashes into slashes and fills in a picture by sex. The
    // practice room hands the path on as it came, even when empty, and its clearing sends no
    // counts.
    const Case cases[] = {
        {true, "a/b.png", "woman1.png", "man1.png", {"roomControl.setUserCount 0", "header.setUserCount 0"}},
        {false, "a\\b.png", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hundred ? "hundred-seat room" : "practice room");
        enter(c.hundred);
        box()->roomPlayerSearch->setCondition("Ann", &gui.control);  // only Ann passes
        // take() empties the trace, so what entering the room and setting the condition wrote does
        // not get into the comparison below.
        take();
        state()->eventNetAddRoomUserListItem(user(11, "Ann", true, "a\\b.png"));
        state()->eventNetAddRoomUserListItem(user(12, "Bob", false, ""));
        state()->eventNetAddRoomUserListItem(user(13, "Ann2", true, ""));
        // An update changes no number but still sends both counts again, which is why 3 appears
        // twice in the expected trace.
        state()->eventNetUpdateRoomUserListItem(user(12, "Bob", false, ""));
        state()->eventNetDeleteRoomUserListItem(12);
        EXPECT_EQ(counts(take()),
                  (Trace{"roomControl.setUserCount 1", "header.setUserCount 1", "roomControl.setUserCount 2",
                         "header.setUserCount 2", "roomControl.setUserCount 3", "header.setUserCount 3",
                         "roomControl.setUserCount 3", "header.setUserCount 3", "roomControl.setUserCount 2",
                         "header.setUserCount 2"}));
        EXPECT_EQ(avatarOf(11), c.slashed);
        EXPECT_EQ(avatarOf(13), c.male);
        // Lifting the condition comes before user 12 is added again, because that user has no name
        // and is read back from the control.
        box()->roomPlayerSearch->setCondition("", &gui.control);
        state()->eventNetAddRoomUserListItem(user(12, "", false, ""));
        EXPECT_EQ(avatarOf(12), c.female);
        // An empty name is replaced by the guest word followed by the user's number.
        EXPECT_STREQ(gui.control.players[12].name, "游客12");
        // Adding to the list also made the user known to gameInfo.
        ASSERT_NE(box()->gameInfo->findPlayer(13), nullptr);
        take();
        state()->eventNetClearRoomUserListItem();
        EXPECT_EQ(counts(take()), c.afterClear);
        // Users 11, 13 and the second 12 make the three rows that the practice room keeps after
        // the clear event. The hundred-seat room drops them.
        EXPECT_EQ(box()->roomPlayerSearch->size(), c.hundred ? 0u : 3u);
        // Emptied by hand, since the practice room's clear event has left its rows in place.
        box()->roomPlayerSearch->reset();
        restart();
    }
}

// List events that arrive while the forms are away must still change the stored rows, so that a
// form which comes back later can be filled from them.
TEST_F(RoomPeopleTest, TheListKeepsItsRowsWithoutTheForm) {
    enter(true);
    // From here until the flag is set again the add and delete events run without a form to show
    // them.
    gui.withForms = false;
    state()->eventNetAddRoomUserListItem(user(123456789, "", true, ""));
    state()->eventNetAddRoomUserListItem(user(22, "Cy", true, ""));
    state()->eventNetDeleteRoomUserListItem(22);
    gui.withForms = true;
    // Two users were added and 22 was deleted, so one row remains although no form was there to
    // take it.
    EXPECT_EQ(box()->roomPlayerSearch->size(), 1u);
    box()->roomPlayerSearch->fillView(&gui.control);
    take();
    state()->eventNetUpdateRoomUserListItem(user(123456789, "", true, ""));
    // The guest name takes at most the last eight digits: 123456789 becomes 23456789, while the
    // short number 12 in the test above stays whole.
    EXPECT_STREQ(gui.control.players[123456789].name, "游客23456789");
}

// The line needs three things at once: the room's notice switch, the user's own ShowInRoom setting
// and a present gameInfo. Each case after the first takes away exactly one of them.
TEST_F(RoomPeopleTest, ArrivalLineConditions) {
    struct Case {
        const char* name;
        bool notices, showInRoom, store, written;
    };
    const Case cases[] = {
        {"all on", true, true, true, true},
        {"notice switch off", false, true, true, false},
        {"ShowInRoom off", true, false, true, false},
        {"no store", true, true, false, false},
    };
    // The room is entered once for each kind and the four cases share it, so every pass has to set
    // both switches afresh.
    for (const bool hundred : {true, false}) {
        enter(hundred);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (hundred ? " hundred-seat" : " practice"));
            data.myRoom.inOutSwitch = c.notices ? 1 : 0;
            chatSet().inRoom = c.showInRoom;
            ::Net::_tNetPlayerInfo p;
            p.playerIdx = 31;
            p.nickName = "Dee";
            // Holds the store while the box goes without one. Moving it out leaves box()->gameInfo
            // null during the event, and the contents survive for the next case.
            std::unique_ptr<CGameInfo> away;
            if (!c.store)
                away = std::move(box()->gameInfo);
            // Emptied after the store has been moved away, directly before the event, so only the
            // arrival itself is compared.
            take();
            state()->eventNetPlayerEnterRoom(p);
            // Put back before the next case and the restart. The condition matters: in the other
            // cases away is null, and moving it in would wipe the box's own store.
            if (away)
                box()->gameInfo = std::move(away);
            // The chat leaves a hidden player out itself (the line is asked for unforced).
            EXPECT_EQ(lines(take()), c.written ? Trace{"chat.enter 31 Dee"} : Trace{});
        }
        restart();
    }
}

// The notice switch governs only the chat line. The event for the transaction handles, the
// microphone queue row and the stamp are dealt with on every departure, in either room kind.
TEST_F(RoomPeopleTest, DepartureInBothRooms) {
    struct Case {
        bool hundred;
        bool notices;
        int32_t userId;
        // An empty text gives the standard words 离开房间 in the chat line. Any other text is used as
        // it stands, so "gone <home>" keeps its angle brackets.
        std::string text;
        Trace expected;
    };
    const Case cases[] = {
        {true,
         true,
         41,
         "",
         {"event evt_net_playerleaveroom 41", "chat.leave 41 Eve 离开房间", "roomControl.removeMicOrderRow 41 0",
          "chatForm.removeUser 41", "roomControl.removeUserStamp 41 0"}},
        {true,
         false,
         kMe,
         "bye",
         {"event evt_net_playerleaveroom 700001", "roomControl.removeMicOrderRow 700001 0",
          "chatForm.removeUser 700001", "roomControl.removeUserStamp 700001 0"}},
        {true,
         false,
         -2,
         "",
         {"event evt_net_playerleaveroom -2", "roomControl.removeMicOrderRow -2 0",
          "roomControl.removeUserStamp -2 0"}},
        {false,
         true,
         41,
         "gone <home>",
         {"event evt_net_playerleaveroom 41", "chat.leave 41 Eve gone <home>",
          "roomControl.removeMicOrderRow 41 0", "chatForm.removeUser 41", "roomControl.removeUserStamp 41 0"}},
        {false,
         false,
         kMe,
         "",
         {"event evt_net_playerleaveroom 700001", "roomControl.removeMicOrderRow 700001 0",
          "roomControl.setInMicOrder 0", "stage.setInMicOrder 0", "chatForm.removeUser 700001",
          "roomControl.removeUserStamp 700001 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.hundred ? "hundred-seat " : "practice ") + num(c.userId) + " " + c.text);
        enter(c.hundred);
        // Added again on each pass, after entering, because the restart at the end of the loop
        // begins afresh. The traces expect one event line per departure, so exactly one watcher
        // may be listening.
        CTransactionMgr::instance()->add(new LeaveWatcher);
        data.myRoom.inOutSwitch = c.notices ? 1 : 0;
        data.players[41].playerIdx = 41;
        data.players[41].nickName = "Eve";
        // Set to true beforehand so that the check after the event can tell a cleared flag from
        // one that was never set.
        box()->gameInfo->inMicOrder = true;
        // Gives the leaver a stamp, whichever number the case uses, so that there is one to
        // remove.
        box()->gameInfo->userStamps[c.userId].stampId = 300001;
        take();
        state()->eventNetPlayerLeaveRoom(c.userId, "Eve", c.text);
        EXPECT_EQ(lines(take()), c.expected);
        // Only my own departure ends my place in the queue. Someone else's must leave the flag
        // true.
        EXPECT_EQ(box()->gameInfo->inMicOrder, c.userId != kMe);
        restart();
    }
}

}  // namespace

namespace {

using namespace roomtest;

// Adds nothing to its base. It gives the rights tests a suite name of their own while they keep
// enter() and the filters.
class RoomRightsTest : public RoomPeopleTest {};

// The hundred-seat room puts a question first and sends nothing yet. The practice room goes
// straight to a request for the user's information and shows no box.
TEST_F(RoomRightsTest, RoleChangeAsksFirstInTheHundredSeatRoomOnly) {
    enter(true);
    state()->eventGuiRoomManagerOnSetRole(55, "Fay", 1002);
    // The "net." filter is there for what must be absent: no request may go out before the
    // question is answered.
    EXPECT_EQ(only(take(), {"gui.showMessageBox", "net."}),
              (Trace{"gui.showMessageBox 您是否确定将 Fay(55) 的身份设置为 主持人 ? | 更改权限 | 33 7 10"}));
    // The state remembers whom the question is about, since the answer to a message box does not
    // carry the user's number.
    EXPECT_EQ(RoomStateAccess::roleTarget(*stateAs<CStateRoomHundredNew>()), 55);
    // Role 1005 is worded as the end of a membership and not as a new role, so the box text
    // depends on the role asked for.
    state()->eventGuiRoomManagerOnSetRole(56, "Gus", 1005);
    EXPECT_EQ(only(take(), {"gui.showMessageBox"}), (Trace{"gui.showMessageBox 您是否确定删除 Gus(56) 的会员资格 "
                                                           "? 此操作会解除其所有权限 . | 更改权限 | 33 7 10"}));
    // The restart separates the two room kinds, so nothing of the open question carries over into
    // the practice room.
    restart();
    enter(false);
    state()->eventGuiRoomManagerOnSetRole(55, "Fay", 1002);
    EXPECT_EQ(only(take(), {"gui.showMessageBox", "net."}), (Trace{"net.getPlayerInfo 55"}));
}

TEST_F(RoomRightsTest, MyOwnRoleChangeSetsTheUpMicButtonAndTheMemberFlag) {
    struct Case {
        int role;
        Trace expected;
    };
    // Of these roles only 1002 enables the button, and only 1005 takes the member flag away. The
    // cases run in one room, so the flag goes 1, 0, 1 and each change is seen against the one
    // before.
    const Case cases[] = {
        {1004,
         {"chat.showPromptInfo done", "hostVideo.enableUpMic 0", "header.setMemberFlag 1",
          "roomManager.setMemberRole 700001 1004"}},
        {1005,
         {"chat.showPromptInfo done", "hostVideo.enableUpMic 0", "header.setMemberFlag 0",
          "roomManager.setMemberRole 700001 1005"}},
        {1002,
         {"chat.showPromptInfo done", "hostVideo.enableUpMic 1", "header.setMemberFlag 1",
          "roomManager.setMemberRole 700001 1002"}},
    };
    enter(true);
    // My own row has to be in the list first, because the role change is read back from it below.
    state()->eventNetAddRoomUserListItem(user(kMe, "Singer", true, ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        take();
        state()->eventNetOnSetRoomPlayerPermissions(0, "no", "done", 1, kMe, c.role);
        EXPECT_EQ(only(take(), {"chat.", "hostVideo.", "header.", "roomManager."}), c.expected);
        CRoomPlayerData row{};
        // getRecord answers 0 when it finds the row and fills in the struct passed to it. The
        // assertion stops the test before an unfilled row could be compared.
        ASSERT_EQ(box()->roomPlayerSearch->getRecord(kMe, row), 0);
        EXPECT_EQ(row.roomRole, c.role);
    }
    // A refusal's line is the notice text (the plug-in's message text when
    // there is no notice).
    state()->eventNetOnSetRoomPlayerPermissions(1, "", "refused %s", 1, kMe, 1004);
    // A refusal leaves button, flag and member row alone, and the "%s" in its text must come out
    // unchanged rather than be taken as a format.
    EXPECT_EQ(only(take(), {"chat.", "hostVideo.", "header.", "roomManager."}),
              (Trace{"chat.showPromptInfo refused %s"}));
    state()->eventNetOnSetRoomPlayerPermissions(1, "no notice", "", 1, kMe, 1004);
    EXPECT_EQ(only(take(), {"chat.", "hostVideo.", "header.", "roomManager."}),
              (Trace{"chat.showPromptInfo no notice"}));
}

// The wording depends on the decision and on whether the deciding manager is known: 61 appears as
// Hal(61), the unknown 63 as a bare number. Decision 2 writes nothing.
TEST_F(RoomRightsTest, ApplicationResults) {
    enter(true);
    box()->gameInfo->updatePlayer([] {
        ::Net::_tNetPlayerInfo m;
        m.playerIdx = 61;
        m.nickName = "Hal";
        return m;
    }());
    struct Case {
        int decision, manager;
        Trace expected;
    };
    const Case cases[] = {
        {1, 61, {"chat.showPromptInfo 管理员Hal(61)拒绝用户Ivy(62)加入本房间！"}},
        {1, 63, {"chat.showPromptInfo 管理员 63 拒绝用户Ivy(62)加入本房间！"}},
        {0, 61, {"chat.showPromptInfo 用户Ivy(62)成功加入本房间！"}},
        {0,
         kMe,
         {"chat.showPromptInfo 用户Ivy(62)成功加入本房间！", "net.getRoomMemberList",
          "net.getRoomMemberApplyList"}},
        {2, 61, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(num(c.decision) + " by " + num(c.manager));
        take();
        state()->eventNetOnApplyRoomMemberResult(0, "", c.decision, c.manager, 62, "Ivy");
        EXPECT_EQ(only(take(), {"chat.", "net."}), c.expected);
    }
}

// My role counts only in the room it belongs to. With role 1004, room 501 leads to the question
// about quitting, whereas 777 makes me an outsider here and an application for 501 is sent
// instead.
TEST_F(RoomRightsTest, QuitOrApplyForMembershipByMyRole) {
    struct Case {
        const char* name;
        int role, memberRoom;
        Trace expected;
    };
    const Case cases[] = {
        {"game manager", 1007, 501, {"chat.showPromptInfo GM不能进行此操作！"}},
        {"owner", 1000, 501, {"chat.showPromptInfo 室主不能退出会员！"}},
        {"family head", 1008, 501, {"chat.showPromptInfo 家族长不能退出会员！"}},
        {"member", 1004, 501, {"gui.showMessageBox 是否退出房间会员 |  | 1 6 10"}},
        {"not a member here", 1004, 777, {"net.applyRoomMember 700001 501"}},
    };
    enter(true);
    box()->gameInfo->families[5].roomIdxs = {501};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.me.roomRole = c.role;
        data.me.roleRoomIdx = c.memberRoom;
        data.me.familyIdx = 5;
        take();
        state()->eventGuiRoomInfoOnQuitMember();
        EXPECT_EQ(only(take(), {"chat.", "net.", "gui.showMessageBox"}), c.expected);
    }
}

// These calls start at the form and not at the state's events, so the test also covers the
// connection from the form to the room.
TEST_F(RoomRightsTest, TheRoomManagerFormsCommandsReachTheRoom) {
    enter(true);
    auto& form = static_cast<CRoomManager&>(*box()->roomManager);
    form.onSendTempNotice("hello");
    form.onSaveRoomMessage("n", "w");
    form.onDeleteRoomBlack(98);
    form.onRefreshApplications();
    form.onSetHost(55, "Fay");
    // Taking a user off the black list removes the row at once, right after the request and
    // without waiting for an answer. onSetHost ends in the same question as setting role 1002.
    EXPECT_EQ(only(take(), {"net.", "roomManager.removeBlack", "gui.showMessageBox"}),
              (Trace{"net.sendRoomTmpMsg hello", "net.setRoomMsg n w", "net.deleteRoomBlackListItem 98",
                     "roomManager.removeBlack 98", "net.getRoomMemberApplyList",
                     "gui.showMessageBox 您是否确定将 Fay(55) 的身份设置为 主持人 ? | 更改权限 | 33 7 10"}));
}

TEST_F(RoomRightsTest, ManagerRowsAndMemberLists) {
    enter(false);
    // Both lists start out empty here, so the rows looked up below can only come from this test's
    // own events.
    box()->roomPlayerSearch->reset();
    box()->roomManageSearch->reset();
    state()->eventNetAddRoomUserListItem(user(71, "Jo", true, ""));
    ::Net::_tNetRoomUserInfo manager = user(71, "Jo", true, "");
    // The role is what sets this row apart from the user's row added before. Without it the
    // replacement could not be seen.
    manager.roomRole = 1002;
    // With a stamp stored for user 71, adding the manager's row must also put that stamp on the
    // control.
    box()->gameInfo->userStamps[71].stampId = 300002;
    take();
    state()->eventNetAddRoomManageListItem(manager);
    EXPECT_EQ(only(take(), {"roomControl.setUserStamp"}), (Trace{"roomControl.setUserStamp 71"}));
    CRoomPlayerData row{};
    ASSERT_EQ(box()->roomPlayerSearch->getRecord(71, row), 0);
    EXPECT_EQ(row.roomRole, 1002);  // the manager's row replaced the user's
    // Deleting the manager's entry does not take the user out of the room's list, so the record is
    // still found.
    state()->eventNetDeleteRoomManageListItem(71);
    EXPECT_EQ(box()->roomPlayerSearch->getRecord(71, row), 0);
    take();
    ::Net::_tNetRoomMemberInfo member;
    member.playerIdx = 72;
    state()->eventNetAddRoomMemberListItem(member);
    // The practice room passes on the member row without a count. The hundred-seat room below
    // sends a count after each add and delete.
    EXPECT_EQ(only(take(), {"roomManager."}), (Trace{"roomManager.member 72"}));
    restart();

    enter(true);
    box()->memberManageSearch->reset();
    take();
    state()->eventNetAddRoomMemberListItem(member);
    member.playerIdx = 73;
    state()->eventNetAddRoomMemberListItem(member);
    // An update writes the row again but no count, because the number of members has not changed.
    state()->eventNetUpdateRoomMemberListItem(member);
    state()->eventNetDeleteRoomMemberListItem(72);
    // Of the four numbers only the second, 8, reaches the form.
    state()->eventNetOnStatisticsRoomMember(4, 8, 15, 1);
    EXPECT_EQ(only(take(), {"roomManager."}),
              (Trace{"roomManager.member 72", "roomManager.setMemberCount 1", "roomManager.member 73",
                     "roomManager.setMemberCount 2", "roomManager.member 73", "roomManager.removeMember 72",
                     "roomManager.setMemberCount 1", "roomManager.setStatisticsValue 8"}));
    // After the restart user 71 was not added to the user list again, so the manager's entry alone
    // must make the user known to gameInfo.
    state()->eventNetAddRoomManageListItem(manager);
    EXPECT_EQ(box()->roomManageSearch->size(), 1u);
    EXPECT_NE(box()->gameInfo->findPlayer(71), nullptr);
}

// The member row's family byte is the member's family, not the entry's
// in-lobby flag; the application row's picture is the applicant's, not the
// application's own text.
TEST_F(RoomRightsTest, MemberAndApplicationRowsTakeFamilyAndPictureFromTheUsersRecord) {
    // User 74 is known with a family and a picture, and 75 is not known at all. Each kind of row
    // is built once for both, so a value taken from the wrong source shows up in one of them.
    enter(true);
    ::Net::_tNetPlayerInfo known;
    known.playerIdx = 74;
    known.familyIdx = 9;
    std::strcpy(known.pathText1, "face74.png");
    box()->gameInfo->updatePlayer(known);
    ::Net::_tNetRoomMemberInfo member;
    member.playerIdx = 74;
    state()->eventNetAddRoomMemberListItem(member);
    member.playerIdx = 75;  // unknown, in a lobby
    member.inLobby = true;
    state()->eventNetAddRoomMemberListItem(member);
    CMemberManageData row;
    ASSERT_EQ(box()->memberManageSearch->getRecord(74, row), 0);
    // The row holds a yes or no and not the family's number: family 9 gives 1.
    EXPECT_EQ(row.row.isFamily, 1);
    ASSERT_EQ(box()->memberManageSearch->getRecord(75, row), 0);
    EXPECT_EQ(row.row.isFamily, 0);
    ::Net::_tNetRoomApplyInfo application;
    application.playerIdx = 74;
    // A text that is no picture path, so that it would stand out if it were copied into the
    // avatar. The same text is sent again for user 75.
    application.applyText = "2026-12-01";
    state()->eventNetAddRoomMemberApplyListItem(application);
    application.playerIdx = 75;
    state()->eventNetAddRoomMemberApplyListItem(application);
    CMemberCheckData apply;
    ASSERT_EQ(box()->memberCheckSearch->getRecord(74, apply), 0);
    EXPECT_STREQ(apply.row.avatar, "face74.png");
    ASSERT_EQ(box()->memberCheckSearch->getRecord(75, apply), 0);
    // An applicant without a record gets an empty picture.
    EXPECT_STREQ(apply.row.avatar, "");
}

}  // namespace

namespace {

using namespace roomtest;

class RoomKicksTest : public RoomPeopleTest {
protected:
    // Unlike lines() and counts() this calls take() itself, so each call empties the trace and the
    // next one sees only what came after it.
    Trace prompts() {
        return only(take(), {"chat.", "net.", "roomManager.", "roomControl.", "stage.setInMicOrder"});
    }
};

TEST_F(RoomKicksTest, AddressBansAreWrittenTwiceInTheLobbyAndTheRooms) {
    struct Case {
        bool mac;
        int result, code;
        const char* text;
    };
    // Text and code follow from the kind of address and the result together. The "x" sent with the
    // event is not shown.
    const Case cases[] = {
        {true, 0, 33, "封闭用户MAC地址成功。"},
        {true, 1, 34, "封闭用户MAC地址失败。"},
        {false, 0, 35, "封闭用户IP地址成功。"},
        {false, 1, 36, "封闭用户IP地址失败。"},
    };
    for (int layer = 0; layer < 2; ++layer) {
        if (layer == 0)
            toLobby();
        else
            enter(true);
        for (const Case& c : cases) {
            SCOPED_TRACE((layer ? "room " : "lobby ") + std::string(c.mac ? "mac " : "ip ") + num(c.result));
            take();
            // The flags are kept outside the trace, so take() does not clear them and codes of
            // earlier cases would pile up.
            chat().promptFlags.clear();
            if (c.mac)
                state()->eventNetOnKickPlayerByMac(c.result, "x", 5);
            else
                state()->eventNetOnKickPlayerByIp(c.result, "x", 5);
            EXPECT_EQ(prompts(), (Trace{std::string("chat.showPromptInfo ") + c.text,
                                        std::string("chat.showLobbyPromptInfo ") + c.text}));
            // The braces make a list with the single element c.code, so the lobby prompt must not
            // add a code of its own.
            EXPECT_EQ(chat().promptFlags, std::vector<int>{c.code});  // the room prompt's line code
        }
        restart();
    }
}

// A known user is named with the number, an unknown one gets a general sentence. The failure line
// names nobody, even though 81 is known.
TEST_F(RoomKicksTest, OwnersIpKickNamesTheUserItKnows) {
    enter(true);
    ::Net::_tNetPlayerInfo known;
    known.playerIdx = 81;
    known.nickName = "Kim";
    box()->gameInfo->updatePlayer(known);
    state()->eventNetOnKickPlayerByIpByRoomMaster(0, "", 81);
    state()->eventNetOnKickPlayerByIpByRoomMaster(0, "", 82);
    state()->eventNetOnKickPlayerByIpByRoomMaster(1, "", 81);
    EXPECT_EQ(prompts(), (Trace{"chat.showPromptInfo 你已经将用户Kim(81)踢出本房间并禁止其IP。",
                                "chat.showPromptInfo 该用户已经被提出房间并禁止IP。",
                                "chat.showPromptInfo 封闭用户IP地址失败。"}));
}

// The last two arguments, 1 used and 4 left, appear only in the hundred-seat room's text. The
// practice room has a fixed sentence.
TEST_F(RoomKicksTest, KickAnswersInBothRooms) {
    struct Case {
        bool hundred;
        int userId;
        Trace expected;
    };
    // Being kicked out myself also switches the queue display off on the control and the stage,
    // here in the hundred-seat room too, before the prompt is written.
    const Case cases[] = {
        {true,
         91,
         {"roomControl.removeMicOrderRow 91 0",
          "chat.showPromptInfo 您成功的踢出了该用户,消耗了1人次的,您今天还可以踢4人次"}},
        {false, 91, {"roomControl.removeMicOrderRow 91 0", "chat.showPromptInfo 踢人成功"}},
        {true,
         kMe,
         {"roomControl.removeMicOrderRow 700001 0", "roomControl.setInMicOrder 0", "stage.setInMicOrder 0",
          "chat.showPromptInfo 您成功的踢出了该用户,消耗了1人次的,您今天还可以踢4人次"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.hundred ? "hundred-seat " : "practice ") + num(c.userId));
        enter(c.hundred);
        box()->gameInfo->inMicOrder = true;
        take();
        state()->eventNetOnKickoutRoom2(0, "", c.userId, "", 1, 4);
        EXPECT_EQ(prompts(), c.expected);
        EXPECT_EQ(box()->gameInfo->inMicOrder, c.userId != kMe);
        // A refusal only shows its text, with "%s" left as it is. The queue row is not removed.
        state()->eventNetOnKickoutRoom(1, "no 100%s", c.userId, "");
        EXPECT_EQ(prompts(), (Trace{"chat.showPromptInfo no 100%s"}));
        restart();
    }
}

TEST_F(RoomKicksTest, ChatBansAndTheBlackList) {
    enter(false);
    // The name contains a "%d", which must reach the line unchanged and not swallow the user's
    // number.
    state()->eventNetBroadcastForbidRoomChat(95, "50%d off");
    // The refused add shows the text it was given. The successful delete after it writes no
    // prompt.
    state()->eventNetOnAddRoomBlackListItem(1, "full");
    state()->eventNetOnDeleteRoomBlackListItem(0, "");
    ::Net::_tNetRoomBlackInfo black;
    black.playerIdx = 96;
    state()->eventNetAddRoomBlackListItem(black);
    state()->eventNetDeleteRoomBlackListItem(96);
    // The form's own command sends a request and then removes the row, although 97 was never
    // added. The delete event for 96 above removes the row without a request.
    state()->eventGuiRoomManagerOnCommand7(97);
    EXPECT_EQ(prompts(), (Trace{"chat.showPromptInfo 用户50%d off(95)被管理员禁言5分钟。",
                                "chat.showPromptInfo full", "roomManager.blackListActionFailed",
                                "net.getRoomBlackList", "roomManager.black 96", "roomManager.removeBlack 96",
                                "net.deleteRoomBlackListItem 97", "roomManager.removeBlack 97"}));
}

}  // namespace

#include "common/HostExchange.h"
#include "hostlink/HostLinkHelp.h"
#include "net/UploadHttp.h"
#include "webservice/Support.h"

namespace {

using namespace roomtest;

class RoomSettingsTest : public RoomPeopleTest {};

// The host gets a message only if the private microphone switch really changes while queueing is
// off. The room's own state follows the switch in either case.
TEST_F(RoomSettingsTest, PrivateMicSwitchTellsTheHostOnlyWithQueueingOff) {
    struct Case {
        const char* name;
        uint8_t privateMics, queueing;
        bool posted, freeAfter;
    };
    // The order matters, because each case starts from the settings the one before left behind.
    // The second repeats the first and so posts nothing, and the last goes from 1 to 0 with
    // queueing off and posts again.
    const Case cases[] = {
        {"switched on, queueing off", 1, 0, true, true},   {"unchanged", 1, 0, false, true},
        {"switched off, queueing on", 0, 1, false, false}, {"switched on, queueing on", 1, 1, false, true},
        {"switched off, queueing off", 0, 0, true, false},
    };
    enter(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Net::_tNetRoomInfo room = data.myRoom;
        // Only the two switches differ from the present settings, so no other change can cause a
        // message.
        room.privateMicSwitch = c.privateMics;
        room.getMicSwitch = c.queueing;
        hostlink::clearPosted();
        state()->eventNetOnSetRoomInfo(0, "", room);
        EXPECT_EQ(stateAs<CStateRoomHundredNew>()->privateMicFree(), c.freeAfter);
        const std::vector<hostlink::Posted>& posted = hostlink::posted();
        // An assertion and not an expectation, because posted[0] is read next.
        ASSERT_EQ(posted.size(), c.posted ? 1u : 0u);
        if (c.posted) {
            std::vector<uint8_t> expected(sizeof(HostVideoWindow), 0);
            expected[4] = 2;  // int32 0, int32 2, the rest zero
            EXPECT_EQ(posted[0].message, 0x66);
            EXPECT_EQ(posted[0].bytes, expected);
        }
    }
    take();
    hostlink::clearPosted();
    // A refused change shows its text and must not reach the host.
    state()->eventNetOnSetRoomInfo(1, "refused", data.myRoom);
    EXPECT_EQ(only(take(), {"chat."}), (Trace{"chat.showPromptInfo refused"}));
    EXPECT_TRUE(hostlink::posted().empty());
}

// Roles 1004 and 1000 fetch the panel's information from the server. Role 1005 gets an empty
// password set on the form at once, with no request.
TEST_F(RoomSettingsTest, SettingsPanelPasswordByRole) {
    enter(true);
    for (const auto& [role, expected] :
         std::vector<std::pair<int, std::string>>{{1004, "net.getRoomPanelInfo"},
                                                  {1005, "roomManager.setRoomPassword []"},
                                                  {1000, "net.getRoomPanelInfo"}}) {
        SCOPED_TRACE(role);
        data.me.roomRole = role;
        data.me.roleRoomIdx = 501;
        take();
        state()->eventGuiRoomManagerOnOpenSettings();
        EXPECT_EQ(only(take(), {"net.", "roomManager."}), Trace{expected});
    }
}

TEST_F(RoomSettingsTest, RoomIconRightsAndTheUploadAddress) {
    loophttp::RawServer server;
    ASSERT_TRUE(server.start());
    // The reply has to be in place before the last case starts its upload. The body "0" is what
    // the upload ends up counting as success.
    server.reply("/up.aspx", 200, "0");
    websupport::TempFolder folder;
    const std::string picture = folder.file("icon.png");
    websupport::writeFile(picture, "PNG");
    // The port is known only once the server runs, so the address is put together after start().
    app()->config.roomLogoServer = "127.0.0.1:" + std::to_string(server.port());
    app()->config.roomLogoObjectName = "/up.aspx?";
    // Never handed to the room, yet the room's upload is followed through it, so it has to exist
    // before the icon is changed.
    CUploadHttp upload;
    enter(true);
    // The token holds characters with a meaning in a query: "+" must arrive as %2b and "&" as %26,
    // while "/" stays as it is.
    box()->gameInfo->webToken = "t+k/n&1";
    box()->gameInfo->families[5].roomIdxs = {501};
    data.me.familyIdx = 5;
    data.me.roleRoomIdx = 501;
    struct Case {
        int role;
        std::string path;
        Trace expected;
    };
    // The file must exist, and the role must be allowed to change the icon. Role 1008 passes
    // because family 5 holds room 501, and an accepted upload opens no box.
    const Case cases[] = {
        {1000, "", {"gui.showMessageBox 未选择图片或图片不存在！ | 系统提示 | 16 0 10"}},
        {1000, folder.file("none.png"), {"gui.showMessageBox 未选择图片或图片不存在！ | 系统提示 | 16 0 10"}},
        {1001,
         picture,
         {"gui.showMessageBox 只有室主或家族长可以改变房间图标，你权限不够！ | 系统提示 | 16 0 10"}},
        {1008, picture, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(num(c.role) + " " + c.path);
        data.me.roomRole = c.role;
        take();
        state()->eventGuiRoomManagerOnChangeRoomIcon(c.path);
        EXPECT_EQ(only(take(), {"gui.showMessageBox"}), c.expected);
    }
    // The upload goes on after the event has returned, so the test waits for it to end before it
    // looks at the server's log.
    ASSERT_TRUE(websupport::waitUntil([&] { return upload.isIdle(); }));
    // One request in all: the three refused cases never got as far as the server.
    ASSERT_EQ(server.log().all().size(), 1u);
    EXPECT_EQ(server.log().all()[0].target, "/up.aspx?roomid=501&token=t%2bk/n%261");
    EXPECT_EQ(upload.state(), CUploadHttp::StateSucceeded);
    // The unescaped token must not turn up in any trace line.
    for (const std::string& line : traceLog.lines)
        EXPECT_EQ(line.find("t+k/n"), std::string::npos) << line;
    server.release();
    server.stop();
}

TEST_F(RoomSettingsTest, UploadResultAndInvitations) {
    enter(true);
    take();
    // The fraction is shown as a percentage: 0.5 becomes 50.
    state()->eventUploadProgress(0.5f);
    // Failure and success both write the line, open a box and close the form. Only the title of
    // the box differs.
    state()->eventUploadResult(1, "bad");
    state()->eventUploadResult(0, "good");
    state()->eventNetOnInviteJoinRoom(1, "full", 7, "Lu");
    state()->eventNetOnInviteJoinRoom(0, "", 7, "Lu");
    state()->eventNetForwardInviteJoinRoom(8, "Mo%s");
    // The answer is turned round on its way out: the form's 1 is sent as 0.
    state()->eventGuiInviteJoinRoomOnReply(3, 1);
    EXPECT_EQ(only(take(), {"chat.", "gui.showMessageBox", "roomManager.", "net."}),
              (Trace{"roomManager.setUploadProgress 50", "chat.showPromptInfo bad",
                     "gui.showMessageBox bad | 错误提示 | 64 0 10", "roomManager.close",
                     "chat.showPromptInfo good", "gui.showMessageBox good | 系统提示 | 64 0 10",
                     "roomManager.close", "chat.showPromptInfo 向用户Lu(7)发送会员邀请失败，原因是：[ full ]。",
                     "chat.showPromptInfo 向用户Lu(7)发送会员邀请成功。",
                     "gui.showMessageBox 用户 Mo%s(8) 邀请您加入本房间会员 | 系统提示 | 33 5 -1",
                     "net.replyInviteJoinRoom 3 0"}));
    // The box does not say who invited me. The room still knows user 8 from the forwarded
    // invitation, and the reply to 3 in between has not replaced it.
    state()->eventGuiMessageBoxOnClickBtnOK(kBoxMembershipInvitation);
    EXPECT_EQ(only(take(), {"net.replyInviteJoinRoom"}), (Trace{"net.replyInviteJoinRoom 8 0"}));
}

}  // namespace
