// The roads into a room through the real game machine: the entry decision by
// role, room flags and rights; the room change from inside a room; the
// room-login answer with the facade's calls and the host records; practice
// rooms, the filter, a family and the recent rooms.
#include "rooms/RoomFixture.h"

#include "lobby/RoomEntry.h"
#include "store/PermissionManagerEx.h"

#include <gtest/gtest.h>

namespace {

using namespace roomtest;

// The expected traces spell out 501 and the name Room501, so this number cannot change on its own.
constexpr int32_t kRoom = 501;

class RoomEntryTest : public RoomFixture {
protected:
    // Gives `role` the right `option` (a role rule of the permission table).
    void grant(int option, int role) {
        CPermissionManagerEx* p = box()->permissions.get();
        p->type[option] = 1;
        // The bit is added to those already there, so several roles can share an option. Call
        // clearRights first where earlier grants must not count.
        p->roleBits[option] |= 1u << CPermissionManagerEx::roleIndex(role);
    }
    // Options 1 to 3 stay role rules but with no role in them, so nobody has the right until grant
    // adds a bit. Other options are not touched.
    void clearRights() {
        CPermissionManagerEx* p = box()->permissions.get();
        for (int option : {1, 2, 3}) {
            p->type[option] = 1;
            p->roleBits[option] = 0;
        }
    }
    // Takes the trace once before the click, to drop older lines, and once after it. The prefix
    // "gui.show" lets wait boxes and message boxes through but not the hiding of a wait box.
    Trace entryOutcome(int32_t roomId) {
        take();
        (*game)->eventGuiRoomListOnEnterRoom(roomId);
        return only(take(), {"net.", "password.show", "chat.showLobbyPromptInfo", "gui.show"});
    }
};

// Every road of the decision: the user's role (none, 1005, or a member's),
// the room's closed, members-only and password flags, and the three rights.
TEST_F(RoomEntryTest, DecisionByRoleRoomFlagsAndRights) {
    // The closed flag is looked at first: options 1 and 3 do not help there. Next comes the
    // members-only flag, which stops role 1005 but not 1004, and last the password. Option 2 for a
    // closed room and option 3 for a members-only one also spare the user the password, while
    // option 1 lifts the password alone.
    struct Case {
        const char* name;
        int role;
        bool closed, membersOnly, password;
        std::vector<int> rights;  // options granted to the role
        const char* outcome;      // login, password, closed or members
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"member, open room",                     1004, false, false, false, {},        "login"},
        {"member, password room",                 1004, false, false, true,  {},        "password"},
        {"member, password room with option 1",   1004, false, false, true,  {1},       "login"},
        {"member, members-only password room",    1004, false, true,  true,  {},        "password"},
        {"member, closed room",                   1004, true,  false, false, {1, 3},    "closed"},
        {"member, closed room with option 2",     1004, true,  false, true,  {2},       "login"},
        {"non-member, open room",                 1005, false, false, false, {},        "login"},
        {"non-member, password room",             1005, false, false, true,  {},        "password"},
        {"non-member, password room, option 1",   1005, false, false, true,  {1},       "login"},
        {"non-member, members-only room",         1005, false, true,  false, {1, 2},    "members"},
        {"non-member, members-only, option 3",    1005, false, true,  true,  {3},       "login"},
        {"non-member, closed room",               1005, true,  true,  true,  {1, 3},    "closed"},
        {"non-member, closed room with option 2", 1005, true,  false, false, {2},       "login"},
    };
    // clang-format on
    const std::map<std::string, Trace> outcomes = {
        {"login", {"gui.showWaitBox 正在登录房间 请等待... | 系统提示", "net.loginRoom 10.0.0.9 9200 501 [pw]"}},
        {"password", {"password.show 10.0.0.9 9200 501 Room501"}},
        {"closed", {"chat.showLobbyPromptInfo 该房间已经关闭,无法进入！"}},
        {"members", {"chat.showLobbyPromptInfo 您不是房间501的会员，限制进入"}},
    };
    toLobby();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rights live in the shared permission table, so without this a grant from one case
        // would still count in the next.
        clearRights();
        for (int option : c.rights)
            grant(option, c.role);
        ::Net::_tNetRoomInfo room = roomOf(kRoom, Net::kHundredSeatRoom);
        // The record holds a password in each case, even where its password flag is off. The flag
        // alone decides whether the form is shown; a direct login sends the stored password along,
        // hence [pw].
        room.password = "pw";
        room.closeSwitch = c.closed;
        room.userOnlySwitch = c.membersOnly;
        room.hasPassword = c.password;
        data.rooms[kRoom] = room;
        data.me.roomRole = c.role;
        data.me.roleRoomIdx = kRoom;
        // Set to true before each click, so that it shows which roads reset it: a login does,
        // while the password form and the refusals leave it standing.
        box()->gameInfo->lossStarted = true;
        EXPECT_EQ(entryOutcome(kRoom), outcomes.at(c.outcome));
        EXPECT_EQ(box()->gameInfo->lossStarted, std::string(c.outcome) != "login");
        // The room asked for is remembered even when the entry was refused or a password is still
        // needed.
        EXPECT_EQ(stateAs<CStateLobbyNew>()->enterRoomId(), kRoom);
    }
}

TEST(RoomEntryDecision, VipLevelCountsWhenItsSwitchIsOn) {
    // The decision itself only sees the rights; a second role's rights are
    // the permission manager's: option 2 of VIP level 2 opens a closed room.
    CPermissionManagerEx p;
    p.type[2] = 1;
    p.roleBits[2] = 1u << CPermissionManagerEx::roleIndex(2);
    // Role 1005 has no bit for option 2, so the answer rests on VIP level 2, which counts with the
    // switch at 1 and not with it at 0.
    EXPECT_TRUE(p.hasRight(1005, 2, 2, 1, -1, -1, -1));
    EXPECT_FALSE(p.hasRight(1005, 2, 2, 0, -1, -1, -1));
    RoomEntryRights rights;
    rights.closedRoom = true;
    // The room has its three flags set and the rights hold nothing but the one for closed rooms,
    // which is enough for a login.
    EXPECT_EQ(decideRoomEntry(1005, RoomEntryFlags{true, true, true}, rights), RoomEntryDecision::Login);
}

// Where I am decides the road: no room, this room (a fresh login), another
// room (left first, entered on its own afterwards), another while I sing.
TEST_F(RoomEntryTest, RoadsByTheRoomIAmIn) {
    // The last three fields are the globals expected after the click: the room to enter later and
    // the two flags for leaving after the song, one for each kind of room.
    struct Case {
        const char* name;
        int32_t requested;
        int32_t current;
        bool singing;
        bool practice;
        Trace trace;
        int32_t autoEnter;
        bool hundredFlag, practiceFlag;
    };
    const std::string wait = "gui.showWaitBox 正在登录房间 请等待... | 系统提示";
    // Unlike the plain login's wait box, this is a message box, shown while the old room is being
    // left. The login to the new room is not part of this click.
    const std::string boxLine = "gui.showMessageBox 正在登录房间 请等待... | 系统提示 | 0 0 10";
    const std::string zero = "net.sendRoomScore 0 0 0 0 0 0 0";
    // clang-format off
    const std::vector<Case> cases = {
        {"id 0",                       0,     0,     false, false, {},                                 0,     true,  true},
        {"a negative id",              -4,    0,     false, false, {},                                 0,     true,  true},
        {"not in a room",              kRoom, 0,     false, false, {wait, "net.loginRoom 10.0.0.9 9200 501 []"}, 0, true, true},
        {"the room I am in",           kRoom, kRoom, false, false, {wait, "net.loginRoom 10.0.0.9 9200 501 []"}, 0, true, true},
        {"another room",               kRoom, 77,    false, false, {"net.logoutRoom", boxLine},            kRoom, false, true},
        {"another room while singing", kRoom, 77,    true,  false, {zero},                             kRoom, true,  true},
        {"another practice room, singing", kRoom, 77, true, true,  {zero},                             kRoom, true,  true},
        {"from a practice room",       kRoom, 77,    false, true,  {"net.logoutRoom", boxLine},            kRoom, true,  false},
    };
    // clang-format on
    toLobby();
    data.rooms[kRoom] = roomOf(kRoom, Net::kHundredSeatRoom);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These globals outlive a case, so each round sets them anew. Both flags begin as true, so
        // that the two roads which leave a room at once can be seen clearing the flag of that
        // room's kind, and no other.
        g_nAutoEnterRoomId = 0;
        g_bLeaveRoomAfterMic = true;
        g_bLeaveGreenRoomAfterMic = true;
        g_bPracticeRoom = c.practice;
        // Starts from an empty record, so that nothing but the room's id tells where the user is.
        data.myRoom = ::Net::_tNetRoomInfo();
        data.myRoom.roomIdx = c.current;
        // Singing means that the current singer's place on the microphone is held by this user's
        // own id.
        box()->gameInfo->singerMicOrder.playerIdx = c.singing ? kMe : 0;
        EXPECT_EQ(entryOutcome(c.requested), c.trace);
        EXPECT_EQ(g_nAutoEnterRoomId, c.autoEnter);
        EXPECT_EQ(g_bLeaveRoomAfterMic, c.hundredFlag);
        EXPECT_EQ(g_bLeaveGreenRoomAfterMic, c.practiceFlag);
    }
    // Singing, the flag of the room I am in is the one set.
    g_bLeaveRoomAfterMic = false;
    // In the table the flags began as true, so a singer's case could not show which one is set.
    // Here both begin as false, and in a practice room the green one has to become true and the
    // other stay false.
    g_bLeaveGreenRoomAfterMic = false;
    g_bPracticeRoom = true;
    data.myRoom.roomIdx = 77;
    box()->gameInfo->singerMicOrder.playerIdx = kMe;
    entryOutcome(kRoom);
    EXPECT_TRUE(g_bLeaveGreenRoomAfterMic);
    EXPECT_FALSE(g_bLeaveRoomAfterMic);
}

// An unknown room goes to a login with an empty server (the plug-in answers
// it), not to the record of the room asked for before.
TEST_F(RoomEntryTest, AnUnknownRoomIsNotTakenForTheLastOneAskedFor) {
    toLobby();
    ::Net::_tNetRoomInfo closed = roomOf(kRoom, Net::kHundredSeatRoom);
    closed.closeSwitch = 1;
    data.rooms[kRoom] = closed;
    // Without this, a right to enter closed rooms could turn the first request into a login, and
    // the test would lose the record it wants to find left over.
    clearRights();
    EXPECT_EQ(entryOutcome(kRoom), Trace{"chat.showLobbyPromptInfo 该房间已经关闭,无法进入！"});
    // The unknown room 999 has an empty address, port 0 and no password; the two spaces in the
    // trace line enclose the empty address. Had the closed record of room 501 still been in use,
    // the refusal would have come again.
    EXPECT_EQ(entryOutcome(999),
              (Trace{"gui.showWaitBox 正在登录房间 请等待... | 系统提示", "net.loginRoom  0 999 []"}));
}

TEST_F(RoomEntryTest, PasswordFormLogsInWithWhatTheFormReturned) {
    toLobby();
    // The click fills in the room asked for, which the last check compares. Its lines are dropped,
    // as this test is about the form's answer.
    data.rooms[kRoom] = roomOf(kRoom, Net::kHundredSeatRoom);
    (*game)->eventGuiRoomListOnEnterRoom(kRoom);
    take();
    // Set by hand, so that the check below shows the form's login resetting it, as a direct login
    // does.
    box()->gameInfo->lossStarted = true;
    (*game)->eventGuiRoomPswConfirmOnOK("10.9.9.9", 9300, 502, "secret");
    // Address, port, room and password are the form's own values, and none is taken from the
    // record of room 501.
    EXPECT_EQ(only(take(), {"net.", "gui.show"}), (Trace{"gui.showWaitBox 正在登录房间 请等待... | 系统提示",
                                                         "net.loginRoom 10.9.9.9 9300 502 [secret]"}));
    EXPECT_FALSE(box()->gameInfo->lossStarted);
    // The room asked for stays 501 although the form sent 502: logging in from the form does not
    // change it.
    EXPECT_EQ(stateAs<CStateLobbyNew>()->enterRoomId(), kRoom);
}

// ---- the room-login answer ----------------------------------------------------------

std::string avConfig(const std::string& attrs) { return avConfigText(attrs); }

// The records as the host receives them, worked out field by field.
// 2 and "登录Lumeno房间成功", or -2 and "登录Lumeno房间失败", in code page 936.
std::vector<uint8_t> roomLoginBytes(bool success) {
    // The record is 268 bytes, and what is not written below stays zero. The result is a 32-bit
    // number at offset 4, lowest byte first, so -2 becomes FE FF FF FF. The text starts at offset
    // 8.
    std::vector<uint8_t> b(268, 0);
    if (success)
        b[4] = 2;
    else
        b[4] = 0xFE, b[5] = 0xFF, b[6] = 0xFF, b[7] = 0xFF;
    // The 14 bytes that both texts have in common. The four bytes of the last word therefore go to
    // offsets 22 to 25.
    const std::vector<uint8_t> text = {0xB5, 0xC7, 0xC2, 0xBC, 'L',  'u',  'm',
                                       'e',  'n',  'o',  0xB7, 0xBF, 0xBC, 0xE4};
    std::copy(text.begin(), text.end(), b.begin() + 8);
    const uint8_t ok[4] = {0xB3, 0xC9, 0xB9, 0xA6};
    const uint8_t failed[4] = {0xCA, 0xA7, 0xB0, 0xDC};
    std::copy(success ? ok : failed, (success ? ok : failed) + 4, b.begin() + 8 + text.size());
    return b;
}

class LoginAnswerTest : public RoomEntryTest {};

TEST_F(LoginAnswerTest, ParseResultsLogAndPromptAndTheFacadeIsSetUpInOrder) {
    struct Case {
        const char* name;
        std::string config;
        Trace lines;
    };
    // The order matters, because the settings of one case are still in force in the next. "The
    // same again" is recognised only because "changed" came just before it, and the two bad texts
    // need good settings to fall back on.
    const std::vector<Case> cases = {
        {"changed",
         avConfig("fec='1'"),
         {"log game        : CStateLobbyNew::eventNetOnLoginRoom - av config reset."}},
        {"the same again",
         avConfig("fec='1'"),
         {"log game        : CStateLobbyNew::eventNetOnLoginRoom - same av config."}},
        {"unreadable",
         "<cfg",
         {"log error-game  : CStateLobbyNew::eventNetOnLoginRoom - parse av config error.",
          "chat.showPromptInfo 音视频配置信息解析错误，请联系游戏管理员！"}},
        {"invalid values",
         "<cfg/>",
         {"log error-game  : CStateLobbyNew::eventNetOnLoginRoom - av config error.",
          "chat.showPromptInfo 音视频配置信息内容错误，请联系游戏管理员！"}},
    };
    toLobby();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Net::_tNetRoomInfo room = roomOf(kRoom, Net::kHundredSeatRoom);
        room.avConfig = c.config;
        // The room is set in the net data as well as passed with the answer, so both places agree
        // on the room and its settings.
        data.myRoom = room;
        (*game)->eventNetOnLoginRoom(0, 0, "", room, ::Net::_tNetPlayerInfo());
        const Trace t = take();
        EXPECT_EQ(only(t, {"log game        : CStateLobbyNew::eventNetOnLoginRoom -",
                           "log error-game  : CStateLobbyNew::eventNetOnLoginRoom", "chat.showPromptInfo"}),
                  c.lines);
        // The last settings that parsed stay the ones applied.
        EXPECT_EQ(only(t, {"av.initByCodecType", "av.setVideoSize", "av.setAvOption"}),
                  (Trace{"av.initByCodecType 2", "av.setVideoSize 0 1/320x240 0/160x120 0/176x144",
                         "av.setAvOption 1"}));
        // Settings that cannot be used are logged and prompted, but they do not keep the user out
        // of the room.
        ASSERT_EQ(current(), "CStateRoomHundredNew");
        const std::vector<hostlink::Posted>& posted = hostlink::posted();
        // At least three records, not exactly three, since the count may go higher. The order of
        // the first three is fixed: the two smaller video sizes, numbered 0 and 1, and then the
        // login result.
        ASSERT_GE(posted.size(), 3u);
        EXPECT_EQ(posted[0].message, 0x66);
        EXPECT_EQ(posted[0].bytes, videoSizeBytes(0, 160, 120));
        EXPECT_EQ(posted[1].message, 0x66);
        EXPECT_EQ(posted[1].bytes, videoSizeBytes(1, 176, 144));
        EXPECT_EQ(posted[2].message, 0x78);
        EXPECT_EQ(posted[2].bytes, roomLoginBytes(true));
        // Back to the lobby for the next case.
        state()->setState<CStateLobbyNew>();
        game->rattleOn();
        // The next case reads the records by index from 0, so those of this one, and any from the
        // way back to the lobby, have to go.
        hostlink::clearPosted();
    }
}

TEST_F(LoginAnswerTest, TheRoomKindPicksTheRoomState) {
    struct Case {
        int32_t kind;
        const char* state;
        const char* log;
        bool practiceFlag;
    };
    // The first two kinds lead to a room state, with a log line ending in 1 or 2. For kind 5 no
    // log line is expected, hence the null, and the lobby stays the current state.
    const std::vector<Case> cases = {
        {Net::kHundredSeatRoom, "CStateRoomHundredNew",
         "log game        : CStateLobbyNew::eventNetOnLoginRoom() 1", false},
        {Net::kPracticeRoom, "CStateRoomGreenNew", "log game        : CStateLobbyNew::eventNetOnLoginRoom() 2",
         true},
        {5, "CStateLobbyNew", nullptr, true},  // no state, the flag as it was
    };
    toLobby();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // For the two known kinds the flag starts as the opposite of what is expected, so the
        // answer has to change it. For kind 5 it starts as true and has to be left that way.
        g_bPracticeRoom = !c.practiceFlag || c.kind == 5;
        const ::Net::_tNetRoomInfo room = roomOf(kRoom, c.kind);
        (*game)->eventNetOnLoginRoom(0, 0, "", room, ::Net::_tNetPlayerInfo());
        const Trace t = take();
        EXPECT_EQ(current(), c.state);
        EXPECT_EQ(g_bPracticeRoom, c.practiceFlag);
        if (c.log) {
            EXPECT_TRUE(has(t, c.log));
        }
        ASSERT_GE(hostlink::posted().size(), 3u);
        // The success record is posted in third place for kind 5 too, although no room is entered.
        EXPECT_EQ(hostlink::posted()[2].bytes, roomLoginBytes(true));
        // With kind 5 the game never left the lobby, so there is nothing to go back from.
        if (current() != "CStateLobbyNew") {
            state()->setState<CStateLobbyNew>();
            game->rattleOn();
        }
        hostlink::clearPosted();
    }
}

TEST_F(LoginAnswerTest, FailuresByReason) {
    toLobby();
    ::Net::_tNetRoomInfo asked = roomOf(kRoom, Net::kHundredSeatRoom);
    // The click below stores room 501 as the one asked for. The failed answer carries an empty
    // record, so address, port and name in the password form have to come from here.
    data.rooms[kRoom] = asked;
    (*game)->eventGuiRoomListOnEnterRoom(kRoom);
    take();

    // Reason 0, the room open: the password form for the room asked for,
    // the failure record, the text in the lobby chat and a box.
    ::Net::_tNetRoomInfo answered;
    (*game)->eventNetOnLoginRoom(1, 0, "房间已满", answered, ::Net::_tNetPlayerInfo());
    EXPECT_EQ(only(take(), {"gui.", "password.", "chat.", "notice.", "net."}),
              (Trace{"gui.hideWaitBox", "notice.close", "password.show 10.0.0.9 9200 501 Room501",
                     "chat.showLobbyPromptInfo 房间已满", "gui.showMessageBox 房间已满 | 系统提示 | 16 0 10"}));
    // A failure posts its one record and no video sizes, so it stands at index 0 here and not at
    // 2.
    ASSERT_EQ(hostlink::posted().size(), 1u);
    EXPECT_EQ(hostlink::posted()[0].bytes, roomLoginBytes(false));
    EXPECT_EQ(current(), "CStateLobbyNew");

    // Another reason, the room closed: the wait box again, no password form.
    answered.closeSwitch = 1;
    (*game)->eventNetOnLoginRoom(1, 7, "closed", answered, ::Net::_tNetPlayerInfo());
    // The answer's text "closed" appears neither in the chat nor in a box, unlike the text of the
    // first failure.
    EXPECT_EQ(only(take(), {"gui.", "password.", "chat."}),
              (Trace{"gui.hideWaitBox", "gui.showWaitBox 正在登录房间 请等待... | 系统提示"}));

    // Reason 1: my login is no longer valid.
    (*game)->eventNetOnLoginRoom(1, 1, "", answered, ::Net::_tNetPlayerInfo());
    const Trace t = take();
    // The net data is cleared and the game goes back to the login state, so none of the lobby's
    // data may be counted on after this answer.
    EXPECT_EQ(only(t, {"net."}), (Trace{"net.getRoomListInGroup", "net.clearData"}));
    EXPECT_TRUE(has(t, "log game        : CStateLobbyNew::eventNetOnLoginRoom() 3"));
    EXPECT_EQ(current(), "CStateLoginNew");
}

// ---- practice rooms, the filter, a family, the recent rooms -------------------------

TEST_F(RoomEntryTest, PracticeRoomIsCreatedFromItsFormAndEnteredAtOnce) {
    toLobby();
    (*game)->eventGuiGreenRoomListOnClicked3();
    // The form is given the owner's name and id before it is shown, and the VIP mode after that.
    EXPECT_EQ(only(take(), {"create."}), (Trace{"create.setOwnerName Singer", "create.setOwnerLine 700001",
                                                "create.show", "create.setVipMode 1"}));
    (*game)->eventGuiCreateGreenRoomOnCreate("", "123", 2, 40);
    // The name was left empty in the form, so the room is created under the user's own name,
    // Singer.
    EXPECT_EQ(only(take(), {"net.", "noticeBox."}),
              (Trace{"net.createRoom Singer [123] 0 1 40", "noticeBox.showStatus 正在创建练歌房... 0 -1"}));
    ::Net::_tNetRoomInfo created = roomOf(601, Net::kPracticeRoom);
    // The login after the creation has to use the password of the answered record, seen as [123]
    // in the trace; the user is not asked for it.
    created.password = "123";
    (*game)->eventNetOnFeedbackCreateRoom(0, created, "");
    EXPECT_EQ(only(take(), {"net.", "gui.", "giftfx."}),
              (Trace{"giftfx.beginRoomLogin", "net.loginRoom 10.0.0.9 9200 601 [123]"}))
        << "the lobby's gift batches go before the login";
    (*game)->eventNetOnFeedbackCreateRoom(1, ::Net::_tNetRoomInfo(), "房间密码不能超过6个字符");
    // A failed creation leads to no login: the server's text goes to the lobby chat and the
    // waiting notice is closed.
    EXPECT_EQ(only(take(), {"net.", "chat.", "notice."}),
              (Trace{"chat.showLobbyPromptInfo 房间密码不能超过6个字符", "notice.close"}));
}

TEST_F(RoomEntryTest, FilterFamilyAndRecentRoomName) {
    toLobby();
    (*game)->eventGuiGreenRoomListOnClicked2(4, "abc");
    // No room matches the filter, so the list is emptied first and then shows the text that was
    // searched for.
    EXPECT_EQ(only(take(), {"greenList."}), (Trace{"greenList.clearRooms", "greenList.showNoMatch abc"}));

    ::Net::_tNetFamilyInfo family;
    family.familyIdx = 33;
    family.familyText1 = "Stars";
    // The family line shows how many rooms there are, here 2, and not their ids.
    family.roomIdxs = {501, 502};
    box()->gameInfo->families[33] = family;
    (*game)->eventGuiGreenRoomListOnClicked6(44, 1);  // no such family
    EXPECT_EQ(only(take(), {"family.", "tabs.", "roomList."}), Trace{});
    (*game)->eventGuiGreenRoomListOnClicked6(33, 1);
    // Both clicks show the family and select page 3. With the flag at 1 the family's rooms are
    // listed as well; with 0 that last step is missing.
    EXPECT_EQ(only(take(), {"family.", "tabs.", "roomList."}),
              (Trace{"family.showFamily 33 Stars 1 rooms 2", "tabs.selectPage 3", "roomList.showFamilyRooms 33"}));
    (*game)->eventGuiGreenRoomListOnClicked6(33, 0);
    EXPECT_EQ(only(take(), {"family.", "tabs.", "roomList."}),
              (Trace{"family.showFamily 33 Stars 0 rooms 2", "tabs.selectPage 3"}));

    data.rooms[kRoom] = roomOf(kRoom, Net::kHundredSeatRoom);
    ::Net::_tNetRoomInfo unnamed = roomOf(502, Net::kHundredSeatRoom);
    // The name is emptied to tell a room without a name from one without a record, which is what
    // 503 is.
    unnamed.roomName.clear();
    data.rooms[502] = unnamed;
    (*game)->eventGuiRecentEnterRoomInfoOnClicked1(kRoom);
    (*game)->eventGuiRecentEnterRoomInfoOnClicked1(502);
    (*game)->eventGuiRecentEnterRoomInfoOnClicked1(503);
    // Three clicks give one line. Room 502 has no name to show and 503 is unknown, and neither
    // leads to a net call that would fetch the name.
    EXPECT_EQ(only(take(), {"recent.", "net."}), Trace{"recent.setRoomName 501 Room501"});
}

}  // namespace
