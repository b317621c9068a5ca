#include "UI/LogicNet.h"
#include "UI/RoomCommands.h"

#include "DataManage.h"
#include "GameApp.h"
#include "GameMsg.h"
#include "Steps.h"
#include "ThingsManage.h"
#include "UI/LogicNet_Gift.h"
#include "UI/LoginFlow.h"
#include "UI/LogicNet_Friend.h"
#include "base/Log.h"

namespace ac {

namespace {

void clearDataStep(CBaseTransaction&, CParamManage*) {
    CMngData::GetInstance().Clear();
    CTransactionStore& store = CTransactionStore::GetInstance();
    store.ClearAll();
    store.ClearParked();
}

void logUseTimeStep(CBaseTransaction&, CParamManage* p) {
    const int32_t what = p ? p->ReadInt() : 0;
    const int32_t ms = p ? p->ReadInt() : 0;
    static const char* const kLines[] = {"ui to login game use time:%d", "ui to login lobby use time:%d",
                                         "ui to login room use time:%d"};
    if (what >= 0 && what < 3)
        LOG_AT(LOG_INFO, kLines[what], ms);
}

void runUiStep(StepHandler step, const CParamManage* params) { Steps().call(step, View::UI, params).submit(); }

}  // namespace

CLogicNet& CLogicNet::GetInstance() {
    static CLogicNet net;
    return net;
}

void CLogicNet::update(uint32_t elapsedMs) { CGameMsg::Instance().Update(elapsedMs); }

void CLogicNet::login(const Net::_tNetLoginParam& param) { CommandLogin(param); }
void CLogicNet::getLobbyList() { CommandGetLobbyList(); }
void CLogicNet::loginLobby(const char*, uint16_t, int32_t lobbyId) { CommandLoginLobby(lobbyId); }
void CLogicNet::logoutLobby() { CommandLogoutLobby(); }
void CLogicNet::loginRoom(const std::string&, uint16_t, int32_t roomId, const std::string& password) {
    roomcmd::LoginRoom(roomId, password);
}
void CLogicNet::logoutRoom() { roomcmd::LogoutRoom(); }
void CLogicNet::chat2User(int32_t userId, const std::string& text) { CommandChat(2, userId, text); }
void CLogicNet::chat2Club(const std::string& text) { CommandChat(1, 0, text); }
void CLogicNet::chat2Room(const std::string& text) { CommandChat(0, 0, text); }
void CLogicNet::speak2All(const std::string& text) { CommandSpeakToAll(text); }
void CLogicNet::speak2Lobby(int32_t value, const std::string& text) { CommandSpeakToLobby(value, text); }
void CLogicNet::addFriend(int32_t userId, int32_t) { command::AddFriend(userId); }
void CLogicNet::replyAddFriend(int32_t userId, int32_t answer) { command::ReplyAddFriend(userId, answer); }
void CLogicNet::addBlack(int32_t userId) { command::AddBlack(userId); }
void CLogicNet::deleteFriend(int32_t userId) { command::DeleteFriend(userId); }
void CLogicNet::deleteBlack(int32_t userId) { command::DeleteBlack(userId); }
void CLogicNet::getMicOrder(const Net::_tNetSongInfo& song) { roomcmd::GetMicOrder(song); }
void CLogicNet::giveupMicOrder() { roomcmd::GiveupMicOrder(); }
void CLogicNet::changeMicOrder(int32_t userId, int32_t kind) { roomcmd::ChangeMicOrder(userId, kind); }
void CLogicNet::inviteMicOrder(int32_t) {}
void CLogicNet::kickMicOrder(int32_t userId) { roomcmd::KickMicOrder(userId); }
void CLogicNet::sendRoomScore(const Net::_tNetSingScore* score) { command::SendRoomScore(score); }
void CLogicNet::getVjMic() { roomcmd::GetVjMic(); }
void CLogicNet::giveupVjMic() { roomcmd::GiveupVjMic(); }
void CLogicNet::kickVjMic() { roomcmd::KickVjMic(); }
void CLogicNet::inviteToVjMic(int32_t userId) { roomcmd::InviteToVjMic(userId); }
void CLogicNet::setRoomInfo(int32_t roomId, const std::string& name, uint8_t hasPassword,
                            const std::string& password, uint8_t getMic, uint8_t onMic, uint8_t inOut,
                            uint8_t closeSwitch, uint8_t roomState, uint8_t chat, uint8_t privateMic) {
    roomcmd::SetRoomInfo(roomId, name, hasPassword, password, getMic, onMic, inOut, closeSwitch, roomState, chat,
                         privateMic);
}
void CLogicNet::getRoomMemberList() { roomcmd::GetRoomMemberList(); }
void CLogicNet::setRoomPlayerPermissions(int32_t first, int32_t userId, int32_t role) {
    roomcmd::SetRoomPlayerPermissions(first, userId, role);
}
void CLogicNet::getRoomMemberApplyList() { roomcmd::GetRoomMemberApplyList(); }
void CLogicNet::applyRoomMember(int32_t a, int32_t b) { roomcmd::ApplyRoomMember(a, b); }
void CLogicNet::agreeRoomMemberApply(int32_t applicantId, int32_t value) {
    roomcmd::AuditRoomMemberApply(applicantId, value, true);
}
void CLogicNet::refuseRoomMemberApply(int32_t applicantId, int32_t value) {
    roomcmd::AuditRoomMemberApply(applicantId, value, false);
}
void CLogicNet::getRoomBlackList() { roomcmd::GetRoomBlackList(); }
void CLogicNet::addRoomBlackListItem(int32_t userId) { roomcmd::AddRoomBlackListItem(userId); }
void CLogicNet::deleteRoomBlackListItem(int32_t userId) { roomcmd::DeleteRoomBlackListItem(userId); }
void CLogicNet::setRoomMsg(const std::string& notice, const std::string& greeting) {
    roomcmd::SetRoomMsg(notice, greeting);
}
void CLogicNet::sendRoomTmpMsg(const std::string& text) { roomcmd::SendRoomTmpMsg(text); }
void CLogicNet::uploadRoomPic(int32_t, int32_t) {}
void CLogicNet::getPlayerInfo(int32_t userId) { command::GetPlayerInfo(userId); }
void CLogicNet::getLobbyServerInfo(int32_t lobbyId) { roomcmd::GetLobbyServerInfo(lobbyId); }
void CLogicNet::getRoomInfo(int32_t roomId) { roomcmd::GetRoomInfo(roomId); }
void CLogicNet::roomInfoNotify(int32_t a, int32_t b, int32_t c) { roomcmd::RoomInfoNotify(a, b, c); }
void CLogicNet::kickoutRoom(int32_t userId) { roomcmd::KickoutRoom(userId); }
void CLogicNet::crownKickout(int32_t userId) { roomcmd::CrownKickout(userId); }
void CLogicNet::forbidRoomChat(int32_t userId) { roomcmd::ForbidRoomChat(userId); }
void CLogicNet::sendFlower(int32_t a, int32_t b) { command::SendFlower(a, b); }
void CLogicNet::sendFireworks(int32_t a, int32_t b, int32_t c) { command::SendFireworks(a, b, c); }
void CLogicNet::sendFreeFlower(int32_t a, int32_t b, int32_t c) { command::SendFreeFlower(a, b, c); }
void CLogicNet::applyGetVjMic(int32_t a, int32_t b) { roomcmd::ApplyGetVjMic(a, b); }
void CLogicNet::clearData() { runUiStep(&clearDataStep, nullptr); }
void CLogicNet::getRoomListInGroup() { command::GetRoomListInGroup(); }
void CLogicNet::statisticsRoomMember() { roomcmd::StatisticsRoomMember(); }
void CLogicNet::buyGoods(const std::vector<Net::_tNetGoodsItem>& goods) { command::BuyGoods(goods); }
void CLogicNet::presentGoods(int32_t receiverId, const std::vector<Net::_tNetPresentItem>& items) {
    command::PresentGoods(receiverId, items);
}
void CLogicNet::getBagInfo(int32_t) { command::GetBagInfo(); }
void CLogicNet::deleteBagItem(int32_t itemId) { command::DeleteBagItem(itemId); }
void CLogicNet::useBagItem(int32_t itemId) { command::UseBagItem(itemId); }
void CLogicNet::createRoom(int32_t, Net::_tNetCreateRoomParam room) { command::CreateRoom(room); }
void CLogicNet::getRankingListGiftInfo() { command::GetRankingListGiftInfo(); }
void CLogicNet::changeNickname(int32_t value, std::string nickName) { command::ChangeNickname(value, nickName); }
void CLogicNet::emptyTextCommand(int32_t, std::string) {}
void CLogicNet::showRoomIncome() { command::ShowRoomIncome(); }
void CLogicNet::getRoomIncome() { command::GetRoomIncome(); }
void CLogicNet::getRoomPanelInfo() { roomcmd::GetRoomPanelInfo(); }
void CLogicNet::getNewUserTask() { command::GetNewUserTask(); }
void CLogicNet::submitNewUserTask(int32_t step) { command::SubmitNewUserTask(step); }
void CLogicNet::inviteJoinRoom(int32_t userId) { roomcmd::InviteJoinRoom(userId); }
void CLogicNet::replyInviteJoinRoom(int32_t, int32_t answer) { roomcmd::ReplyInviteJoinRoom(answer); }
void CLogicNet::getGiftRecv(int32_t) { command::GetGiftRecv(); }
void CLogicNet::getGiftSend(int32_t) { command::GetGiftSend(); }
void CLogicNet::logUseTime(int32_t what, int32_t milliseconds) {
    uint8_t block[8];
    CParamManage p;
    p.AttachWrite(block, sizeof(block));
    p.WriteInt(static_cast<uint32_t>(what));
    p.WriteInt(static_cast<uint32_t>(milliseconds));
    runUiStep(&logUseTimeStep, &p);
}
void CLogicNet::getSongInfoList() { command::GetSongInfoList(); }
void CLogicNet::kickPlayerByMac(int32_t userId) { roomcmd::KickPlayerByMac(userId); }
void CLogicNet::kickPlayerByIp(int32_t userId) { roomcmd::KickPlayerByIp(userId); }
void CLogicNet::nextAvatarParts() { command::NextAvatarParts(); }
void CLogicNet::setOnMicTime(int32_t seconds, int32_t userId) { roomcmd::SetOnMicTime(seconds, userId); }
void CLogicNet::getOffLineMsg() { command::GetOffLineMsg(); }
void CLogicNet::sendPcData(const std::string& text) { command::SendPcData(text); }
void CLogicNet::sendSongRemnantsTime(int32_t seconds) { command::SendSongRemnantsTime(seconds); }
void CLogicNet::openPrivateVjMic(int32_t type) { command::OpenPrivateVjMic(type); }
void CLogicNet::closePrivateVjMic() { command::ClosePrivateVjMic(); }
void CLogicNet::kickPrivateVjMic(int32_t userId) { command::KickPrivateVjMic(userId); }
void CLogicNet::lookonPrivateVjMic(int32_t userId) { command::LookonPrivateVjMic(userId); }
void CLogicNet::replyLookonPrivateVjMic(int32_t userId, int32_t answer) {
    command::ReplyLookonPrivateVjMic(userId, answer);
}
void CLogicNet::exitPrivateVjMic(int32_t userId) { command::ExitPrivateVjMic(userId); }
void CLogicNet::inviteToPrivateVjMic(const std::vector<int32_t>& userIds) {
    command::InviteToPrivateVjMic(userIds);
}
void CLogicNet::replyInviteToPrivateVjMic(int32_t userId, int32_t answer) {
    command::ReplyInviteToPrivateVjMic(userId, answer);
}
void CLogicNet::kickPlayerByIpByRoomMaster(int32_t userId) { roomcmd::KickPlayerByIpByRoomMaster(userId); }
void CLogicNet::singerScores(int32_t value, const std::vector<int16_t>& scores) {
    command::SingerScores(value, scores);
}
void CLogicNet::updateSong(int32_t value) { command::UpdateSong(value); }
void CLogicNet::changeUserHideInfo(uint8_t hidden) { command::ChangeUserHideInfo(hidden); }
void CLogicNet::changeUserDefaultHideInfo(uint8_t hidden) { command::ChangeUserDefaultHideInfo(hidden); }
void CLogicNet::sendGameHandle(int32_t value, const uint8_t* bytes, int32_t length) {
    command::SendGameHandle(value, bytes, length);
}
void CLogicNet::setDiceNum(int32_t count) { command::SetDiceNum(count); }
void CLogicNet::diceStart() { command::DiceStart(); }
void CLogicNet::diceOpen() { command::DiceOpen(); }
void CLogicNet::uploss(uint8_t rate) { command::Uploss(rate); }
void CLogicNet::getKtvRoomInfo(int32_t roomId) { command::GetKtvRoomInfo(roomId); }
void CLogicNet::createAvatar(const std::string& nickName, const std::string& model,
                             const std::vector<Net::_tNetAvatarPart>& parts) {
    command::CreateAvatar(nickName, model, parts);
}
void CLogicNet::changeAvatar(int32_t value, const std::string& model,
                             const std::vector<Net::_tNetAvatarPart>& parts) {
    command::ChangeAvatar(value, model, parts);
}

}  // namespace ac
