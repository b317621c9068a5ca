/*
 * Checks the tables CGameInfo keeps while the program runs: friend requests, bag, players,
 * families, private microphones, rooms and rankings. Tests change them through the store's methods
 * or directly through its public members and then read both the containers and the answers. A fake
 * NetGameInfo supplies the user, the room records and the staff. An updated player also leaves the
 * store as message 1 through a CMsgCenter, and the staff check combines the room role with the
 * rules of a CPermissionManagerEx.
 */
#include "store/GameInfo.h"
#include "common/MsgCenter.h"
#include "store/PermissionManagerEx.h"

#include "base/DataPack.h"
#include "gameinfo/Fakes.h"

#include <gtest/gtest.h>

namespace {

// A row has two ids: the bag is keyed by goods id, while deleting and marking as used go by entry
// id. The status ends up in expired and isUse in used.
Net::_tNetBagInfo bagRow(int entry, int goods, const std::string& expiry, int status = 0, int use = 0,
                         int count = 1) {
    Net::_tNetBagInfo b;
    b.globalIdx = entry;
    b.goodsIdx = goods;
    b.expireText = expiry;
    b.status = status;
    b.isUse = use;
    b.count = count;
    return b;
}

Net::_tNetBuyGoodsInfo bought(int entry, int goods, const std::string& date, int quantity) {
    Net::_tNetBuyGoodsInfo r;
    r.globalIdx = entry;
    r.goodsIdx = goods;
    r.dateText = date;
    r.quantity = quantity;
    return r;
}

class Store : public ::testing::Test {
protected:
    // The store holds a plain pointer to net. Since net is declared first, it is destroyed after
    // the store.
    Store() { store.netGameInfo = &net; }
    fakes::NetGameInfo net;
    CGameInfo store{nullptr, ""};
};

TEST_F(Store, FriendRequestsComeOutOldestFirst) {
    Net::_tNetFriendInfo a, b, out;
    a.playerIdx = 1;
    b.playerIdx = 2;
    store.pendingFriendRequests.push_back(a);
    store.pendingFriendRequests.push_back(b);
    ASSERT_TRUE(store.popQueuedFriendRecord(out));
    EXPECT_EQ(out.playerIdx, 1);
    ASSERT_TRUE(store.popQueuedFriendRecord(out));
    EXPECT_EQ(out.playerIdx, 2);
    // A marker: on an empty queue the call returns false and must leave the output alone.
    out.playerIdx = 99;
    EXPECT_FALSE(store.popQueuedFriendRecord(out));
    EXPECT_EQ(out.playerIdx, 99);
}

TEST_F(Store, BagAddKeepsUpdateReplacesDeleteAndUseGoByEntryId) {
    store.addBagItems({bagRow(10, 500, "2015-01-01"), bagRow(11, 400, "2015-02-02")});
    // Goods 500 is already in the bag, so this addition changes nothing, neither the entry id nor
    // the date.
    store.addBagItems({bagRow(12, 500, "2020-01-01")});
    EXPECT_EQ(store.bag.at(500).entryId, 10);
    EXPECT_EQ(store.bag.at(500).expiry, "2015-01-01");
    // An update replaces the whole item, including its entry id, which is why entry 10 can no
    // longer be found further down.
    store.updateBagItems({bagRow(12, 500, "2020-01-01", 1, 1, 3)});
    const CGameInfo::BagItem& item = store.bag.at(500);
    EXPECT_EQ(item.entryId, 12);
    EXPECT_EQ(item.expiry, "2020-01-01");
    EXPECT_EQ(item.expired, 1);
    EXPECT_EQ(item.used, 1);
    EXPECT_EQ(item.count, 3);

    EXPECT_TRUE(store.markBagItemUsed(11));
    EXPECT_EQ(store.bag.at(400).used, 1);
    EXPECT_FALSE(store.markBagItemUsed(99));
    EXPECT_FALSE(store.deleteBagItem(10));  // replaced above
    EXPECT_TRUE(store.deleteBagItem(12));
    // Entry 77 does not exist and is passed over; entry 11 is still removed.
    store.deleteBagItems({11, 77});
    EXPECT_TRUE(store.bag.empty());
}

// Each unit bought adds 30 days. From 2015-05-08 two units are 60 days: 23 to the end of May, 30
// in June and 7 more give 2015-07-07. The start is the stored date while it is valid and readable,
// otherwise the date of the purchase.
TEST_F(Store, BoughtGoodsExtendOrRestartTheValidity) {
    const struct {
        bool stored;
        std::string storedExpiry;
        int storedExpired;
        std::string date;
        int quantity;
        std::string expiry;
    } cases[] = {
        {true, "2015-05-08", 0, "2015-06-01", 2, "2015-07-07"},  // extended from the stored date
        {true, "2015-05-08", 1, "2015-06-01", 2, "2015-07-31"},  // expired: a new period from the record's date
        {false, "", 0, "2015-12-20", 1, "2016-01-19"},           // new in the bag
        {true, "2016-02-28", 0, "2016-01-01", 1, "2016-03-29"},  // over a leap day
        {true, "garbage", 0, "2016-01-01", 1, "2016-01-31"},     // unreadable stored date: from the record's
    };
    for (const auto& c : cases) {
        store.bag.clear();
        if (c.stored) {
            // Stored as used, so the 0 expected below proves that buying this VIP kind clears the
            // mark.
            store.addBagItems({bagRow(5, CGameInfo::kGoodsVipTimed, c.storedExpiry, c.storedExpired, 1)});
        }
        store.addBoughtGoods({bought(6, CGameInfo::kGoodsVipTimed, c.date, c.quantity)});
        const CGameInfo::BagItem& item = store.bag.at(CGameInfo::kGoodsVipTimed);
        EXPECT_EQ(item.expiry, c.expiry) << c.storedExpiry << " " << c.date;
        EXPECT_EQ(item.used, 0);
        // An item already in the bag keeps its entry id; only a new one takes the id of the
        // purchase.
        EXPECT_EQ(item.entryId, c.stored ? 5 : 6);
        if (!c.stored) {
            EXPECT_EQ(item.count, 1);
            EXPECT_EQ(item.expired, 0);
        }
    }
}

TEST_F(Store, BoughtGoodsWithABadDateDoNotStopTheList) {
    // The good record stands last, so it is reached only if neither the bad date nor the huge
    // quantity ends the loop. Both of those keep their date text as it came.
    store.addBoughtGoods({bought(1, 300, "2015-13-40", 1), bought(4, 302, "2015-01-01", INT32_MAX),
                          bought(2, 301, "2015-01-01", 1)});
    EXPECT_EQ(store.bag.at(300).expiry, "2015-13-40");
    EXPECT_EQ(store.bag.at(302).expiry, "2015-01-01");  // beyond the calendar
    EXPECT_EQ(store.bag.at(301).expiry, "2015-01-31");
    // Goods other than the VIP kinds keep their used mark on a purchase.
    store.markBagItemUsed(2);
    store.addBoughtGoods({bought(3, 301, "2015-01-01", 1)});
    EXPECT_EQ(store.bag.at(301).used, 1);
    // Extended from the stored 2015-01-31: 28 days of February and 2 of March make the 30.
    EXPECT_EQ(store.bag.at(301).expiry, "2015-03-02");
}

TEST_F(Store, VipTextAndUnusedVipItems) {
    std::string text = "unchanged";
    EXPECT_FALSE(store.getVipText(text));
    // Status 1 marks the item as expired, which counts like having none, so the text stays
    // untouched.
    store.addBagItems({bagRow(1, CGameInfo::kGoodsVipTimed, "2015-07-07", 1)});
    EXPECT_FALSE(store.getVipText(text));
    EXPECT_EQ(text, "unchanged");
    store.updateBagItems({bagRow(1, CGameInfo::kGoodsVipTimed, "2015-07-07", 0)});
    EXPECT_TRUE(store.getVipText(text));
    EXPECT_EQ(text, "VIP到期时间:2015-07-07");
    // The lifetime item takes precedence although the timed one is still valid, and it counts even
    // though it is marked as used.
    store.addBagItems({bagRow(2, CGameInfo::kGoodsVipLifetime, "", 0, 1), bagRow(3, 100, "")});
    EXPECT_TRUE(store.getVipText(text));
    EXPECT_EQ(text, "您是终身VIP");

    // The call appends entry ids and keeps what is in the list. Entry 2 is used and entry 3 is not
    // a VIP item, so only entry 1 joins the 42.
    std::vector<int32_t> ids{42};
    store.getUnusedVipItems(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{42, 1}));
}

// A role such as 1002 or 1000 holds only in the player's role room and otherwise becomes 1005.
// Roles 1006 and 1007 hold in every room tried. Role 1008 holds in the rooms of the player's
// family: 9 belongs to family 3, 8 does not, and family 4 is unknown.
TEST_F(Store, RoomRoleOfAPlayer) {
    Net::_tNetFamilyInfo family;
    family.familyIdx = 3;
    family.roomIdxs = {7, 9};
    store.families[3] = family;
    const struct {
        int role, roleRoom, family, room, expected;
    } cases[] = {
        {1002, 7, 0, 7, 1002}, {1002, 7, 0, 8, 1005}, {1007, 7, 0, 8, 1007}, {1006, 0, 0, 8, 1006},
        {1008, 0, 3, 9, 1008}, {1008, 0, 3, 8, 1005}, {1008, 0, 4, 7, 1005}, {1000, 8, 0, 8, 1000},
    };
    for (const auto& c : cases) {
        Net::_tNetPlayerInfo p = fakes::player(1, "", c.role, c.roleRoom);
        p.familyIdx = c.family;
        EXPECT_EQ(store.getPlayerRoomRole(c.room, p), c.expected) << c.role << " in " << c.room;
    }
    // An unknown id gives an empty record, not an error.
    EXPECT_EQ(store.getFamilyInfo(99).familyIdx, 0);
    EXPECT_TRUE(store.getFamilyInfo(99).roomIdxs.empty());
}

TEST_F(Store, RoomListItemChangesOnlyItsSevenFields) {
    Net::_tNetPlayerInfo full = fakes::player(5, "old", 1002, 7);
    full.city = "city";
    full.dataShort1 = 3;
    store.updatePlayer(full);
    Net::_tNetRoomUserInfo item;
    item.playerIdx = 5;
    item.nickName = "new";
    item.isMale = false;
    item.userByte = 9;
    item.roomRole = 1003;
    item.vipLevel = 200;
    item.isVip = 1;
    // These two values differ from the stored ones on purpose: a room list item must not overwrite
    // them.
    item.city = "other";
    item.dataShort1 = 8;
    store.updateRoomUserPlayer(item);
    const Net::_tNetPlayerInfo* p = store.findPlayer(5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->nickName, "new");
    EXPECT_FALSE(p->isMale);
    EXPECT_EQ(p->userByte, 9);
    EXPECT_EQ(p->roomRole, 1003);
    EXPECT_EQ(p->vipLevel, 200);
    EXPECT_EQ(p->isVip, 1);
    EXPECT_EQ(p->city, "city");
    EXPECT_EQ(p->dataShort1, 3);
    EXPECT_EQ(p->roleRoomIdx, 7);

    // An unknown player gets a new record, but again without the city the item carries.
    item.playerIdx = 6;
    store.updateRoomManagerPlayer(item);
    ASSERT_NE(store.findPlayer(6), nullptr);
    EXPECT_EQ(store.findPlayer(6)->city, "");
    EXPECT_EQ(store.findPlayer(7), nullptr);
}

// Reads message 1 as the GUI listeners do.
class PlayerWatcher : public CMsgHandler {
public:
    // The reads must follow the order of the payload, the pointer first and then the flag. The
    // values are copied at once, so the checks do not depend on how long the record stays valid.
    void onMessage(int id, CDataPack* data) override {
        ids.push_back(id);
        const auto* info = static_cast<const GuiUserInfo*>(data->readPointer());
        users.push_back(info->userId);
        names.push_back(info->name);
        self.push_back(data->readBool());
    }
    std::vector<int> ids, users;
    std::vector<std::string> names;
    std::vector<bool> self;
};

TEST_F(Store, UpdatedPlayerIsReportedWithItsUserInformation) {
    // Never passed to the store; while it lives, the store's updates reach its handlers.
    CMsgCenter center;
    PlayerWatcher watcher;
    center.addHandler(&watcher);
    // The flag in the message is true only for the player with this id.
    net.me = fakes::player(1, "me");
    store.updatePlayer(fakes::player(1, "me"));
    // With no name the message carries the id as text, "2".
    store.updatePlayer(fakes::player(2, ""));
    store.updatePlayer(fakes::player(2, "two"));
    EXPECT_EQ(watcher.ids, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(watcher.users, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(watcher.names, (std::vector<std::string>{"me", "2", "two"}));
    EXPECT_EQ(watcher.self, (std::vector<bool>{true, false, false}));
    // Three updates but two players: the second update of player 2 replaced the first.
    EXPECT_EQ(store.players.size(), 2u);
    EXPECT_EQ(store.findPlayer(2)->nickName, "two");
    center.removeHandler(&watcher);
}

TEST_F(Store, PrivateMicrophones) {
    Net::_tNetPrivateMicInfo a;
    a.playerIdx = 4;
    a.nickName = "a";
    store.addPrivateVjMic(a);
    // Adding a player who is already listed keeps the old entry; only an update replaces it.
    a.nickName = "again";
    store.addPrivateVjMic(a);
    ASSERT_EQ(store.privateMics.size(), 1u);
    EXPECT_EQ(store.privateMics[0].nickName, "a");
    a.micValue = 3;
    store.updatePrivateVjMic(a);
    EXPECT_EQ(store.findPrivateVjMic(4)->micValue, 3);
    EXPECT_EQ(store.findPrivateVjMic(4)->nickName, "again");
    a.playerIdx = 5;
    store.updatePrivateVjMic(a);  // absent: nothing
    EXPECT_FALSE(store.hasPrivateVjMic(5));
    store.removePrivateVjMic(4);
    EXPECT_FALSE(store.hasPrivateVjMic(4));

    // The list may hold duplicates, and a removal takes out just the first match, so one 3
    // remains.
    store.lookonPrivateMics = {3, 4, 3};
    store.removeLookonPrivateMic(3);
    EXPECT_EQ(store.lookonPrivateMics, (std::vector<int32_t>{4, 3}));
    EXPECT_TRUE(store.isLookingOnPrivateMic(3));
    EXPECT_FALSE(store.isLookingOnPrivateMic(5));
}

TEST(StoreAddresses, DottedTextToWord) {
    const struct {
        const char* text;
        uint32_t word;
    } cases[] = {
        {"10.0.0.1", 0x0100000Au},  {"10..0.0.1", 0x0100000Au},   {"10.0.1", 0u}, {"a.b.c.d.e", 0u},
        {"300.1.1.1", 0x0101012Cu}, {"192.168.1.2", 0x0201A8C0u}, {"", 0u},       {".1.2.3.4.", 0x04030201u},
    };
    std::vector<CGameInfo::AddressItem> items;
    for (const auto& c : cases)
        items.push_back({0, c.text});
    // Already holds a value, since results are appended. Unusable text still adds a 0, which keeps
    // results and inputs in step.
    std::vector<int32_t> out{7};
    CGameInfo::collectIpAddresses(items, out);
    ASSERT_EQ(out.size(), items.size() + 1);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(static_cast<uint32_t>(out[i + 1]), cases[i].word) << cases[i].text;
}

// The number after 2147483646 would be the largest 32-bit value; the counter returns to 0 instead
// and so never turns negative.
TEST_F(Store, BroadcastNumberWrapsToZero) {
    store.broadcastSeq = 2147483645;
    EXPECT_EQ(store.nextBroadcastSeq(), 2147483646);
    EXPECT_EQ(store.nextBroadcastSeq(), 0);
    EXPECT_EQ(store.nextBroadcastSeq(), 1);
}

TEST_F(Store, LobbyResetKeepsBagFamiliesPlayersAndLevels) {
    store.friends[1] = Net::_tNetFriendInfo();
    store.blackList[2] = Net::_tNetBlackInfo();
    store.pendingFriendRequests.emplace_back();
    store.privateMics.emplace_back();
    store.lookonPrivateMics.push_back(3);
    store.hasSinger = true;
    // From here on the entries must survive the reset, in contrast to the lists filled above.
    store.addBagItems({bagRow(1, 100, "")});
    store.families[4] = Net::_tNetFamilyInfo();
    store.updatePlayer(fakes::player(5));
    store.wealthLevels[0] = GuiLevelInfo{};
    store.resetForLobby();
    EXPECT_TRUE(store.friends.empty() && store.blackList.empty() && store.pendingFriendRequests.empty());
    EXPECT_TRUE(store.privateMics.empty() && store.lookonPrivateMics.empty());
    EXPECT_FALSE(store.hasSinger);
    EXPECT_EQ(store.bag.size(), 1u);
    EXPECT_EQ(store.families.size(), 1u);
    EXPECT_EQ(store.players.size(), 1u);
    EXPECT_EQ(store.wealthLevels.size(), 1u);
    EXPECT_TRUE(store.avc_player == AvConfig::defaults() && store.avc_vj == AvConfig::defaults() &&
                store.avc_private == AvConfig::defaults());
}

TEST_F(Store, RoomRecordsCarryThePictureTable) {
    net.myRoom.roomIdx = 1;
    net.myRoom.logo = "plugin1.jpg";
    // A picture in this table takes the place of the logo in the room record.
    store.roomPictures[1] = "room1.jpg";
    Net::_tNetRoomInfo& first = store.getMyRoomInfo();
    EXPECT_EQ(first.logo, "room1.jpg");
    net.myRoom.roomIdx = 2;
    net.myRoom.logo = "plugin2.jpg";
    Net::_tNetRoomInfo& second = store.getMyRoomInfo();
    // Both calls return the same object, so the second overwrites what the first reference shows.
    // Copy the record if it must last.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.roomIdx, 2);
    EXPECT_EQ(second.logo, "plugin2.jpg");  // not in the table: as the plug-in gave it

    net.rooms[1].roomIdx = 1;
    net.rooms[3].roomIdx = 3;
    EXPECT_EQ(store.getRoomInfo(1).logo, "room1.jpg");
    std::vector<Net::_tNetRoomInfo> rooms;
    store.getRoomList(rooms);
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].logo, "room1.jpg");
    // Room 3 has no picture in the table and keeps its own empty logo.
    EXPECT_EQ(rooms[1].logo, "");
}

TEST(StoreRights, RoomStaffWithRight45) {
    fakes::TempDir dir;
    CPermissionManagerEx pm;
    // Option 45 for the room owner (index 1) and VIP 100 and up (index 10).
    ASSERT_TRUE(pm.loadFile(dir.write("r.xml", R"(<r><rightdetail type="1" optionid="45">)"
                                               R"(<USER userid="1" property="1"/><USER userid="10" property="1"/>)"
                                               R"(</rightdetail></r>)")));
    fakes::NetGameInfo net;
    CGameInfo store(&pm, "");
    store.netGameInfo = &net;
    store.currentRoomId = 8;
    // In room 8 the first player's owner role does not count, and the second's role 1002 has index
    // 4, which option 45 does not grant.
    net.staff = {fakes::player(1, "", 1000, 7), fakes::player(2, "", 1002, 8)};
    EXPECT_FALSE(store.hasRoomUserWithRight45());  // the owner's role is for room 7
    // An active VIP 150 has index 10, which the rule grants, so the right now comes from the VIP
    // grade and not from the role.
    net.staff[1].vipLevel = 150;
    net.staff[1].isVip = 1;
    EXPECT_TRUE(store.hasRoomUserWithRight45());
    EXPECT_FALSE(store.hasRoomUserWithRight46());
    store.currentRoomId = 7;
    // Only the owner is left, and room 7 is the room of that role, so index 1 grants the right.
    net.staff.pop_back();
    EXPECT_TRUE(store.hasRoomUserWithRight45());
    // Without a permission table nobody has the right.
    store.permissions = nullptr;
    EXPECT_FALSE(store.hasRoomUserWithRight45());
}

TEST_F(Store, RankingNamesAreCut) {
    store.setRankingEntry("k", std::string(300, 'n'), 5);
    // The same key again replaces both name and value, and nothing of the longer name remains
    // visible.
    store.setRankingEntry("k", "short", 6);
    store.setRankingEntry("long", std::string(300, 'x'), 1);
    EXPECT_STREQ(store.rankings.at("k").name, "short");
    EXPECT_EQ(store.rankings.at("k").value, 6);
    EXPECT_EQ(std::string(store.rankings.at("long").name).size(), 259u);
}

}  // namespace
