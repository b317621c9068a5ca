// The main program's read-only queries over the session store.
#pragma once

#include "INet.h"
#include "Uncopyable.h"

namespace ac {

class CMgrGameInfo : public Net::INetGameInfo, public CUncopyable {
public:
    static CMgrGameInfo& GetInstance();
    virtual ~CMgrGameInfo() = default;

    Net::_tNetRoomInfo* getMyRoomInfo() override;
    void getRoomList(std::vector<Net::_tNetRoomInfo>& rooms) override;
    Net::_tNetRoomInfo* getRoomInfo(int32_t roomId) override;
    Net::_tNetPlayerInfo* getMyPlayerInfo() override;
    Net::_tNetPlayerInfo* getMicPlayerInfo() override;
    void getRoomStaffList(std::vector<Net::_tNetPlayerInfo>& staff) override;

private:
    CMgrGameInfo() = default;
    Net::_tNetRoomInfo room_;
    Net::_tNetPlayerInfo player_;
};

}  // namespace ac
