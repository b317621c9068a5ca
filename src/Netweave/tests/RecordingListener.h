// A Net::INetListener that records every call as its slot name and its
// arguments in text, generated from the listener's slot table so that it
// always has every slot.
#pragma once

#include "Netweave/INet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nwtest {

inline std::string Describe(int32_t v) { return std::to_string(v); }
inline std::string Describe(const std::string& v) { return v; }
inline std::string Describe(const char* v) { return v ? v : "(null)"; }
inline std::string Describe(const uint8_t* v) { return v ? "bytes" : "(null)"; }
inline std::string Describe(const Net::_tNetLobbyInfo& v) { return "lobby:" + std::to_string(v.lobbyIdx); }
inline std::string Describe(const Net::_tNetRoomInfo& v) { return "room:" + std::to_string(v.roomIdx); }
inline std::string Describe(const Net::_tNetPlayerInfo& v) { return "player:" + std::to_string(v.playerIdx); }
inline std::string Describe(const Net::_tNetFriendInfo& v) { return "friend:" + std::to_string(v.playerIdx); }
inline std::string Describe(const Net::_tNetBlackInfo& v) { return "black:" + std::to_string(v.playerIdx); }
inline std::string Describe(const Net::_tNetPrivateMicInfo& v) { return "mic:" + std::to_string(v.playerIdx); }
inline std::string Describe(const Net::_tNetRoomUserInfo& v) { return "user:" + std::to_string(v.playerIdx); }
inline std::string Describe(const Net::_tNetRoomMemberInfo& v) { return "member:" + std::to_string(v.playerIdx); }
inline std::string Describe(const Net::_tNetFamilyInfo& v) { return "family:" + std::to_string(v.familyIdx); }
template <typename T>
std::string Describe(const std::vector<T>& v) {
    return "[" + std::to_string(v.size()) + "]";
}
template <typename T>
std::string Describe(const T&) {
    return "{}";
}

struct ListenerCall {
    std::string name;
    std::vector<std::string> args;
    std::string Line() const {
        std::string s = name;
        for (const std::string& a : args)
            s += " " + a;
        return s;
    }
};

class RecordingListener : public Net::INetListener {
public:
    std::vector<ListenerCall> calls;

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const ListenerCall& c : calls)
            out.push_back(c.Line());
        return out;
    }
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (const ListenerCall& c : calls)
            n += c.name == name;
        return n;
    }

private:
    struct Recorder {
        RecordingListener* self;
        const char* name;
        template <typename... A>
        void operator()(const A&... args) {
            self->calls.push_back({name, {Describe(args)...}});
        }
    };
    Recorder Rec(const char* name) { return Recorder{this, name}; }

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
#define NWTEST_RECORD_SLOT(name, params, args) \
    void name params override { Rec(#name) args; }
    NET_LISTENER_SLOTS(NWTEST_RECORD_SLOT)
#undef NWTEST_RECORD_SLOT
};

}  // namespace nwtest
