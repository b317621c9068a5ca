// Lobby state: inside a lobby, and the parent of the room states (which
// derive from it, so its handlers are theirs unless they override them; each
// room object carries its own copy of these members).
#pragma once

#include "machine/StateGameNew.h"
#include "store/GuiRows.h"
#include "store/ListRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// A room to enter on its own once the lobby initialises (0: none).
extern int g_nAutoEnterRoomId;

// The pieces of `text` between the separators, in order, empty pieces
// included; the text after the last separator is the last piece.
std::vector<std::string> splitText(const std::string& text, const std::string& separator);

class CStateLobbyNew : public StateMachine::Link<CStateLobbyNew, CStateGameNew> {
public:
    static constexpr int kStateId = 5;
    static constexpr char kStateName[] = "CStateLobbyNew";

    // The room states derive from this class, so every handler here is
    // theirs unless they override it. Handlers are grouped by area, each
    // area in a source file of its own (StateLobbyNew_<Area>.cpp); a new area
    // adds its group below the others.

    // ---- lifecycle, tick and my data (StateLobbyNew.cpp) ----
    void exit() override;
    void entry() override;
    // Back from a room (or a logout of the room): no new lobby data.
    void init() override;
    // After a lobby login.
    void init(const Net::_tNetLobbyInfo& lobby, const Net::_tNetPlayerInfo& player);
    void eventMainUpdate(uint32_t elapsedMs) override;
    // The refresh of my user panels, when the record is mine.
    void eventMainUpdateMyInfo(const Net::_tNetPlayerInfo& player) override;
    // Uses the bag items, in order.
    void eventMainUseBagItem(const std::vector<int32_t>& itemIds) override;

    // ---- leaving the lobby (StateLobbyNew_Leave.cpp) ----
    void eventGuiSystemMenuOnLeave() override;
    void eventGuiSystemMenuOnExitGame() override;
    void eventGuiMsgBoxConfirmOnClickBtnOK() override;
    void eventGuiMsgBoxGetBackOnClickBtnOK() override;
    void eventNetOnLogoutLobby(int reason, const char* message) override;
    void eventNetKickoutLobby(intptr_t value) override;
    void eventMainLogoutGame(const std::string& text, bool isError) override;
    void eventLobbyReturnLogin() override;

    // ---- entering a room (StateLobbyNew_EnterRoom.cpp) ----
    void eventGuiRoomListOnEnterRoom(int32_t roomId) override;
    void eventGuiRoomPswConfirmOnOK(const std::string& host, const uint16_t& port, int roomId,
                                    const std::string& password) override;
    void eventGuiGreenRoomListOnClicked3() override;
    void eventGuiCreateGreenRoomOnCreate(std::string name, std::string password, int flags, int number) override;
    void eventNetOnFeedbackCreateRoom(const int& result, const Net::_tNetRoomInfo& room,
                                      const std::string& text) override;
    void eventNetOnLoginRoom(int result, int reason, const std::string& text, const Net::_tNetRoomInfo& room,
                             const Net::_tNetPlayerInfo& hostMicHolder) override;
    void eventGuiGreenRoomListOnClicked2(const int& kind, const std::string& text) override;
    void eventGuiGreenRoomListOnClicked6(intptr_t familyId, intptr_t flag) override;
    void eventGuiRecentEnterRoomInfoOnClicked1(intptr_t roomId) override;

    // ---- message-box answers (StateLobbyNew_MessageBox.cpp) ----
    void eventGuiMessageBoxOnClickBtnOK(int kind) override;
    void eventGuiMessageBoxOnClickBtnCancel(int kind) override;
    // The room black-list question answered yes: the waiting transaction goes on.
    void eventGuiAddBlackDlgClickOkBtn() override;

    // ---- goods, bag and coins (StateLobbyNew_Goods.cpp) ----
    // Bought or presented goods go into the bag (message 7 tells of it); the
    // bag's VIP cards not yet used are used at once; the VIP title follows
    // my record and the bag.
    virtual void addBoughtGoods(const std::vector<Net::_tNetBuyGoodsInfo>& goods);
    virtual void useVipCards();
    virtual void refreshVipTitle();
    void eventNetOnBuyGoods(int32_t result, const std::string& text, int32_t gold, int32_t silver) override;
    void eventNetOnBuyGoods2(const std::vector<Net::_tNetBuyGoodsInfo>& goods) override;
    void eventNetOnPresentGoods(int32_t result, const std::string& text, int32_t gold, int32_t silver) override;
    void eventNetOnPresentGoods2(int32_t senderId, const std::vector<Net::_tNetPresentGoodsInfo>& goods) override;
    void eventNetAddBagInfo(int32_t received, int32_t total, const std::vector<Net::_tNetBagInfo>& items) override;
    void eventNetUpdateBagInfo(int32_t, int32_t, const std::vector<Net::_tNetBagInfo>& items) override;
    void eventNetExpiredBagItem(const std::vector<int32_t>&) override;
    void eventNetDeleteBagInfo(int32_t, int32_t, const std::vector<int32_t>& itemIds) override;
    void eventNetOnDeleteBagItem(int32_t result, const std::string& text, int32_t itemId) override;
    void eventNetOnBagItem110() override;
    void eventNetOnUseBagItem(int32_t result, const std::string& text, int32_t itemId) override;
    void eventNetChangePower() override;
    void eventNetChangeGift() override;
    void eventNetChangeCoin(int32_t gold, int32_t silver) override;
    void eventNetSetMissionReward(int32_t listKind, const std::vector<Net::_tNetRewardPair>& priorities) override;
    // New balances: stored, then shown on every coin display.
    void eventUpdateCoins(int32_t gold, int32_t silver) override;
    void eventShopOnGiftList(const std::vector<_tShopGiftItem>& items) override;
    void eventShopOnPropList(const std::vector<_tShopGiftItem>& items) override;
    void eventShopOnLuxuryList(const std::vector<_tShopGiftItem>& items) override;
    void eventShopOnStampList(const std::vector<_tShopStampItem>& items) override;

    // ---- gifts and stamps (StateLobbyNew_Gifts.cpp) ----
    void eventNetBroadcastSendFlower(const std::vector<Net::_tNetFlowerInfo>& gifts) override;
    void eventNetBroadcastRaffleWinners(int32_t winnerId, const std::string& winnerName, int32_t propId,
                                        int32_t multiple) override;
    void eventNetBroadcastRemoveStamp(int32_t userId) override;
    // The payment page with my signed login, in the browser.
    void eventGuiGiveGiftsOnOpenWeb() override;

    // ---- anti-addiction and forced offline (StateLobbyNew_Indulge.cpp) ----
    // Once a minute online, with the minutes so far: the displays, then the
    // reminders and notices that fall on this minute.
    virtual void onOnlineMinute(int32_t minutes, int32_t value);
    void eventIndulgeNotice() override;
    void eventNetOnIndulgeTimeUp() override;
    // The forced-offline box, of the kind `forcedLogoutKind` gives.
    void eventIndulgeKickOffline() override;

    // ---- system menu, song library and recordings (StateLobbyNew_SystemMenu.cpp) ----
    void eventGuiSystemMenuOnOpenSongLibrary() override;
    void eventGuiSystemMenuOnOpenSetup() override;
    void eventGuiSystemMenuOnOpenReplay() override;
    void eventGuiReplaySongOnPlay(int32_t row) override;
    void eventGuiReplaySongOnDelete(int32_t row) override;
    void eventGuiReplaySongOnOpenFolder(int32_t row) override;
    void eventSongReplayOnConverted(const RecordingInfo& record) override;

    // ---- the host program's requests (StateLobbyNew_HostRequests.cpp) ----
    // The host program's logout request: out of the lobby.
    void eventIpcMessage5() override;

    // ---- panel searches (StateLobbyNew_Panels.cpp) ----
    // The search actions refill the forms' views from the search lists.
    void eventGuiRoomControlOnClicked11() override;
    void eventGuiRoomControlOnClicked12() override;
    void eventGuiRoomManagerOnCommand24() override;
    void eventGuiRoomManagerOnClearSearch() override;

    // ---- account settings (StateLobbyNew_Account.cpp) ----
    // A new nickname is checked before it is asked for; default-hidden is for
    // VIP levels 500 and 600 only.
    void eventGuiSetupOnChangeNickname(const std::string& nickname) override;
    // The server's answer: my new name on the panels, and in a room on my
    // rows, the queue, the singer's card and the video captions.
    void eventNetOnFeedbackChangeNickname(int32_t result, const std::string& text,
                                          const std::string& nickname) override;
    void eventGuiSetupOnSetDefaultHidden(int32_t value) override;
    // An empty path is refused with a prompt; a picture avatar is no server
    // command (the plug-in's changeAvatar sends nothing).
    void eventGuiSetupOnChangeAvatar(const std::string& path) override;
    // The setup form's password change and the payment page's login go to
    // the shop's web tasks; their answers come back as shop events.
    void eventGuiSetupOnChangePassword(const std::string& oldPassword, const std::string& newPassword) override;
    void eventShopLoginPay(int32_t value) override;
    void eventGuiSetupOnSetDisableStage(bool disable) override;
    void eventGuiSetupOnQueryDisableStage() override;
    void eventShopOnLoginResult(int32_t result, const std::string& message) override;
    void eventShopOnChangePasswordResult(int32_t result, const std::string& message) override;
    void eventGuiLobbyCtrlOnClicked1() override;
    void eventGuiLobbyCtrlOnClicked2() override;
    // The game centre's page with my account, in the browser.
    void eventGuiLobbyCtrlOnOpenWeb() override;
    // The saved account as the lobby reads it.
    void eventGuiLoginOnLoadAccounts(std::string* account, std::string* password, int* flag, int*) override;

    // ---- the server's state messages (StateLobbyNew_StateInfo.cpp) ----
    // Flag 2: a system prompt in the lobby chat; then flag 1: a notice box.
    void eventNetNetStateInfoMsg(int32_t flags, const std::string& text) override;
    // ---- bans by address, answered (StateLobbyNew_Bans.cpp; the rooms inherit them) ----
    void eventNetOnKickPlayerByMac(int result, const std::string& text, int userId) override;
    void eventNetOnKickPlayerByIp(int result, const std::string& text, int userId) override;
    void eventNetOnKickPlayerByIpByRoomMaster(int result, const std::string& text, int userId) override;

    // ---- the lobby's data: room lists, families, players, friends, chat and
    // loudspeakers (StateLobbyNew_Lists.cpp, _Families.cpp, _Players.cpp,
    // _Friends.cpp, _Chat.cpp, _Speakers.cpp; the rooms inherit them) ----
    void eventNetAddRoomGroup(int32_t groupId, const std::string& name, int32_t enabled,
                              const std::vector<int32_t>& roomIds) override;
    void eventNetUpdataRoomGroup(int32_t groupId, const std::string& name, int32_t enabled,
                                 const std::vector<int32_t>& roomIds) override;
    void eventNetDeleteRoomGroup(int32_t groupId) override;
    void eventNetAddRoomListItem(const Net::_tNetRoomInfo& room) override;
    void eventNetUpdateRoomListItem(const Net::_tNetRoomInfo& room) override;
    void eventNetDeleteRoomListItem(int32_t roomId, int32_t kind) override;
    void eventGuiRoomListOnClicked3() override;
    void eventGuiRoomListOnClicked7(intptr_t a) override;
    void eventGuiRoomListOnClicked8(intptr_t a, intptr_t b) override;
    void eventGuiRoomListOnClicked9(intptr_t a) override;
    // The room list's search and group filter: the addresses of the kind, the
    // texts and the groups.
    void eventLobbyUpdateRoomPictures(intptr_t kind, intptr_t texts, intptr_t groups) override;
    void eventDownloadFinished(uint8_t status, uint8_t kind, const std::string& path,
                               std::string message) override;
    void eventNetUpdateOnlineTime(int32_t onlineSeconds, int32_t daySeconds) override;
    void eventNetSystemAnnouncement(intptr_t kind, const std::string* text) override;
    void eventNetLobby173(int32_t gold) override;
    void eventNetAddFamilyListItem(const Net::_tNetFamilyInfo& family) override;
    void eventNetUpdateFamilyListItem(const Net::_tNetFamilyInfo& family) override;
    void eventNetDeleteFamilyListItem(int32_t familyId) override;
    void eventNetUpdateFamilyPlayerNumber(int32_t familyId, int32_t playerNumber) override;
    void eventGuiFamilyRoomListOnClicked4(intptr_t page) override;
    void eventGuiPlayerCardOnRequestInfo(intptr_t userId) override;
    void eventNetOnGetPlayerInfo(int32_t result, const std::string& errorText, int32_t userId,
                                 const Net::_tNetPlayerInfo& player) override;
    void eventNetOnGetRoomInfo(int32_t result, const std::string& errorText, int32_t roomId,
                               const Net::_tNetRoomInfo& room) override;
    void eventNetUpdatePlayerInfo(const Net::_tNetPlayerInfo& player) override;
    void eventNetOnReceiveRankingListGiftInfo(int32_t value1, int32_t value2, const std::string& dateText,
                                              const std::vector<Net::_tNetGiftRankInfo>& entries) override;
    void eventGuiFriendListOnFriendMenu(intptr_t userId) override;
    void eventGuiFriendListOnFriendMenu2(intptr_t userId) override;
    void eventGuiFriendListOnClicked3(intptr_t userId) override;
    void eventGuiFriendListOnClicked4(intptr_t userId) override;
    void eventGuiFriendListOnClicked5(intptr_t userId) override;
    void eventGuiFriendListOnClicked6(intptr_t userId) override;
    void eventGuiFriendListOnAddFriend(intptr_t userId) override;
    void eventGuiFriendListOnDeleteBlack(intptr_t userId) override;
    void eventGuiFriendListOnClicked9(std::string text) override;
    void eventLobbyRefreshFriendList() override;
    void eventGuiAddFriendMsgOnReply(intptr_t answer, intptr_t userId) override;
    // The lobby deletes the friend too, as the rooms do.
    void eventGuiDeleteFriendMsgOnOK(intptr_t userId) override;
    void eventGuiOffLineMsgOnClicked1() override;
    void eventGuiOffLineMsgOnClicked2() override;
    void eventNetAddFriendListItem(const Net::_tNetFriendInfo& item) override;
    void eventNetUpdateFriendListItem(const Net::_tNetFriendInfo& item, int32_t change, int32_t reason) override;
    void eventNetDeleteFriendListItem(int32_t userId) override;
    void eventNetAddBlackListItem(const Net::_tNetBlackInfo& item) override;
    void eventNetDeleteBlackListItem(int32_t userId) override;
    void eventNetForwardAddFriend(const Net::_tNetFriendInfo& requester, const std::string& text) override;
    void eventNetOnGetOffLineMsg(const std::vector<std::string>& messages) override;
    void eventNetOnResponseAddFriend(int32_t result, const std::string& errorText,
                                     const Net::_tNetFriendInfo& item, int32_t kind) override;
    void eventNetOnReplyAddFriend(int32_t result, const std::string& errorText, const Net::_tNetFriendInfo& item,
                                  int32_t answer) override;
    void eventNetOnAddBlack(int32_t result, const std::string& errorText,
                            const Net::_tNetBlackInfo& item) override;
    void eventNetOnDeleteFriend(int32_t result, const std::string& errorText, int32_t userId) override;
    void eventNetOnDeleteBlack(int32_t result, const std::string& errorText, int32_t userId) override;
    // The chat: the typed line (the address of the input's
    // GuiChatSendRecord), the room link of a text (its address), the phrases,
    // the notice button, and the lines that came in.
    bool eventGuiChatOnSend(intptr_t message) override;
    void eventGuiChatOnClicked6(intptr_t text) override;
    void eventGuiChatOnClicked3() override;
    void eventGuiPhraseOnSelect(intptr_t text, intptr_t forChat) override;
    void eventGuiChatOnClicked10() override;
    void eventNetOnSpeek2User(int32_t senderId, const std::string& name, const std::string& markup,
                              const std::string& time) override;
    void eventNetOnChat2User(int32_t senderId, const std::string& name, const std::string& markup,
                             const std::string& time) override;
    void eventNetOnChat2Club(int32_t senderId, const std::string& name, const std::string& markup,
                             const std::string& time) override;
    void eventNetOnChat2Room(int32_t failed, const std::string& errorText, int32_t senderId,
                             const std::string& name, const std::string& message,
                             const std::string& time) override;
    // Loudspeakers: mine sent after the guest and coin checks (the address of
    // the input's GuiChatSendRecord; true when refused) and confirmed,
    // others' shown.
    bool eventGuiSpeakerOnSend(intptr_t message) override;
    void eventGuiSpeakerSendOnClicked3() override;
    void eventGuiFontColorOnSelect(intptr_t colour) override;
    void eventGuiSpeakerSetOnSave(intptr_t soundOn) override;
    void eventNetOnChat2All(int32_t failed, const std::string& errorText, int32_t gold, int32_t silver) override;
    void eventNetOnChat2Lobby(int32_t failed, const std::string& errorText, int32_t gold, int32_t silver) override;
    void eventNetSpeak2All(int32_t senderId, const std::string& name, const std::string& message,
                           const std::string& time) override;
    void eventNetSpeak2Lobby(int32_t senderId, const std::string& name, int32_t lobbyId, int32_t value,
                             const std::string& message, const std::string& time) override;
    void eventSpeakerShow(int32_t senderId, const std::string& name, int32_t lobbyId, int32_t value,
                          const std::string& message) override;
    void eventNetSystemSpeak(const std::string& text) override;
    void eventNetSystemSpeak2(const std::string& senderName, int32_t senderId, int32_t roomId, int32_t giftId,
                              int32_t multiple) override;

    // ---- the chat between users (StateLobbyNew_ChatUsers.cpp) ----
    // Links clicked in the room chat and loudspeaker windows (the addresses
    // of their texts), the chat settings saved (five switches and the
    // address of the automatic reply's text), and the face picker bound to
    // the input that opened it last.
    void eventGuiChatOnClickedLink(intptr_t link) override;
    void eventGuiSpeakerOnClickedLink(intptr_t link) override;
    void eventGuiChatSetOnSave(intptr_t showPublic, intptr_t showPrivate, intptr_t showInRoom, intptr_t showGift,
                               intptr_t autoReply, intptr_t content) override;
    void eventGuiChatOnOpenFaces() override;
    void eventGuiSpeakerSendOnOpenFaces() override;
    void eventGuiFacesOnSelect(intptr_t first, intptr_t second, intptr_t third) override;

    // ---- the singing microphone (StateLobbyNew_Mics.cpp; the room base inherits it) ----
    // The singer's state answered: offered to the waiting transaction.
    void eventNetOnGetSingerMicState(const Net::_tNetSingerMicInfo& singer) override;

    // ---- special-effect gifts (StateLobbyNew_GiftEffects.cpp) ----
    // Kind 1: the launcher's three catalogues in turn, with the room label
    // "name(number)". The texts arrive as the addresses of strings.
    void eventNetOnShowFacebook(intptr_t mode, intptr_t senderId, intptr_t receiverId, intptr_t giftId,
                                intptr_t total, intptr_t time, intptr_t kind, intptr_t roomId,
                                intptr_t roomName) override;

    int32_t enterRoomId() const { return m_nEnterRoomId; }
    bool autoEnterPending() const { return m_bAutoEnterPending; }
    int32_t autoEnterElapsedMs() const { return m_nAutoEnterElapsedMs; }

protected:
    // The room login with the room record's server and password, after the
    // wait box.
    void loginToRoom(int32_t roomId, const Net::_tNetRoomInfo& room);
    // The password form for the room (nothing without the form).
    void askRoomPassword(const Net::_tNetRoomInfo& room);
    // The kind of this state's forced-offline box (the room kinds' differ).
    virtual int forcedLogoutKind() const;
    // A state message of the server, its prompt in the room chat or the
    // lobby chat.
    void showStateInfo(int32_t flags, const std::string& text, bool inRoom);

    // The lobby's data: a room's row on an update (the lobby's form of the
    // handler, which the rooms run after their own steps); a family's row
    // with its pictures found or fetched (the caller frees its room ids).
    void updateRoomListRow(const Net::_tNetRoomInfo& room);
    void makeFamilyRow(const Net::_tNetFamilyInfo& family, GuiFamilyItem& row);
    // A friend's row into the friend list, and the form's counts.
    void putFriendRow(const CFriendData& row);
    void showFriendCounts();
    // The free gift and the number I may give now, on the gift shop form.
    void showFreeGift();
    // A lucky-gift loudspeaker line (markup) about a user, shown once the
    // user's record has arrived: a numbered transaction of its own.
    void queueLuckyLine(const std::string& line, int32_t userId);

    int32_t m_nEnterRoomId = 0;
    std::vector<std::string> m_offLineMsgs;
    bool m_bAutoEnterPending = false;
    int32_t m_nAutoEnterElapsedMs = 0;
};
