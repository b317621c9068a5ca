// The plug-in's command interface as the main program holds it.
#pragma once

#include "INet.h"
#include "Uncopyable.h"

namespace ac {

class CLogicNet : public Net::INet, public CUncopyable {
public:
    static CLogicNet& GetInstance();

    // Runs at most one game message and, once a second of updates has
    // accumulated, one timer tick.
    void update(uint32_t elapsedMs) override;

    // The commands. Their transactions come with the command families; until
    // a family is built here its commands are refused (logged as errors).
    void login(const Net::_tNetLoginParam& param) override;
    void getLobbyList() override;
    void loginLobby(const char* host, uint16_t port, int32_t lobbyId) override;
    void logoutLobby() override;
    void logoutRoom() override;
    void addBlack(int32_t userId) override;
    void giveupVjMic() override;
    void kickVjMic() override;
    void setRoomPlayerPermissions(int32_t roomId, int32_t userId, int32_t role) override;
    void addRoomBlackListItem(int32_t userId) override;
    void getPlayerInfo(int32_t userId) override;
    void clearData() override;
    void getRoomListInGroup() override;
    void statisticsRoomMember() override;
    void getRankingListGiftInfo() override;
    void showRoomIncome() override;
    void getRoomIncome() override;
    void updateSong(int32_t value) override;
    void getKtvRoomInfo(int32_t value) override;

private:
    CLogicNet() = default;
    static void Refuse(const char* command);
};

}  // namespace ac
