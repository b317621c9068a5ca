// The lobby's rooms, groups, friends, black list, bag, broadcast, hidden
// state and offline messages through the real wire client against the
// loopback lobby: one authenticated, token-logged lobby for the suite.
#include "Fixture.h"
#include "Replies.h"
#include "RecordingListener.h"

#include "DataManage.h"
#include "GameApp.h"
#include "GameDb.h"
#include "Net/MngRequest.h"
#include "LobbyCommon.h"
#include "NetThings_Lobby.h"
#include "UI/LogicNet.h"
#include "UI/LogicNet_Friend.h"
#include "LoopServer.h"
#include "Messages.h"
#include "MessagesLobbyData.h"
#include "Wirekit/RequestBase.h"
#include "platform/Sync.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ac;

namespace {

const char kFixedKey[] = "FixedLobbyKeyTx";
const char kSession[] = "lobby-session-16";
constexpr int32_t kLobbyId = 11;
constexpr int32_t kFriend = 800002;
constexpr int32_t kOther = 800003;

// The recording listener, also keeping the room ids of each group.
class Listener : public nwtest::RecordingListener {
public:
    std::map<int32_t, std::vector<int32_t>> groupRooms;
    void addRoomGroup(int32_t group, const std::string& name, int32_t enabled,
                      const std::vector<int32_t>& rooms) override {
        groupRooms[group] = rooms;
        nwtest::RecordingListener::addRoomGroup(group, name, enabled, rooms);
    }
    bool Has(const std::string& line) const {
        for (const std::string& l : Lines())
            if (l == line)
                return true;
        return false;
    }
    std::string Line(const std::string& name) const {
        for (const nwtest::ListenerCall& c : calls)
            if (c.name == name)
                return c.Line();
        return "(none)";
    }
};

// Updates of 10 ms until the condition holds, for at most 30 s of a loaded
// machine.
bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        CGameMsg::Instance().Update(10);
        if (done())
            return true;
        plat::sleepMs(5);
    }
    return done();
}

UserRecord CompleteUser(int32_t id, const char* name) {
    UserRecord u;
    std::memset(&u, 0, sizeof(u));
    u.dataState = 2;
    u.data.userIdx = id;
    std::snprintf(u.data.nickName, sizeof(u.data.nickName), "%s", name);
    return u;
}

// A transaction of steps in running order, without parameters.
struct S {
    StepHandler h;
    View v;
    int kind;
};
void RunSteps(std::initializer_list<S> steps) {
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    std::vector<S> list(steps);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->kind)
            CTransactionAdd::AddWaitStep(t, it->h, it->v, it->kind, nullptr, 0);
        else
            CTransactionAdd::AddCallStep(t, it->h, it->v, nullptr);
    }
    t->SetTimeOut(30, 1, "test");
    CTransactionStore::GetInstance().Submit(t);
}

std::string Tunnel();

class LobbyScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!getenv("NETLOBBY_LOG"))
            nwtest::QuietLog();
        setenv("WIREKIT_LOBBY_KEY", kFixedKey, 1);
        uint8_t key[16];
        loop::keyBytes(kFixedKey, key);
        data = std::make_shared<loop::LobbyData>();
        loop::Scenario auth;
        loop::addAuth(auth, account);
        authServer = new loop::Server(loop::Role::Auth, auth, key);
        ASSERT_TRUE(authServer->start());
        loop::Scenario lobby;
        loop::addLobby(lobby, account.token, kSession, loop::LobbyUser{}, {loop::Channel{}});
        loop::addLobbyData(lobby, data);
        lobbyServer = new loop::Server(loop::Role::Lobby, lobby, key);
        ASSERT_TRUE(lobbyServer->start());

        folder = std::make_unique<nwtest::TempFolder>("nwlobby");
        ASSERT_FALSE(folder->path().empty());
        ASSERT_TRUE(CGameApp::GetInstance().Init(folder->c_str()));
        CMngGameDb::GetInstance().Load(folder->path() + "/");
        SetListener(&listener);
        RequestBase& rb = GetRequestInstance();
        ASSERT_EQ(rb.ConnectAuth("127.0.0.1", static_cast<short>(authServer->port()), 5), 0);
        ASSERT_TRUE(PumpUntil([&] { return rb.IsConnectAuth(); }));
        ASSERT_EQ(rb.IdPassAuth(account.id.c_str(), account.password.c_str()), 0);
        ASSERT_TRUE(PumpUntil([&] { return rb.GetTokenlen() > 0; }));
        ASSERT_EQ(rb.ConnectLobby("127.0.0.1", static_cast<short>(lobbyServer->port()), 5), 0);
        ASSERT_TRUE(PumpUntil([&] { return rb.IsConnectLobby(); }));
        ASSERT_EQ(rb.LoginLobby("00-11-22-33-44-55"), 0);
        ASSERT_TRUE(PumpUntil([&] { return rb.IsTokenLoginLobby(); }));
        nwtest::Pump();
    }
    static void TearDownTestSuite() {
        CGameApp::GetInstance().Shutdown();
        SetListener(nullptr);
        delete lobbyServer;
        delete authServer;
        folder.reset();
    }
    void SetUp() override {
        // What the lobby login leaves in the store.
        CMngData& d = CMngData::GetInstance();
        d.myUserId = 700001;
        d.lobbyId = kLobbyId;
        LobbyEntry lobby;
        std::memset(&lobby, 0, sizeof(lobby));
        lobby.lobbyIdx = kLobbyId;
        d.SetLobby(lobby);
        CTransactionStore::GetInstance().lobbyUp = true;
        UserRecord me = CompleteUser(700001, "Singer");
        me.relation = kRelMe;
        me.locationState = 2;
        me.avatar.count = 1;
        d.SetUser(me);
        std::snprintf(d.account, sizeof(d.account), "%s", account.id.c_str());
        listener.calls.clear();
        listener.groupRooms.clear();
    }

public:
    static std::vector<loop::Message> Received() { return lobbyServer->received(); }

protected:
    static loop::Account account;
    static std::shared_ptr<loop::LobbyData> data;
    static loop::Server* authServer;
    static loop::Server* lobbyServer;
    static Listener listener;
    static std::unique_ptr<nwtest::TempFolder> folder;  // the plug-in's folder
};

loop::Account LobbyScenario::account;
std::shared_ptr<loop::LobbyData> LobbyScenario::data;
loop::Server* LobbyScenario::authServer = nullptr;
loop::Server* LobbyScenario::lobbyServer = nullptr;
Listener LobbyScenario::listener;
std::unique_ptr<nwtest::TempFolder> LobbyScenario::folder;

// What the lobby tunnel looks like, for failure messages.
std::string Tunnel() {
    RequestBase& rb = GetRequestInstance();
    std::string s = std::string("lobby connected ") + (rb.IsConnectLobby() ? "yes" : "no") + ", token login " +
                    (rb.IsTokenLoginLobby() ? "yes" : "no") + ", server got:";
    for (const loop::Message& m : LobbyScenario::Received())
        s += " " + std::to_string(m.command);
    return s;
}

TEST_F(LobbyScenario, RoomListWithGroups) {
    data->groups = {{1, "Pop", 0, {101, 102}}, {2, "Rock", 1, {103}}};
    data->rooms = {{101, 100, "127.0.0.1", 9201, "Alpha", "127.0.0.2"},
                   {102, 50, "127.0.0.1", 9202, "Beta", "127.0.0.2"},
                   {103, 20, "127.0.0.1", 9203, "Gamma", "127.0.0.2"}};
    // The lobby announces a group version the file does not have: the
    // groups and their rooms are fetched, cached and reported.
    lobbyServer->post([](loop::Conn& c) { c.send(90, 0, loop::Body().u32(7)); });
    ASSERT_TRUE(PumpUntil([] { return listener.groupRooms.size() == 2; }));
    EXPECT_TRUE(listener.Has("addRoomGroup 1 Pop 1 [2]"));
    EXPECT_TRUE(listener.Has("addRoomGroup 2 Rock 0 [1]"));
    EXPECT_EQ(listener.groupRooms[1], (std::vector<int32_t>{101, 102}));
    EXPECT_EQ(listener.groupRooms[2], (std::vector<int32_t>{103}));
    ASSERT_TRUE(PumpUntil([] { return CMngGameDb::GetInstance().Query(kLobbyId) == 7; }))
        << "the version is written after the last group's rooms";

    // The same version again: nothing is fetched, the cache is reported.
    const size_t before = lobbyServer->received().size();
    listener.calls.clear();
    listener.groupRooms.clear();
    lobbyServer->post([](loop::Conn& c) { c.send(90, 0, loop::Body().u32(7)); });
    ASSERT_TRUE(PumpUntil([] { return listener.groupRooms.size() == 2; }));
    EXPECT_EQ(listener.Count("deleteRoomGroup"), 2u) << "the old rows go first";
    EXPECT_EQ(listener.groupRooms[1], (std::vector<int32_t>{101, 102}));
    for (size_t i = before; i < lobbyServer->received().size(); ++i)
        EXPECT_NE(lobbyServer->received()[i].command, 91) << "no group request for an unchanged version";

    // The room list: one row per room, with its name and address.
    RunSteps({{&CMngRequest::GetRoomListEx, View::Request, 0},
              {&OnKind<kReplyRoomListEx, lobby::RecvRoomListEx>, View::Net, 27}});
    ASSERT_TRUE(PumpUntil([] { return listener.Count("addRoomListItem") == 3; }));
    EXPECT_TRUE(listener.Has("addRoomListItem room:101"));
    EXPECT_TRUE(listener.Has("addRoomListItem room:103"));
    RoomRecord room;
    ASSERT_TRUE(CMngData::GetInstance().GetRoom(room, 102));
    EXPECT_STREQ(room.name, "Beta");
    EXPECT_EQ(room.port, 9202);
    EXPECT_EQ(room.maxusernum, 50);
}

TEST_F(LobbyScenario, FriendAddedAndRemoved) {
    CMngData::GetInstance().SetUser(CompleteUser(kFriend, "Buddy"));
    data->friendAccepts = true;
    data->locations = {{kFriend, kLobbyId, 0}};
    CLogicNet::GetInstance().addFriend(kFriend, 12345);
    // The request goes out, the acceptance wakes the command, the friend's
    // location is asked for, and the command answers once.
    ASSERT_TRUE(PumpUntil([] { return listener.Count("onResponseAddFriend") == 1; }));
    EXPECT_TRUE(listener.Has("onResponseAddFriend 0  friend:800002 0"));
    UserRecord u;
    ASSERT_TRUE(CMngData::GetInstance().GetUser(u, kFriend));
    EXPECT_EQ(u.locationState, 2);
    EXPECT_EQ(u.lobbyIdx, kLobbyId);
    EXPECT_EQ(u.locationChange, 1) << "came online";

    // An acceptance that no command waits for adds the row.
    listener.calls.clear();
    lobbyServer->post([](loop::Conn& c) { c.send(12, 0, loop::Body().u32(kFriend)); });
    ASSERT_TRUE(PumpUntil([] { return listener.Count("addFriendListItem") == 1; }));
    EXPECT_TRUE(listener.Has("onResponseAddFriend 0  friend:800002 1"));
    ASSERT_TRUE(CMngData::GetInstance().GetUser(u, kFriend));
    EXPECT_EQ(u.relation, kRelFriend);

    // The lobby's answers to the request: passed on to the user (2008) is
    // the command's success, with no row yet; a refusal (2012) its failure;
    // a refusal no command waits for is news of kind 2.
    CMngData::GetInstance().SetUser(CompleteUser(kOther, "Stranger"));
    data->locations = {{kFriend, kLobbyId, 0}, {kOther, kLobbyId, 0}};
    const struct {
        const char* name;
        bool accepts;
        int32_t ret;
        std::string line;
    } answers[] = {
        {"passed on", false, 0, "onResponseAddFriend 0  friend:800003 0"},
        {"refused", true, 4, "onResponseAddFriend 1 " + lobby::detail::ResultText(2012) + " friend:0 0"},
    };
    for (const auto& a : answers) {
        listener.calls.clear();
        data->friendAccepts = a.accepts;
        data->friendRet = a.ret;
        CLogicNet::GetInstance().addFriend(kOther, 0);
        ASSERT_TRUE(PumpUntil([] { return listener.Count("onResponseAddFriend") == 1; })) << a.name;
        EXPECT_EQ(listener.Line("onResponseAddFriend"), a.line) << a.name;
        EXPECT_EQ(listener.Count("addFriendListItem"), 0u) << a.name;
    }
    data->friendAccepts = true;
    data->friendRet = 0;
    listener.calls.clear();
    lobbyServer->post([](loop::Conn& c) { c.send(11, 0, loop::Body().u32(4).u32(kOther)); });
    ASSERT_TRUE(PumpUntil([] { return listener.Count("onResponseAddFriend") == 1; }));
    EXPECT_EQ(listener.calls[0].args[0], "0") << listener.calls[0].Line();
    EXPECT_EQ(listener.calls[0].args[3], "2") << listener.calls[0].Line();
    EXPECT_EQ(listener.Count("addFriendListItem"), 0u);

    // Removed: answered, the row goes, the relation is cleared.
    listener.calls.clear();
    data->delFriendRet = 0;
    CLogicNet::GetInstance().deleteFriend(kFriend);
    ASSERT_TRUE(PumpUntil([] { return listener.Count("onDeleteFriend") == 1; }));
    EXPECT_EQ(listener.Lines(),
              (std::vector<std::string>{"onDeleteFriend 0  800002", "deleteFriendListItem 800002"}));
    ASSERT_TRUE(CMngData::GetInstance().GetUser(u, kFriend));
    EXPECT_EQ(u.relation, kRelNone);
}

TEST_F(LobbyScenario, BlackList) {
    data->blacks = {{kOther, 0, 0}, {kFriend, kLobbyId, 3}};
    RunSteps({{&CMngRequest::GetBlackListWithoutUserInfo, View::Request, 0},
              {&OnKind<kReplyLobbyBlackList, lobby::RecvBlackList>, View::Net, 22}});
    ASSERT_TRUE(PumpUntil([] { return CMngData::GetInstance().relationIds.size() == 2; })) << Tunnel();
    EXPECT_EQ(CMngData::GetInstance().relationIds, (std::vector<int32_t>{kOther, kFriend}));
    UserRecord u;
    ASSERT_TRUE(CMngData::GetInstance().GetUser(u, kFriend));
    EXPECT_EQ(u.relation, kRelBlack);
    EXPECT_EQ(u.roomIdx, 3);

    // A friend put on the black list leaves the friend list.
    const int32_t pal = 800004;
    UserRecord p = CompleteUser(pal, "Pal");
    p.relation = kRelFriend;
    CMngData::GetInstance().SetUser(p);
    data->addBlackRet = 0;
    CLogicNet::GetInstance().addBlack(pal);
    ASSERT_TRUE(PumpUntil([] { return listener.Count("onAddBlack") == 1; }));
    EXPECT_EQ(listener.Lines(),
              (std::vector<std::string>{"onAddBlack 0  black:800004", "addBlackListItem black:800004",
                                        "deleteFriendListItem 800004"}));
    ASSERT_TRUE(CMngData::GetInstance().GetUser(u, pal));
    EXPECT_EQ(u.relation, kRelBlack);

    // A removal the server refuses keeps the row and the relation.
    listener.calls.clear();
    data->delBlackRet = 1;
    CLogicNet::GetInstance().deleteBlack(pal);
    ASSERT_TRUE(PumpUntil([] { return listener.Count("onDeleteBlack") == 1; }));
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].args[0], "1");
    EXPECT_EQ(listener.calls[0].args[2], "800004");
    ASSERT_TRUE(CMngData::GetInstance().GetUser(u, pal));
    EXPECT_EQ(u.relation, kRelBlack);

    // One that succeeds removes both.
    listener.calls.clear();
    data->delBlackRet = 0;
    CLogicNet::GetInstance().deleteBlack(pal);
    ASSERT_TRUE(PumpUntil([] { return listener.Count("onDeleteBlack") == 1; }));
    EXPECT_EQ(listener.Lines(),
              (std::vector<std::string>{"onDeleteBlack 0  800004", "deleteBlackListItem 800004"}));
    ASSERT_TRUE(CMngData::GetInstance().GetUser(u, pal));
    EXPECT_EQ(u.relation, kRelNone);
}

TEST_F(LobbyScenario, MultiPageBag) {
    data->bag.clear();
    for (int i = 1; i <= 5; ++i)
        data->bag.push_back({1000 + i, static_cast<uint16_t>(200 + i), 0, 30, "2026-12-01", 0, i});
    data->bagPage = 2;  // three replies: 2, 2 and 1 items
    RunSteps({{&CMngRequest::GetPack, View::Request, 0}});
    ASSERT_TRUE(PumpUntil([] { return CMngData::GetInstance().bagList.size() == 5u; }));
    EXPECT_EQ(CMngData::GetInstance().bagList[0].globalid, 1001);
    EXPECT_EQ(CMngData::GetInstance().bagList[4].globalid, 1005);
    // The report hands the whole bag over and keeps none of it.
    RunSteps({{&lobby::BagReport, View::Listener, 0}});
    ASSERT_TRUE(PumpUntil([] { return listener.Count("_addBagInfo") == 1; }));
    EXPECT_EQ(listener.Lines().back(), "_addBagInfo 5 5 [5]");
    EXPECT_TRUE(CMngData::GetInstance().bagList.empty());
    RunSteps({{&lobby::BagReport, View::Listener, 0}});
    ASSERT_TRUE(PumpUntil([] { return listener.Count("_addBagInfo") == 2; }));
    EXPECT_EQ(listener.Lines().back(), "_addBagInfo 0 0 [0]");
}

TEST_F(LobbyScenario, Broadcast) {
    lobbyServer->post([](loop::Conn& c) { c.send(84, 0, loop::systemBroadcast("Welcome to the lobby")); });
    ASSERT_TRUE(
        PumpUntil([] { return std::string(CMngData::GetInstance().broadcastText) == "Welcome to the lobby"; }));
    const std::string longText(300, 'w');
    lobbyServer->post([&](loop::Conn& c) { c.send(84, 0, loop::systemBroadcast(longText)); });
    ASSERT_TRUE(PumpUntil([] { return CMngData::GetInstance().broadcastText[0] == 'w'; }));
    EXPECT_EQ(std::string(CMngData::GetInstance().broadcastText), std::string(255, 'w'));
}

TEST_F(LobbyScenario, OfflineMessagesAreClampedToTheTable) {
    data->offline.clear();
    for (int i = 1; i <= 12; ++i)
        data->offline.push_back({900000 + i, "2026-12-18", "note " + std::to_string(i)});
    CLogicNet::GetInstance().getOffLineMsg();
    ASSERT_TRUE(PumpUntil([] { return listener.Count("onGetOffLineMsg") == 1; }));
    EXPECT_EQ(listener.Lines().back(), "onGetOffLineMsg [10]");
}

TEST_F(LobbyScenario, HiddenStateAnswersWithinTheTimeOut) {
    // The server never answers the hidden-state change.
    CLogicNet::GetInstance().changeUserHideInfo(1);
    ASSERT_TRUE(PumpUntil([] {
        for (const loop::Message& m : Received())
            if (m.command == 10016)
                return true;
        return false;
    })) << "the change was sent";
    nwtest::Pump();
    EXPECT_EQ(listener.Count("onChangeUserHideInfo"), 0u);
    for (uint32_t s = 0; s <= command::kCommandTimeOutSeconds + 1 && !listener.Count("onChangeUserHideInfo");
         ++s) {
        CGameMsg::Instance().Update(1000);
        nwtest::Pump();
    }
    EXPECT_EQ(listener.Lines(), (std::vector<std::string>{"onChangeUserHideInfo 1"}));
}

}  // namespace
