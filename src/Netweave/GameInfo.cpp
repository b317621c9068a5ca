#include "GameInfo.h"

namespace ac {

// The store's rooms and users come with the session store; until then the
// queries answer with empty records and lists.

CMgrGameInfo& CMgrGameInfo::GetInstance() {
    static CMgrGameInfo info;
    return info;
}

Net::_tNetRoomInfo* CMgrGameInfo::getMyRoomInfo() {
    room_ = Net::_tNetRoomInfo();
    return &room_;
}

void CMgrGameInfo::getRoomList(std::vector<Net::_tNetRoomInfo>&) {}

Net::_tNetRoomInfo* CMgrGameInfo::getRoomInfo(int32_t) {
    room_ = Net::_tNetRoomInfo();
    return &room_;
}

Net::_tNetPlayerInfo* CMgrGameInfo::getMyPlayerInfo() {
    player_ = Net::_tNetPlayerInfo();
    return &player_;
}

Net::_tNetPlayerInfo* CMgrGameInfo::getMicPlayerInfo() {
    player_ = Net::_tNetPlayerInfo();
    return &player_;
}

void CMgrGameInfo::getRoomStaffList(std::vector<Net::_tNetPlayerInfo>&) {}

}  // namespace ac
