/*
 * Checks the fixed-layout rows that CGameInfo fills for the GUI from the Net records. Most tests
 * fill a Net record, let a make function write a zeroed row, and read the result back by byte
 * offset, so a moved or resized field fails even if the names still match. Level titles, images
 * and VIP pictures come from the small XML table that the fixture writes before the store is
 * built. Other cases cover text cutting, substitute names, upgrade tips and the ownership of the
 * room id array.
 */
#include "store/GameInfo.h"
#include "store/GuiRows.h"

#include "gameinfo/Fakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Singer level 1 has exp 0 and its own tooltip, which the tip builder must leave alone. The one
// VIP picture sits at level 3, the entry that VIP code 100 selects.
const char* kLevels = R"(<Images>
  <Wealths>
    <Wealth level="0" exp="100" current_title="平民" next_title="富户" image="w0.png"/>
    <Wealth level="1" exp="500" current_title="富户" next_title="财主" image="w1.png"/>
    <Wealth level="2" exp="900" current_title="财主" next_title="" image="w2.png"/>
  </Wealths>
  <Singers>
    <Singer level="0" exp="50" current_title="新人" next_title="歌手" image="s0.png"/>
    <Singer level="1" exp="0" current_title="歌手" next_title="" image="s1.png" tooltip="kept"/>
  </Singers>
  <Vips><Vip level="3" image="vip100.png"/></Vips>
</Images>)";

// Copies the bytes instead of casting the pointer, so the offset need not be aligned and no
// aliasing rule is broken.
int32_t intAt(const void* row, size_t offset) {
    int32_t v;
    std::memcpy(&v, static_cast<const char*>(row) + offset, 4);
    return v;
}
uint8_t byteAt(const void* row, size_t offset) { return static_cast<const uint8_t*>(row)[offset]; }
// Reads up to the first zero byte, so the text at the offset must be terminated.
std::string textAt(const void* row, size_t offset) { return static_cast<const char*>(row) + offset; }

// Zeroing makes fields the builder skips readable as 0 or empty text. This works only for plain
// row types without constructors of their own to preserve.
template <class Row>
std::unique_ptr<Row> zeroRow() {
    auto r = std::make_unique<Row>();
    std::memset(r.get(), 0, sizeof(Row));
    return r;
}

class Rows : public ::testing::Test {
protected:
    // The comma expression writes the file before the path reaches the store. It relies on dir
    // being declared ahead of store, because members are built in declaration order.
    Rows() : store(nullptr, (dir.write("Wealth_Singer_level.xml", kLevels), dir.path())) {}
    fakes::TempDir dir;
    CGameInfo store;
};

TEST(RowText, CutAtNMinusOneWithoutSplittingACharacter) {
    const struct {
        std::string text;
        size_t size;
        std::string expected;
    } cases[] = {
        {"abcdef", 4, "abc"}, {"abc", 4, "abc"},
        {"", 4, ""},          {"ab游客", 5, "ab游"},  // two-byte characters in the program's code page
        {"ab游客", 4, "ab"},                          // the second byte would not fit: the character is left out
        {"游客", 5, "游客"},
    };
    for (const auto& c : cases) {
        char field[16];
        // Filled with a non-zero byte so that a missing terminator would show up as extra
        // characters.
        std::memset(field, 'x', sizeof field);
        copyGuiText(field, c.size, c.text.c_str());
        EXPECT_EQ(std::string(field), c.expected) << c.size;
    }
}

TEST_F(Rows, FriendRowLayout) {
    Net::_tNetFriendInfo f;
    // Four different bytes, so the checks at offsets 0 and 3 also pin the byte order: lowest byte
    // first.
    f.playerIdx = 0x01020304;
    f.nickName = "";
    f.lobbyIdx = 11;
    f.roomIdx = 12;
    f.isMale = true;
    f.lobbyName = "lobby";
    f.roomName = std::string(300, 'r');
    f.vipLevel = 100;
    f.pathText1 = "path";
    f.isHidden = true;
    auto row = zeroRow<GuiFriendItem>();
    store.makeGuiFriendItem(f, *row);
    EXPECT_EQ(byteAt(row.get(), 0), 0x04);
    EXPECT_EQ(byteAt(row.get(), 3), 0x01);
    EXPECT_EQ(textAt(row.get(), 4), std::to_string(0x01020304));  // no name: the id
    EXPECT_EQ(byteAt(row.get(), 264), 1);
    EXPECT_EQ(intAt(row.get(), 268), 11);
    EXPECT_EQ(intAt(row.get(), 272), 12);
    EXPECT_EQ(textAt(row.get(), 276), "lobby");
    // The offsets give the widths: 276 + 260 = 536, 536 + 260 = 796, then 1024 each for picture
    // and path up to 2844. A text of 300 therefore keeps 259 characters and its terminator.
    EXPECT_EQ(textAt(row.get(), 536), std::string(259, 'r'));
    EXPECT_EQ(textAt(row.get(), 796), "vip100.png");
    EXPECT_EQ(textAt(row.get(), 1820), "path");
    EXPECT_EQ(byteAt(row.get(), 2844), 1);
}

TEST_F(Rows, BlackRowLayout) {
    Net::_tNetBlackInfo b;
    b.playerIdx = 9;
    b.nickName = "nick";
    b.isMale = true;
    b.vipLevel = 100;
    b.pathText1 = "p";
    auto row = zeroRow<GuiBlackItem>();
    store.makeGuiBlackItem(b, *row);
    EXPECT_EQ(intAt(row.get(), 0), 9);
    EXPECT_EQ(textAt(row.get(), 4), "nick");
    EXPECT_EQ(byteAt(row.get(), 264), 1);
    // The picture follows the one-byte flag directly at 265, with no padding, since text needs no
    // alignment; 265 + 1024 = 1289 is the next text.
    EXPECT_EQ(textAt(row.get(), 265), "vip100.png");
    EXPECT_EQ(textAt(row.get(), 1289), "p");
}

TEST_F(Rows, MicOrderRowLayout) {
    Net::_tNetRoomPanelMicOrderInfo m;
    m.playerIdx = 5;
    m.songName = "song";
    m.songType = 7;
    m.extra3 = 8;
    m.isPk = 1;
    m.vipLevel = 3;  // no VIP image for index 0
    auto row = zeroRow<GuiMicOrderItem>();
    store.makeGuiMicOrderItem(m, *row);
    EXPECT_EQ(textAt(row.get(), 4), "5");
    EXPECT_EQ(textAt(row.get(), 264), "song");
    EXPECT_EQ(intAt(row.get(), 524), 8);
    EXPECT_EQ(byteAt(row.get(), 528), 1);
    EXPECT_EQ(intAt(row.get(), 532), 7);
    EXPECT_EQ(textAt(row.get(), 536), "");
}

// Without a nickname the player row shows a guest prefix and at most the last eight digits of the
// id, so 123456789 becomes 23456789. The manager row shows the whole id with no prefix.
TEST_F(Rows, GuestNamesOfTheRoomRows) {
    const struct {
        int id;
        std::string nick, player, manager;
    } cases[] = {
        {123456789, "", "游客23456789", "123456789"},
        {42, "", "游客42", "42"},
        {42, "nick", "nick", "nick"},
    };
    for (const auto& c : cases) {
        Net::_tNetRoomUserInfo item;
        item.playerIdx = c.id;
        item.nickName = c.nick;
        auto p = zeroRow<GuiRoomPlayerItem>();
        auto m = zeroRow<GuiRoomPlayerItem>();
        store.makeGuiRoomPlayerItem(item, *p);
        store.makeGuiRoomManagerItem(item, *m);
        EXPECT_EQ(std::string(p->name), c.player);
        EXPECT_EQ(std::string(m->name), c.manager);
    }
}

TEST_F(Rows, RoomPlayerRowFromAListItem) {
    Net::_tNetRoomUserInfo item;
    item.playerIdx = 3;
    item.nickName = "n";
    item.isMale = true;
    item.userByte = 4;
    item.roomRole = 1002;
    item.vipLevel = 100;
    item.isVip = 1;
    // The short holds the level and the int the value reached so far, one pair for singer and one
    // for wealth.
    item.dataShort1 = 0;  // singer level
    item.dataInt1 = 20;
    item.dataShort2 = 1;  // wealth level
    item.dataInt2 = 300;
    item.province = "prov";
    item.city = "city";
    item.pathText1 = std::string(2000, 'p');
    item.isHidden = true;
    auto row = zeroRow<GuiRoomPlayerItem>();
    // Preset because a zeroed row would hide whether the builder writes this field.
    row->reserved = 77;
    store.makeGuiRoomPlayerItem(item, *row);
    EXPECT_EQ(intAt(row.get(), 268), 4);
    EXPECT_EQ(intAt(row.get(), 272), 1002);
    EXPECT_EQ(intAt(row.get(), 276), 100);
    EXPECT_EQ(intAt(row.get(), 280), 0);
    EXPECT_EQ(intAt(row.get(), 284), 1);
    EXPECT_EQ(textAt(row.get(), 288), "vip100.png");
    // 1312 is the start of the wealth record and 3128 that of the singer record, so each takes
    // 1816 bytes, and 3128 + 1816 = 4944 is where the province begins.
    EXPECT_EQ(intAt(row.get(), 1312 + 4), 300);  // wealth value
    EXPECT_EQ(intAt(row.get(), 1312 + 8), 500);  // wealth exp
    EXPECT_EQ(textAt(row.get(), 1312 + 532), "w1.png");
    // The amount is the level's exp less the value reached: 500 - 300 = 200. The singer tip below
    // needs 50 - 20 = 30 and has its own wording for the lowest level.
    EXPECT_EQ(std::string(row->wealth.tooltip), "你当前财富等级为富户，升级到财主还需要消费200金币");
    EXPECT_EQ(byteAt(row.get(), 3128), 1);  // singer level 0 is the lowest
    EXPECT_EQ(std::string(row->singer.tooltip), "你当前还没有开启歌手等级图标，升级到歌手还需要收到30金币的礼物");
    EXPECT_EQ(textAt(row.get(), 4944), "prov");
    EXPECT_EQ(textAt(row.get(), 5204), "city");
    EXPECT_EQ(textAt(row.get(), 5464).size(), 1023u);
    EXPECT_EQ(byteAt(row.get(), 6488), 1);
}

// The player line fills fewer fields than the room player row: what the caller put into reserved
// and province survives. The level lookup still supplies flags and tips, but both images end up
// empty.
TEST_F(Rows, PlayerLineEmptiesTheLevelImages) {
    Net::_tNetPlayerInfo p = fakes::player(8, "", 1003);
    p.dataShort2 = 2;
    p.dataShort1 = 1;
    auto row = zeroRow<GuiRoomPlayerItem>();
    row->reserved = 77;
    // Seven bytes are the six letters and the terminator.
    std::memcpy(row->province, "caller", 7);
    store.makeGuiPlayerLine(p, *row);
    // Here a missing name becomes the bare id, without the guest prefix of the room player row.
    EXPECT_EQ(std::string(row->name), "8");
    EXPECT_EQ(row->roomRole, 1003);
    EXPECT_EQ(row->reserved, 77);  // not written
    EXPECT_EQ(std::string(row->province), "caller");
    EXPECT_EQ(row->wealth.isHighest, 1);
    EXPECT_EQ(std::string(row->wealth.tooltip), "你已经是最高级的了，还想升什么！！");
    EXPECT_EQ(row->wealth.image[0], '\0');
    EXPECT_EQ(row->singer.image[0], '\0');
    // Singer level 1 has exp 0: the tooltip stays as the table gave it.
    EXPECT_EQ(std::string(row->singer.tooltip), "kept");
}

// The builder allocates the id array and the row's owner must release it with delete[].
TEST_F(Rows, FamilyRowHandsOverTheRoomIds) {
    Net::_tNetFamilyInfo f;
    f.familyIdx = 6;
    f.familyText1 = "fam";
    f.familyText2 = std::string(9000, 'n');
    f.roomIdxs = {3, 4};
    auto row = zeroRow<GuiFamilyItem>();
    store.makeGuiFamilyItem(f, *row);
    EXPECT_EQ(intAt(row.get(), 0), 6);
    EXPECT_EQ(textAt(row.get(), 12), "fam");
    EXPECT_EQ(textAt(row.get(), 2320).size(), 8191u);
    EXPECT_EQ(intAt(row.get(), 10524), 2);
    ASSERT_NE(row->roomIds, nullptr);
    EXPECT_EQ(row->roomIds[0], 3);
    EXPECT_EQ(row->roomIds[1], 4);
    delete[] row->roomIds;

    f.roomIdxs.clear();
    auto empty = zeroRow<GuiFamilyItem>();
    int32_t marker = 0;
    // With no rooms the pointer is not written, not even to null. A caller has to go by roomCount
    // before using or freeing it.
    empty->roomIds = &marker;
    store.makeGuiFamilyItem(f, *empty);
    EXPECT_EQ(empty->roomCount, 0);
    EXPECT_EQ(empty->roomIds, &marker);
}

TEST_F(Rows, UserInformationRecord) {
    Net::_tNetPlayerInfo p = fakes::player(21, "name", 1002, 7);
    p.userText = "first";
    p.isMale = false;
    p.age = -3;
    p.userByte = 5;
    p.extraBlock3 = 6;
    p.province = "prov";
    p.vipLevel = 100;
    p.vipSpecial = 2;
    p.isVip = 1;
    p.avatar.model = "model";
    // Five parts more than the record holds. Part i is {i, i + 1, i + 2}, so the last one kept, i
    // = 19, ends in 21.
    for (int i = 0; i < 25; ++i)
        p.avatar.parts.push_back({i, i + 1, i + 2});
    p.lobbyIdx = 31;
    p.roleRoomName = "roleroom";
    p.dataShort1 = 5;                                   // singer level missing from the table
    std::memset(p.pathText1, 'a', sizeof p.pathText1);  // not terminated within its width
    std::strcpy(p.topSongName, "song");
    p.topScore = 99;
    p.hideOnEnter = true;
    // Must be set before the record is filled, because the role is compared with the current room.
    store.currentRoomId = 7;

    auto info = std::make_unique<GuiUserInfo>();
    // Sets the defaults, among them role 1005; the call after it fills the whole record and not
    // just the tips.
    initGuiUserInfo(*info);
    EXPECT_EQ(intAt(info.get(), 2360), 1005);
    store.getLevelUpgradeTip(p, *info);
    EXPECT_EQ(intAt(info.get(), 0), 21);
    EXPECT_EQ(textAt(info.get(), 4), "first");
    EXPECT_EQ(textAt(info.get(), 264), "name");
    EXPECT_EQ(byteAt(info.get(), 524), 0);
    // The age is a 16-bit value at offset 526, the upper half of the int at 524. The shift keeps
    // its sign, so -3 comes back.
    EXPECT_EQ(static_cast<int16_t>(intAt(info.get(), 524) >> 16), -3);
    EXPECT_EQ(intAt(info.get(), 528), 5);
    EXPECT_EQ(intAt(info.get(), 532), 6);
    EXPECT_EQ(textAt(info.get(), 536), "prov");
    EXPECT_EQ(intAt(info.get(), 1056), 100);
    EXPECT_EQ(intAt(info.get(), 1060), 2);
    EXPECT_EQ(intAt(info.get(), 1064), 1);
    EXPECT_EQ(textAt(info.get(), 1328), "model");
    EXPECT_EQ(intAt(info.get(), 1592 + 19 * 12 + 8), 21);  // the 20th part; the rest are left out
    EXPECT_EQ(intAt(info.get(), 1832), 31);
    EXPECT_EQ(intAt(info.get(), 2096), 7);
    EXPECT_EQ(textAt(info.get(), 2100), "roleroom");
    EXPECT_EQ(intAt(info.get(), 2360), 1002);
    EXPECT_EQ(intAt(info.get(), 2624), 1002);  // the role holds in the current room
    EXPECT_EQ(textAt(info.get(), 2628), "vip100.png");
    // Wealth level -1 is not in the table: the tip is still written.
    EXPECT_EQ(std::string(info->wealth.tooltip), "你当前财富等级为，升级到还需要消费0金币");
    // A missing singer level leaves the tip empty, unlike the wealth tip above.
    EXPECT_EQ(info->singer.tooltip[0], '\0');
    EXPECT_EQ(textAt(info.get(), 7284), std::string(258, 'a'));
    EXPECT_EQ(textAt(info.get(), 7544), "song");
    EXPECT_EQ(byteAt(info.get(), 7817), 1);
    EXPECT_EQ(intAt(info.get(), 7820), 99);

    // The role 1002 belongs to room 7, so in room 8 the same player counts as 1005.
    store.currentRoomId = 8;
    store.getLevelUpgradeTip(p, *info);
    EXPECT_EQ(intAt(info.get(), 2624), 1005);
}

}  // namespace
