// The plug-in's command interface. Every slot returns at once: it starts a
// transaction or posts a room-object message, and the outcome reaches the
// listener during a later update. Commands whose family is not available
// yet answer their listener slot with a failure (result 1 and the text of
// the refusal code), from a game message like every other answer.
#pragma once

#include "INet.h"
#include "Uncopyable.h"

namespace ac {

class CLogicNet : public Net::INet, public CUncopyable {
public:
    static CLogicNet& GetInstance();

    void update(uint32_t elapsedMs) override;
    void login(const Net::_tNetLoginParam& param) override;
    void getLobbyList() override;
    void loginLobby(const char* host, uint16_t port, int32_t lobbyId) override;
    void logoutLobby() override;
    void loginRoom(const std::string& address, uint16_t port, int32_t roomId,
                   const std::string& password) override;
    void logoutRoom() override;
    void chat2User(int32_t userId, const std::string& text) override;
    void chat2Club(const std::string& text) override;
    void chat2Room(const std::string& text) override;
    void speak2All(const std::string& text) override;
    void speak2Lobby(int32_t value, const std::string& text) override;
    void addFriend(int32_t userId, int32_t unused) override;
    void replyAddFriend(int32_t userId, int32_t answer) override;
    void addBlack(int32_t userId) override;
    void deleteFriend(int32_t userId) override;
    void deleteBlack(int32_t userId) override;
    void getMicOrder(const Net::_tNetSongInfo& song) override;
    void giveupMicOrder() override;
    void changeMicOrder(int32_t userId, int32_t kind) override;
    void inviteMicOrder(int32_t value) override;
    void kickMicOrder(int32_t userId) override;
    void sendRoomScore(const Net::_tNetSingScore* score) override;
    void getVjMic() override;
    void giveupVjMic() override;
    void kickVjMic() override;
    void inviteToVjMic(int32_t userId) override;
    void setRoomInfo(int32_t roomId, const std::string& name, uint8_t hasPassword, const std::string& password,
                     uint8_t getMicSwitch, uint8_t onMicSwitch, uint8_t inOutSwitch, uint8_t closeSwitch,
                     uint8_t roomState, uint8_t chatSwitch, uint8_t privateMicSwitch) override;
    void getRoomMemberList() override;
    void setRoomPlayerPermissions(int32_t roomId, int32_t userId, int32_t role) override;
    void getRoomMemberApplyList() override;
    void applyRoomMember(int32_t value1, int32_t value2) override;
    void agreeRoomMemberApply(int32_t applicantId, int32_t value) override;
    void refuseRoomMemberApply(int32_t applicantId, int32_t value) override;
    void getRoomBlackList() override;
    void addRoomBlackListItem(int32_t userId) override;
    void deleteRoomBlackListItem(int32_t userId) override;
    void setRoomMsg(const std::string& notice, const std::string& greeting) override;
    void sendRoomTmpMsg(const std::string& text) override;
    void uploadRoomPic(int32_t value1, int32_t value2) override;
    void getPlayerInfo(int32_t userId) override;
    void getLobbyServerInfo(int32_t lobbyId) override;
    void getRoomInfo(int32_t roomId) override;
    void roomInfoNotify(int32_t value1, int32_t value2, int32_t value3) override;
    void kickoutRoom(int32_t userId) override;
    void crownKickout(int32_t userId) override;
    void forbidRoomChat(int32_t userId) override;
    void sendFlower(int32_t value1, int32_t value2) override;
    void sendFireworks(int32_t value1, int32_t value2, int32_t value3) override;
    void sendFreeFlower(int32_t value1, int32_t value2, int32_t value3) override;
    void applyGetVjMic(int32_t value1, int32_t value2) override;
    void clearData() override;
    void getRoomListInGroup() override;
    void statisticsRoomMember() override;
    void buyGoods(const std::vector<Net::_tNetGoodsItem>& goods) override;
    void presentGoods(int32_t receiverId, const std::vector<Net::_tNetPresentItem>& items) override;
    void getBagInfo(int32_t unused) override;
    void deleteBagItem(int32_t itemId) override;
    void useBagItem(int32_t itemId) override;
    void createRoom(int32_t unused, Net::_tNetCreateRoomParam room) override;
    void getRankingListGiftInfo() override;
    void changeNickname(int32_t value, std::string nickName) override;
    void emptyTextCommand(int32_t value, std::string text) override;
    void showRoomIncome() override;
    void getRoomIncome() override;
    void getRoomPanelInfo() override;
    void getNewUserTask() override;
    void submitNewUserTask(int32_t step) override;
    void inviteJoinRoom(int32_t userId) override;
    void replyInviteJoinRoom(int32_t unused, int32_t answer) override;
    void getGiftRecv(int32_t unused) override;
    void getGiftSend(int32_t unused) override;
    void logUseTime(int32_t what, int32_t milliseconds) override;
    void getSongInfoList() override;
    void kickPlayerByMac(int32_t userId) override;
    void kickPlayerByIp(int32_t userId) override;
    void nextAvatarParts() override;
    void setOnMicTime(int32_t seconds, int32_t userId) override;
    void getOffLineMsg() override;
    void sendPcData(const std::string& text) override;
    void sendSongRemnantsTime(int32_t seconds) override;
    void openPrivateVjMic(int32_t type) override;
    void closePrivateVjMic() override;
    void kickPrivateVjMic(int32_t userId) override;
    void lookonPrivateVjMic(int32_t userId) override;
    void replyLookonPrivateVjMic(int32_t userId, int32_t answer) override;
    void exitPrivateVjMic(int32_t userId) override;
    void inviteToPrivateVjMic(const std::vector<int32_t>& userIds) override;
    void replyInviteToPrivateVjMic(int32_t userId, int32_t answer) override;
    void kickPlayerByIpByRoomMaster(int32_t userId) override;
    void singerScores(int32_t value, const std::vector<int16_t>& scores) override;
    void updateSong(int32_t value) override;
    void changeUserHideInfo(uint8_t hidden) override;
    void changeUserDefaultHideInfo(uint8_t hidden) override;
    void sendGameHandle(int32_t value, const uint8_t* bytes, int32_t length) override;
    void setDiceNum(int32_t count) override;
    void diceStart() override;
    void diceOpen() override;
    void uploss(uint8_t rate) override;
    void getKtvRoomInfo(int32_t roomId) override;

    // Reached only through the plug-in's own object.
    void createAvatar(const std::string& nickName, const std::string& model,
                      const std::vector<Net::_tNetAvatarPart>& parts);
    void changeAvatar(int32_t value, const std::string& model, const std::vector<Net::_tNetAvatarPart>& parts);

private:
    CLogicNet() = default;
};

}  // namespace ac
