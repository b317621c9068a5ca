// The list models beside the standard containers doing the same ordering
// work on the same records: a full insert of n rows against a std::map
// emplace of them under the same keys, one update that moves a row against a
// std::set erase and insert of the same keys (and, for room users, beside that
// with each row's new record stored as a list keeps it), a re-filter of every row
// against one sort of pointers to them by the same order. Rooms (10,000) and
// room users (2,000); nothing is copied inside a timed loop: the records and
// the updates are made beforehand, lists and maps are made and freed outside
// the timing.
#include "store/ObjectSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// The counting calls give the list a real view to report to at almost no cost, and the total is a
// value the benchmarks can hand to DoNotOptimize. clearRooms and refreshRooms are left out of the
// count.
struct NullRoomView : IGuiRoomList {
    long calls = 0;
    void updateRoom(const CRoomData*) override { ++calls; }
    void insertRoom(const CRoomData*, int) override { ++calls; }
    void showNoMatch(const _tRoomSearchCondition*, const char* const*, int) override { ++calls; }
    void clearRooms() override {}
    void removeRoom(int) override { ++calls; }
    void refreshRooms() override {}
};

// Works as NullRoomView does, for the room control's interface; the three updateUserInfo slots do
// not count.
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

// The lists' own key types, so that the references compare as the lists do.
using RoomKey = CRoomSearch::SortKey;
using UserKey = CRoomPlayerSearch::SortKey;

// The two overloads let the templates below take either record type without knowing which field
// holds its id.
int idOf(const CRoomData& r) { return r.id; }
int idOf(const CRoomPlayerData& u) { return u.userId; }

// Builds the key from the record alone, so a key can be made again later from an equal record,
// which the erase in setMoveOne depends on. The id as last part keeps the keys of two rooms apart
// when their other parts are equal.
RoomKey keyOf(const CRoomData& r) {
    RoomKey k;
    k.parts[0] = {true, roomSortPriority(r)};
    // Turns the rank round so that a higher one gives a smaller number: rank 499 gives 501, rank 0
    // gives 1000.
    k.parts[1] = {true, 1000 - r.rankValue};
    k.parts[2] = {true, 0};
    k.parts[3] = {true, r.id};
    return k;
}

UserKey keyOf(const CRoomPlayerData& u) {
    // Levels 1 and 2 share the value -1 and other levels are negated, so 600 gives -600, 100 gives
    // -100 and 0 stays 0. Between users of levels 1 and 2 the later parts decide.
    const bool vip = u.vipLevel == 1 || u.vipLevel == 2;
    UserKey k;
    k.parts[0] = {true, vip ? -1 : -u.vipLevel};
    k.parts[1] = {true, -u.userByte};
    // Not negated, unlike the two parts before it. Among the rows of makeUsers it never decides:
    // rows with equal first parts also have equal isVip.
    k.parts[2] = {true, u.isVip};
    k.parts[3] = {true, u.userId};
    return k;
}

// The fixed seed gives the same rooms on each run, so that timings can be compared. Ids count up
// from 100000 and are therefore distinct, which the map and set references need to hold one key
// per row.
std::vector<CRoomData> makeRooms(int n) {
    std::mt19937 rng(42);
    std::vector<CRoomData> rooms(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CRoomData& r = rooms[static_cast<size_t>(i)];
        r = CRoomData{};
        r.id = 100000 + i;
        std::snprintf(r.name, sizeof r.name, "%s room %d", (rng() % 2) ? "Happy" : "Quiet", i);
        // A remainder other than 0, three cases in four, gives class 2. BM_RoomListRefilter counts
        // on this share, and on the "Happy" names above for its word search.
        r.roomClass = (rng() % 4) ? 2 : 4;
        r.rankValue = static_cast<int>(rng() % 500);
    }
    // Without the shuffle the rows would arrive in id order, and the id is a part of the sort key.
    std::shuffle(rooms.begin(), rooms.end(), rng);
    return rooms;
}

std::vector<CRoomPlayerData> makeUsers(int n) {
    std::mt19937 rng(43);
    // Three of the eight entries are 0, so about three users in eight have no level; 1 and 2 are
    // both present to exercise their shared key value in keyOf.
    const int vips[] = {0, 0, 0, 1, 2, 100, 300, 600};
    std::vector<CRoomPlayerData> users(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CRoomPlayerData& u = users[static_cast<size_t>(i)];
        u = CRoomPlayerData{};
        u.userId = 5000000 + i;
        std::snprintf(u.name, sizeof u.name, "user%d", i);
        u.vipLevel = vips[rng() % 8];
        // Stays within 0 to 59, the range that changeLevel wraps around in.
        u.userByte = static_cast<int>(rng() % 60);
        u.isVip = u.vipLevel ? 1 : 0;
        u.roomRole = 1005;
    }
    std::shuffle(users.begin(), users.end(), rng);
    return users;
}

// Updates that each move their row: `count` distinct rows get a new value of
// their second key component, then the same rows get their old one back, so
// that the sequence can run round and round.
template <class Record, class Change>
std::vector<Record> movingUpdates(const std::vector<Record>& rows, size_t count, Change change) {
    std::mt19937 rng(1);
    std::vector<size_t> picked(rows.size());
    for (size_t i = 0; i < picked.size(); ++i)
        picked[i] = i;
    // Shuffling the indices and keeping the first ones picks distinct rows, where drawing random
    // indices could pick a row twice and break the pairing of old and new values. The fixed seed
    // gives the list and its reference the same moves.
    std::shuffle(picked.begin(), picked.end(), rng);
    // With fewer rows than asked for, all of them are picked: 625 rows give 625 picks and 1250
    // updates, 2500 rows give 2048 picks and 4096 updates.
    picked.resize(std::min(count, rows.size()));
    std::vector<Record> there, back;
    for (size_t i : picked) {
        there.push_back(rows[i]);
        change(there.back(), rng);
        back.push_back(rows[i]);
    }
    // The changed record at k and the old one of the same row end up exactly half the length
    // apart. The set benchmarks rely on this to find the key a row had before an update.
    there.insert(there.end(), back.begin(), back.end());
    return there;
}

const std::vector<CRoomData>& rooms(size_t n) {
    // Rows are made once per size and shared by the benchmarks, so a list and its reference work
    // on identical data. A std::map does not move its elements when others are added, so
    // references returned earlier stay valid.
    static std::map<size_t, std::vector<CRoomData>> made;
    auto& v = made[n];
    if (v.empty())
        v = makeRooms(static_cast<int>(n));
    return v;
}

const std::vector<CRoomPlayerData>& users(size_t n) {
    static std::map<size_t, std::vector<CRoomPlayerData>> made;
    auto& v = made[n];
    if (v.empty())
        v = makeUsers(static_cast<int>(n));
    return v;
}

// ---- full insert ----------------------------------------------------------------

template <class List, class Record, class View>
void insertAll(benchmark::State& state, const std::vector<Record>& rows) {
    for (auto _ : state) {
        // The timer is stopped while the list is made, and again before the inner block closes, so
        // that the destructor runs untimed too. It must run again by the end of the iteration,
        // hence the last ResumeTiming.
        state.PauseTiming();
        {
            auto list = std::make_unique<List>();
            View view;
            state.ResumeTiming();
            for (const Record& r : rows)
                list->addOrUpdate(idOf(r), r, &view);
            benchmark::DoNotOptimize(view.calls);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * rows.size()));
}

template <class Key, class Record>
void emplaceAll(benchmark::State& state, const std::vector<Record>& rows) {
    // Timed as in insertAll, but the key is built inside the timed loop and the map's node takes
    // its own copy of the record.
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto map = std::make_unique<std::map<Key, Record>>();
            state.ResumeTiming();
            for (const Record& r : rows)
                map->emplace(keyOf(r), r);
            benchmark::DoNotOptimize(map->size());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * rows.size()));
}

void BM_RoomListInsert(benchmark::State& state) {
    insertAll<CRoomSearch, CRoomData, NullRoomView>(state, rooms(size_t(state.range(0))));
}
void BM_RefMapEmplaceRooms(benchmark::State& state) { emplaceAll<RoomKey>(state, rooms(size_t(state.range(0)))); }
BENCHMARK(BM_RoomListInsert)->Arg(625)->Arg(2500)->Arg(10000);
BENCHMARK(BM_RefMapEmplaceRooms)->Arg(625)->Arg(2500)->Arg(10000);

void BM_RoomUsersInsert(benchmark::State& state) {
    insertAll<CRoomPlayerSearch, CRoomPlayerData, NullControlView>(state, users(size_t(state.range(0))));
}
void BM_RefMapEmplaceUsers(benchmark::State& state) { emplaceAll<UserKey>(state, users(size_t(state.range(0)))); }
BENCHMARK(BM_RoomUsersInsert)->Arg(250)->Arg(1000)->Arg(2000);
BENCHMARK(BM_RefMapEmplaceUsers)->Arg(250)->Arg(1000)->Arg(2000);

// ---- one moving update ------------------------------------------------------

void changeRank(CRoomData& r, std::mt19937& rng) { r.rankValue = (r.rankValue + 1 + int(rng() % 499)) % 500; }
// Adds 1 to 59 modulo 60, so the result stays in range and never equals the old value: 10 with a
// step of 59 gives 69 % 60 = 9. changeRank does the same with steps of 1 to 499 modulo 500.
void changeLevel(CRoomPlayerData& u, std::mt19937& rng) { u.userByte = (u.userByte + 1 + int(rng() % 59)) % 60; }

template <class List, class Record, class View, class Change>
void moveOne(benchmark::State& state, const std::vector<Record>& rows, Change change) {
    List list;
    View view;
    for (const Record& r : rows)
        list.addOrUpdate(idOf(r), r, &view);
    // Made after the list is filled and before the timed loop. A full round of updates leaves the
    // rows with the values they began with, so the index can wrap to 0 for as many iterations as
    // the library asks for.
    const std::vector<Record> updates = movingUpdates(rows, 2048, change);
    size_t i = 0;
    for (auto _ : state) {
        const Record& r = updates[i];
        list.update(idOf(r), r, &view);
        if (++i == updates.size())
            i = 0;
    }
    benchmark::DoNotOptimize(view.calls);
}

template <class Key, class Record, class Change>
void setMoveOne(benchmark::State& state, const std::vector<Record>& rows, Change change) {
    std::set<Key> keys;
    for (const Record& r : rows)
        keys.insert(keyOf(r));
    // The same moves: each update's key before and after.
    const std::vector<Record> updates = movingUpdates(rows, 2048, change);
    std::vector<Key> before, after;
    const size_t half = updates.size() / 2;
    for (size_t k = 0; k < updates.size(); ++k) {
        // A row's earlier record lies in the other half of the sequence. With 625 rows, half is
        // 625: the key before update 3 comes from updates[628], the old record, and the key before
        // update 628 from updates[3], the changed one.
        before.push_back(keyOf(updates[k < half ? k + half : k - half]));
        after.push_back(keyOf(updates[k]));
    }
    size_t i = 0;
    for (auto _ : state) {
        // The erased key must be the one the set holds now, which is so only while the updates run
        // in sequence from 0. Otherwise the erase would find nothing and the set would grow.
        keys.erase(before[i]);
        keys.insert(after[i]);
        if (++i == updates.size())
            i = 0;
    }
    benchmark::DoNotOptimize(keys.size());
}

// The same moves, each row's new record stored over its old one as a list
// keeps it (the std::set alone stores no row).
template <class Key, class Record, class Change>
void setMoveOneStoringRows(benchmark::State& state, const std::vector<Record>& rows, Change change) {
    std::set<Key> keys;
    std::map<int, size_t> place;
    std::vector<Record> stored(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        keys.insert(keyOf(rows[i]));
        place[idOf(rows[i])] = i;
    }
    const std::vector<Record> updates = movingUpdates(rows, 2048, change);
    std::vector<Key> before, after;
    std::vector<Record*> to;
    const size_t half = updates.size() / 2;
    for (size_t k = 0; k < updates.size(); ++k) {
        before.push_back(keyOf(updates[k < half ? k + half : k - half]));
        after.push_back(keyOf(updates[k]));
        // The target of each store is looked up here, so the timed loop pays for no id lookup. The
        // pointers stay valid because stored is not resized afterwards.
        to.push_back(&stored[place[idOf(updates[k])]]);
    }
    size_t i = 0;
    for (auto _ : state) {
        keys.erase(before[i]);
        keys.insert(after[i]);
        std::memcpy(static_cast<void*>(to[i]), &updates[i], sizeof(Record));
        // Makes the compiler assume that the memory is read, so that it cannot drop the record
        // stores, whose result nothing else uses.
        benchmark::ClobberMemory();
        if (++i == updates.size())
            i = 0;
    }
    benchmark::DoNotOptimize(keys.size());
}

void BM_RoomListUpdateMove(benchmark::State& state) {
    moveOne<CRoomSearch, CRoomData, NullRoomView>(state, rooms(size_t(state.range(0))), changeRank);
}
void BM_RefSetMoveRooms(benchmark::State& state) {
    setMoveOne<RoomKey>(state, rooms(size_t(state.range(0))), changeRank);
}
BENCHMARK(BM_RoomListUpdateMove)->Arg(625)->Arg(2500)->Arg(10000);
BENCHMARK(BM_RefSetMoveRooms)->Arg(625)->Arg(2500)->Arg(10000);

void BM_RoomUsersUpdateMove(benchmark::State& state) {
    moveOne<CRoomPlayerSearch, CRoomPlayerData, NullControlView>(state, users(size_t(state.range(0))),
                                                                 changeLevel);
}
void BM_RefSetMoveUsers(benchmark::State& state) {
    setMoveOne<UserKey>(state, users(size_t(state.range(0))), changeLevel);
}
void BM_RefSetMoveUsersStoringRows(benchmark::State& state) {
    setMoveOneStoringRows<UserKey>(state, users(size_t(state.range(0))), changeLevel);
}
BENCHMARK(BM_RoomUsersUpdateMove)->Arg(250)->Arg(1000)->Arg(2000);
BENCHMARK(BM_RefSetMoveUsers)->Arg(250)->Arg(1000)->Arg(2000);
BENCHMARK(BM_RefSetMoveUsersStoringRows)->Arg(250)->Arg(1000)->Arg(2000);

// One update that keeps its place (the name changes).
void BM_RoomListUpdateInPlace(benchmark::State& state) {
    const std::vector<CRoomData>& rows = rooms(size_t(state.range(0)));
    CRoomSearch list;
    NullRoomView view;
    for (const CRoomData& r : rows)
        list.addOrUpdate(r.id, r, &view);
    // Copies of the first 2048 rows at most, so the shared rows keep their names for the other
    // benchmarks.
    std::vector<CRoomData> updates(rows.begin(), rows.begin() + long(std::min<size_t>(2048, rows.size())));
    for (size_t k = 0; k < updates.size(); ++k)
        updates[k].name[0] = char('A' + k % 26);
    size_t i = 0;
    for (auto _ : state) {
        list.update(updates[i].id, updates[i], &view);
        if (++i == updates.size())
            i = 0;
    }
    benchmark::DoNotOptimize(view.calls);
}
BENCHMARK(BM_RoomListUpdateInPlace)->Arg(10000);

// ---- re-filter --------------------------------------------------------------------

// Alternately a word search (about half the rooms) and the class filter
// (three rooms in four): rows leave, rows are placed, rows are refreshed.
void BM_RoomListRefilter(benchmark::State& state) {
    const std::vector<CRoomData>& rows = rooms(size_t(state.range(0)));
    CRoomSearch list;
    NullRoomView view;
    for (const CRoomData& r : rows)
        list.addOrUpdate(r.id, r, &view);
    _tRoomSearchCondition words;
    // The names hold "Happy", so finding half of the rooms relies on the search ignoring case.
    words.words = {"HAPPY"};
    _tRoomSearchCondition byClass;
    byClass.roomClass = 2;
    bool flip = false;
    for (auto _ : state) {
        // Both conditions are built before the loop, and alternating them means that no call
        // repeats the condition set just before. The first iteration applies the class filter to
        // the list as it was filled.
        list.setCondition(flip ? words : byClass, &view);
        flip = !flip;
    }
    // Counts the rows held, not the rows that pass the filter, which makes the rate comparable
    // with that of sortPointers.
    state.SetItemsProcessed(int64_t(state.iterations() * rows.size()));
}
BENCHMARK(BM_RoomListRefilter)->Arg(625)->Arg(2500)->Arg(10000);

void BM_RoomUsersRefilter(benchmark::State& state) {
    const std::vector<CRoomPlayerData>& rows = users(size_t(state.range(0)));
    CRoomPlayerSearch list;
    NullControlView view;
    for (const CRoomPlayerData& u : rows)
        list.addOrUpdate(u.userId, u, &view);
    // Of 2000 users, 1111 have a name that begins with "user1": number 1, 10 to 19, 100 to 199 and
    // 1000 to 1999. Of 250 or of 1000 users it is 111.
    const std::string some = "user1", all;
    bool flip = false;
    for (auto _ : state) {
        list.setCondition(flip ? some : all, &view);
        flip = !flip;
    }
    state.SetItemsProcessed(int64_t(state.iterations() * rows.size()));
}
BENCHMARK(BM_RoomUsersRefilter)->Arg(250)->Arg(1000)->Arg(2000);

// Reference: one sort of pointers to the rows by the list's order (the
// pointers are put back in their first order outside the timing).
template <class Record>
void sortPointers(benchmark::State& state, const std::vector<Record>& rows) {
    std::vector<const Record*> first, sorted;
    for (const Record& r : rows)
        first.push_back(&r);
    sorted.reserve(first.size());
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, every sort after the first would be given pointers that are already in
        // order.
        sorted.assign(first.begin(), first.end());
        state.ResumeTiming();
        // Both keys are built anew for each comparison, so the time includes making them many
        // times per row. Since the ids differ, no two rows tie and the unstable sort has one
        // possible result.
        std::sort(sorted.begin(), sorted.end(),
                  [](const Record* a, const Record* b) { return keyOf(*a) < keyOf(*b); });
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations() * rows.size()));
}

void BM_RefSortRoomPointers(benchmark::State& state) { sortPointers(state, rooms(size_t(state.range(0)))); }
BENCHMARK(BM_RefSortRoomPointers)->Arg(625)->Arg(2500)->Arg(10000);
void BM_RefSortUserPointers(benchmark::State& state) { sortPointers(state, users(size_t(state.range(0)))); }
BENCHMARK(BM_RefSortUserPointers)->Arg(250)->Arg(1000)->Arg(2000);

}  // namespace

// Expands to the program's main function, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
