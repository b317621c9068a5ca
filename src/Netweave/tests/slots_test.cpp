// The slot order both programs share: spot checks of the three interfaces'
// table places. On this ABI a virtual destructor takes two places, so slot n
// after the destructor sits at place n + 1.
#include "INet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

template <typename Pmf>
long placeOf(Pmf pmf) {
    struct Raw {
        uintptr_t ptr;
        ptrdiff_t adj;
    } raw;
    static_assert(sizeof(Pmf) == sizeof(Raw), "member pointer layout");
    std::memcpy(&raw, &pmf, sizeof(raw));
    if ((raw.ptr & 1) == 0)
        return -1;  // not virtual
    return static_cast<long>((raw.ptr - 1) / sizeof(void*));
}

using L = Net::INetListener;

TEST(Slots, ListenerSlotsSitInTheirPlaces) {
    using Kick4 = void (L::*)(int32_t, const std::string&, int32_t, const std::string&);
    using Kick6 = void (L::*)(int32_t, const std::string&, int32_t, const std::string&, int32_t, int32_t);
    using Reward2 = void (L::*)(int32_t, const std::vector<Net::_tNetRewardPair>&);
    using Reward1 = void (L::*)(const Net::_tNetMachineReport&);
    const struct {
        const char* name;
        long place;
        long slot;
    } cases[] = {
        {"onLogin", placeOf(&L::onLogin), 1},
        {"onLoginRoom", placeOf(&L::onLoginRoom), 10},
        {"addRoomListItem", placeOf(&L::addRoomListItem), 22},
        {"updateMicOrderList", placeOf(&L::updateMicOrderList), 37},
        {"onSetRoomPlayerPermissions", placeOf(&L::onSetRoomPlayerPermissions), 70},
        {"onKickoutRoom/4", placeOf(static_cast<Kick4>(&L::onKickoutRoom)), 87},
        {"onKickoutRoom/6", placeOf(static_cast<Kick6>(&L::onKickoutRoom)), 88},
        {"_onBuyGoods2", placeOf(&L::_onBuyGoods2), 101},
        {"uploadLogRecord", placeOf(&L::uploadLogRecord), 130},
        {"reservedSlot144", placeOf(&L::reservedSlot144), 144},
        {"setMissionReward/2", placeOf(static_cast<Reward2>(&L::setMissionReward)), 145},
        {"setMissionReward/1", placeOf(static_cast<Reward1>(&L::setMissionReward)), 146},
        {"addFamilyListItem", placeOf(&L::addFamilyListItem), 161},
        {"onGetKtvRoomInfo", placeOf(&L::onGetKtvRoomInfo), 183},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.place, c.slot + 1) << c.name;
}

TEST(Slots, CommandSlotsSitInTheirPlaces) {
    using N = Net::INet;
    const struct {
        const char* name;
        long place;
        long slot;
    } cases[] = {
        {"update", placeOf(&N::update), 1},
        {"loginRoom", placeOf(&N::loginRoom), 6},
        {"speak2Lobby", placeOf(&N::speak2Lobby), 12},
        {"getMicOrder", placeOf(&N::getMicOrder), 18},
        {"setRoomInfo", placeOf(&N::setRoomInfo), 28},
        {"getPlayerInfo", placeOf(&N::getPlayerInfo), 41},
        {"clearData", placeOf(&N::clearData), 52},
        {"emptyTextCommand", placeOf(&N::emptyTextCommand), 63},
        {"logUseTime", placeOf(&N::logUseTime), 73},
        {"kickPlayerByIpByRoomMaster", placeOf(&N::kickPlayerByIpByRoomMaster), 90},
        {"getKtvRoomInfo", placeOf(&N::getKtvRoomInfo), 100},
        {"changeAvatar", placeOf(&N::changeAvatar), 101},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.place, c.slot + 1) << c.name;
}

TEST(Slots, QuerySlotsSitInTheirPlaces) {
    // No virtual destructor here: slot n is place n.
    using G = Net::INetGameInfo;
    EXPECT_EQ(placeOf(&G::getTableCount), 0);
    EXPECT_EQ(placeOf(&G::getLobbyInfo), 5);
    EXPECT_EQ(placeOf(&G::getRoomList), 7);
    EXPECT_EQ(placeOf(&G::getMicPlayerInfo), 10);
    EXPECT_EQ(placeOf(&G::getRoomStaffList), 14);
    EXPECT_EQ(placeOf(&G::isPlayerInRoom), 15);
}

}  // namespace
