// A Net::INetListener that reads every argument of every call it gets (the
// texts byte by byte, the lists entry by entry, the records whole), so that
// a report made from freed or unfilled memory shows, and counts the calls.
// Generated from the listener's slot table, so it has every slot.
#pragma once

#include "Netweave/INet.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fuzzsession {

class TouchingListener : public Net::INetListener {
public:
    uint64_t calls = 0;
    uint64_t digest = 0;

private:
    void mix(const void* bytes, size_t n) {
        const auto* p = static_cast<const uint8_t*>(bytes);
        for (size_t i = 0; i < n; ++i)
            digest = digest * 131 + p[i];
    }
    void touch(const std::string& s) { mix(s.data(), s.size()); }
    void touch(const char* s) {
        if (s)
            mix(s, std::strlen(s));
    }
    template <typename T>
    void touch(const std::vector<T>& v) {
        for (const T& e : v)
            touch(e);
    }
    template <typename T>
    void touch(const T* p) {
        mix(&p, sizeof p);
    }
    template <typename T>
    void touch(const T& v) {
        mix(&v, sizeof v);
    }
    template <typename... A>
    void touchAll(const A&... args) {
        ++calls;
        (touch(args), ...);
    }

    using _tNetLobbyInfo = Net::_tNetLobbyInfo;
    using _tNetRoomInfo = Net::_tNetRoomInfo;
    using _tNetPlayerInfo = Net::_tNetPlayerInfo;
    using _tNetFriendInfo = Net::_tNetFriendInfo;
    using _tNetBlackInfo = Net::_tNetBlackInfo;
    using _tNetRoomPanelMicOrderInfo = Net::_tNetRoomPanelMicOrderInfo;
    using _tNetRoomUserInfo = Net::_tNetRoomUserInfo;
    using _tNetSingerMicInfo = Net::_tNetSingerMicInfo;
    using _tNetSingScore = Net::_tNetSingScore;
    using _tNetRoomMemberInfo = Net::_tNetRoomMemberInfo;
    using _tNetRoomApplyInfo = Net::_tNetRoomApplyInfo;
    using _tNetRoomBlackInfo = Net::_tNetRoomBlackInfo;
    using _tNetFlowerInfo = Net::_tNetFlowerInfo;
    using _tNetBuyGoodsInfo = Net::_tNetBuyGoodsInfo;
    using _tNetPresentGoodsInfo = Net::_tNetPresentGoodsInfo;
    using _tNetBagInfo = Net::_tNetBagInfo;
    using _tNetGiftRankInfo = Net::_tNetGiftRankInfo;
    using _tNetRoomIncomeInfo = Net::_tNetRoomIncomeInfo;
    using _tNetAvServerInfo = Net::_tNetAvServerInfo;
    using _tNetGiftUserInfo = Net::_tNetGiftUserInfo;
    using _tNetSpeedTestServer = Net::_tNetSpeedTestServer;
    using _tNetSongClickInfo = Net::_tNetSongClickInfo;
    using _tNetRewardPair = Net::_tNetRewardPair;
    using _tNetMachineReport = Net::_tNetMachineReport;
    using _tNetPrivateMicInfo = Net::_tNetPrivateMicInfo;
    using _tNetFamilyInfo = Net::_tNetFamilyInfo;

public:
#define FUZZSESSION_TOUCH_SLOT(name, params, args) \
    void name params override { touchAll args; }
    NET_LISTENER_SLOTS(FUZZSESSION_TOUCH_SLOT)
#undef FUZZSESSION_TOUCH_SLOT
};

}  // namespace fuzzsession
