// The sorted and filtered lists against recording views: placement before
// the next shown row or at the end, moves, in-place updates, search changes,
// clearing, and the order the view ends up with.
#include "store/ObjectSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Shortens the building of log lines; an id of 12 becomes "12".
std::string n(int v) { return std::to_string(v); }

// A view that logs the calls and keeps the rows in the order it was told.
struct Rows {
    Log log;
    // The rows as a user would see them. Comparing this with the list's own order shows whether
    // the sequence of calls leads to the right picture, which the log alone does not.
    std::list<int> order;
    // Inserts id in front of before, with 0 standing for the end: with 2, 1 shown, place(3, 1)
    // gives 2, 3, 1. A row id of 0 could therefore not serve as a position.
    void place(int id, int before) {
        auto at = before == 0 ? order.end() : std::find(order.begin(), order.end(), before);
        // A failed ASSERT leaves place at once, so a bad position is reported and never reaches
        // insert.
        ASSERT_TRUE(before == 0 || at != order.end()) << "placed before an absent row " << before;
        // Catches a move that forgot to take the row out first, which would otherwise show it
        // twice.
        ASSERT_EQ(std::count(order.begin(), order.end(), id), 0) << "row placed twice " << id;
        order.insert(at, id);
    }
    // An id that is not in the list is ignored without a message, so superfluous removals show up
    // in the log and not here.
    void take(int id) { order.remove(id); }
    std::vector<int> ids() const { return {order.begin(), order.end()}; }
};

struct RoomListView : IGuiRoomList, Rows {
    std::vector<std::string> noMatchWords;
    // Logged without touching the order: an update refreshes a row where it is, and a move has to
    // come as a removal plus an insertion.
    void updateRoom(const CRoomData* r) override { log.push_back("update " + n(r->id)); }
    void insertRoom(const CRoomData* r, int before) override {
        log.push_back("insert " + n(r->id) + " before " + n(before));
        place(r->id, before);
    }
    void showNoMatch(const _tRoomSearchCondition*, const char* const* words, int count) override {
        log.push_back("nomatch " + n(count));
        // Copies the words into strings, so the test can read them after the call without relying
        // on the caller's pointers.
        noMatchWords.assign(words, words + count);
    }
    void clearRooms() override { order.clear(); }
    void removeRoom(int id) override {
        log.push_back("remove " + n(id));
        take(id);
    }
    void refreshRooms() override {}
};

struct FriendView : IGuiFriendList, Rows {
    void reset() override {}
    void fillFriend(const CFriendData* r) override { log.push_back("fill " + n(r->userId)); }
    void removeFriend(int id) override {
        log.push_back("remove " + n(id));
        take(id);
    }
    void appendFriend(const CFriendData* r) override {
        log.push_back("append " + n(r->userId));
        place(r->userId, 0);
    }
    // Differs from the room view: a before of 0 means that the row is refreshed in place, not that
    // it goes to the end. New rows at the end arrive through appendFriend, so nothing is placed
    // for 0.
    void insertFriend(int before, const CFriendData* r) override {
        log.push_back("insert " + n(r->userId) + " before " + n(before));
        if (before != 0)
            place(r->userId, before);
    }
};

// Players and managers share one log and one order, so a test should connect a view to just one of
// the two lists. Placing and removing players is not logged; for managers it is.
struct RoomControlView : IGuiRoomControl, Rows {
    void updatePlayer(int, const CRoomPlayerData* r) override { log.push_back("updatePlayer " + n(r->userId)); }
    void fillPlayer(const CRoomPlayerData* r) override { log.push_back("fillPlayer " + n(r->userId)); }
    void appendPlayer(const CRoomPlayerData* r) override { place(r->userId, 0); }
    void insertPlayer(int before, const CRoomPlayerData* r) override { place(r->userId, before); }
    void fillManager(const CRoomManageData* r) override { log.push_back("fillManager " + n(r->userId)); }
    void appendManager(const CRoomManageData* r) override {
        log.push_back("appendManager " + n(r->userId));
        place(r->userId, 0);
    }
    void insertManager(int before, const CRoomManageData* r) override {
        log.push_back("insertManager " + n(r->userId) + " before " + n(before));
        place(r->userId, before);
    }
    void removePlayer(int id) override { take(id); }
    void removeManager(int id) override {
        log.push_back("removeManager " + n(id));
        take(id);
    }
    void refreshUser(const CRoomPlayerData* r) override { log.push_back("refresh " + n(r->userId)); }
    void updateUserInfo1(const GuiUserInfo*) override {}
    void updateUserInfo2(const GuiUserInfo*) override {}
    void updateUserInfo3(const GuiUserInfo*) override {}
};

// Has no row order, because its interface passes no position: setRoom takes the record alone.
struct GreenView : IGuiGreenRoomList {
    Log log;
    void setRoom(const CRoomData* r) override { log.push_back("set " + n(r->id)); }
    void showNoMatch(const _tGreenRoomSearchCondition*, const char* text) override {
        log.push_back(std::string("nomatch ") + text);
    }
    void clearRooms() override {}
    void removeRoom(int id) override { log.push_back("remove " + n(id)); }
};

struct InviteView : IGuiPrivateInvite {
    Log log;
    void addUser(const CRoomPlayerData* r) override { log.push_back("add " + n(r->userId)); }
    void updateUser(const CRoomPlayerData* r) override { log.push_back("update " + n(r->userId)); }
    void removeUser(int id) override { log.push_back("remove " + n(id)); }
};

// Builds a zeroed record, so fields not named here are 0. Copying at most size - 1 bytes leaves
// the last byte of the name zero and keeps it terminated. Class 2 is also the class of the default
// condition, so such a room is shown unless a test asks for something else.
CRoomData room(int id, const char* name, int rank = 0, int roomClass = 2) {
    CRoomData r{};
    r.id = id;
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.roomClass = roomClass;
    r.rankValue = rank;
    return r;
}

// The parameter names differ from the fields: level goes into userByte and flag into isVip. The
// name is made from the id, for example "u7".
CRoomPlayerData user(int id, int vip, int level, int flag = 0, int role = 1005) {
    CRoomPlayerData p{};
    p.userId = id;
    std::snprintf(p.name, sizeof p.name, "u%d", id);
    p.vipLevel = vip;
    p.userByte = level;
    p.isVip = flag;
    p.roomRole = role;
    return p;
}

CRoomManageData manager(int id, int role, int vip, int level) {
    CRoomManageData m{};
    // Assigns the player part alone; the fields that belong to the manager record itself stay
    // zero.
    static_cast<CRoomPlayerData&>(m) = user(id, vip, level, 0, role);
    return m;
}

class RoomListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The priority table and the selected kind are reached through functions and not through
        // the list, so they outlive a single test. Left filled, they would change the sort keys of
        // the next one.
        roomSortPriorityTable().clear();
        selectedRoomKind() = 0;
    }
    // Cleans up with the same two resets, so tests outside this fixture do not inherit a priority
    // either.
    void TearDown() override { SetUp(); }
    void add(const CRoomData& r) { list.addOrUpdate(r.id, r, &view); }

    CRoomSearch list;
    RoomListView view;
};

}  // namespace

TEST_F(RoomListTest, PlacesBeforeTheNextShownRowOrAtTheEnd) {
    add(room(1, "a", 10));  // ranks: larger rankValue first
    add(room(2, "b", 30));
    add(room(3, "c", 20));
    add(room(4, "d", 5));
    // Traced by rank: 10 goes into the empty list, 30 before it, 20 between them and therefore
    // also before row 1, and 5 behind all, which is reported as 0.
    EXPECT_EQ(view.log, (Log{"insert 1 before 0", "insert 2 before 1", "insert 3 before 1", "insert 4 before 0"}));
    EXPECT_EQ(view.ids(), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(list.orderedIds(), (std::vector<int32_t>{2, 3, 1, 4}));
}

TEST_F(RoomListTest, PlacementSkipsHiddenRows) {
    _tRoomSearchCondition c;
    c.words = {"x"};
    list.setCondition(c, &view);
    add(room(1, "x1", 10));
    // Rank 20 lies between the two shown rows on purpose. When 3 arrives, its neighbour in key
    // order is the hidden 2, so the search for a position has to go on to row 1. Naming 2 would
    // fail in place, as the view has never seen it.
    add(room(2, "y2", 20));  // fails: stored, no view call
    add(room(3, "x3", 30));
    // The leading "nomatch 1" comes from setting the condition on the empty list; the number is
    // the count of search words.
    EXPECT_EQ(view.log, (Log{"nomatch 1", "insert 1 before 0", "insert 3 before 1"}));
    EXPECT_EQ(view.noMatchWords, (std::vector<std::string>{"x"}));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_FALSE(list.isShown(2));
}

TEST_F(RoomListTest, MovesOnlyWhenTheFirstTwoComponentsChange) {
    add(room(1, "a", 10));
    add(room(2, "b", 20));
    add(room(3, "c", 30));
    view.log.clear();
    // The rank stays at 30 and the name changes, so one update call is enough and the row keeps
    // its place.
    CRoomData r = room(3, "renamed", 30);
    list.update(r.id, r, &view);
    EXPECT_EQ(view.log, (Log{"update 3"}));
    // 15 falls between 20 and 10. The row is first updated, then removed, then inserted before 1,
    // so the view never holds it twice.
    r = room(3, "c", 15);  // rank between 2 and 1
    list.update(r.id, r, &view);
    EXPECT_EQ(view.log, (Log{"update 3", "remove 3", "insert 3 before 1"}));
    EXPECT_EQ(view.ids(), (std::vector<int>{2, 3, 1}));
    // The old key has to disappear with the move; a leftover entry would make the count 4.
    EXPECT_EQ(list.size(), 3u);
    r = room(1, "a", -5);
    list.update(r.id, r, &view);  // the last in key order goes to the end
    EXPECT_EQ(view.log.back(), "insert 1 before 0");
    EXPECT_EQ(list.orderedIds(), (std::vector<int32_t>{2, 3, 1}));
}

TEST_F(RoomListTest, PriorityOfTheSelectedGroupComesFirst) {
    // Has to be set before the rooms are added, because the priority is looked up when a row is
    // stored and becomes part of its key.
    selectedRoomKind() = 3;
    roomSortPriorityUpdate(3, {{1, 5}, {2, 9}});
    add(room(3, "c", 100));
    add(room(1, "a", 0));
    add(room(2, "b", 0));
    // Priority 9 comes before 5, and a room without an entry follows both, even though its rank of
    // 100 is the largest.
    EXPECT_EQ(view.ids(), (std::vector<int>{2, 1, 3}));
    // Rows keep the key they were stored with, also through an update (both
    // sides are looked up afresh); storing again takes the new priority.
    roomSortPriorityUpdate(3, {{3, 10}});
    const CRoomData r3 = room(3, "c", 100);
    list.update(r3.id, r3, &view);
    EXPECT_EQ(list.orderedIds(), (std::vector<int32_t>{2, 1, 3}));
    // Taking the row out and adding it again is what gives it a new key. With priority 10 it then
    // passes the 9 of room 2.
    list.remove(r3.id, &view);
    add(r3);
    EXPECT_EQ(list.orderedIds().front(), 3);
    EXPECT_EQ(view.ids(), (std::vector<int>{3, 2, 1}));
}

TEST_F(RoomListTest, UpdateThatFailsTakesTheRowOutAndPassingPlacesItAgain) {
    _tRoomSearchCondition c;
    c.words = {"keep"};
    add(room(1, "keep1", 10));
    add(room(2, "keep2", 20));
    list.setCondition(c, &view);
    view.log.clear();
    CRoomData r = room(1, "gone", 10);
    // The new name no longer meets the condition. The view loses the row, but the list keeps it,
    // which is why a plain update can bring it back below.
    list.update(r.id, r, &view);
    EXPECT_EQ(view.log, (Log{"remove 1"}));
    EXPECT_FALSE(list.isShown(1));
    r = room(1, "keep again", 10);
    list.update(r.id, r, &view);
    // Rank 10 is below the 20 of room 2, so the returning row belongs at the end, written as 0.
    EXPECT_EQ(view.log.back(), "insert 1 before 0");
    EXPECT_EQ(view.ids(), (std::vector<int>{2, 1}));
}

TEST_F(RoomListTest, NewConditionHidesRowsThatNoLongerPass) {
    add(room(1, "apple", 10));
    add(room(2, "banana", 20));
    add(room(3, "apricot", 30));
    view.log.clear();
    _tRoomSearchCondition c;
    c.words = {"ap"};
    list.setCondition(c, &view);
    // Rows that drop out are removed first, then the ones that stay are updated in key order, rank
    // 30 before rank 10. Those that stay are not inserted again.
    EXPECT_EQ(view.log, (Log{"remove 2", "update 3", "update 1"}));
    EXPECT_EQ(view.ids(), (std::vector<int>{3, 1}));
    EXPECT_FALSE(list.isShown(2));
    c.words = {"zzz"};
    view.log.clear();
    list.setCondition(c, &view);
    EXPECT_EQ(view.log, (Log{"remove 3", "remove 1", "nomatch 1"}));  // in key order
    EXPECT_TRUE(view.ids().empty());
    c.words.clear();  // back to class 2: every room returns at its place
    // All three were hidden before this call. They come back by rank, 30, 20, 10, without being
    // added again, which shows that hiding does not discard the records.
    list.setCondition(c, &view);
    EXPECT_EQ(view.ids(), (std::vector<int>{3, 2, 1}));
}

// Without a view the calls still return 0, but they change nothing: room 2 is not stored, room 1
// is not removed, and the condition keeps its empty word list. A return of 0 is therefore no proof
// that the change was made.
TEST_F(RoomListTest, NullViewChangesNothing) {
    add(room(1, "a"));
    const CRoomData r = room(2, "b");
    EXPECT_EQ(list.addOrUpdate(r.id, r, nullptr), 0);
    EXPECT_EQ(list.update(r.id, r, nullptr), 0);
    const int one = 1;
    EXPECT_EQ(list.remove(one, nullptr), 0);
    _tRoomSearchCondition c;
    c.words = {"q"};
    list.setCondition(c, nullptr);
    list.fillView(nullptr);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(list.condition().words.empty());
    EXPECT_TRUE(list.isShown(1));
}

TEST_F(RoomListTest, AbsentIdsAndLookups) {
    const CRoomData r = room(9, "x");
    EXPECT_EQ(list.update(r.id, r, &view), -1);
    const int nine = 9;
    EXPECT_EQ(list.remove(nine, &view), -1);
    CRoomData out = room(5, "keep");
    EXPECT_EQ(list.getRecord(nine, out), -1);
    // A failed look-up leaves the output record as it was, so the id 5 put in beforehand must
    // survive.
    EXPECT_EQ(out.id, 5);
    add(r);
    EXPECT_EQ(list.getRecord(nine, out), 0);
    EXPECT_STREQ(out.name, "x");
    EXPECT_FALSE(list.isFlagged(9));
    // One line, from the add: the update and the removal that returned -1 did not reach the view.
    EXPECT_TRUE(view.log.size() == 1);
}

TEST_F(RoomListTest, RemoveOfAStoredHiddenRowCallsNoView) {
    _tRoomSearchCondition c;
    // The room added next is of class 2 and so never becomes visible. Its removal must still
    // succeed and shrink the list, but the view may not be told to drop a row it does not have.
    c.roomClass = 4;
    list.setCondition(c, &view);
    add(room(1, "a", 0, 2));
    view.log.clear();
    const int one = 1;
    EXPECT_EQ(list.remove(one, &view), 0);
    EXPECT_TRUE(view.log.empty());
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(RoomListTest, FillViewHandsEveryRowOnceInKeyOrder) {
    add(room(1, "a", 10));
    add(room(2, "b", 20));
    CRoomData moved = room(1, "a", 30);
    // Moves room 1 from behind room 2 to the front before the fill. A stale key would hand it over
    // twice or at its old place.
    list.update(moved.id, moved, &view);
    _tRoomSearchCondition c;
    c.words = {"b"};
    list.setCondition(c, &view);
    view.log.clear();
    list.fillView(&view);
    // Room 1 is hidden by the word "b" and still appears, so fillView goes through the stored rows
    // whatever the condition says.
    EXPECT_EQ(view.log, (Log{"update 1", "update 2"}));
}

TEST_F(RoomListTest, ResetRestoresTheDefaultCondition) {
    _tRoomSearchCondition c;
    c.roomClass = 4;
    c.words = {"w"};
    list.setCondition(c, &view);
    add(room(1, "w"));
    // Takes no view. Besides dropping the rows and their shown marks it sets the condition back to
    // class 2 without words.
    list.reset();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_FALSE(list.isShown(1));
    EXPECT_TRUE(list.condition().words.empty());
    EXPECT_EQ(list.condition().roomClass, 2);
}

// Random adds, updates, removes and searches: the view always holds exactly
// the passing rows, in key order.
TEST_F(RoomListTest, ViewFollowsTheModelUnderRandomOperations) {
    // A fixed seed makes the sequence repeatable, so a failing step number leads to the same
    // operation on the next run.
    std::mt19937 rng(7);
    const char* names[] = {"alpha", "beta", "gamma", "delta"};
    for (int step = 0; step < 3000; ++step) {
        const int id = 1 + static_cast<int>(rng() % 60);
        const int op = static_cast<int>(rng() % 10);
        // Sixty ids over 3000 steps hit existing rows often. Six of ten operations store, two
        // remove and two search.
        if (op < 6) {
            const CRoomData r = room(id, names[rng() % 4], static_cast<int>(rng() % 50));
            list.addOrUpdate(r.id, r, &view);
        } else if (op < 8) {
            list.remove(id, &view);
        } else {
            _tRoomSearchCondition c;
            // One search in three has no words. Otherwise a single letter is used: every name
            // contains an a, while g occurs in gamma alone, so both full and sparse views come up.
            if (rng() % 3)
                c.words = {std::string(1, "abgdl"[rng() % 5])};
            list.setCondition(c, &view);
        }
        // Built from the list's own order with the hidden rows left out; the view has to reach the
        // same sequence from the calls it received.
        std::vector<int> expected;
        for (int32_t shownId : list.orderedIds())
            if (list.isShown(shownId))
                expected.push_back(shownId);
        ASSERT_EQ(view.ids(), expected) << "step " << step;
        for (int32_t storedId : list.orderedIds()) {
            CRoomData r;
            list.getRecord(storedId, r);
            // Compares the stored shown mark with a fresh match, so a mark that went stale is
            // found even if view and list agree with each other.
            ASSERT_EQ(list.isShown(storedId), matchRoom(list.condition(), r)) << "step " << step;
        }
    }
}

TEST(FriendList, OfflineFirstPresenceAndCounts) {
    CFriendSearch list;
    FriendView view;
    // online becomes lobbyId and presence becomes roomId; a lobbyId of 0 stands for an offline
    // friend.
    auto f = [](int id, int online, int presence) {
        CFriendData d{};
        d.userId = id;
        std::snprintf(d.name, sizeof d.name, "f%d", id);
        d.lobbyId = online;
        d.roomId = presence;
        return d;
    };
    for (const CFriendData& d : {f(5, 1, 0), f(3, 0, 0), f(4, 2, 9)})
        list.addOrUpdate(d.userId, d, &view);
    // Friend 3 is offline and goes in front of 5; friend 4 is online and is appended. The view
    // then reads 3, 5, 4.
    EXPECT_EQ(view.log, (Log{"append 5", "insert 3 before 5", "append 4"}));
    EXPECT_EQ(list.countFlagged(), 2);
    EXPECT_TRUE(list.isFlagged(4));
    EXPECT_FALSE(list.isFlagged(5));
    EXPECT_FALSE(list.isFlagged(99));
    view.log.clear();
    const CFriendData renamed = f(5, 1, 0);
    list.update(renamed.userId, renamed, &view);
    EXPECT_EQ(view.log, (Log{"insert 5 before 0"}));  // refreshed in place
    list.clearAll(&view);
    // The removals come as 3, 4, 5, which is not the order of the view (3, 5, 4).
    EXPECT_EQ(view.log, (Log{"insert 5 before 0", "remove 3", "remove 4", "remove 5"}));
    EXPECT_EQ(list.countFlagged(), 0);
    EXPECT_EQ(list.size(), 0u);
}

TEST(FriendList, ClearViewKeepsTheRowsAndClearKeepsTheCondition) {
    CFriendSearch list;
    FriendView view;
    for (int id : {3, 1, 2}) {
        CFriendData d{};
        d.userId = id;
        list.addOrUpdate(id, d, &view);
    }
    // The three records differ in nothing but the id and have no name, so the text "1" can match
    // by id alone.
    list.setCondition(std::string("1"), &view);  // only id 1 passes
    view.log.clear();
    list.clearView(&view);
    // Rows 2 and 3 were already hidden, so a single removal is enough. The records stay, but none
    // counts as shown any more.
    EXPECT_EQ(view.log, (Log{"remove 1"}));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_FALSE(list.isShown(1));
    // Setting the same text again must not be skipped as unchanged, since it is what puts the row
    // back after clearView.
    list.setCondition(std::string("1"), &view);
    EXPECT_TRUE(view.ids() == std::vector<int>{1});
    view.log.clear();
    list.clear();
    EXPECT_TRUE(view.log.empty());
    EXPECT_EQ(list.size(), 0u);
    // clear drops the rows but leaves the search text, unlike reset, which the room list test
    // shows restoring the default.
    EXPECT_EQ(list.condition(), "1");
}

TEST(RoomPlayerList, VipCodesThenLevels) {
    CRoomPlayerSearch list;
    RoomControlView view;
    const CRoomPlayerData users[] = {
        user(1, 0, 5),   user(2, 1, 1), user(3, 2, 9),    user(4, 100, 1),
        user(5, 600, 1), user(6, 0, 9), user(7, 1, 1, 1),
    };
    for (const CRoomPlayerData& u : users)
        list.addOrUpdate(u.userId, u, &view);
    // Larger codes first; 1 and 2 together (larger level first, then vipFlag);
    // users without a code last.
    EXPECT_EQ(list.orderedIds(), (std::vector<int32_t>{5, 4, 3, 2, 7, 6, 1}));
    EXPECT_EQ(view.ids(), (std::vector<int>{5, 4, 3, 2, 7, 6, 1}));
    view.log.clear();
    const CRoomPlayerData same = user(6, 0, 9, 1);  // third component only: stays
    list.update(same.userId, same, &view);
    // A row that stays causes two calls, one for the item and one for the user, and no removal.
    EXPECT_EQ(view.log, (Log{"updatePlayer 6", "refresh 6"}));
}

TEST(RoomManagerList, RoleRankThenSmallerCodes) {
    CRoomManageSearch list;
    RoomControlView view;
    const CRoomManageData rows[] = {
        manager(1, 1000, 0, 1), manager(2, 1007, 0, 1), manager(3, 1003, 0, 1),
        manager(4, 1008, 0, 1), manager(5, 1004, 0, 1), manager(6, 1000, 2, 1),
    };
    for (const CRoomManageData& m : rows)
        list.addOrUpdate(m.userId, m, &view);
    // The role numbers come out as 1004, 1007, 1000, 1000, 1003, 1008, so the order follows a rank
    // of the roles and not their value. Within role 1000 code 0 precedes code 2, the reverse of
    // the player list.
    EXPECT_EQ(list.orderedIds(), (std::vector<int32_t>{5, 2, 1, 6, 3, 4}));
    view.log.clear();
    const CRoomManageData levelOnly = manager(1, 1000, 0, 50);
    list.update(levelOnly.userId, levelOnly, &view);
    EXPECT_EQ(view.log, (Log{"refresh 1"}));
    EXPECT_EQ(list.orderedIds(), (std::vector<int32_t>{5, 2, 1, 6, 3, 4}));
    // The new role ranks with row 2. Row 3 ends up behind it and in front of row 1, the first of
    // the next role.
    const CRoomManageData promoted = manager(3, 1007, 0, 1);
    list.update(promoted.userId, promoted, &view);
    EXPECT_EQ(view.log.back(), "insertManager 3 before 1");
    EXPECT_EQ(view.ids(), (std::vector<int>{5, 2, 3, 1, 6, 4}));
}

TEST(PracticeRoomList, NoPositionsAndNoMatch) {
    CGreenRoomSearch list;
    GreenView view;
    _tGreenRoomSearchCondition c;
    c.roomClass = 4;
    list.setCondition(c, &view);
    // The list is empty, so the condition reports no match at once; its text is empty, which
    // leaves the line ending in a space.
    EXPECT_EQ(view.log, (Log{"nomatch "}));
    CGreenRoomData g;
    g.row = room(3, "green", 0, 4);
    list.addOrUpdate(g.row.id, g, &view);
    g.row = room(1, "other", 0, 4);
    list.addOrUpdate(g.row.id, g, &view);
    c.text = "zz";
    view.log.clear();
    list.setCondition(c, &view);
    // Room 3 was added first but 1 is removed first, so the calls do not follow the order of
    // adding. The message about no match comes after the removals.
    EXPECT_EQ(view.log, (Log{"remove 1", "remove 3", "nomatch zz"}));
}

TEST(InvitationList, SelectorFilters) {
    CPrivateInviteSearch list;
    InviteView view;
    CPrivateInviteData d;
    d.row = user(1, 100, 0);
    // The row is stored although it is not shown; the next setCondition can add it without a new
    // record.
    list.addOrUpdate(d.row.userId, d, &view);  // default selector 0: roles only
    EXPECT_TRUE(view.log.empty());
    list.setCondition(2, &view);
    EXPECT_EQ(view.log, (Log{"add 1"}));
    d.row = user(1, 1, 0);
    // Code 1 does not pass selector 2, while the code 100 it replaces did, so the update becomes a
    // removal.
    list.update(d.row.userId, d, &view);
    EXPECT_EQ(view.log.back(), "remove 1");
    list.setCondition(3, &view);
    d.row = user(1, 2, 0);
    list.update(d.row.userId, d, &view);
    // Selector 3 accepts code 1, which gives the second "add 1". Code 2 passes as well, so the
    // last change is an update of a shown row.
    EXPECT_EQ(view.log, (Log{"add 1", "remove 1", "add 1", "update 1"}));
}

// The lists' id index against a std::map: insertions, erasures that shift
// probe runs back (ids chosen to collide), growth, and look-ups of absent ids.
TEST(IdIndex, AgreesWithAMapUnderRandomInsertsAndErasures) {
    IdIndex<int> index;
    std::map<int32_t, int> model;
    std::mt19937 rng(11);
    for (int step = 0; step < 40000; ++step) {
        // Multiples of 64 share their low bits; negative ids and 0 are ids too.
        const int32_t id = static_cast<int32_t>(rng() % 3 == 0 ? (rng() % 200) * 64 : rng() % 3000) - 1000;
        if (rng() % 3 == 0) {
            // Both sides report whether the id was there; std::map returns the count 0 or 1.
            ASSERT_EQ(index.erase(id), model.erase(id) == 1) << "step " << step << " erase " << id;
        } else {
            index[id] = step;
            model[id] = step;
        }
        ASSERT_EQ(index.size(), model.size()) << "step " << step;
        // Covers -1000 to 12999, beyond the largest stored id of 11736, so absent ids are looked
        // up regularly.
        const int32_t probe = static_cast<int32_t>(rng() % 14000) - 1000;
        const int* found = index.find(probe);
        const auto it = model.find(probe);
        ASSERT_EQ(found != nullptr, it != model.end()) << "step " << step << " find " << probe;
        if (found) {
            ASSERT_EQ(*found, it->second) << "step " << step << " find " << probe;
        }
    }
    size_t seen = 0;
    index.forEach([&](int32_t id, int value) {
        ++seen;
        // model.at throws for an id the map does not hold, so an entry left behind by an erasure
        // cannot pass unnoticed.
        EXPECT_EQ(model.at(id), value);
    });
    EXPECT_EQ(seen, model.size());
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    // The map is not cleared, so its first id serves as one that was in the index until the line
    // above.
    EXPECT_EQ(index.find(model.begin()->first), nullptr);
}
