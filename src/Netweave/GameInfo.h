// The main program's read-only queries over the session store. Each answer
// is built from the store at the moment of the call into one of three cached
// records, whose address is returned.
#pragma once

#include "INet.h"
#include "Uncopyable.h"

namespace ac {

class CMgrGameInfo : public Net::INetGameInfo, public CUncopyable {
public:
    static CMgrGameInfo& GetInstance();
    virtual ~CMgrGameInfo() = default;

    int32_t getTableCount() override;
    int32_t getIndexOf(int32_t userId) override;
    int32_t getTableValue(int32_t userId) override;
    uint8_t getMachineFlag() override;
    uint8_t getMyFlag() override;
    Net::_tNetLobbyInfo* getLobbyInfo() override;
    Net::_tNetRoomInfo* getMyRoomInfo() override;
    void getRoomList(std::vector<Net::_tNetRoomInfo>& rooms) override;
    Net::_tNetRoomInfo* getRoomInfo(int32_t roomId) override;
    Net::_tNetPlayerInfo* getMyPlayerInfo() override;
    Net::_tNetPlayerInfo* getMicPlayerInfo() override;
    Net::_tNetPlayerInfo* getPlayerInfo(int32_t userId) override;
    bool hasRoomMaster() override;
    void getRoomPlayerList(std::vector<Net::_tNetPlayerInfo>& players) override;
    void getRoomStaffList(std::vector<Net::_tNetPlayerInfo>& staff) override;
    bool isPlayerInRoom(int32_t userId) override;

private:
    CMgrGameInfo() = default;
    Net::_tNetPlayerInfo* player(int32_t userId);
    Net::_tNetLobbyInfo lobby_;
    Net::_tNetRoomInfo room_;
    Net::_tNetPlayerInfo player_;
};

}  // namespace ac
