// Predicates, room-role ranks, room priorities, group items and escaping.
#include "store/ListRecords.h"
#include "common/XmlEscape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The braces zero the record, so copying at most size - 1 bytes always leaves a terminating zero,
// even for a name that is too long.
CRoomData room(int id, const char* name, int roomClass = 2, int rank = 0) {
    CRoomData r{};
    r.id = id;
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.roomClass = roomClass;
    r.rankValue = rank;
    return r;
}

// The id array is allocated with new[] and belongs to the returned group. An empty list leaves
// roomIds unset, which the copy test below expects to read as null.
_tRoomGroupItem group(int id, std::vector<int32_t> rooms) {
    _tRoomGroupItem g;
    g.id = id;
    g.count = static_cast<int32_t>(rooms.size());
    if (!rooms.empty()) {
        g.roomIds = new int32_t[rooms.size()];
        std::memcpy(g.roomIds, rooms.data(), rooms.size() * sizeof(int32_t));
    }
    return g;
}

// The default role 1005 has no manager rank and the default VIP code is 0, so a test sets just the
// property it is about.
CRoomPlayerData player(int id, const char* name, int role = 1005, int vip = 0, bool hidden = false) {
    CRoomPlayerData p{};
    p.userId = id;
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.roomRole = role;
    p.vipLevel = vip;
    p.isHidden = hidden ? 1 : 0;
    return p;
}

}  // namespace

TEST(RoomSearch, WordsAgainstNameAndId) {
    _tRoomSearchCondition c;
    c.roomClass = 4;
    // The first word is tried against the name and the later ones against the id. Room 5123 passes
    // through "12" in its id, while room 7 named "12" fails. Given words also switch off the class
    // test: room 9 passes with class 2 although 4 is asked for.
    c.words = {"abc", "12"};
    struct Case {
        CRoomData room;
        bool passes;
    } cases[] = {
        {room(1, "my ABC room", 2), true},   // first word, without regard to case, any class
        {room(5123, "unrelated", 4), true},  // a later word against the id
        {room(7, "12", 4), false},           // later words are not tried against the name
        {room(8, "xyz", 4), false},         {room(9, "abc", 2), true},
        {room(412, "zz", 2), true},  // the second word inside the id
    };
    for (const Case& k : cases)
        EXPECT_EQ(matchRoom(c, k.room), k.passes) << k.room.id;
}

TEST(RoomSearch, NoWordsTestsTheClassOnly) {
    _tRoomSearchCondition c;
    c.roomClass = 4;
    // Without words the group is not consulted: room 1 passes although it is in no group, and room
    // 100 fails on its class although the group lists it.
    c.groups.emplace(3, group(3, {100}));
    EXPECT_TRUE(matchRoom(c, room(1, "a", 4)));
    EXPECT_FALSE(matchRoom(c, room(100, "a", 2)));
}

TEST(RoomSearch, GroupsNarrowAWordMatch) {
    _tRoomSearchCondition c;
    c.words = {"room"};
    // Being in one of the groups is enough, but a word has to match as well. Room 11 is in group 3
    // and room 20 in group 4.
    c.groups.emplace(3, group(3, {10, 11}));
    c.groups.emplace(4, group(4, {20}));
    EXPECT_TRUE(matchRoom(c, room(11, "room")));
    EXPECT_TRUE(matchRoom(c, room(20, "room")));
    EXPECT_FALSE(matchRoom(c, room(12, "room")));   // in none of the groups
    EXPECT_FALSE(matchRoom(c, room(10, "other")));  // in a group, but no word matches
}

TEST(RoomSearch, LoweringLeavesDoubleByteCharactersAlone) {
    // 0xC4 0x41 is one double-byte character whose trail byte is 'A'.
    const std::string text =
        "\xC4"
        "A"
        "BC";
    // The literals are split because \x takes in every hex digit that follows, and A, B and C are
    // hex digits. Just the last two letters may change to "bc".
    EXPECT_EQ(lowerCodePageText(text),
              "\xC4"
              "A"
              "bc");
    _tRoomSearchCondition c;
    c.words = {
        "\xC4"
        "a"};
    // Lowering byte by byte would turn the name's 0xC4 0x41 into 0xC4 0x61, which is the search
    // word, and give a false match.
    EXPECT_FALSE(matchRoom(c, room(1, text.c_str())));
}

TEST(PracticeRoomSearch, CaseSensitiveTextOrClass) {
    _tGreenRoomSearchCondition c;
    c.roomClass = 4;
    EXPECT_TRUE(matchPracticeRoom(c, room(1, "x", 4)));
    EXPECT_FALSE(matchPracticeRoom(c, room(1, "x", 2)));
    // Once there is a text, the class no longer counts: class 4 does not save "ABC", and class 2
    // does not stop "xabcx" or the id 1234, which contains "23".
    c.text = "abc";
    EXPECT_FALSE(matchPracticeRoom(c, room(1, "ABC", 4)));
    EXPECT_TRUE(matchPracticeRoom(c, room(1, "xabcx", 2)));
    c.text = "23";
    EXPECT_TRUE(matchPracticeRoom(c, room(1234, "x", 2)));
}

TEST(UserSearch, HiddenUsersNeverPass) {
    struct Case {
        CRoomPlayerData row;
        const char* text;
        bool passes;
    } cases[] = {
        {player(42, "Alice"), "", true},
        {player(42, "Alice", 1005, 0, true), "", false},
        {player(42, "Alice", 1005, 0, true), "Ali", false},
        {player(42, "Alice"), "lic", true},
        {player(42, "Alice"), "ali", false},  // case-sensitive
        {player(-42, "Bob"), "-4", true},     // signed decimal id
        {player(42, "Bob"), "43", false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(matchRoomUser(k.row, k.text), k.passes) << k.row.name << " / " << k.text;

    CFriendData f{};
    f.userId = 5;
    std::strcpy(f.name, "Carol");
    EXPECT_TRUE(matchFriend(f, "aro"));
    // An empty text otherwise lets every visible row pass, so the refusal below comes from the
    // flag alone.
    f.isHidden = 1;
    EXPECT_FALSE(matchFriend(f, ""));
}

TEST(UserSearch, MembersAndApplicantsHaveNoHiddenFlag) {
    RoomMemberRow m{};
    m.userId = 77;
    std::strcpy(m.nickName, "Dave");
    EXPECT_TRUE(matchMember(m, ""));
    EXPECT_TRUE(matchMember(m, "av"));
    EXPECT_TRUE(matchMember(m, "77"));
    EXPECT_FALSE(matchMember(m, "x"));
    RoomUserRow a{};
    a.userId = 88;
    std::strcpy(a.nickName, "Eve");
    EXPECT_TRUE(matchApplicant(a, "8"));
    // The nickname is "Eve", so this search is case-sensitive too.
    EXPECT_FALSE(matchApplicant(a, "eve"));
}

TEST(InviteGroups, Selectors) {
    const int vips[] = {0, 1, 2, 3, 100, 600};
    // Expected pass per selector for the VIP codes above (role 1005).
    const bool expect[5][6] = {
        {false, false, false, false, false, false},  // 0: roles only
        {false, true, true, false, false, false},    // 1: VIP and life VIP
        {false, false, false, false, true, true},    // 2: crown grades
        {false, true, true, true, true, true},       // 3: any code
        {true, true, true, true, true, true},        // 4: everybody
    };
    for (int s = 0; s < 5; ++s)
        for (int v = 0; v < 6; ++v)
            EXPECT_EQ(matchInviteGroup(player(1, "u", 1005, vips[v]), s), expect[s][v]) << s << " " << vips[v];
    // The VIP code stays 0 in these calls, so the role alone decides.
    for (int role : {1000, 1001, 1002, 1007, 1008})
        EXPECT_TRUE(matchInviteGroup(player(1, "u", role), 0)) << role;
    for (int role : {1003, 1004, 1005})
        EXPECT_FALSE(matchInviteGroup(player(1, "u", role), 0)) << role;
    // This player passes selector 0 by role and selectors 2 to 4 by VIP code. A refusal for 5 and
    // -1 therefore comes from the selector being out of range.
    EXPECT_FALSE(matchInviteGroup(player(1, "u", 1000, 600), 5));
    EXPECT_FALSE(matchInviteGroup(player(1, "u", 1000, 600), -1));
}

TEST(RoomManagerRank, Table) {
    // The ranks do not follow the role codes: 1007 comes before 1000, and 1008 after 1003. A rank
    // of 0 means no manager. Role 1003 has a rank, although invite selector 0 leaves it out.
    const std::pair<int, int> cases[] = {{1007, 100}, {1000, 101}, {1001, 102}, {1002, 103}, {1003, 104},
                                         {1008, 105}, {1004, 0},   {1005, 0},   {1006, 0}};
    for (const auto& [role, rank] : cases)
        EXPECT_EQ(roomManagerRank(player(1, "u", role)), rank) << role;
}

// The table and the selected group are shared by the whole program and changed through returned
// references, so they are reset before and after each test.
class RoomPriority : public ::testing::Test {
protected:
    void SetUp() override {
        roomSortPriorityTable().clear();
        selectedRoomKind() = 0;
    }
    void TearDown() override { SetUp(); }
};

TEST_F(RoomPriority, LookupBySelectedGroup) {
    // The result is 11 minus the stored number, and 11 for a room without an entry: 5 gives 6.
    EXPECT_EQ(roomSortPriority(room(10, "a")), 11);
    // False says that the shown group was not affected. The pair is stored all the same and takes
    // effect once group 3 is selected.
    EXPECT_FALSE(roomSortPriorityUpdate(3, {{10, 5}}));
    EXPECT_EQ(roomSortPriority(room(10, "a")), 11);  // group 0 is shown
    selectedRoomKind() = 3;
    EXPECT_EQ(roomSortPriority(room(10, "a")), 6);
    EXPECT_EQ(roomSortPriority(room(11, "a")), 11);
}

TEST_F(RoomPriority, UpdateReplacesTheGroup) {
    selectedRoomKind() = 3;
    EXPECT_TRUE(roomSortPriorityUpdate(3, {{10, 5}, {11, 1}, {10, 2}}));
    EXPECT_EQ(roomSortPriority(room(10, "a")), 9);  // the later pair wins
    // An empty list removes the old pairs but keeps the group's own entry in the table, hence the
    // count of 1.
    EXPECT_TRUE(roomSortPriorityUpdate(3, {}));
    EXPECT_EQ(roomSortPriority(room(11, "a")), 11);
    EXPECT_EQ(roomSortPriorityTable().count(3), 1u);
    roomSortPriorityUpdate(3, {{12, INT32_MIN}});  // no overflow on extreme values
    // 11 - INT32_MIN does not fit into an int, so it is worked out unsigned: 0x8000000B, which is
    // -2147483637 as an int.
    EXPECT_EQ(roomSortPriority(room(12, "a")), static_cast<int>(11u - 0x80000000u));
}

TEST(RoomGroupItem, CopiesOwnTheirIds) {
    _tRoomGroupItem a = group(1, {5, 6, 7});
    std::strcpy(a.name, "group");
    a.flag = true;
    _tRoomGroupItem b(a);
    // Two groups with the same array would both release it, and the change to a.roomIds[0] below
    // would show up in b.
    ASSERT_NE(b.roomIds, a.roomIds);
    a.roomIds[0] = 99;
    EXPECT_EQ(b.roomIds[0], 5);
    EXPECT_STREQ(b.name, "group");
    EXPECT_TRUE(b.flag);
    EXPECT_TRUE(b.holds(7));
    // Releasing the old array before copying would destroy the source here, because both sides are
    // the same object.
    b = b;  // self-assignment changes nothing
    EXPECT_TRUE(b.holds(6));
    _tRoomGroupItem empty = group(2, {});
    b = empty;
    EXPECT_EQ(b.roomIds, nullptr);
    EXPECT_FALSE(b.holds(5));
    _tRoomGroupItem zeroCount = a;
    // The pointer is still set, so the copy has to go by the count and must not allocate an array
    // for zero ids.
    zeroCount.count = 0;
    _tRoomGroupItem c(zeroCount);
    EXPECT_EQ(c.roomIds, nullptr);
}

TEST(EscapeXmlText, Cases) {
    // An ampersand must be replaced before the other characters or in the same pass; otherwise
    // "<b>" would end up as "&amp;lt;b&amp;gt;".
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a&b", "a&amp;b"},
        {"<b>", "&lt;b&gt;"},
        {"&lt;", "&amp;lt;"},  // existing entities are escaped again
        {"\"q\"", "&quot;q&quot;"},
        {"it's", "it&apos;s"},
        {"&&", "&amp;&amp;"},
        {"\xC4\xE3\xBA\xC3", "\xC4\xE3\xBA\xC3"},  // double-byte text untouched
        {"\xC4\xE3<\xBA\xC3", "\xC4\xE3&lt;\xBA\xC3"},
    };
    for (const auto& [in, out] : cases) {
        std::string text = in;
        escapeXmlText(text);
        EXPECT_EQ(text, out) << in;
    }
}
