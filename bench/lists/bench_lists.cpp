// Cost of the list models as the lists grow: a full insert (sort) of n rows,
// one update that moves a row, one update in place, and a re-filter of all
// rows, for the room list and the room player list. References in the same
// binary: std::sort of the same rows by the same key, and std::set insert /
// erase of one key.
#include "gui/ObjectSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

struct NullRoomView : IGuiRoomList {
    long calls = 0;
    void updateRoom(const CRoomData*) override { ++calls; }
    void insertRoom(const CRoomData*, int) override { ++calls; }
    void showNoMatch(const _tRoomSearchCondition*, const char* const*, int) override { ++calls; }
    void clearRooms() override {}
    void removeRoom(int) override { ++calls; }
    void refreshRooms() override {}
};

struct NullControlView : IGuiRoomControl {
    long calls = 0;
    void updatePlayer(int, const CRoomPlayerData*) override { ++calls; }
    void fillPlayer(const CRoomPlayerData*) override { ++calls; }
    void appendPlayer(const CRoomPlayerData*) override { ++calls; }
    void insertPlayer(int, const CRoomPlayerData*) override { ++calls; }
    void fillManager(const CRoomManageData*) override { ++calls; }
    void appendManager(const CRoomManageData*) override { ++calls; }
    void insertManager(int, const CRoomManageData*) override { ++calls; }
    void removePlayer(int) override { ++calls; }
    void removeManager(int) override { ++calls; }
    void refreshUser(const CRoomPlayerData*) override { ++calls; }
    void updateUserInfo1(const GuiUserInfo*) override {}
    void updateUserInfo2(const GuiUserInfo*) override {}
    void updateUserInfo3(const GuiUserInfo*) override {}
};

std::vector<CRoomData> makeRooms(int n) {
    std::mt19937 rng(42);
    std::vector<CRoomData> rooms(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CRoomData& r = rooms[static_cast<size_t>(i)];
        r = CRoomData{};
        r.id = 100000 + i;
        std::snprintf(r.name, sizeof r.name, "%s room %d", (rng() % 2) ? "Happy" : "Quiet", i);
        r.roomClass = (rng() % 4) ? 2 : 4;
        r.rankValue = static_cast<int>(rng() % 500);
    }
    std::shuffle(rooms.begin(), rooms.end(), rng);
    return rooms;
}

std::vector<CRoomPlayerData> makeUsers(int n) {
    std::mt19937 rng(43);
    const int vips[] = {0, 0, 0, 1, 2, 100, 300, 600};
    std::vector<CRoomPlayerData> users(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CRoomPlayerData& u = users[static_cast<size_t>(i)];
        u = CRoomPlayerData{};
        u.userId = 5000000 + i;
        std::snprintf(u.name, sizeof u.name, "user%d", i);
        u.vipLevel = vips[rng() % 8];
        u.userByte = static_cast<int>(rng() % 60);
        u.isVip = u.vipLevel ? 1 : 0;
        u.roomRole = 1005;
    }
    return users;
}

void fillRooms(CRoomSearch& list, const std::vector<CRoomData>& rooms, NullRoomView& view) {
    for (const CRoomData& r : rooms)
        list.addOrUpdate(r.id, r, &view);
}

// Inserting n rooms into an empty list: every row placed at its position.
void BM_RoomListInsert(benchmark::State& state) {
    const std::vector<CRoomData> rooms = makeRooms(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CRoomSearch list;
        NullRoomView view;
        fillRooms(list, rooms, view);
        benchmark::DoNotOptimize(view.calls);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RoomListInsert)->Arg(625)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity(benchmark::oNLogN);

// Reference: sorting the same rows by the same key.
void BM_RefSortRooms(benchmark::State& state) {
    const std::vector<CRoomData> rooms = makeRooms(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<CRoomData> copy(rooms);
        std::sort(copy.begin(), copy.end(), [](const CRoomData& a, const CRoomData& b) {
            return std::make_tuple(roomSortPriority(a), 1000 - a.rankValue, a.id) <
                   std::make_tuple(roomSortPriority(b), 1000 - b.rankValue, b.id);
        });
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RefSortRooms)->Arg(625)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity(benchmark::oNLogN);

// One update that moves a shown room (its rankValue changes).
void BM_RoomListUpdateMove(benchmark::State& state) {
    const std::vector<CRoomData> rooms = makeRooms(static_cast<int>(state.range(0)));
    CRoomSearch list;
    NullRoomView view;
    fillRooms(list, rooms, view);
    std::mt19937 rng(1);
    for (auto _ : state) {
        CRoomData r = rooms[rng() % rooms.size()];
        r.rankValue = static_cast<int>(rng() % 500);
        list.update(r.id, r, &view);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RoomListUpdateMove)
    ->Arg(625)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Complexity(benchmark::oLogN);

// One update that keeps its place (the name changes).
void BM_RoomListUpdateInPlace(benchmark::State& state) {
    const std::vector<CRoomData> rooms = makeRooms(static_cast<int>(state.range(0)));
    CRoomSearch list;
    NullRoomView view;
    fillRooms(list, rooms, view);
    std::mt19937 rng(2);
    for (auto _ : state) {
        CRoomData r = rooms[rng() % rooms.size()];
        r.name[0] = static_cast<char>('A' + rng() % 26);
        list.update(r.id, r, &view);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RoomListUpdateInPlace)
    ->Arg(625)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Complexity(benchmark::oLogN);

// Reference: moving one key in a std::set of n keys (erase and insert).
void BM_RefSetMove(benchmark::State& state) {
    const std::vector<CRoomData> rooms = makeRooms(static_cast<int>(state.range(0)));
    std::set<std::pair<int, int>> keys;
    std::vector<int> rank(rooms.size());
    for (size_t i = 0; i < rooms.size(); ++i) {
        rank[i] = rooms[i].rankValue;
        keys.emplace(1000 - rank[i], rooms[i].id);
    }
    std::mt19937 rng(1);
    for (auto _ : state) {
        const size_t i = rng() % rooms.size();
        keys.erase({1000 - rank[i], rooms[i].id});
        rank[i] = static_cast<int>(rng() % 500);
        keys.emplace(1000 - rank[i], rooms[i].id);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RefSetMove)->Arg(625)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity(benchmark::oLogN);

// Re-filtering every room: alternately a word search and the class filter.
void BM_RoomListRefilter(benchmark::State& state) {
    const std::vector<CRoomData> rooms = makeRooms(static_cast<int>(state.range(0)));
    CRoomSearch list;
    NullRoomView view;
    fillRooms(list, rooms, view);
    _tRoomSearchCondition words;
    words.words = {"happy"};
    _tRoomSearchCondition byClass;
    byClass.roomClass = 2;
    bool flip = false;
    for (auto _ : state) {
        list.setCondition(flip ? words : byClass, &view);
        flip = !flip;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RoomListRefilter)
    ->Arg(625)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Complexity(benchmark::oNLogN);

// Room users: inserting n users, then one update that moves a user.
void BM_RoomUsersInsert(benchmark::State& state) {
    const std::vector<CRoomPlayerData> users = makeUsers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CRoomPlayerSearch list;
        NullControlView view;
        for (const CRoomPlayerData& u : users)
            list.addOrUpdate(u.userId, u, &view);
        benchmark::DoNotOptimize(view.calls);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RoomUsersInsert)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oNLogN);

void BM_RoomUsersUpdateMove(benchmark::State& state) {
    const std::vector<CRoomPlayerData> users = makeUsers(static_cast<int>(state.range(0)));
    CRoomPlayerSearch list;
    NullControlView view;
    for (const CRoomPlayerData& u : users)
        list.addOrUpdate(u.userId, u, &view);
    std::mt19937 rng(3);
    for (auto _ : state) {
        CRoomPlayerData u = users[rng() % users.size()];
        u.userByte = static_cast<int>(rng() % 60);
        list.update(u.userId, u, &view);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RoomUsersUpdateMove)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oLogN);

void BM_RoomUsersRefilter(benchmark::State& state) {
    const std::vector<CRoomPlayerData> users = makeUsers(static_cast<int>(state.range(0)));
    CRoomPlayerSearch list;
    NullControlView view;
    for (const CRoomPlayerData& u : users)
        list.addOrUpdate(u.userId, u, &view);
    bool flip = false;
    for (auto _ : state) {
        list.setCondition(flip ? std::string("user1") : std::string(), &view);
        flip = !flip;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RoomUsersRefilter)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oNLogN);

// Reference: sorting the same users by the same key.
void BM_RefSortUsers(benchmark::State& state) {
    const std::vector<CRoomPlayerData> users = makeUsers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<CRoomPlayerData> copy(users);
        std::sort(copy.begin(), copy.end(), [](const CRoomPlayerData& a, const CRoomPlayerData& b) {
            auto key = [](const CRoomPlayerData& u) {
                const bool vip = u.vipLevel == 1 || u.vipLevel == 2;
                return std::make_tuple(vip ? -1 : -u.vipLevel, -u.userByte, u.isVip, u.userId);
            };
            return key(a) < key(b);
        });
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RefSortUsers)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
