// The lobby handlers on their own: the refresh generation, the reply checks
// of the friend, black-list and bag commands, the add-friend results, the
// black-list removal outcomes and the bag pages, driven through transactions
// and reply items as the response intake queues them.
#include "Fixture.h"
#include "Replies.h"
#include "RecordingListener.h"

#include "DataManage.h"
#include "GameApp.h"
#include "MngStr.h"
#include "NetThings_Lobby.h"
#include "ParamManage.h"
#include "ThingsManage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using namespace ac;

namespace {

// A parameter block of ints.
struct Ints {
    Ints(std::initializer_list<int32_t> values) : Ints(std::vector<int32_t>(values)) {}
    explicit Ints(const std::vector<int32_t>& values) {
        for (int32_t v : values) {
            const uint32_t u = static_cast<uint32_t>(v);
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        }
    }
    std::vector<uint8_t> bytes;
    const CParamManage* params() {
        p.AttachFilled(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
        return &p;
    }
    CParamManage p;
};

int32_t g_seenResult = -1;
void seeResult(CBaseTransaction& v, CParamManage*) { g_seenResult = v.GetResult(); }

class LobbyHandlers : public nwtest::PluginTest {
protected:
    void SetUp() override {
        nwtest::PluginTest::SetUp();
        nwtest::QuietLog();
        SetListener(&listener);
        CTransactionStore::GetInstance().lobbyUp = true;
        g_seenResult = -1;
        CMngData::GetInstance().myUserId = 700001;
    }
    void TearDown() override {
        SetListener(nullptr);
        nwtest::PluginTest::TearDown();
    }
    // A transaction: a wait for `kind` with own block `own`, then `after`.
    void Wait(int kind, StepHandler wait, const std::vector<int32_t>& own, StepHandler after,
              const std::vector<int32_t>& afterBlock) {
        CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
        Ints a(afterBlock), w(own);
        CTransactionAdd::AddCallStep(t, after, View::Listener, afterBlock.empty() ? nullptr : a.params());
        CTransactionAdd::AddWaitStep(t, wait, View::Net, kind, own.empty() ? nullptr : w.params(), 0);
        t->SetTimeOut(30, 1, "test");
        CTransactionStore::GetInstance().Submit(t);
        nwtest::Pump();
    }
    // A reply item as the response intake queues it.
    void Reply(int kind, std::initializer_list<int32_t> values, StepHandler handler = nullptr) {
        Ints b(values);
        CTransactionStore::GetInstance().PushNetTransaction(b.params(), kind, handler);
        nwtest::Pump();
    }
    nwtest::RecordingListener listener;
};

TEST(RefreshGeneration, WrapsToZeroAfterItsTenThousandthRaise) {
    lobby::ResetRefreshGeneration();
    const struct {
        int raises;
        int32_t expected;
    } table[] = {{1, 1}, {9998, 9999}, {1, 10000}, {1, 0}, {1, 1}};
    for (const auto& row : table) {
        int32_t last = 0;
        for (int i = 0; i < row.raises; ++i)
            last = lobby::RaiseRefreshGeneration();
        EXPECT_EQ(last, row.expected);
        EXPECT_EQ(lobby::RefreshGeneration(), row.expected);
    }
    lobby::ResetRefreshGeneration();
}

TEST_F(LobbyHandlers, FailedSimpleInformationKeepsTheGeneration) {
    lobby::ResetRefreshGeneration();
    Wait(28, &OnKind<kReplyRoomSimpleInfo, lobby::RecvRoomSimpleInfo>, {}, &seeResult, {});
    Reply(28, {2001});
    EXPECT_EQ(g_seenResult, 2001);
    EXPECT_EQ(lobby::RefreshGeneration(), 0);
    Wait(28, &OnKind<kReplyRoomSimpleInfo, lobby::RecvRoomSimpleInfo>, {}, &seeResult, {});
    Reply(28, {0, 2, 0});  // mode 2, no rooms
    EXPECT_EQ(g_seenResult, 0);
    EXPECT_EQ(lobby::RefreshGeneration(), 1);
    lobby::ResetRefreshGeneration();
}

TEST_F(LobbyHandlers, ReplyChecksMatchTheirOwnIdAndKeepTheFailure) {
    const struct {
        int kind;
        StepHandler check;
        int32_t own, replyId, replyResult;
        bool stillWaiting;
        int32_t result;
    } table[] = {
        {39, &OnKind<kReplyAddBlack, lobby::ReplyCheck>, 5, 5, 0, false, 0},  // black-list add, success
        {39, &OnKind<kReplyAddBlack, lobby::ReplyCheck>, 5, 6, 2026, true,
         -1},  // another user's reply: keeps waiting
        {41, &OnKind<kReplyAddBlack, lobby::ReplyCheck>, 5, 5, 2027, false, 2027},  // black-list removal refused
        {48, &OnKind<kReplyAddBlack, lobby::ReplyCheck>, 77, 77, 5, false, 5},      // bag item removal failed
        {49, &OnKind<kReplyAddBlack, lobby::ReplyCheck>, 77, 78, 0, true, -1},      // another item
        {40, &OnKind<kReplyDelFriend, lobby::FriendRemovalReplyCheck>, 9, 9, 2021, false, 2021},
    };
    for (const auto& row : table) {
        nwtest::ResetPlugin();
        CTransactionStore::GetInstance().lobbyUp = true;
        g_seenResult = -1;
        Wait(row.kind, row.check, {row.own}, &seeResult, {});
        Reply(row.kind, {row.replyResult, row.replyId});
        EXPECT_EQ(g_seenResult, row.result) << "kind " << row.kind << " reply for " << row.replyId;
        EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(row.kind), row.stillWaiting ? 1u : 0u)
            << "kind " << row.kind;
    }
}

TEST_F(LobbyHandlers, FailedFriendRemovalNamesTheUser) {
    CMngStr::GetInstance().targetId = 0;
    Wait(40, &OnKind<kReplyDelFriend, lobby::FriendRemovalReplyCheck>, {800009}, &seeResult, {});
    Reply(40, {2021, 800009});
    EXPECT_EQ(g_seenResult, 2021);
    EXPECT_EQ(CMngStr::GetInstance().targetId, 800009);
}

// The lobby's answers to an add-friend request: 2008 (passed on to the
// user) answers a waiting command as a success and nothing else; a refusal
// fails a waiting command, and without one it is news of kind 2.
TEST_F(LobbyHandlers, AddFriendAnswersWithAndWithoutAWaitingCommand) {
    const int32_t user = 800010;
    UserRecord u;
    std::memset(&u, 0, sizeof(u));
    u.data.userIdx = user;
    u.dataState = 2;
    u.locationState = 2;
    struct Row {
        int32_t code;
        const char* waitingFailed;  // the waiting command's answer: failed flag
        size_t aloneAnswers;        // answers without a command
    } rows[] = {{2008, "0", 0}, {2012, "1", 1}, {2010, "1", 1}};
    for (const Row& row : rows) {
        listener.calls.clear();
        CMngData::GetInstance().SetUser(u);
        Wait(37, &OnKind<kReplyAddFriendRequest, lobby::RecvAddFriend>, {}, &lobby::AddFriendAnswer, {user, 0});
        Reply(37, {row.code, user}, &OnKind<kReplyAddFriendRequest, lobby::RecvAddFriend>);
        ASSERT_EQ(listener.Count("onResponseAddFriend"), 1u) << row.code;
        EXPECT_EQ(listener.calls[0].args[0], row.waitingFailed) << row.code;
        EXPECT_EQ(listener.calls[0].args[3], "0") << row.code;
        if (row.code == 2008) {
            EXPECT_EQ(listener.calls[0].args[1], "") << "no failure text";
        }
        EXPECT_EQ(listener.Count("addFriendListItem"), 0u);
        listener.calls.clear();
        Reply(37, {row.code, user}, &OnKind<kReplyAddFriendRequest, lobby::RecvAddFriend>);
        ASSERT_EQ(listener.Count("onResponseAddFriend"), row.aloneAnswers) << row.code;
        if (row.aloneAnswers) {
            EXPECT_EQ(listener.calls[0].args[0], "0") << row.code;
            EXPECT_EQ(listener.calls[0].args[3], "2") << row.code;
        }
        EXPECT_EQ(listener.Count("addFriendListItem"), 0u);
    }
    // An acceptance without a command adds the row and makes him a friend.
    listener.calls.clear();
    Reply(37, {0, user}, &OnKind<kReplyAddFriendRequest, lobby::RecvAddFriend>);
    // The acceptance cleared his location: the answer asks for it first.
    UserRecord held;
    ASSERT_TRUE(CMngData::GetInstance().GetUser(held, user));
    EXPECT_EQ(held.locationState, 0);
}

TEST_F(LobbyHandlers, BlackListRemovalOutcomes) {
    const int32_t user = 800011;
    const struct {
        int32_t result;
        const char* lines[2];
        int32_t relation;
    } table[] = {
        {0, {"onDeleteBlack 0  800011", "deleteBlackListItem 800011"}, kRelNone},
        {2027, {"onDeleteBlack 1 ", nullptr}, kRelBlack},  // refused: row and relation stay
        {9999, {"onDeleteBlack 1 ", nullptr}, kRelBlack},
    };
    for (const auto& row : table) {
        listener.calls.clear();
        UserRecord u;
        std::memset(&u, 0, sizeof(u));
        u.data.userIdx = user;
        u.dataState = 2;
        u.relation = kRelBlack;
        CMngData::GetInstance().SetUser(u);
        Wait(41, &OnKind<kReplyAddBlack, lobby::ReplyCheck>, {user}, &lobby::DeleteBlackAnswer, {user});
        if (row.result == 9999) {
            // A time-out: the transaction fails with 9999 and answers.
            CTransactionStore& store = CTransactionStore::GetInstance();
            ASSERT_EQ(store.WaitingCount(41), 1u);
            for (int i = 0; i < 40 && listener.calls.empty(); ++i) {
                CGameMsg::Instance().Update(1000);
                nwtest::Pump();
            }
        } else {
            Reply(41, {row.result, user});
        }
        ASSERT_GE(listener.calls.size(), 1u) << row.result;
        EXPECT_EQ(listener.calls[0].name + " " + listener.calls[0].args[0],
                  std::string("onDeleteBlack ") + (row.result ? "1" : "0"));
        EXPECT_EQ(listener.calls.size(), row.lines[1] ? 2u : 1u) << row.result;
        if (row.lines[1]) {
            EXPECT_EQ(listener.calls[1].Line(), row.lines[1]);
        }
        UserRecord held;
        ASSERT_TRUE(CMngData::GetInstance().GetUser(held, user));
        EXPECT_EQ(held.relation, row.relation) << row.result;
    }
}

void applyUser(CBaseTransaction& v, CParamManage* p) { lobby::ApplyUserInfoUpdate(v, reply::UserInfo::read(p)); }

TEST_F(LobbyHandlers, UserInformationIsMergedAndAWaitingUserRefreshed) {
    wk::UserRecord wire{};
    wire.idx = 800020;
    std::memcpy(wire.nick, "Merged", 6);
    wire.wealthlevel = 6;
    const uint16_t parts[2] = {11, 12};
    ac::Block block;
    reply::UserInfo{0, 800020, wire, {2, parts}}.write(block);
    CMngData& d = CMngData::GetInstance();
    d.pendingChecks.insert(800020);
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    CTransactionAdd::AddCallStep(t, &applyUser, View::Data, block.params());
    CTransactionStore::GetInstance().Submit(t);
    nwtest::Pump();
    UserRecord u;
    ASSERT_TRUE(d.GetUser(u, 800020));
    EXPECT_EQ(u.dataState, 2);
    EXPECT_STREQ(u.data.nickName, "Merged");
    EXPECT_EQ(u.data.dataShort2, 6);
    EXPECT_EQ(u.avatar.count, 2);
    EXPECT_EQ(u.avatar.parts[1], 12);
    EXPECT_EQ(d.pendingChecks.count(800020), 0u);
    EXPECT_EQ(listener.Lines(), (std::vector<std::string>{"updatePlayerInfo player:800020"}));
}

// A repeated announcement's interval in minutes becomes seconds; one whose
// seconds would not fit an int is held at its largest.
TEST_F(LobbyHandlers, AnnouncementIntervalsBecomeSecondsWithoutOverflow) {
    CResponse& in = CGameApp::GetInstance().Response();
    struct Case {
        bool oneShot;
        int32_t minutes;
        const char* seconds;
    };
    const Case cases[] = {
        {true, 5, "300"},
        {false, 5, "0"},
        {true, 35791394, "2147483640"},
        {true, 35791395, "2147483647"},
        {true, INT32_MAX, "2147483647"},
        {true, INT32_MIN, "-2147483648"},
    };
    for (const Case& c : cases) {
        listener.calls.clear();
        in.OnSystemAnnouncement("news", 4, c.oneShot, c.minutes);
        nwtest::Pump();
        EXPECT_EQ(listener.Lines(),
                  std::vector<std::string>{std::string("_onReceiveSystemNotice news ") + c.seconds})
            << c.minutes;
    }
}

}  // namespace
