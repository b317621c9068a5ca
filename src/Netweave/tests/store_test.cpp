// The session store's rules.
#include "DataManage.h"
#include "INet.h"

#include "Fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ac;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        nwtest::QuietLog();
        data().Clear();
    }
    void TearDown() override {
        data().roomSources = RoomSources();
        data().Clear();
    }
    static CMngData& data() { return CMngData::GetInstance(); }

    static UserRecord user(int32_t id, int32_t relation = kRelNone, int32_t lobby = 0, int32_t room = 0) {
        UserRecord u;
        std::memset(&u, 0, sizeof(u));
        u.data.userIdx = id;
        u.relation = relation;
        u.lobbyIdx = lobby;
        u.roomIdx = room;
        return u;
    }
};

TEST_F(StoreTest, ClearLeavesTheSystemUserAlone) {
    data().SetUser(user(5));
    data().SetUser(user(6));
    data().myUserId = 5;
    data().Clear();
    EXPECT_EQ(data().UserCount(), 1u);
    UserRecord u;
    ASSERT_TRUE(data().GetUser(u, 10000));
    // "Lumeno系统" in the program's code page.
    EXPECT_STREQ(u.data.nickName, "Lumeno\xCF\xB5\xCD\xB3");
    EXPECT_EQ(u.relation, kRelSystem);
    EXPECT_EQ(u.dataState, 2);
    EXPECT_EQ(u.locationState, 2);
    EXPECT_EQ(u.extraState, 2);
    EXPECT_EQ(data().myUserId, 0);
    EXPECT_EQ(data().mySealId, -1);
    EXPECT_EQ(data().newUserTaskStep, -1);
}

TEST_F(StoreTest, GetUserOfIdZeroWritesOnlyTheId) {
    UserRecord out;
    std::memset(&out, 0x5a, sizeof(out));
    EXPECT_FALSE(data().GetUser(out, 0));
    EXPECT_EQ(out.data.userIdx, 0);
    EXPECT_EQ(out.relation, 0x5a5a5a5a);
    EXPECT_FALSE(data().GetUser(out, 77));
    EXPECT_EQ(out.data.userIdx, 77);
}

TEST_F(StoreTest, TheLastFieldsAreKeptForMeAlone) {
    UserRecord other = user(8);
    other.extraShort = 3;
    other.extraBlock[2] = 9;
    data().SetUser(other);  // stored before I log in
    data().myUserId = 7;
    UserRecord me = user(7);
    me.extraShort = 4;
    me.extraBlock[0] = 1;
    me.extraFlag = 1;
    me.extraLast = 12;
    data().SetUser(me);

    UserRecord out;
    ASSERT_TRUE(data().GetUser(out, 8));
    EXPECT_EQ(out.extraShort, 0);
    EXPECT_EQ(out.extraBlock[2], 0);
    ASSERT_TRUE(data().GetUser(out, 7));
    EXPECT_EQ(out.extraShort, 4);
    EXPECT_EQ(out.extraBlock[0], 1);
    EXPECT_EQ(out.extraFlag, 1);
    EXPECT_EQ(out.extraLast, 12);
}

TEST_F(StoreTest, RoleChangesAnswerTheirChangeCode) {
    struct Case {
        const char* before;
        int kind;
        int code;
        const char* after;
    } cases[] = {
        {"", 0, 1, ""},                                        // the same kind: nothing changes
        {"6", 6, 1, "6"}, {"", 4, 2, "4"},  {"6", 5, 1, "5"},  // from a member
        {"6", 8, 1, "8"}, {"", 6, 4, "6"},  {"4", 6, 3, "6"},
        {"4", 0, 5, ""},  {"4", 2, 0, "4"},  // kinds 1, 2, 3 and 7 change no field
    };
    for (const Case& c : cases) {
        UserRecord u = user(9);
        std::strcpy(u.data.roleCodeText, c.before);
        int old = -1;
        EXPECT_EQ(data().SetUserClub(&old, u, c.kind, 321), c.code) << c.before << "->" << c.kind;
        EXPECT_EQ(old, std::atoi(c.before));
        EXPECT_STREQ(u.data.roleCodeText, c.after) << c.before << "->" << c.kind;
    }
    // The same kind does not store the record.
    data().Clear();
    UserRecord fresh = user(11);
    EXPECT_EQ(data().SetUserClub(nullptr, fresh, 0, 1), 1);
    UserRecord out;
    EXPECT_FALSE(data().GetUser(out, 11));
}

TEST_F(StoreTest, LeavingARoomKeepsFriendsAndMeWhereTheyWere) {
    data().roomId = 40;
    data().SetUser(user(1, kRelFriend, 2, 40));
    data().SetUser(user(2, kRelMe, 2, 40));
    data().SetUser(user(3, kRelBlack, 2, 40));
    data().SetUser(user(4, kRelNone, 2, 40));
    data().moderationIds.push_back(4);
    data().ClearRoomData();
    const int32_t expected[][2] = {{1, 40}, {2, 40}, {3, 0}, {4, 0}};
    for (const auto& e : expected) {
        UserRecord out;
        ASSERT_TRUE(data().GetUser(out, e[0]));
        EXPECT_EQ(out.roomIdx, e[1]) << e[0];
        EXPECT_EQ(out.lobbyIdx, e[1] ? 2 : 0) << e[0];
    }
    EXPECT_EQ(data().roomId, 0);
    EXPECT_TRUE(data().moderationIds.empty());
}

TEST_F(StoreTest, ASixthSpeakerLineDropsTheOldest) {
    for (int i = 1; i <= 6; ++i) {
        SpeakerLine line;
        line.senderIdx = i;
        data().AddSpeakerLine(line);
    }
    ASSERT_EQ(data().speakerLines.size(), 5u);
    EXPECT_EQ(data().speakerLines.front().senderIdx, 2);
    EXPECT_EQ(data().speakerLines.back().senderIdx, 6);
}

TEST_F(StoreTest, PendingAvatarFilesPartsByKind) {
    const AvatarPartIn parts[] = {{70, 3, 301}, {71, 1, 101}, {72, 3, 302}};
    ASSERT_TRUE(data().SetPendingAvatar(1, "xiawa", parts, 3));
    const PendingAvatar& a = data().pendingAvatar;
    EXPECT_EQ(a.model, 1);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.kinds[0].kind, 1);
    EXPECT_EQ(a.kinds[0].parts, 1);
    EXPECT_EQ(a.kinds[1].kind, 3);
    EXPECT_EQ(a.kinds[1].parts, 2);
    EXPECT_EQ(a.parts[0], 101);
    EXPECT_EQ(a.parts[1], 301);
    EXPECT_EQ(a.parts[2], 302);
    EXPECT_EQ(a.values[0], 71);
    EXPECT_EQ(a.values[2], 72);
    // Mode 0 takes the value 0; an unknown model or mode is refused.
    ASSERT_TRUE(data().SetPendingAvatar(0, "yadang", parts, 3));
    EXPECT_EQ(a.values[0], 0);
    EXPECT_FALSE(data().SetPendingAvatar(0, "other", parts, 3));
    EXPECT_FALSE(data().SetPendingAvatar(2, "yadang", parts, 3));
    const AvatarPartIn negative[] = {{0, -1, 5}};
    EXPECT_FALSE(data().SetPendingAvatar(0, "yadang", negative, 1));
}

int32_t g_singer = 0;

TEST_F(StoreTest, AvatarPartsWalkTheQueueThenTheSinger) {
    for (int32_t id : {21, 22, 23}) {
        UserRecord u = user(id);
        u.avatar.count = 1;
        u.avatar.parts[0] = static_cast<int16_t>(id * 10);
        data().SetUser(u);
    }
    wk::WaitMicInfo entry = {};
    entry.idx = 22;
    data().SetWaitMic(entry);
    entry.idx = 21;
    data().SetWaitMic(entry);
    data().roomSources.currentSinger = [] { return g_singer; };

    g_singer = 23;
    std::vector<int> kinds;
    std::vector<int32_t> parts;
    for (int i = 0; i < 4; ++i) {
        int kind = -1;
        parts.clear();
        ASSERT_TRUE(data().NextAvatarParts(kind, parts)) << i;
        kinds.push_back(kind);
        if (i == 0) {
            EXPECT_EQ(parts, std::vector<int32_t>{210});  // user-id order
        }
        if (i == 2) {
            EXPECT_EQ(parts, std::vector<int32_t>{230});
        }
    }
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 0, 1}));

    // Without a singer the walk stops at its end until it is reset.
    g_singer = 0;
    data().waitMicWalk = 0;
    int kind;
    EXPECT_TRUE(data().NextAvatarParts(kind, parts));
    EXPECT_TRUE(data().NextAvatarParts(kind, parts));
    EXPECT_FALSE(data().NextAvatarParts(kind, parts));
    EXPECT_FALSE(data().NextAvatarParts(kind, parts));
    EXPECT_EQ(data().waitMicWalk, 2);
}

TEST_F(StoreTest, BagRowsAreTakenOnce) {
    wk::PackList entry = {};
    entry.globalid = 5;
    entry.goods_id = 0xfffe;  // widened with sign
    entry.day_num = 999999999;
    entry.is_use = 1;
    data().bagList.push_back(entry);
    std::vector<Net::_tNetBagInfo> rows;
    data().TakeBagRows(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].goodsIdx, -2);
    EXPECT_EQ(rows[0].expireText, "\xCE\xDE\xB9\xFD\xC6\xDA");  // "无过期"
    EXPECT_EQ(rows[0].valid, 1);
    EXPECT_EQ(rows[0].isUse, 1);
    rows.clear();
    data().TakeBagRows(rows);
    EXPECT_TRUE(rows.empty());
}

TEST_F(StoreTest, GiftCountsWaitForTheLoadedTable) {
    data().AddGiftRecvCount(3, 7, 2);
    EXPECT_TRUE(data().giftRecv.empty());
    const CMngData::GiftRowIn rows[] = {{3, 7, 10}};
    data().LoadGiftRecvTable(1, rows);
    data().AddGiftRecvCount(3, 7, 2);
    data().AddGiftRecvCount(4, 1, 1);
    EXPECT_EQ((data().giftRecv[{3, 7}]), 12);
    EXPECT_EQ((data().giftRecv[{4, 1}]), 1);
    EXPECT_EQ(data().GiftRecvUserIds(), (std::vector<int32_t>{3, 4}));
    data().LoadGiftSendTable(0, nullptr);
    EXPECT_EQ(data().giftSendLoaded, 1);
}

// The password of the room being entered or in; another room's is not kept.
TEST_F(StoreTest, RoomPasswordOfTheCurrentRoom) {
    struct Case {
        const char* name;
        int32_t current, room;
        const char* password;
        int length;
        int32_t currentAfter;
        std::string kept;
    } cases[] = {
        {"no room yet: it becomes current", 0, 12, "abc", 3, 12, "abc"},
        {"the current room", 12, 12, "abc", 3, 12, "abc"},
        {"at most 24 characters", 12, 12, "0123456789012345678901234567", 28, 12, "012345678901234567890123"},
        {"length 0 clears it", 12, 12, "abc", 0, 12, ""},
        {"another room's is not kept", 12, 13, "xyz", 3, 12, "old"},
    };
    for (const Case& c : cases) {
        data().roomId = 0;
        data().SetRoomPassword(12, "old", 3);
        data().roomId = c.current;
        data().SetRoomPassword(c.room, c.password, c.length);
        EXPECT_EQ(data().roomId, c.currentAfter) << c.name;
        EXPECT_EQ(std::string(data().roomPassword), c.kept) << c.name;
    }
    data().roomId = 0;
}

TEST_F(StoreTest, SpeedTestServersAreKeptOncePerAddress) {
    data().speedTestServers.clear();
    data().AddSpeedTestServer("1.1.1.1", 1);
    data().AddSpeedTestServer("1.1.1.1", 2);
    data().AddSpeedTestServer("2.2.2.2", 3);
    ASSERT_EQ(data().speedTestServers.size(), 2u);
    EXPECT_EQ(data().speedTestServers[0].port, 1);
    data().speedTestServers.clear();
}

TEST(StoreLayouts, RecordsHaveTheirWireSizes) {
    EXPECT_EQ(sizeof(UserRecord), 1072u);
    EXPECT_EQ(sizeof(RoomRecord), 3624u);
    EXPECT_EQ(sizeof(LobbyEntry), 160u);
    EXPECT_EQ(offsetof(UserRecord, data) + offsetof(UserData, nickName), 8u + 29u);
    EXPECT_EQ(offsetof(RoomRecord, content), 714u);
    EXPECT_EQ(offsetof(RoomRecord, logo), 1768u);
    EXPECT_EQ(offsetof(RoomRecord, mobileIp), 3328u);
    EXPECT_EQ(offsetof(RoomRecord, familyIdx), 3616u);
}

}  // namespace
