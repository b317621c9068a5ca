// The list models fed end to end from real wire frames: a loopback lobby
// server sends them, the wire client's network thread deciphers and decodes
// them, the plug-in takes them in on the main thread (its records, its
// transactions, one queued message per update) and reports each row to its
// listener, which turns it into the list's row as the main program does and
// stores it in the list model. Rows per second from the first request to
// the list holding every row (rows the plug-in announces again once the list
// is whole are run through, untimed, before the next trip):
// - a 10,000-room list, in ten room-list replies of 1,000 rooms;
// - a 2,000-user room list, the users' records fetched by the plug-in's user
//   check (user-information requests answered one reply per user).
// Reference: the same rows, as the listener made them, stored in the same
// list models straight away (the lists' share of the trip).
// A process of its own: the wire client starts once per process.
#include "store/ObjectSearch.h"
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
#include <unordered_map>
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
    // While set, the rows also go here (for the reference), in the order
    // they came; a row that comes again (the plug-in announces some twice)
    // takes its first place.
    bool keepRows = false;
    std::vector<CRoomData> keptRooms;
    std::vector<std::unique_ptr<CRoomPlayerData>> keptUsers;
    std::unordered_map<int32_t, size_t> keptRoomAt, keptUserAt;

    void addRoomListItem(const Net::_tNetRoomInfo& room) override {
        const CRoomData row = roomRow(room);
        rooms.addOrUpdate(row.id, row, &roomView);
        ++roomRows;
        if (keepRows)
            keep(keptRooms, keptRoomAt, row.id, row);
    }
    void addRoomUserListItem(const Net::_tNetRoomUserInfo& user) override { userRow(user); }
    void updateRoomUserListItem(const Net::_tNetRoomUserInfo& user) override { userRow(user); }

private:
    template <class Rows, class Row>
    void keep(Rows& rows, std::unordered_map<int32_t, size_t>& keptAt, int32_t id, Row&& row) {
        auto at = keptAt.emplace(id, rows.size());
        if (at.second)
            rows.push_back(std::forward<Row>(row));
        else
            rows[at.first->second] = std::forward<Row>(row);
    }

    void userRow(const Net::_tNetRoomUserInfo& user) {
        auto row = std::make_unique<CRoomPlayerData>();
        std::memset(row.get(), 0, sizeof *row);
        store_.makeGuiRoomPlayerItem(user, *row);
        users.addOrUpdate(row->userId, *row, &userView);
        ++userRows;
        if (keepRows) {
            const int32_t userId = row->userId;
            keep(keptUsers, keptUserAt, userId, std::move(row));
        }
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

// Runs the plug-in's messages until none has come for 50 ms (rows the
// plug-in announces again after the list is whole), at most 5 seconds.
void drain() {
    ac::CGameMsg& q = ac::CGameMsg::Instance();
    size_t seen = ~size_t(0);
    for (int i = 0; i < 100; ++i) {
        pumpUntil([&q] { return q.PendingCount() == 0; });
        const size_t rows = g_listener.roomRows + g_listener.userRows;
        if (rows == seen)
            return;
        seen = rows;
        usleep(50000);
    }
}

// Asks for the 10,000 rooms and waits until every one is in the list.
bool roomsFromWire() {
    for (int i = 0; i < kRooms / kRoomsPerReply; ++i)
        ac::Steps()
            .call(&ac::CMngRequest::GetRoomListEx, ac::View::Request)
            .wait(ac::GetHandler(ac::HandlerId::OnGetRoomListEx), ac::View::Net, kReplyRoomListEx)
            .submit();
    return pumpUntil([] { return g_listener.rooms.size() >= size_t(kRooms); });
}

void BM_RoomListFromWireFrames(benchmark::State& state) {
    if (!world().ready) {
        state.SkipWithError("the loopback lobby could not be reached");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        drain();
        g_listener.rooms.reset();
        g_listener.roomRows = 0;
        state.ResumeTiming();
        if (!roomsFromWire()) {
            state.SkipWithError("rooms missing");
            return;
        }
    }
    state.counters["rows"] = double(g_listener.rooms.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * kRooms);
}
BENCHMARK(BM_RoomListFromWireFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::vector<int32_t>& userIds() {
    static const std::vector<int32_t> ids = [] {
        std::vector<int32_t> v;
        for (int i = 0; i < kUsers; ++i)
            v.push_back(kFirstUser + i);
        return v;
    }();
    return ids;
}

// Empties the user list, and the plug-in forgets the users' records, so that
// it asks for them.
void forgetUsers() {
    g_listener.users.reset();
    g_listener.userRows = 0;
    for (int32_t id : userIds()) {
        ac::UserRecord u;
        std::memset(&u, 0, sizeof u);
        u.data.userIdx = id;
        ac::CMngData::GetInstance().SetUser(u);
    }
}

// Checks the 2,000 users and waits until every row is in the list.
bool usersFromWire() {
    for (int i = 0; i < kUsers; i += kUsersPerCheck)
        ac::RoomUserCheck(userIds().data() + i, kUsersPerCheck, 0, false);
    return pumpUntil([] { return g_listener.users.size() >= size_t(kUsers); });
}

void BM_RoomUsersFromWireFrames(benchmark::State& state) {
    if (!world().ready) {
        state.SkipWithError("the loopback lobby could not be reached");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        drain();
        forgetUsers();
        state.ResumeTiming();
        if (!usersFromWire()) {
            state.SkipWithError("users missing");
            return;
        }
    }
    state.counters["rows"] = double(g_listener.users.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * kUsers);
}
BENCHMARK(BM_RoomUsersFromWireFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows of one trip from the wire, kept (once, before any timing).
bool keepRowsOfOneTrip() {
    if (!g_listener.keptRooms.empty() && !g_listener.keptUsers.empty())
        return true;
    if (!world().ready)
        return false;
    g_listener.keepRows = true;
    drain();
    g_listener.rooms.reset();
    g_listener.roomRows = 0;
    const bool roomsOk = roomsFromWire();
    drain();
    forgetUsers();
    const bool usersOk = usersFromWire();
    drain();
    g_listener.keepRows = false;
    return roomsOk && usersOk && g_listener.keptRooms.size() == size_t(kRooms) &&
           g_listener.keptUsers.size() == size_t(kUsers);
}

const CRoomData& rowOf(const CRoomData& row) { return row; }
const CRoomPlayerData& rowOf(const std::unique_ptr<CRoomPlayerData>& row) { return *row; }
int32_t idOf(const CRoomData& row) { return row.id; }
int32_t idOf(const CRoomPlayerData& row) { return row.userId; }

template <class List, class View, class Rows>
void rowsIntoTheList(benchmark::State& state, const Rows& rows) {
    if (!keepRowsOfOneTrip()) {
        state.SkipWithError("the rows of a trip could not be kept");
        return;
    }
    List list;
    View view;
    for (auto _ : state) {
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
        for (const auto& kept : rows) {
            const auto& row = rowOf(kept);
            list.addOrUpdate(idOf(row), row, &view);
        }
    }
    state.counters["rows"] = double(list.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(rows.size()));
}

void BM_RefRoomRowsIntoTheList(benchmark::State& state) {
    rowsIntoTheList<CRoomSearch, NullRoomView>(state, g_listener.keptRooms);
}
BENCHMARK(BM_RefRoomRowsIntoTheList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefUserRowsIntoTheList(benchmark::State& state) {
    rowsIntoTheList<CRoomPlayerSearch, NullControlView>(state, g_listener.keptUsers);
}
BENCHMARK(BM_RefUserRowsIntoTheList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
