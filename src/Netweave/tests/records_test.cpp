// The records for the main program, the game-information queries, the
// server list file and the system ini.
#include "DataManage.h"
#include "GameDb.h"
#include "GameInfo.h"
#include "IniFile.h"
#include "NetRecords.h"
#include "SystemIni.h"

#include "Fixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ac;

namespace {

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        nwtest::QuietLog();
        data().Clear();
    }
    void TearDown() override {
        data().avServers1.clear();
        data().avServers2.clear();
        data().chosenNetType = data().netType = 0;
        data().SetFamily(9, {}, -12345);  // no real user heads the test family
        data().Clear();
    }
    static CMngData& data() { return CMngData::GetInstance(); }
    static UserRecord user(int32_t id, const char* role = "", const char* roleRoom = "", int vip = 0) {
        UserRecord u;
        std::memset(&u, 0, sizeof(u));
        u.data.userIdx = id;
        std::strcpy(u.data.roleCodeText, role);
        std::strcpy(u.data.roleRoomText, roleRoom);
        u.data.vipLevel = vip;
        return u;
    }
    static RoomRecord room(int32_t id) {
        RoomRecord r;
        std::memset(&r, 0, sizeof(r));
        r.idx = id;
        return r;
    }
};

TEST_F(RecordsTest, CrowdLevelsByUserCount) {
    const int32_t table[][2] = {{0, 0},    {2999, 0}, {3000, 1}, {5999, 1},
                                {6000, 2}, {7999, 2}, {8000, 3}, {100000, 3}};
    for (const auto& row : table) {
        LobbyEntry e;
        std::memset(&e, 0, sizeof(e));
        e.userCount = row[0];
        Net::_tNetLobbyInfo out;
        MakeLobbyInfo(e, out);
        EXPECT_EQ(out.crowdLevel, row[1]) << row[0];
    }
}

TEST_F(RecordsTest, BroadcastTextGetsTheFontOnlyWhenThereIsOne) {
    LobbyEntry e;
    std::memset(&e, 0, sizeof(e));
    Net::_tNetLobbyInfo out;
    MakeLobbyInfo(e, out);
    EXPECT_TRUE(out.broadcastText.empty());
    std::strcpy(data().broadcastText, "%s hello");
    MakeLobbyInfo(e, out);
    EXPECT_EQ(out.broadcastText, "<font fontid=\"1\" colour=\"FFFFFFFF\"></font>%s hello");
    std::memset(data().broadcastText, 0, sizeof(data().broadcastText));
}

TEST_F(RecordsTest, PowerCodesInGeneralAndInMyRoom) {
    data().roomId = 50;
    RoomRecord mine = room(50);
    mine.familyIdx = 9;
    data().SetRoom(mine);
    data().SetRoom(room(60));
    data().SetFamily(9, {50}, 30);  // user 30 heads family 9

    struct Case {
        UserRecord u;
        int32_t userList;
        int32_t myRoom;
    } cases[] = {
        {user(11, "1", "50"), 1000, 1000},
        {user(12, "1", "60"), 1000, 1005},  // a role elsewhere counts nowhere else
        {user(13, "8", "50"), 1001, 1001},
        {user(14, "4", "50"), 1002, 1002},
        {user(15, "5", "60"), 1003, 1005},
        {user(16, "6", "50"), 1004, 1004},
        {user(17, "7", "60"), 1007, 1007},  // not compared with the room
        {user(18, "2", ""), 1007, 1007},
        {user(19, "9", "50"), 1005, 1005},
        {user(20, "1", "50", 3), 1006, 1006},  // the special account
        {user(30, "", ""), 1008, 1008},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetUserPower(c.u), c.userList) << c.u.data.userIdx;
        EXPECT_EQ(GetRoomPower(50, c.u), c.myRoom) << c.u.data.userIdx;
        Net::_tNetRoomUserInfo row;
        MakeRoomManageItem(c.u, row);
        EXPECT_EQ(row.roomRole, c.myRoom) << c.u.data.userIdx;
    }
    // The family head's role stands only in a room of his family.
    EXPECT_EQ(GetRoomPower(60, user(30)), 1005);
    EXPECT_EQ(GetRoomPower(0, user(12, "1", "60")), 1000);
}

TEST_F(RecordsTest, VipCodeThreeShowsAsNoVip) {
    const int32_t table[][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 1}, {3, 0, 0}, {100, 100, 1}};
    for (const auto& row : table) {
        Net::_tNetPlayerInfo p;
        MakePlayerInfo(user(5, "", "", row[0]), p);
        EXPECT_EQ(p.vipLevel, row[1]) << row[0];
        EXPECT_EQ(p.isVip, row[2]) << row[0];
    }
}

TEST_F(RecordsTest, AvatarServersOfMyRoomInterleaveTheTwoLists) {
    auto server = [](const char* a, uint16_t port) {
        wk::AvServerEntry e = {};
        std::strcpy(e.address, a);
        e.port = port;
        return e;
    };
    data().avServers1 = {server("a1", 1), server("a2", 2), server("a3", 3)};
    data().avServers2 = {server("b1", 4)};
    data().roomId = 70;
    Net::_tNetRoomInfo out;
    MakeRoomInfo(room(70), out);
    std::vector<std::string> got;
    for (const auto& s : out.avServers)
        got.push_back(s.address + ":" + std::to_string(s.port));
    EXPECT_EQ(got, (std::vector<std::string>{"a1:1", "b1:4", "a2:2", "a3:3"}));

    // Network type 2 takes the second list first.
    data().chosenNetType = 2;
    Net::_tNetRoomInfo second;
    MakeRoomInfo(room(70), second);
    ASSERT_EQ(second.avServers.size(), 4u);
    EXPECT_EQ(second.avServers[0].address, "b1");
    EXPECT_EQ(second.avServers[1].address, "a1");

    // Another room keeps an empty list.
    Net::_tNetRoomInfo other;
    MakeRoomInfo(room(71), other);
    EXPECT_TRUE(other.avServers.empty());
}

TEST_F(RecordsTest, RoomAddressFollowsTheNetworkType) {
    RoomRecord r = room(5);
    std::strcpy(r.ip, "1.1.1.1");
    std::strcpy(r.ip2, "2.2.2.2");
    std::strcpy(r.mobileIp, "3.3.3.3");
    r.state = 4;
    r.type = 1;
    const struct {
        int8_t detected, chosen;
        const char* address;
    } cases[] = {{0, 0, "1.1.1.1"}, {1, 0, "1.1.1.1"}, {2, 0, "2.2.2.2"}, {1, 3, "3.3.3.3"}, {5, 0, ""}};
    for (const auto& c : cases) {
        data().netType = c.detected;
        data().chosenNetType = c.chosen;
        Net::_tNetRoomInfo out;
        MakeRoomInfo(r, out);
        EXPECT_EQ(out.roomAddress, c.address) << int(c.detected) << "/" << int(c.chosen);
        EXPECT_EQ(out.stateFlagA, 1);
        EXPECT_EQ(out.stateFlagB, 1);
    }
}

TEST_F(RecordsTest, ARoomOfAnUnknownTypeIsRefusedWithALogLine) {
    const struct {
        int32_t code;
        bool made;
        Net::RoomType type;
    } cases[] = {{0, true, Net::kHundredSeatRoom},  {1, true, Net::kOtherRoom},
                 {2, true, Net::kPracticeRoom},     {3, false, Net::kHundredSeatRoom},
                 {7, false, Net::kHundredSeatRoom}, {-1, false, Net::kHundredSeatRoom}};
    nwtest::LogCapture log;
    for (const auto& c : cases) {
        RoomRecord r = room(40);
        std::strcpy(r.name, "Forty");
        r.type = c.code;
        Net::_tNetRoomInfo out;
        out.roomName = "before";
        EXPECT_EQ(MakeRoomInfo(r, out), c.made) << "type " << c.code;
        EXPECT_EQ(out.roomType, c.type) << "type " << c.code;
        // A refused room leaves the empty record: no id, no name, no kind to open.
        EXPECT_EQ(out.roomIdx, c.made ? 40 : 0) << "type " << c.code;
        EXPECT_EQ(out.roomName, c.made ? "Forty" : "") << "type " << c.code;
        const std::string line = "room 40: type " + std::to_string(c.code) + " is no kind of room, refused";
        EXPECT_EQ(log.text().find(line) != std::string::npos, !c.made) << "type " << c.code << ": " << log.text();
    }
}

// The room list leaves a refused room out, the others in the store's order.
TEST_F(RecordsTest, TheRoomListLeavesARefusedRoomOut) {
    for (const auto& [id, type] : {std::pair<int32_t, int32_t>{51, 0}, {52, 9}, {53, 2}}) {
        RoomRecord r = room(id);
        r.type = type;
        data().SetRoom(r);
    }
    std::vector<Net::_tNetRoomInfo> rooms;
    CMgrGameInfo::GetInstance().getRoomList(rooms);
    std::vector<int32_t> ids;
    for (const auto& r : rooms)
        ids.push_back(r.roomIdx);
    EXPECT_EQ(ids, (std::vector<int32_t>{51, 53}));
}

// My best song's name is cut to its field and always ends within it.
TEST_F(RecordsTest, MyTopSongNameIsCutToItsField) {
    data().myUserId = 41;
    data().SetUser(user(41));
    const size_t field = sizeof(UserData{}.topSongName);
    const std::string longName(field + 40, 'n');
    const struct {
        const char* what;
        const char* name;
        int length;
        size_t kept;
    } cases[] = {
        {"short", "songs", 5, 5},
        {"as long as the field", longName.c_str(), static_cast<int>(field), field - 1},
        {"longer", longName.c_str(), static_cast<int>(field) + 40, field - 1},
        {"negative length", longName.c_str(), -3, 0},
        {"no name", nullptr, 7, 0},
    };
    for (const auto& c : cases) {
        data().SetMyTopScore(3, 900, c.name, c.length);
        UserRecord mine;
        ASSERT_TRUE(data().GetUser(mine, 41)) << c.what;
        EXPECT_EQ(strnlen(mine.data.topSongName, field), c.kept) << c.what;
        EXPECT_EQ(mine.data.topScore, 900) << c.what;
    }
    data().myUserId = 0;
}

TEST_F(RecordsTest, AnAvatarWithoutPartsKeepsItsModel) {
    Net::_tNetAvatarInfo avatar;
    avatar.model = "kept";
    AvatarBlock block = {};
    block.model = 1;
    MakeAvatarInfo(block, avatar);
    EXPECT_EQ(avatar.model, "kept");
    EXPECT_TRUE(avatar.parts.empty());
    block.count = 2;
    block.parts[0] = -3;
    block.parts[1] = 4;
    MakeAvatarInfo(block, avatar);
    EXPECT_EQ(avatar.model, "xiawa");
    ASSERT_EQ(avatar.parts.size(), 2u);
    EXPECT_EQ(avatar.parts[0].part, -3);
}

TEST_F(RecordsTest, QueriesShareTheirCachedRecords) {
    CMgrGameInfo& info = CMgrGameInfo::GetInstance();
    UserRecord a = user(101);
    std::strcpy(a.data.nickName, "a");
    UserRecord b = user(102);
    std::strcpy(b.data.nickName, "b");
    data().SetUser(a);
    data().SetUser(b);
    Net::_tNetPlayerInfo* first = info.getPlayerInfo(101);
    Net::_tNetPlayerInfo* second = info.getPlayerInfo(102);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->nickName, "b");
    EXPECT_EQ(info.getPlayerInfo(999)->playerIdx, 999);

    // No room: no room lists, nobody in it.
    std::vector<Net::_tNetPlayerInfo> players;
    info.getRoomPlayerList(players);
    EXPECT_TRUE(players.empty());
    EXPECT_FALSE(info.isPlayerInRoom(101));
    EXPECT_FALSE(info.hasRoomMaster());
    EXPECT_EQ(info.getIndexOf(5), 0);

    std::vector<Net::_tNetRoomInfo> rooms(1);
    info.getRoomList(rooms);
    EXPECT_EQ(rooms.size(), 1u);  // an empty store adds nothing
    data().SetRoom(room(3));
    data().SetRoom(room(1));
    info.getRoomList(rooms);
    ASSERT_EQ(rooms.size(), 3u);
    EXPECT_EQ(rooms[1].roomIdx, 1);
    EXPECT_EQ(rooms[2].roomIdx, 3);

    // In a room: its users, its staff and whether it has a master.
    data().roomId = 3;
    UserRecord owner = user(103, "1", "3");
    owner.roomIdx = 3;
    UserRecord guest = user(104);
    guest.roomIdx = 3;
    data().SetUser(owner);
    data().SetUser(guest);
    players.clear();
    info.getRoomPlayerList(players);
    EXPECT_EQ(players.size(), 2u);
    std::vector<Net::_tNetPlayerInfo> staff;
    info.getRoomStaffList(staff);
    ASSERT_EQ(staff.size(), 1u);
    EXPECT_EQ(staff[0].playerIdx, 103);
    EXPECT_TRUE(info.hasRoomMaster());
    EXPECT_TRUE(info.isPlayerInRoom(104));
    EXPECT_EQ(info.getMyRoomInfo()->roomIdx, 3);
}

// ---- server list ----------------------------------------------------------------

class ServerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        nwtest::QuietLog();
        ASSERT_FALSE(temp_.path().empty());
        root_ = temp_.path();
        folder_ = root_ + "/install";
    }
    std::string file() const { return root_ + "/UserData/config/ServerData.xml"; }
    std::string read() const {
        std::ifstream in(file());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    nwtest::TempFolder temp_{"nwdb"};
    std::string root_, folder_;
};

TEST_F(ServerListTest, ANewFileHoldsTheRootAndThreeEmptyTables) {
    CMngGameDb& db = CMngGameDb::GetInstance();
    db.Load(folder_);
    TiXmlDocument doc(file().c_str());
    ASSERT_TRUE(doc.LoadFile());
    TiXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "SeverData");
    std::vector<std::string> tables;
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        tables.push_back(e->Value());
        EXPECT_EQ(e->FirstChild(), nullptr);
    }
    EXPECT_EQ(tables, (std::vector<std::string>{"GroupVersion", "RoomGroup", "RoomData"}));
    int count = 7;
    wk::GroupEntry groups[50];
    db.QuerySafe(count, groups, 50, 1);
    EXPECT_EQ(count, 0);
}

// The caller's array bounds the groups copied: the rest of it is left alone,
// and an array of no room is a failure (-1), not a write.
TEST_F(ServerListTest, GroupsAreCopiedWithinTheCallersArray) {
    CMngGameDb& db = CMngGameDb::GetInstance();
    db.Load(folder_);
    for (int id = 10; id < 13; ++id)
        db.SetRoomGroup(id, "g", 0, 1);
    wk::GroupEntry groups[3];
    std::memset(groups, 0x5A, sizeof groups);
    int count = 0;
    db.QuerySafe(count, groups, 2, 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(groups[0].group_id, 10);
    EXPECT_EQ(groups[1].group_id, 11);
    const unsigned char* third = reinterpret_cast<const unsigned char*>(&groups[2]);
    EXPECT_EQ(std::count(third, third + sizeof groups[2], 0x5A), static_cast<long>(sizeof groups[2]))
        << "the entry past the capacity is not written";
    db.QuerySafe(count, groups, 0, 1);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(groups[0].group_id, 10) << "nothing written into an array of no room";
}

TEST_F(ServerListTest, WrittenGroupsAreReadBackFromTheFile) {
    CMngGameDb& db = CMngGameDb::GetInstance();
    db.Load(folder_);
    db.SetGroupVersion(1, 5);
    db.SetGroupVersion(1, 6);  // replaces
    db.SetRoomGroup(10, "ten", 0, 1);
    db.SetRoomGroup(10, "TEN", 1, 1);  // replaces the item instead of adding one
    db.SetRoomGroup(11, "eleven", 0, 1);
    db.SetRoomGroup(10, "other", 0, 2);  // the same id in another lobby
    db.SetGroupRoom(100, 10, 1);
    db.SetGroupRoom(101, 10, 1);
    db.SetGroupRoom(100, 10, 1);
    db.SetGroupRoom(200, 10, 2);

    db.Load(folder_);  // from the file
    EXPECT_EQ(db.Query(1), 6);
    EXPECT_EQ(db.Query(3), 0);
    int count = 0;
    wk::GroupEntry groups[50];
    db.QuerySafe(count, groups, 50, 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(groups[0].group_id, 10);
    EXPECT_STREQ(groups[0].group_name, "TEN");
    EXPECT_EQ(groups[0].disable, 1);
    EXPECT_EQ(groups[1].group_id, 11);
    std::vector<int32_t> rooms;
    EXPECT_EQ(db.GetGroupRooms(10, 1, rooms), 2);
    EXPECT_EQ(rooms, (std::vector<int32_t>{100, 101}));
    rooms.clear();
    EXPECT_EQ(db.GetGroupRooms(10, 2, rooms), 1);
    EXPECT_EQ(rooms, std::vector<int32_t>{200});

    // Version 0 changes nothing and does not save.
    const std::string before = read();
    db.SetGroupVersion(1, 0);
    db.SetGroupVersion(4, 0);
    EXPECT_EQ(read(), before);
    EXPECT_EQ(db.Query(1), 6);
}

TEST_F(ServerListTest, AFileThatDoesNotParseIsReplaced) {
    const std::string config = root_ + "/UserData/config";
    ASSERT_EQ(std::system(("mkdir -p '" + config + "'").c_str()), 0);
    std::ofstream(file()) << "<not xml";
    CMngGameDb& db = CMngGameDb::GetInstance();
    db.Load(folder_);
    EXPECT_NE(read().find("<SeverData>"), std::string::npos);
    EXPECT_EQ(db.Query(1), 0);
}

// ---- system ini ------------------------------------------------------------------

TEST_F(ServerListTest, SystemIniNotesAChangedMachine) {
    ASSERT_EQ(std::system(("mkdir -p '" + folder_ + "'").c_str()), 0);
    CMngData& d = CMngData::GetInstance();
    d.machineChanged = 0;
    EXPECT_TRUE(ReadSystemIni(d, folder_, "machine one"));
    EXPECT_EQ(d.machineChanged, 1);  // first start: no file yet
    EXPECT_EQ(d.giftTime, 30);
    EXPECT_EQ(d.speedTestSwitch, 1);
    EXPECT_EQ(ReadIniString(folder_ + "/Lumeno_system.ini", "SYSTEM", "INFO", "", 1024), "machine one");

    d.machineChanged = 0;
    ReadSystemIni(d, folder_, "machine one");
    EXPECT_EQ(d.machineChanged, 0);  // the same machine

    std::ofstream(folder_ + "/err_msg.ini") << "[GIFT]\r\nTIME=45\r\n";
    ASSERT_TRUE(WriteIniString(folder_ + "/Lumeno_system.ini", "AV_SERVER", "TEST_FAST", "0"));
    ReadSystemIni(d, folder_, "machine one");
    EXPECT_EQ(d.giftTime, 45);
    EXPECT_EQ(d.speedTestSwitch, 0);
    EXPECT_EQ(d.machineChanged, 0);
    WriteIniString(folder_ + "/Lumeno_system.ini", "AV_SERVER", "TEST_FAST", "7");
    ReadSystemIni(d, folder_, "machine two");
    EXPECT_EQ(d.speedTestSwitch, 1);
    EXPECT_EQ(d.machineChanged, 1);
    d.machineChanged = 0;
    d.giftTime = 30;
}

TEST(DataHelpers, DatesTimesAndAddresses) {
    char out[16];
    AddDaysToDate("2024-2-28 10:00:00", 1, out);
    EXPECT_STREQ(out, "2024-2-29");
    AddDaysToDate("2023-12-31 00:00", 1, out);
    EXPECT_STREQ(out, "2024-1-1");
    AddDaysToDate("20240228", 1, out);
    EXPECT_STREQ(out, "");
    // A day count from the wire beyond the "no expiry" count is held to it,
    // and so are fields too long for a date: no overflow, the same date.
    char held[16];
    AddDaysToDate("2026-8-26 12:00:00", 999999999, held);
    EXPECT_NE(held[0], '\0');
    EXPECT_NE(held[0], '-') << held;
    AddDaysToDate("2026-8-26 12:00:00", INT32_MAX, out);
    EXPECT_STREQ(out, held);
    AddDaysToDate("2026-8-26 12:00:00", -999999999, held);
    AddDaysToDate("2026-8-26 12:00:00", INT32_MIN, out);
    EXPECT_STREQ(out, held);
    AddDaysToDate("2026-8-99999999999999999999 12:00", 1, out);
    AddDaysToDate("2026-8-1000000 12:00", 1, held);
    EXPECT_STREQ(out, held);
    uint8_t parts[4];
    ParseAddressText("10.0.255.7", parts);
    EXPECT_EQ(parts[0], 10);
    EXPECT_EQ(parts[2], 255);
    EXPECT_EQ(parts[3], 7);
    ParseAddressText(nullptr, parts);
    EXPECT_EQ(parts[0] | parts[1] | parts[2] | parts[3], 0);
    EXPECT_EQ(ToWideText("\xCF\xB5", 2), std::u16string(u"\u7CFB"));
}

}  // namespace
