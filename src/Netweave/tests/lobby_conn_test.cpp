// The lobby's connection handlers on their own: a lost lobby tunnel by its
// code and whether a lobby is current, an authentication reply that no
// command waited for, and the login time limit of the lobby list.
#include "Fixture.h"
#include "RecordingListener.h"

#include "DataManage.h"
#include "GameMsg.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "MngStr.h"

#include <cstring>
#include <string>
#include <vector>

using namespace ac;

namespace {

class LobbyConn : public nwtest::PluginTest {
protected:
    void SetUp() override {
        nwtest::QuietLog();
        nwtest::PluginTest::SetUp();
        CMngData::GetInstance().Clear();
        SetListener(&listener_);
    }
    void TearDown() override {
        SetListener(nullptr);
        CMngData::GetInstance().Clear();
        nwtest::PluginTest::TearDown();
    }
    // My record, in lobby `lobby` (0: in none), and one room in the store.
    void Me(int32_t lobby) {
        CMngData& d = CMngData::GetInstance();
        d.myUserId = 7;
        d.lobbyId = lobby;
        UserRecord me;
        std::memset(&me, 0, sizeof(me));
        me.data.userIdx = 7;
        me.lobbyIdx = lobby;
        d.SetUser(me);
        RoomRecord room;
        std::memset(&room, 0, sizeof(room));
        room.idx = 900;
        d.SetRoom(room);
    }
    void Push(int kind, HandlerId h, std::vector<int32_t> ints) {
        CParamManage p;
        p.AttachFilled(reinterpret_cast<uint8_t*>(ints.data()), static_cast<uint32_t>(ints.size() * 4),
                       static_cast<uint32_t>(ints.size() * 4));
        CTransactionStore::GetInstance().PushNetTransaction(&p, kind, GetHandler(h));
        nwtest::Pump();
    }
    static std::string Msg(int code) { return CMngStr::GetInstance().GetMsg(nullptr, code); }
    nwtest::RecordingListener listener_;
};

TEST_F(LobbyConn, ALostLobbyTunnelEndsTheSessionOrReconnects) {
    struct Case {
        int32_t state, code, lobby;
        const char* logout;  // the reason's text, or null: no logout
        bool reconnects;
    } cases[] = {
        {-1, 0, 11, "10000", false},     // closed by the server: "not connected"
        {2, 9000002, 11, "165", false},  // a broken frame is not retried
        {2, 104, 0, "10000", false},     // lost while in no lobby
        {2, 104, 11, nullptr, true},     // lost while in a lobby: reconnect
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + "/" + std::to_string(c.code) + " lobby " + std::to_string(c.lobby));
        nwtest::ResetPlugin();
        CMngData::GetInstance().Clear();
        listener_.calls.clear();
        Me(c.lobby);
        CTransactionStore::GetInstance().lobbyUp = true;
        Push(4, HandlerId::OnLobbyTunnelError, {c.state, c.code});
        EXPECT_FALSE(CTransactionStore::GetInstance().lobbyUp.load());
        if (c.logout) {
            ASSERT_EQ(listener_.Lines(), std::vector<std::string>{"onLogoutLobby 1 " + Msg(std::stoi(c.logout))});
            EXPECT_EQ(CMngData::GetInstance().lobbyId, 0);
        } else {
            EXPECT_TRUE(listener_.calls.empty());
            EXPECT_EQ(CMngData::GetInstance().lobbyId, c.lobby);
        }
        RoomRecord room;
        // The reconnect takes the rooms out of the store and pauses first.
        EXPECT_EQ(CMngData::GetInstance().GetRoom(room, 900), !c.reconnects);
        EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(-1), c.reconnects ? 1u : 0u);
    }
}

// Attempts that fail at once (here: no lobby address to connect to) come one
// per pause: the plug-in's update returns, and after each failed attempt the
// reconnect waits on its next pause (it used to try again at once, forever,
// inside one update).
TEST_F(LobbyConn, AReconnectAttemptThatFailsAtOnceWaitsForThePauseBeforeTheNext) {
    Me(11);
    CTransactionStore& store = CTransactionStore::GetInstance();
    store.lobbyUp = true;
    Push(4, HandlerId::OnLobbyTunnelError, {2, 104});
    ASSERT_EQ(store.WaitingCount(-1), 1u);
    for (int second = 1; second <= 10; ++second) {
        CGameMsg::Instance().Update(1000);
        nwtest::Pump();
        EXPECT_EQ(store.WaitingCount(-1), 1u) << "pausing after second " << second;
    }
    EXPECT_EQ(CMngData::GetInstance().lobbyId, 11) << "still reconnecting";
}

TEST_F(LobbyConn, AConnectedEventOnlyRaisesTheFlag) {
    Me(11);
    Push(4, HandlerId::OnLobbyClose, {0, 0});
    EXPECT_TRUE(CTransactionStore::GetInstance().lobbyUp.load());
    EXPECT_TRUE(listener_.calls.empty());
}

TEST_F(LobbyConn, AnUnawaitedAuthenticationReportsTheToken) {
    CMngData::GetInstance().SetToken("\x01\xab", 2);
    Push(9, HandlerId::OnAuth, {0});
    EXPECT_EQ(listener_.Lines(), std::vector<std::string>{"onRecvToken 01ab"});
    EXPECT_EQ(CMngData::GetInstance().authCountdown, 5);
    listener_.calls.clear();
    Push(9, HandlerId::OnAuth, {1002});  // refused: no token report
    EXPECT_TRUE(listener_.calls.empty());
}

TEST_F(LobbyConn, TheLoginTimeLimitIsKept) {
    Push(12, HandlerId::OnLoginTimeLimit, {2006, 300});
    EXPECT_EQ(CMngData::GetInstance().loginTimeLimit, 300);
}

}  // namespace
