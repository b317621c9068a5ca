// The user-information record the GUI reads byte for byte: every field at the
// offset worked out from its layout table, and a fresh record's bytes.
#include "store/GuiRows.h"

#include "guikit/Guikit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

// Pins the memory layout of the user record and the bytes it starts with. One test compares
// measured offsets and widths with literal numbers; the other two scan the raw bytes of a
// constructed record and of one reset by initGuiUserInfo, and expect the same result from both.
// This helper measures a field as the byte distance between its address and the record's, so the
// field must belong to the very record passed in.
template <class F>
ptrdiff_t at(const GuiUserInfo& info, const F& field) {
    return reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&info);
}

TEST(GuiUserInfoLayout, FieldsSitAtTheirOffsets) {
    auto p = std::make_unique<GuiUserInfo>();
    const GuiUserInfo& i = *p;
    // Measured and expected values sit side by side; the name is only printed when a row fails.
    struct Case {
        const char* field;
        ptrdiff_t offset, want;
        size_t width, wantWidth;
    };
    // Neighbouring rows can be checked against each other: offset plus width gives the next offset
    // unless alignment adds padding. The display name ends at 264 + 260 = 524, where the one-byte
    // male flag sits; the 16-bit value then starts at 526, leaving byte 525 as padding. The two
    // level blocks follow the same sum: 3652 + 1816 = 5468, and 5468 + 1816 = 7284.
    const Case cases[] = {
        {"user id", at(i, i.userId), 0, sizeof i.userId, 4},
        {"first text", at(i, i.userText), 4, sizeof i.userText, 260},
        {"display name", at(i, i.name), 264, sizeof i.name, 260},
        {"male flag", at(i, i.isMale), 524, sizeof i.isMale, 1},
        {"16-bit value", at(i, i.age), 526, sizeof i.age, 2},
        {"value 528", at(i, i.userByte), 528, sizeof i.userByte, 4},
        {"value 532", at(i, i.extraBlock3), 532, sizeof i.extraBlock3, 4},
        {"third text", at(i, i.province), 536, sizeof i.province, 260},
        {"fourth text", at(i, i.city), 796, sizeof i.city, 260},
        {"crown rank", at(i, i.vipLevel), 1056, sizeof i.vipLevel, 4},
        {"value 1060", at(i, i.vipSpecial), 1060, sizeof i.vipSpecial, 4},
        {"crown active", at(i, i.isVip), 1064, sizeof i.isVip, 4},
        {"fifth text", at(i, i.userText2), 1068, sizeof i.userText2, 260},
        {"list block text", at(i, i.avatarModel), 1328, sizeof i.avatarModel, 260},
        {"list entries", at(i, i.avatarParts), 1328 + 264, sizeof i.avatarParts, 240},
        {"family id", at(i, i.lobbyId), 1832, sizeof i.lobbyId, 4},
        {"family name", at(i, i.lobbyName), 1836, sizeof i.lobbyName, 260},
        {"value 2096", at(i, i.roleRoomId), 2096, sizeof i.roleRoomId, 4},
        {"eighth text", at(i, i.roleRoomName), 2100, sizeof i.roleRoomName, 260},
        {"membership role", at(i, i.roomRole), 2360, sizeof i.roomRole, 4},
        {"reserved 2364", at(i, i.pad2), 2364, sizeof i.pad2, 260},
        {"role in the room", at(i, i.currentRoomRole), 2624, sizeof i.currentRoomRole, 4},
        {"crown title", at(i, i.vipImage), 2628, sizeof i.vipImage, 1024},
        {"wealth block", at(i, i.wealth), 3652, sizeof i.wealth, 1816},
        {"singer block", at(i, i.singer), 5468, sizeof i.singer, 1816},
        {"avatar file", at(i, i.pathText1), 7284, sizeof i.pathText1, 260},
        {"second fixed text", at(i, i.topSongName), 7544, sizeof i.topSongName, 260},
        {"value 7804", at(i, i.dataInt5), 7804, sizeof i.dataInt5, 4},
        {"value 7808", at(i, i.songCount), 7808, sizeof i.songCount, 4},
        {"value 7812", at(i, i.flowerCount), 7812, sizeof i.flowerCount, 4},
        {"flag 7816", at(i, i.isHidden), 7816, sizeof i.isHidden, 1},
        {"flag 7817", at(i, i.hideOnEnter), 7817, sizeof i.hideOnEnter, 1},
        {"last value", at(i, i.topScore), 7820, sizeof i.topScore, 4},
        // The level block inside the record.
        {"not yet lit", at(i, i.wealth.isLowest), 3652 + 0, 1, 1},
        {"top level", at(i, i.wealth.isHighest), 3652 + 1, 1, 1},
        {"amount", at(i, i.wealth.value), 3652 + 4, sizeof i.wealth.value, 4},
        {"next amount", at(i, i.wealth.exp), 3652 + 8, sizeof i.wealth.exp, 4},
        {"level title", at(i, i.singer.currentTitle), 5468 + 12, sizeof i.singer.currentTitle, 260},
        {"next title", at(i, i.singer.nextTitle), 5468 + 272, sizeof i.singer.nextTitle, 260},
        {"image", at(i, i.singer.image), 5468 + 532, sizeof i.singer.image, 260},
        {"tooltip", at(i, i.singer.tooltip), 5468 + 792, sizeof i.singer.tooltip, 1024},
    };
    for (const Case& c : cases) {
        // A mismatch does not stop the loop, so one run lists every field that moved. Widening an
        // early field shifts those after it, and the first row reported is the place to look.
        EXPECT_EQ(c.offset, c.want) << c.field;
        EXPECT_EQ(c.width, c.wantWidth) << c.field;
    }
    // The last value starts at 7820 and takes 4 bytes, which gives 7824. A field appended after it
    // would leave every offset above intact and show up only here.
    EXPECT_EQ(sizeof(GuiUserInfo), 7824u);
    // These constants are separate from the struct, so a layout change has to be made in both
    // places.
    EXPECT_EQ(GuiUserInfoField::kSize, 7824);
    EXPECT_EQ(GuiUserInfoField::kDisplayName, 264);
    EXPECT_EQ(GuiUserInfoField::kCrownRank, 1056);
}

TEST(GuiUserInfoLayout, AFreshRecordIsZeroButForItsMaleFlagAndMembershipRole) {
    auto p = std::make_unique<GuiUserInfo>();
    // Reading through unsigned char reaches every byte, including padding that belongs to no
    // field.
    const auto* bytes = reinterpret_cast<const unsigned char*>(p.get());
    EXPECT_EQ(p->isMale, 1);
    EXPECT_EQ(p->roomRole, 1005);
    for (size_t b = 0; b < sizeof *p; ++b) {
        // Skips the five bytes that may be non-zero: the flag at 524 and the four bytes of the
        // role at 2360 to 2363. Both were checked by value above, so nothing goes untested.
        if (b == 524 || (b >= 2360 && b < 2364))
            continue;
        // Stops at the first stray byte; its printed index can be looked up in the offset table.
        ASSERT_EQ(bytes[b], 0) << "byte " << b;
    }
}

// Initialising a record makes it what the constructor makes: a queue row or a
// record built without a player keeps the male flag.
TEST(GuiUserInfoLayout, InitialisingARecordZeroesItButForItsMaleFlagAndMembershipRole) {
    auto p = std::make_unique<GuiUserInfo>();
    // Fills the record with a non-zero pattern first. On memory that was already zero, a field the
    // reset forgets would go unnoticed; here it would still read 0xA5.
    std::memset(static_cast<void*>(p.get()), 0xA5, sizeof *p);
    initGuiUserInfo(*p);
    const auto* bytes = reinterpret_cast<const unsigned char*>(p.get());
    EXPECT_EQ(p->isMale, 1);
    EXPECT_EQ(p->roomRole, 1005);
    for (size_t b = 0; b < sizeof *p; ++b) {
        // The same five bytes as in the constructor test, so both ways of starting a record are
        // held to one rule.
        if (b == 524 || (b >= 2360 && b < 2364))
            continue;
        ASSERT_EQ(bytes[b], 0) << "byte " << b;
    }
}

}  // namespace
