// The rules of the room objects without a room connection: what a command
// answers when its request cannot be sent, how notices of other clients'
// operations are told apart from answers to mine, the mic-order records, and
// the reply checks of the room commands.
#include "Fixture.h"
#include "Replies.h"
#include "RecordingListener.h"

#include "DataManage.h"
#include "GameApp.h"
#include "MngStr.h"
#include "RoomObjects.h"
#include "RoomSteps.h"
#include "Steps.h"
#include "UI/LogicNet.h"

#include <cstring>
#include <functional>

using namespace ac;

namespace {

// The local user's id, stored as myUserId by SetUp. Its digits also stand as plain text in one
// expected line, the onGiveupVjMic answer ending in 4100, so both have to change together.
constexpr int32_t kMe = 4100;

// Expected lines are built from text codes, so a test checks which message was chosen and does not
// depend on its wording.
std::string T(int code) { return RoomText(code); }

// Puts the local user 4100 into room 77 and also stores user 9, "Holder". The room objects and
// CMngData are singletons that outlive a test, which is why they are cleared both before and after
// it.
class RoomRules : public nwtest::PluginTest {
protected:
    // The base fixture comes first, then the room objects and handlers are registered. The
    // listener is set after the objects are cleared, so it starts without calls from that
    // clearing.
    void SetUp() override {
        nwtest::PluginTest::SetUp();
        nwtest::QuietLog();
        RegisterRoomObjects();
        room::RegisterRoomHandlers();
        ClearRoomObjects();
        SetListener(&listener_);
        CMngData& d = CMngData::GetInstance();
        d.myUserId = kMe;
        d.roomId = 77;
        user(kMe, "me");
        user(9, "Holder");
    }
    void TearDown() override {
        ClearRoomObjects();
        // The listener is a member of the fixture, and gtest destroys the fixture object after
        // each test, so the pointer handed out in SetUp has to be withdrawn here.
        SetListener(nullptr);
        nwtest::PluginTest::TearDown();
    }
    // Stores a whole new record under the id, so calling it again for the same id resets every
    // other field to zero.
    static void user(int32_t id, const char* name, int32_t vip = 0) {
        UserRecord u;
        // Zeroing leaves the counters at 0 and the role texts empty, and supplies the closing NUL
        // that strncpy leaves out when a name fills the size - 1 bytes it may copy.
        std::memset(&u, 0, sizeof(u));
        u.dataState = 2;
        u.data.userIdx = id;
        u.data.vipLevel = vip;
        std::strncpy(u.data.nickName, name, sizeof(u.data.nickName) - 1);
        CMngData::GetInstance().SetUser(u);
    }
    // Gives the listener lines caused by one action. The calls are emptied first and the queue is
    // pumped after the action, so a line can't come from an earlier step. Any listener call made
    // before the pump fails the test, because answers must arrive on a later update. The recorded
    // calls stay in listener_ afterwards, so a test can still count them by name.
    std::vector<std::string> run(const std::function<void()>& f) {
        listener_.calls.clear();
        f();
        EXPECT_TRUE(listener_.calls.empty()) << "never inside the command";
        nwtest::Pump();
        return listener_.Lines();
    }
    nwtest::RecordingListener listener_;
};

// Each row gives an optional setup, the command and its single answer line, in which the 1 after
// the name marks failure. The full queue holds user 5 thirty times and not 4100, so leaving it
// gives the same text 50 as leaving while not queued.
TEST_F(RoomRules, CommandsWhoseRequestCannotBeSentAnswerOnceOnALaterUpdate) {
    Net::INet& net = CLogicNet::GetInstance();
    COnMic& mic = COnMic::GetInstance();
    Net::_tNetSongInfo song, pk;
    pk.isPk = 1;
    const struct {
        const char* what;
        std::function<void()> setup;
        std::function<void()> command;
        std::string answer;
        // clang-format off
    } cases[] = {
        {"join", nullptr, [&] { net.getMicOrder(song); }, "onGetMicOrder 1 " + T(46)},
        {"join with a PK song", nullptr, [&] { net.getMicOrder(pk); }, "onGetMicOrder 1 " + T(46)},
        {"leave while not queued", nullptr, [&] { net.giveupMicOrder(); }, "onGiveupMicOrder 1 " + T(50)},
        {"leave a full queue", [&] { mic.queueMode = 1; CMngData::GetInstance().waitMicIds.assign(30, 5); },
         [&] { net.giveupMicOrder(); }, "onGiveupMicOrder 1 " + T(50)},
        {"move nobody", nullptr, [&] { net.changeMicOrder(0, 2); }, "onChangeMicOrder 1 " + T(73) + " 0 1"},
        {"move of no kind", nullptr, [&] { net.changeMicOrder(5, 9); }, "onChangeMicOrder 1 " + T(72) + " 0 9"},
        {"move", nullptr, [&] { net.changeMicOrder(5, 3); }, "onChangeMicOrder 1 " + T(72) + " 0 3"},
        {"remove from the queue", nullptr, [&] { net.kickMicOrder(5); }, "onKickMicOrder 1 " + T(57) + " 5"},
        {"take the VJ microphone", nullptr, [&] { net.getVjMic(); }, "onGetVjMic 1 " + T(60) + " 0 "},
        {"leave the VJ microphone", nullptr, [&] { net.giveupVjMic(); }, "onGiveupVjMic 1 " + T(63) + " 4100"},
        {"take off a free VJ", nullptr, [&] { net.kickVjMic(); }, "onKickVjMic 1 " + T(70) + " 0"},
        {"take off the VJ", [&] { mic.vjHolder = 9; }, [&] { net.kickVjMic(); }, "onKickVjMic 1 " + T(69) + " 9"},
        {"invite to the VJ microphone", [&] { mic.vjHolder = 9; }, [&] { net.inviteToVjMic(5); },
         "onFeedbackInviteToVJMic 1 " + T(67) + " 9 Holder 1"},
        {"accept an invitation", nullptr, [&] { net.applyGetVjMic(9, 0); }, "onGetVjMic 1 " + T(60) + " 0 "},
        {"forbid chat", nullptr, [&] { net.forbidRoomChat(5); }, "onForbidRoomChat 1 " + T(108) + " 5 "},
        {"member list", nullptr, [&] { net.getRoomMemberList(); }, "onGetRoomMemberList 1 " + T(111)},
        {"black list", nullptr, [&] { net.getRoomBlackList(); }, "onGetRoomBlackList 1 " + T(128)},
        {"apply", nullptr, [&] { net.applyRoomMember(77, 0); }, "onApplyRoomMember 1 " + T(137)},
        {"leave the room outside a room", [] { CMngData::GetInstance().roomId = 0; }, [&] { net.logoutRoom(); },
         "onLogoutRoom 1 " + T(29)},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A setup may leave a VJ holder or a queue behind, and the last row sets the room to 0, so
        // every row starts again from cleared objects and room 77.
        ClearRoomObjects();
        CMngData::GetInstance().roomId = 77;
        if (c.setup)
            c.setup();
        // Comparing with a one-element list catches a missing answer as well as a second one.
        EXPECT_EQ(run(c.command), std::vector<std::string>{c.answer}) << c.what;
    }
}

TEST_F(RoomRules, SettingsRequestsThatCannotBeSentAreNotWaitedFor) {
    Net::INet& net = CLogicNet::GetInstance();
    // The second attempt is the real check: had the first left a reply counted as outstanding,
    // this one would be refused with text 86 instead of 88.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::vector<std::string> lines =
            run([&] { net.setRoomInfo(77, "New name", 1, "pw", Net::_tNetRoomSwitches()); });
        ASSERT_EQ(lines.size(), 1u) << attempt;
        EXPECT_EQ(lines[0], "onSetRoomInfo 1 " + T(88) + " room:77")
            << "not refused with 86: nothing is outstanding";
        EXPECT_EQ(CRoomInfo::GetInstance().outstanding, 0);
    }
    EXPECT_EQ(run([&] { net.setRoomMsg("", ""); }),
              std::vector<std::string>{"onSetRoomMsg 1 " + T(88) + " room:77"});
}

TEST_F(RoomRules, SettingsRepliesAnswerOnceWhenTheLastArrives) {
    CRoomInfo& info = CRoomInfo::GetInstance();
    // The answer names the edited room, here as room:77, so it has to be set before the replies
    // come in.
    info.editedRoom.roomIdx = 77;
    info.outstanding = 3;
    info.failed = 0;
    const int codes[] = {0, 5, 0};
    for (int code : codes) {
        // The caller of OnSettingReply keeps the failure flag, so the test sets it by hand as soon
        // as a code is not 0.
        if (code)
            info.failed = 1;
        info.OnSettingReply(1, code);
    }
    // With codes 0, 5, 0 the count goes from 3 to 0 and one line results. It reports failure (1)
    // because of the 5 in the middle, but carries the text of code 0. There is no pump before this
    // check, so the answer comes from within the last OnSettingReply call.
    ASSERT_EQ(listener_.Lines(), std::vector<std::string>{"onSetRoomInfo 1 " + T(0) + " room:77"});
    // A change while replies are outstanding is refused at once.
    info.outstanding = 1;
    listener_.calls.clear();
    CLogicNet::GetInstance().setRoomInfo(77, "x", 0, "", Net::_tNetRoomSwitches());
    nwtest::Pump();
    EXPECT_EQ(listener_.Lines(), std::vector<std::string>{"onSetRoomInfo 1 " + T(86) + " room:77"});
    // The refused change must not touch the count, or the reply still expected would no longer be
    // the one that completes the first change.
    EXPECT_EQ(info.outstanding, 1);
}

// A mic change is matched by its second and third arguments, the user who acted and the user
// concerned: 4100 and 4100 is my own leaving, 4100 and 7 is my removal of user 7, and 7 and 7
// gives no answer. The other notices carry no acting user, so micOperationList and vjInviteList
// hold the ids this client asked about.
TEST_F(RoomRules, NoticesAnswerOnlyTheClientThatAsked) {
    COnMic& mic = COnMic::GetInstance();
    user(8, "Singer");
    user(7, "Other");
    const struct {
        const char* what;
        std::function<void()> setup;
        std::function<void()> notice;
        std::vector<std::string> answer;
        // clang-format off
    } cases[] = {
        {"another user leaves the queue", nullptr, [&] { mic.PostRecvMicChange(0, 7, 7, 0); }, {}},
        {"I leave the queue", [&] { mic.queueMode = 1; }, [&] { mic.PostRecvMicChange(0, kMe, kMe, 0); },
         {"onGiveupMicOrder 0 " + T(52)}},
        {"I remove another user", nullptr, [&] { mic.PostRecvMicChange(0, kMe, 7, 0); },
         {"onKickMicOrder 0 " + T(52) + " 7"}},
        {"my leave fails on time", nullptr, [&] { mic.PostRecvMicChange(9999, kMe, kMe, 0); },
         {"onGiveupMicOrder 1 " + T(9999)}},
        {"my removal fails", nullptr, [&] { mic.PostRecvMicChange(5, kMe, 7, 0); },
         {"onKickMicOrder 1 " + T(51) + " 7"}},
        {"the singer I took off", [&] { mic.micOperationList = {8}; }, [&] { mic.PostRecvMicResult(0, 8); },
         {"onKickMicOrder 0 " + T(59) + " 8"}},
        {"a singer another client took off", [&] { mic.micOperationList = {8}; },
         [&] { mic.PostRecvMicResult(0, 7); }, {}},
        {"a VJ I did not invite", [&] { mic.vjInviteList = {5}; }, [&] { mic.PostRecvOnVjMic(0, 7); },
         {"onGetVjMic 0 " + T(62) + " 7 Other"}},
        {"the VJ I invited", [&] { mic.vjInviteList = {7}; }, [&] { mic.PostRecvOnVjMic(0, 7); },
         {"onGetVjMic 0 " + T(62) + " 7 Other", "onFeedbackInviteToVJMic 0 " + T(66) + " 7  0"}},
        {"a move I asked for", [&] { mic.micOperationList = {7}; },
         [&] {
             // This record ends with the lambda, before run() pumps, so PostRecvMicState has to
             // take what it needs from it before returning.
             wk::MicMove m{0, 7, 1};
             mic.PostRecvMicState(0, &m, 1);
         },
         {"onChangeMicOrder 0 " + T(76) + " 7 0"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The operation and invitation lists decide the answers here, so an id left by one row
        // could make a later notice look like mine.
        ClearRoomObjects();
        CMngData::GetInstance().roomId = 77;
        if (c.setup)
            c.setup();
        EXPECT_EQ(run(c.notice), c.answer) << c.what;
    }
    EXPECT_TRUE(mic.vjInviteList.empty()) << "a VJ-on notice empties the invitations";
}

TEST_F(RoomRules, TheRoomBlackListShowsOnlyUsersStillOnIt) {
    CClub& club = CClub::GetInstance();
    const int32_t ids[] = {5, 6};
    wk::RoomMemberListHeader list{};
    list.count = 2;
    list.ids = ids;
    club.PostRecvBlackList(0, 0, &list);
    // SetUp does not store users 5 and 6. Their records are added after the list is posted and
    // before the pump.
    user(5, "Five");
    user(6, "Six");
    nwtest::Pump();
    EXPECT_TRUE(club.IsInBlackList(5) && club.IsInBlackList(6));
    listener_.calls.clear();
    club.DeleteBlack(5);
    // The row is removed during DeleteBlack itself, so no pump is needed before looking.
    EXPECT_EQ(listener_.Lines(), std::vector<std::string>{"deleteRoomBlackListItem 5"});
    // A user's record that arrives after he left the list adds no row.
    UserRecord five;
    CMngData::GetInstance().GetUserOrEmpty(five, 5);
    listener_.calls.clear();
    club.OnBlackUser(0, 5, &five);
    EXPECT_TRUE(listener_.calls.empty());
    UserRecord six;
    CMngData::GetInstance().GetUserOrEmpty(six, 6);
    // User 6 is still on the list, so the same call does add a row. This shows that the silence
    // for user 5 comes from his removal and not from the call.
    club.OnBlackUser(0, 6, &six);
    EXPECT_EQ(listener_.Count("addRoomBlackListItem"), 1u);
}

// Lists longer than one user-list check takes are checked in slices, so
// every entry is reported, as the member list's are.
TEST_F(RoomRules, LongApplicationAndBlackListsAreReportedWhole) {
    CClub& club = CClub::GetInstance();
    constexpr int32_t kCount = 600;
    std::vector<wk::RoomApplyEntry> applications(kCount);
    std::vector<int32_t> ids(kCount);
    for (int32_t i = 0; i < kCount; ++i) {
        // Ids 20000 to 20599 keep clear of the users that SetUp stores.
        ids[size_t(i)] = 20000 + i;
        applications[size_t(i)] = wk::RoomApplyEntry{20000 + i, 0, 0, "2026-01-01"};
        user(20000 + i, "Applicant");
    }
    // The header holds plain pointers into the two vectors, so these must stay alive and unresized
    // while it is in use. One header serves both posts: the application list is read through
    // applies, the black list through ids.
    wk::RoomMemberListHeader list{};
    list.count = kCount;
    list.applies = applications.data();
    club.PostRecvApplyList(0, 0, &list);
    list.ids = ids.data();
    club.PostRecvBlackList(0, 0, &list);
    nwtest::Pump(100000);
    // All 600 entries of each list must be reported. A list cut off after its first slice gives a
    // smaller count, and a slice reported twice a larger one.
    EXPECT_EQ(listener_.Count("addRoomMemberApplyListItem"), size_t(kCount));
    EXPECT_EQ(listener_.Count("addRoomBlackListItem"), size_t(kCount));
}

TEST_F(RoomRules, RolesAndClubMembershipFollowTheNotices) {
    user(31, "Owner");
    user(32, "Newcomer");
    CResponse& in = CGameApp::GetInstance().Response();
    CRoomInfo& info = CRoomInfo::GetInstance();
    // Picks the permission lines out of whatever else a notice triggers. run() empties the calls
    // first, so the result covers just the latest notice.
    const auto permissions = [this]() {
        std::vector<std::string> out;
        for (const auto& c : listener_.calls)
            if (c.name == "onSetRoomPlayerPermissions")
                out.push_back(c.Line());
        return out;
    };
    // 31 makes 32 a sub-host (role 8), counted once.
    run([&] { in.OnSetRoomSubHostNotice(0, 31, 32); });
    // The two spaces after the 0 enclose an empty field. Then come the text, the acting user 31,
    // the user concerned 32 and the number of the change, 1001.
    EXPECT_EQ(permissions(), std::vector<std::string>{"onSetRoomPlayerPermissions 0  " + T(126) + " 31 32 1001"});
    EXPECT_EQ(info.deputyCount, 1);
    // A membership agreed in this room: the member joins the club.
    run([&] { in.OnAuditAddApplyNotice(31, 32); });
    EXPECT_EQ(permissions(), std::vector<std::string>{"onSetRoomPlayerPermissions 0  " + T(143) + " 31 32 1004"});
    nwtest::Pump();
    EXPECT_EQ(CClub::GetInstance().MemberCount(), 1u);
    UserRecord rec;
    CMngData::GetInstance().GetUserOrEmpty(rec, 32);
    // The stored role is the text "6", while the line for the same change carries 1004: the two
    // numberings are separate and must not be mixed.
    EXPECT_STREQ(rec.data.roleCodeText, "6");
    // The member is let go.
    run([&] { in.OnUnchainMemberNotice(31, 32); });
    EXPECT_EQ(permissions(), std::vector<std::string>{"onSetRoomPlayerPermissions 0  " + T(145) + " 31 32 1005"});
    // Letting the member go undoes the count of 1 reached above, and his row is taken away exactly
    // once.
    EXPECT_EQ(CClub::GetInstance().MemberCount(), 0u);
    EXPECT_EQ(listener_.Count("deleteRoomMemberListItem"), 1u);
}

// A deleted room leaves the store, and its owner's role in it goes with it
// (the rows that show him are refreshed); a role in another room stays.
TEST_F(RoomRules, ADeletedRoomsOwnerLosesHisRoleInIt) {
    // Both cases delete room 55 and differ in the room the owner's role belongs to, kept in his
    // record as text: "55" must be cleared, "56" must stay.
    struct Case {
        const char* name;
        const char* roleRoom;
        bool cleared;
    } cases[] = {{"his role in the deleted room", "55", true}, {"his role in another room", "56", false}};
    CResponse& in = CGameApp::GetInstance().Response();
    CMngData& d = CMngData::GetInstance();
    for (const Case& c : cases) {
        // Rewrites the whole record, so the second case does not start with what the first left in
        // it.
        user(31, "Owner");
        UserRecord owner;
        ASSERT_TRUE(d.GetUser(owner, 31));
        std::strcpy(owner.data.roleRoomText, c.roleRoom);
        std::strcpy(owner.data.roleCodeText, "1");
        std::strcpy(owner.data.roleRoomName, "Club");
        // GetUser filled a local copy, so the role texts set above count only once the record is
        // stored again.
        d.SetUser(owner);
        RoomRecord room;
        std::memset(&room, 0, sizeof(room));
        room.idx = 55;
        room.masterid = 31;
        room.type = 1;
        d.SetRoom(room);
        run([&] { in.OnRoomDeleted(55); });
        EXPECT_FALSE(d.GetRoom(room, 55)) << c.name;
        EXPECT_EQ(d.roomId, 77) << c.name << ": another room's deletion keeps me in mine";
        ASSERT_TRUE(d.GetUser(owner, 31));
        EXPECT_EQ(std::string(owner.data.roleRoomText), c.cleared ? "" : c.roleRoom) << c.name;
        EXPECT_EQ(std::string(owner.data.roleCodeText), c.cleared ? "" : "1") << c.name;
        EXPECT_EQ(std::string(owner.data.roleRoomName), c.cleared ? "" : "Club") << c.name;
        // Adds up the comparisons as 0 or 1. The whole line is compared, so a refresh of another
        // player is not counted.
        size_t refreshed = 0;
        for (const auto& call : listener_.calls)
            refreshed += call.Line() == "updatePlayerInfo player:31";
        EXPECT_EQ(refreshed, c.cleared ? 1u : 0u) << c.name;
    }
}

// A refreshed user who holds a private microphone: its row keeps the
// microphone's kind and value.
TEST_F(RoomRules, ARefreshedPrivateMicrophoneKeepsItsKindAndValue) {
    // Keeps the whole structure, so that single fields can be compared instead of a printed line.
    struct MicListener : nwtest::RecordingListener {
        std::vector<Net::_tNetPrivateMicInfo> updated;
        void updatePrivateVjMic(const Net::_tNetPrivateMicInfo& item) override { updated.push_back(item); }
    } heard;
    // Types 1 and 2 keep their number as the kind, and a type outside these, here 7, becomes kind
    // 0.
    const struct {
        int16_t type;
        int32_t kind;
    } cases[] = {{1, 1}, {2, 2}, {7, 0}};
    user(9, "Holder");
    UserRecord holder;
    ASSERT_TRUE(CMngData::GetInstance().GetUser(holder, 9));
    SetListener(&heard);
    for (const auto& c : cases) {
        PrivateMicEntry e{};
        e.type = c.type;
        e.value1 = 4;
        // Differs from value1, so a row built from the wrong value would show 77 instead of 4.
        e.value2 = 77;
        CMngData::GetInstance().SetPrivateMic(9, e);
        heard.updated.clear();
        // Called directly, without the queue, so the row update is expected by the time it
        // returns.
        OnRecvRoomUserInfo(0, 9, &holder);
        ASSERT_EQ(heard.updated.size(), 1u) << c.type;
        EXPECT_EQ(heard.updated[0].playerIdx, 9);
        EXPECT_EQ(heard.updated[0].nickName, "Holder");
        EXPECT_EQ(heard.updated[0].micType, c.kind) << c.type;
        EXPECT_EQ(heard.updated[0].micValue, 4) << c.type;
    }
    // The entry lives in the CMngData singleton, so it is removed by hand before other tests run.
    CMngData::GetInstance().ErasePrivateMic(9);
    // The local listener ends with this test, so the fixture's own is put back first.
    SetListener(&listener_);
}

// The A/V configuration reaches the main program with its closing NUL
// counted, whether the server's length counted it or not.
TEST_F(RoomRules, TheAvConfigurationsSizeCountsItsNul) {
    CResponse& in = CGameApp::GetInstance().Response();
    // Length 3 leaves the NUL out and becomes 4, while length 4 already counts it and stays 4.
    // Length 0 gives an empty text of size 1, hence the two spaces in its line.
    const struct {
        int length;
        const char* line;
    } cases[] = {{3, "updateAvConfig abc 4"}, {4, "updateAvConfig abc 4"}, {0, "updateAvConfig  1"}};
    for (const auto& c : cases) {
        run([&] { in.OnUpdateAvConfig(c.length, "abc"); });
        ASSERT_EQ(listener_.Count("updateAvConfig"), 1u) << c.length;
        EXPECT_EQ(listener_.calls.back().Line(), c.line) << c.length;
    }
}

TEST_F(RoomRules, MyScoreAddsMyExperienceAndNobodyElsesRecordChanges) {
    user(8, "Other");
    CResponse& in = CGameApp::GetInstance().Response();
    const char score[28] = {};
    // Another user's score of 40 still makes him give up the microphone, but his dataInt1 stays 0.
    // The same score for 4100 below raises mine from 0 to 40.
    run([&] { in.OnRoomScoreResult(8, 0, 40, score, 28); });
    EXPECT_EQ(listener_.Count("giveupMic"), 1u);
    UserRecord rec;
    CMngData::GetInstance().GetUserOrEmpty(rec, 8);
    EXPECT_EQ(rec.data.dataInt1, 0);
    run([&] { in.OnRoomScoreResult(kMe, 0, 40, score, 28); });
    CMngData::GetInstance().GetUserOrEmpty(rec, kMe);
    EXPECT_EQ(rec.data.dataInt1, 40);
    EXPECT_EQ(COnMic::GetInstance().onMicState, 999);
}

// The server let me into a room whose type names no kind of room: the
// plug-in refuses it, as a failed login (the text it has for an answer it
// does not know), and leaves the room.
TEST_F(RoomRules, ALoginIntoARoomOfNoKnownKindFails) {
    CMngData& d = CMngData::GetInstance();
    RoomRecord r;
    std::memset(&r, 0, sizeof(r));
    r.idx = 77;
    r.type = 9;
    r.port = 9000;
    d.SetRoom(r);
    // Runs the login's final step alone, as a call step whose block holds the room id 77, so no
    // login request or reply is needed.
    const std::vector<std::string> lines =
        run([] { Steps().call(&room::OnLoginRoomEnd, View::Listener, Block().i(77)).submit(); });
    ASSERT_EQ(lines.size(), 1u);
    // The failure carries code 31 with its text, and an empty room and player, although room 77 is
    // in the store.
    EXPECT_EQ(lines[0], "onLoginRoom 1 31 " + T(31) + " room:0 player:0") << lines[0];
    // SetUp had put me into room 77, so 0 shows that the refusal also left it.
    EXPECT_EQ(d.roomId, 0);
    d.EraseRoom(77);
}

// A number outside an object's table must give -1 and have no effect on the listener. For
// CRoomInfo, 3 is accepted with 0 and 4 is refused, which pins the end of its table.
TEST_F(RoomRules, MessagesOutsideTheTablesAreRefused) {
    EXPECT_EQ(COnMic::GetInstance().Handle(21, 0), -1);
    EXPECT_EQ(COnMic::GetInstance().Handle(-1, 0), -1);
    EXPECT_EQ(CRoomInfo::GetInstance().Handle(4, 0), -1);
    EXPECT_EQ(CRoomInfo::GetInstance().Handle(9, 0), -1);
    EXPECT_EQ(CClub::GetInstance().Handle(11, 0), -1);
    EXPECT_EQ(CRoomInfo::GetInstance().Handle(3, 0), 0);
    EXPECT_FALSE(COnMic::GetInstance().OnUserLeaveRoom(123));
    EXPECT_TRUE(listener_.calls.empty());
}

// Queue levels 1 and 2 pass through unchanged, but level 3 becomes 4. A stored VIP level of 3 is
// shown as no VIP at all (0 and 0), while level 1 is shown as it is.
TEST_F(RoomRules, MicOrderRecordsFromQueueEntries) {
    user(21, "Vip3", 3);
    user(22, "Vip1", 1);
    user(23, "Partner");
    COnMic& mic = COnMic::GetInstance();
    const struct {
        int32_t idx;
        uint8_t level, pkstate;
        int32_t wantLevel, wantPk, wantVip, wantIsVip;
        const char* wantPartner;
        // clang-format off
    } cases[] = {
        {21, 3, 0, 4, 0, 0, 0, ""},
        {22, 1, 1, 1, 1, 1, 1, "Partner"},
        {22, 2, 2, 2, 0, 1, 1, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        wk::WaitMicInfo e{};
        e.idx = c.idx;
        e.level = c.level;
        e.pkstate = c.pkstate;
        // The partner is set in every row, so pkstate alone decides: 1 gives a PK song with the
        // partner's name, while 2 gives neither.
        e.pkidx = 23;
        std::strcpy(e.name, "song");
        Net::_tNetRoomPanelMicOrderInfo out;
        mic.MakeMicOrderInfo(out, e);
        EXPECT_EQ(out.level, c.wantLevel) << c.idx;
        EXPECT_EQ(out.isPk, c.wantPk) << c.idx;
        EXPECT_EQ(out.vipLevel, c.wantVip) << c.idx;
        EXPECT_EQ(out.isVip, c.wantIsVip) << c.idx;
        EXPECT_EQ(out.pkPlayerName, c.wantPartner) << c.idx;
        EXPECT_EQ(out.songName, "song");
    }
    // A queued id without an entry still gives its row, between its neighbours.
    CMngData& d = CMngData::GetInstance();
    wk::WaitMicInfo a{}, b{};
    a.idx = 21;
    b.idx = 22;
    d.SetWaitMic(a);
    d.SetWaitMic(b);
    // Id 555 has no record from SetWaitMic. Its row must remain as an empty one with player 0,
    // because dropping it would move user 22 from third place to second.
    d.waitMicIds = {21, 555, 22};
    std::vector<Net::_tNetRoomPanelMicOrderInfo> list;
    mic.BuildMicOrderList(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].playerIdx, 0);
    EXPECT_EQ(list[1].songName, "");
    EXPECT_EQ(list[2].playerIdx, 22);
}

// Runs a reply check as the waiting step of a transaction and tells the
// result the transaction goes on with (or "waiting").
std::string check(StepHandler rule, std::vector<int32_t> reply, std::vector<int32_t> own) {
    // The recording step below captures nothing, so it reaches this text only because the variable
    // is static. It is set anew on each call, and "waiting" survives if that step does not run.
    static std::string seen;
    seen = "waiting";
    CTransactionStore& store = CTransactionStore::GetInstance();
    store.roomUp = true;
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    Block mine;
    for (int32_t v : own)
        mine.i(v);
    // The recording step is added before the wait step but runs after it: steps run in the reverse
    // of the order in which they are added. Swapping the two would record 0 before any reply had
    // been checked.
    CTransactionAdd::AddCallStep(
        t, [](CBaseTransaction& v, CParamManage*) { seen = std::to_string(v.GetResult()); }, View::Listener,
        nullptr);
    // The wait and the reply pushed below both use kind 87, whatever kind the rule names. An empty
    // own list is passed as no block at all.
    CTransactionAdd::AddWaitStep(t, rule, View::Net, 87, own.empty() ? nullptr : mine.params(), 0);
    // The starting result, which a rule that changes nothing hands on, as in the row where marker
    // 0 leaves the result.
    t->result = 0;
    store.Submit(t);
    // The transaction must already be waiting when the reply is pushed, since a reply without a
    // waiter would not reach it.
    nwtest::Pump();
    Block r;
    for (int32_t v : reply)
        r.i(v);
    store.PushNetTransaction(r.params(), 87, nullptr);
    nwtest::Pump();
    const std::string out = seen;
    // A rule that did not accept the reply leaves its transaction waiting on kind 87, where it
    // could take the next row's reply.
    store.ClearAll();
    return out;
}

// Replies that begin with an id are compared with the first own value: 6 against 5 keeps waiting,
// 5 against 5 goes on with the code. A set failure flag with code 0 becomes -43, as a plain 0
// would read as success. Where a marker comes first, 0 ignores the 7 behind it and -1 makes 7 the
// result.
TEST_F(RoomRules, ReplyChecksOfTheRoomCommands) {
    const struct {
        const char* what;
        StepHandler rule;
        std::vector<int32_t> reply, own;
        std::string result;
        // clang-format off
    } cases[] = {
        {"ban of another user", &OnKind<kReplyKickUserByMac, room::ReplyCheckIdCode>, {6, 0}, {5}, "waiting"},
        {"ban done", &OnKind<kReplyKickUserByMac, room::ReplyCheckIdCode>, {5, 0}, {5}, "0"},
        {"ban refused", &OnKind<kReplyKickUserByMac, room::ReplyCheckIdCode>, {5, 3021}, {5}, "3021"},
        {"failed flag with code 0 is a failure", &OnKind<kReplyInviteJoinRoom, room::ReplyCheckIdFlagCode>, {5, 1, 0}, {5}, "-43"},
        {"failed flag with its code", &OnKind<kReplyInviteJoinRoom, room::ReplyCheckIdFlagCode>, {5, 1, 3040}, {5}, "3040"},
        {"invitation sent", &OnKind<kReplyInviteJoinRoom, room::ReplyCheckIdFlagCode>, {5, 0}, {5}, "0"},
        {"marker 0 leaves the result", &OnKind<kReplyInviteWatchPrivateMic, room::ReplyCheckFailCode>, {0, 7}, {}, "0"},
        {"marker -1 takes the code", &OnKind<kReplyInviteWatchPrivateMic, room::ReplyCheckFailCode>, {-1, 7}, {}, "7"},
        {"code of a role reply", &OnKind<kReplyRoomMember, room::ReplyCheckCodeSkip>, {3025, 1, 2}, {}, "3025"},
        {"income code", &OnKind<kReplyRoomIncome, room::ReplyCheckCode>, {12}, {}, "12"},
        {"the awaited user left", &OnKind<kReplyRoomPlayerLeft, room::ReplyWaitForId>, {5}, {5, 9}, "0"},
        {"another user left", &OnKind<kReplyRoomPlayerLeft, room::ReplyWaitForId>, {6}, {5, 9}, "waiting"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(check(c.rule, c.reply, c.own), c.result) << c.what;
}

}  // namespace
