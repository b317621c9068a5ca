// The list models fed end to end from real wire frames: a loopback lobby
// server sends them, the wire client's network thread deciphers and decodes
// them, the plug-in takes them in on the main thread (its records, its
// transactions, one queued message per update) and reports each row to its
// listener, which turns it into the list's row as the main program does and
// stores it in the list model. Rows per second from the first request to
// the last row in the list:
// - a 10,000-room list, in ten room-list replies of 1,000 rooms;
// - a 2,000-user room list, the users' records fetched by the plug-in's user
//   check (user-information requests answered one reply per user).
// A process of its own: the wire client starts once per process.
#include "gui/ObjectSearch.h"
#include "store/GameInfo.h"

#include "DataManage.h"
#include "GameApp.h"
#include "GameMsg.h"
#include "HandlerTable.h"
#include "LoopServer.h"
#include "Messages.h"
#include "Net/MngRequest.h"
#include "ReplyKinds.h"
#include "RoomObjects.h"
#include "Steps.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kRooms = 10000;
constexpr int kRoomsPerReply = 1000;
constexpr int kUsers = 2000;
constexpr int kUsersPerCheck = 500;  // the most one user check takes
constexpr int32_t kFirstRoom = 300000;
constexpr int32_t kFirstUser = 800000;
const char kLobbyKey[] = "BenchLobbyKey";
const char kRoomKey[] = "BenchRoomKeyTxt";

struct NullRoomView : IGuiRoomList {
    void updateRoom(const CRoomData*) override {}
    void insertRoom(const CRoomData*, int) override {}
    void showNoMatch(const _tRoomSearchCondition*, const char* const*, int) override {}
    void clearRooms() override {}
    void removeRoom(int) override {}
    void refreshRooms() override {}
};

struct NullControlView : IGuiRoomControl {
    void updatePlayer(int, const CRoomPlayerData*) override {}
    void fillPlayer(const CRoomPlayerData*) override {}
    void appendPlayer(const CRoomPlayerData*) override {}
    void insertPlayer(int, const CRoomPlayerData*) override {}
    void fillManager(const CRoomManageData*) override {}
    void appendManager(const CRoomManageData*) override {}
    void insertManager(int, const CRoomManageData*) override {}
    void removePlayer(int) override {}
    void removeManager(int) override {}
    void refreshUser(const CRoomPlayerData*) override {}
    void updateUserInfo1(const GuiUserInfo*) override {}
    void updateUserInfo2(const GuiUserInfo*) override {}
    void updateUserInfo3(const GuiUserInfo*) override {}
};

}  // namespace

// Every listener slot does nothing (the lists' own are overridden below).
namespace Net {
namespace {
template <class... T>
void ignore(const T&...) {}

class QuietListener : public INetListener {
public:
#define BENCH_LISTENER_SLOT(name, params, args) \
    void name params override { ignore args; }
    NET_LISTENER_SLOTS(BENCH_LISTENER_SLOT)
#undef BENCH_LISTENER_SLOT
};
}  // namespace
}  // namespace Net

namespace {

// The room row as the lobby state makes it of the plug-in's room record:
// class 2 for a room of kind 0, else 4; the rank is the last room counter.
CRoomData roomRow(const Net::_tNetRoomInfo& room) {
    CRoomData r{};
    r.id = room.roomIdx;
    copyGuiText(r.name, room.roomName.c_str());
    r.roomClass = room.roomType == 0 ? 2 : 4;
    r.rankValue = room.counter4;
    return r;
}

class ListsListener : public Net::QuietListener {
public:
    CRoomSearch rooms;
    CRoomPlayerSearch users;
    NullRoomView roomView;
    NullControlView userView;
    size_t roomRows = 0, userRows = 0;

    void addRoomListItem(const Net::_tNetRoomInfo& room) override {
        const CRoomData row = roomRow(room);
        rooms.addOrUpdate(row.id, row, &roomView);
        ++roomRows;
    }
    void addRoomUserListItem(const Net::_tNetRoomUserInfo& user) override { userRow(user); }
    void updateRoomUserListItem(const Net::_tNetRoomUserInfo& user) override { userRow(user); }

private:
    void userRow(const Net::_tNetRoomUserInfo& user) {
        auto row = std::make_unique<CRoomPlayerData>();
        std::memset(row.get(), 0, sizeof *row);
        store_.makeGuiRoomPlayerItem(user, *row);
        users.addOrUpdate(row->userId, *row, &userView);
        ++userRows;
    }

    CGameInfo store_{nullptr, ""};  // the main program's row converters (no level tables)
};

ListsListener g_listener;

// The lobby's answers: the token login, a room-list reply with the next
// 1,000 rooms for every room-list request, the users' hidden states, and one
// user-information reply per user asked for.
loop::Scenario lobbyScenario(const loop::Account& account) {
    loop::Scenario s;
    loop::addLobby(s, account.token, "lobby-session-21", loop::LobbyUser{}, {loop::Channel{}});
    auto page = std::make_shared<std::atomic<int>>(0);
    s.on(68, [page](loop::Conn& c, const loop::Message& m) {
        const int first = (page->fetch_add(1) % (kRooms / kRoomsPerReply)) * kRoomsPerReply;
        loop::Body b;
        b.u32(kRoomsPerReply);
        char name[32];
        for (int i = first; i < first + kRoomsPerReply; ++i) {
            std::snprintf(name, sizeof name, "%s %d", i % 2 ? "Happy" : "Quiet", i);
            b.u32(uint32_t(kFirstRoom + i)).u8(100).str("10.0.0.1").u16(7000).str(name);
            b.u8(0).u8(0).u8(0).u8(0).str("");
        }
        c.send(68, m.seq, b);
    });
    s.on(10015, [](loop::Conn& c, const loop::Message& m) {  // nobody hides
        loop::Reader r(m.fields);
        uint32_t count = 0;
        r.u32(count);
        loop::Body b;
        b.u32(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t id = 0;
            r.u32(id);
            b.u32(id).u8(0);
        }
        c.send(10015, m.seq, b);
    });
    s.on(5, [](loop::Conn& c, const loop::Message& m) {
        loop::Reader r(m.fields);
        uint32_t count = 0;
        r.u32(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t id = 0;
            if (!r.u32(id))
                break;
            loop::LobbyUser u;
            u.idx = int32_t(id);
            u.nick = "singer" + std::to_string(id);
            u.singerlevel = uint16_t(id % 7);
            u.wealthlevel = uint16_t(id % 5);
            loop::Body b;
            b.u32(0);
            const loop::Body block = loop::userBlock(u);
            b.raw(block.bytes().data(), block.bytes().size());
            b.u16(u.singerlevel).u16(u.wealthlevel);
            c.send(5, m.seq, b);
        }
    });
    return s;
}

RequestBase& R() { return GetRequestInstance(); }

// Runs the plug-in's queued messages until `done`, for at most 20 seconds.
bool pumpUntil(const std::function<bool()>& done) {
    ac::CGameMsg& q = ac::CGameMsg::Instance();
    for (long i = 0; i < 4000000; ++i) {
        if (done())
            return true;
        if (q.PendingCount())
            q.Update(0);
        else
            usleep(5);
    }
    return done();
}

// The plug-in started on the loopback servers, logged into the lobby.
struct World {
    std::unique_ptr<loop::Server> auth, lobby;
    bool ready = false;

    World() {
        logSetOutputs(logInstance(), 0);
        setenv("WIREKIT_LOBBY_KEY", kLobbyKey, 1);
        setenv("WIREKIT_ROOM_KEY", kRoomKey, 1);
        uint8_t lobbyFixed[16];
        loop::keyBytes(kLobbyKey, lobbyFixed);
        loop::Account account;
        loop::Scenario as;
        loop::addAuth(as, account);
        auth = std::make_unique<loop::Server>(loop::Role::Auth, std::move(as), lobbyFixed);
        lobby = std::make_unique<loop::Server>(loop::Role::Lobby, lobbyScenario(account), lobbyFixed);
        char tmpl[] = "/tmp/benchlistsXXXXXX";
        if (!auth->start() || !lobby->start() || !mkdtemp(tmpl))
            return;
        ac::SetListener(&g_listener);
        if (!ac::CGameApp::GetInstance().Init(tmpl))
            return;
        ac::CMngData::GetInstance().myUserId = account.idx;
        if (R().ConnectAuth("127.0.0.1", short(auth->port()), 5) != 0 ||
            !pumpUntil([] { return R().IsConnectAuth(); }) ||
            R().IdPassAuth(account.id.c_str(), account.password.c_str()) != 0 ||
            !pumpUntil([] { return R().GetTokenlen() > 0; }))
            return;
        R().DisConnectAuth();
        if (R().ConnectLobby("127.0.0.1", short(lobby->port()), 5) != 0 ||
            !pumpUntil([] { return R().IsConnectLobby(); }) || R().LoginLobby("00-11-22-33-44-55") != 0 ||
            !pumpUntil([] { return R().IsTokenLoginLobby(); }))
            return;
        pumpUntil([] { return ac::CGameMsg::Instance().PendingCount() == 0; });
        ready = true;
    }
};

World& world() {
    static World w;
    return w;
}

void BM_RoomListFromWireFrames(benchmark::State& state) {
    if (!world().ready) {
        state.SkipWithError("the loopback lobby could not be reached");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        g_listener.rooms.reset();
        g_listener.roomRows = 0;
        state.ResumeTiming();
        for (int i = 0; i < kRooms / kRoomsPerReply; ++i)
            ac::Steps()
                .call(&ac::CMngRequest::GetRoomListEx, ac::View::Request)
                .wait(ac::GetHandler(ac::HandlerId::OnGetRoomListEx), ac::View::Net, kReplyRoomListEx)
                .submit();
        if (!pumpUntil([] { return g_listener.roomRows >= size_t(kRooms); })) {
            state.SkipWithError("rooms missing");
            return;
        }
    }
    state.counters["rows"] = double(g_listener.rooms.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * kRooms);
}
BENCHMARK(BM_RoomListFromWireFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoomUsersFromWireFrames(benchmark::State& state) {
    if (!world().ready) {
        state.SkipWithError("the loopback lobby could not be reached");
        return;
    }
    std::vector<int32_t> ids;
    for (int i = 0; i < kUsers; ++i)
        ids.push_back(kFirstUser + i);
    for (auto _ : state) {
        state.PauseTiming();
        g_listener.users.reset();
        g_listener.userRows = 0;
        // The plug-in forgets the users' records, so that it asks for them.
        for (int32_t id : ids) {
            ac::UserRecord u;
            std::memset(&u, 0, sizeof u);
            u.data.userIdx = id;
            ac::CMngData::GetInstance().SetUser(u);
        }
        state.ResumeTiming();
        for (int i = 0; i < kUsers; i += kUsersPerCheck)
            ac::RoomUserCheck(ids.data() + i, kUsersPerCheck, 0, false);
        if (!pumpUntil([] { return g_listener.userRows >= size_t(kUsers); })) {
            state.SkipWithError("users missing");
            return;
        }
    }
    state.counters["rows"] = double(g_listener.users.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * kUsers);
}
BENCHMARK(BM_RoomUsersFromWireFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
