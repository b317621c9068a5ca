#include "UI/LogicNet.h"

#include "GameMsg.h"
#include "base/Log.h"

namespace ac {

CLogicNet& CLogicNet::GetInstance() {
    static CLogicNet net;
    return net;
}

void CLogicNet::Refuse(const char* command) {
    LOG_AT(LOG_ERROR, "%s refused: the command is not available", command);
}

void CLogicNet::update(uint32_t elapsedMs) {
    CGameMsg::Instance().Update(elapsedMs);
}

void CLogicNet::login(const Net::_tNetLoginParam&) { Refuse("login"); }
void CLogicNet::getLobbyList() { Refuse("getLobbyList"); }
void CLogicNet::loginLobby(const char*, uint16_t, int32_t) { Refuse("loginLobby"); }
void CLogicNet::logoutLobby() { Refuse("logoutLobby"); }
void CLogicNet::logoutRoom() { Refuse("logoutRoom"); }
void CLogicNet::addBlack(int32_t) { Refuse("addBlack"); }
void CLogicNet::giveupVjMic() { Refuse("giveupVjMic"); }
void CLogicNet::kickVjMic() { Refuse("kickVjMic"); }
void CLogicNet::setRoomPlayerPermissions(int32_t, int32_t, int32_t) {
    Refuse("setRoomPlayerPermissions");
}
void CLogicNet::addRoomBlackListItem(int32_t) { Refuse("addRoomBlackListItem"); }
void CLogicNet::getPlayerInfo(int32_t) { Refuse("getPlayerInfo"); }
void CLogicNet::clearData() { Refuse("clearData"); }
void CLogicNet::getRoomListInGroup() { Refuse("getRoomListInGroup"); }
void CLogicNet::statisticsRoomMember() { Refuse("statisticsRoomMember"); }
void CLogicNet::getRankingListGiftInfo() { Refuse("getRankingListGiftInfo"); }
void CLogicNet::showRoomIncome() { Refuse("showRoomIncome"); }
void CLogicNet::getRoomIncome() { Refuse("getRoomIncome"); }
void CLogicNet::updateSong(int32_t) { Refuse("updateSong"); }
void CLogicNet::getKtvRoomInfo(int32_t) { Refuse("getKtvRoomInfo"); }

}  // namespace ac
