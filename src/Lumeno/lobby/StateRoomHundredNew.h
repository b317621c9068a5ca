// Hundred-seat room: the room base plus the host-microphone and the
// private-microphone machines.
#pragma once

#include "lobby/StateRoomBaseNew.h"
#include "stage/StatePrivateVj.h"
#include "stage/StateVj.h"

#include <memory>

class CStateRoomHundredNew : public StateMachine::Link<CStateRoomHundredNew, CStateRoomBaseNew> {
public:
    static constexpr int kStateId = 7;
    static constexpr char kStateName[] = "CStateRoomHundredNew";

    // What every room does alike is the room base's (StateRoomBaseNew.h);
    // the handlers here are those the hundred-seat room does its own way, grouped by
    // area, each area in a source file of its own (StateRoomHundredNew_<Area>.cpp).

    // ---- lifecycle and the room tick (StateRoomHundredNew.cpp) ----
    ~CStateRoomHundredNew() override;
    void exit() override;
    void entry() override;
    using Link::init;
    // Opens the room as the practice room does, with its own differences;
    // creates both sub-machines, ends with the room base's init and the gift
    // statistics.
    void init(const Net::_tNetRoomInfo& room, const Net::_tNetPlayerInfo& hostMicHolder);
    void eventMainUpdate(uint32_t elapsedMs) override;

    // ---- leaving the room (StateRoomHundredNew_Leave.cpp) ----
    void eventGuiMsgBoxLogoutOnClickBtnOK() override;
    void eventGuiMsgBoxGetBackOnClickBtnOK() override;
    void eventNetOnLogoutRoom(int result, const std::string& text) override;
    void eventNetKickoutLobby(intptr_t value) override;

    // ---- gifts (StateRoomHundredNew_Gifts.cpp) ----
    // A gift goes out only after the room's checks.
    void eventGuiGiftsOnSendGift(int32_t receiverId, int32_t giftId, int32_t, int32_t, int32_t,
                                 int32_t count) override;
    void eventNetOnUseGift(int32_t result, const std::string& text, int32_t giftId, int32_t count, int32_t,
                           const std::string&, int32_t gold, int32_t silver) override;
    void eventGuiStampOnClicked2() override;
    void eventGuiGiftStatOnRequestRecv() override;
    void eventGuiGiftStatOnRequestSend() override;

    // ---- the host program's and the control bar's leaving (StateRoomHundredNew_HostRequests.cpp) ----
    // Out of the room, then the lobby.
    void eventIpcMessage5() override;
    // The get-back answer: out of the room.
    void eventGuiLobbyCtrlOnClicked4() override;

    // ---- the room's share of income (StateRoomHundredNew_Income.cpp) ----
    void eventNetOnReceiveRoomShareLog(int32_t result, const std::string& text,
                                       const std::vector<Net::_tNetRoomIncomeInfo>& entries,
                                       int32_t amount) override;
    void eventNetOnFeedbackGetRoomShare(int32_t result, const std::string& text) override;
    void eventNetOnFeedbackGetRoomPassword(const std::string& password) override;

    // ---- message-box answers (StateRoomHundredNew_MessageBox.cpp) ----
    void eventGuiMessageBoxOnClickBtnOK(int kind) override;
    void eventGuiMessageBoxOnClickBtnCancel(int kind) override;
    // The GUI's own box of kind 2 (a role change waiting for its answer).
    void eventGuiMsgBoxOnClickBtnOK3() override;
    void eventGuiMsgBoxOnClickBtnCancel3() override;

    // ---- the A/V path (StateRoomHundredNew_AvServers.cpp) ----
    void eventNetAddAvServer(const std::string& text1, int32_t number, const std::string& text2) override;
    // ---- the room's users and departures (StateRoomHundredNew_Users.cpp) ----
    void eventNetAddRoomUserListItem(const Net::_tNetRoomUserInfo& user) override;
    void eventNetUpdateRoomUserListItem(const Net::_tNetRoomUserInfo& user) override;
    void eventNetDeleteRoomUserListItem(int userId) override;
    void eventNetClearRoomUserListItem() override;
    void eventNetPlayerLeaveRoom(int userId, const std::string& name, const std::string& text) override;

    // ---- managers, members and rights (StateRoomHundredNew_Managers.cpp) ----
    void eventNetAddRoomManageListItem(const Net::_tNetRoomUserInfo& manager) override;
    void eventNetUpdateRoomManageListItem(const Net::_tNetRoomUserInfo& manager) override;
    void eventNetAddRoomMemberListItem(const Net::_tNetRoomMemberInfo& member) override;
    void eventNetUpdateRoomMemberListItem(const Net::_tNetRoomMemberInfo& member) override;
    void eventNetDeleteRoomMemberListItem(int userId) override;
    void eventNetOnStatisticsRoomMember(int value1, int value2, int value3, int value4) override;
    void eventNetOnSetRoomPlayerPermissions(int result, const std::string& text, const std::string& notice,
                                            int actingId, int userId, int roleCode) override;
    void eventNetAddRoomMemberApplyListItem(const Net::_tNetRoomApplyInfo& application) override;
    void eventNetDeleteRoomMemberApplyListItem(int userId) override;
    void eventNetOnApplyRoomMemberResult(int result, const std::string& failText, int decision, int managerId,
                                         int userId, const std::string& userName) override;
    void eventGuiRoomManagerOnSetRole(int userId, const std::string& nickname, int roleCode) override;
    void eventGuiRoomManagerOnCommand13(int userId, int roleCode) override;
    void eventNetOnSetRoomPlayerPermissions1(int result, const std::string& text, int userId) override;
    void eventGuiSetPermissionDlgClickOkBtn() override;
    void eventGuiSetPermissionDlgClickCancelBtn() override;
    void eventGuiRoomInfoOnQuitMember() override;
    void eventGuiGuestShowRegister() override;
    void eventGuiRoomManagerOnCommand16(const std::string& text) override;
    void eventGuiRoomManagerOnCommand17(const std::string& text) override;
    void eventGuiRoomManagerOnCommand22() override;

    // ---- kicks, bans and mutes (StateRoomHundredNew_Kicks.cpp) ----
    void eventNetOnKickoutRoom2(int result, const std::string& text, int userId, const std::string& name, int used,
                                int left) override;

    // ---- settings and invitations (StateRoomHundredNew_Settings.cpp) ----
    void eventNetOnSetRoomInfo(int result, const std::string& text, const Net::_tNetRoomInfo& room) override;
    void eventGuiRoomManagerOnOpenSettings() override;
    void eventGuiRoomManagerOnChangeRoomIcon(const std::string& filePath) override;
    void eventUploadResult(int failed, std::string text) override;
    void eventUploadProgress(float progress) override;
    void eventNetOnInviteJoinRoom(int result, const std::string& reason, int userId,
                                  const std::string& name) override;
    void eventNetForwardInviteJoinRoom(int inviterId, const std::string& name) override;
    void eventGuiInviteJoinRoomOnReply(intptr_t value, intptr_t accepted) override;

    // ---- the lobby's data in the room (StateRoomHundredNew_Lists.cpp) ----
    void eventNetUpdateRoomListItem(const Net::_tNetRoomInfo& room) override;

    // ---- the room chat (StateRoomHundredNew_RoomChat.cpp) ----
    void eventGuiChatOnCrownFace(intptr_t fromChat) override;
    // The room notice form shows the room notice after the room base's steps.
    void eventNetOnSetRoomMsg(int32_t failed, const std::string& errorText,
                              const Net::_tNetRoomInfo& room) override;

    // ---- microphones: the singing queue, the hand-over, the stage and
    // video buttons, the host and private microphones (StateRoomHundredNew_Mics.cpp) ----
    // Asks for a place in the singing queue after the room's checks: the
    // song selection opens (the song then chosen arrives as
    // eventSongStorageOnWaitMic); nothing while I am queued.
    void requestMicOrder(bool chooseSong) override;
    void eventGuiRoomControlOnJoinMicOrder(int chooseSong) override;
    void eventSongStorageOnWaitMic(const Net::_tNetSongInfo& song) override;
    void eventGuiRoomControlOnLeaveMicOrder() override;
    void eventNetOnGetMic(int32_t result, const std::string& text, const Net::_tNetSingerMicInfo& singer) override;
    void eventNetGiveupMic(int32_t userId, int32_t ep, int32_t silver, const Net::_tNetSingScore& score) override;
    void eventGuiConfirmDownMicDlgClickOkBtn() override;
    void eventGuiVideoPlayerOnClickedDownMic() override;
    void eventNetOnKickVjMic(int failed, const std::string& text, int userId) override;
    void eventGuiVideoVjOnClickedUpMic() override;
    void eventGuiVideoVjOnClickedDownMic() override;
    void eventGuiVideoVjOnClickedMute() override;
    void eventGuiVideoVjOnClickedTakePic() override;
    void eventGuiVideoVjOnClickedVideo() override;
    void eventGuiRoomControlOnPerformMicMenu() override;
    void eventNetUpdateMicOrderListItem(const Net::_tNetRoomPanelMicOrderInfo& entry) override;
    void eventGuiConfirmDownMicDlgClickCancelBtn() override;
    void eventNetOnSetOnMicTime(int result, const std::string& text) override;
    void eventNetAddOnMicTime(int value) override;
    void eventGuiVideoPlayerOnClickedUpMic() override;
    void eventNetOnRespondInviteToVJMic(int failed, const std::string& text, int inviterId,
                                        const std::string& inviterName) override;
    void eventGuiMsgBoxReInviteToVJMicOnClickBtn(intptr_t value, intptr_t answer) override;
    void eventGuiVideoPrivateOnMenu(intptr_t userId) override;
    // Every private-microphone event, passed on to its machine unchanged.
#define PRIVATE_VJ_OVERRIDE(event, params, args) void event params override;
    PRIVATE_VJ_FORWARDED_EVENTS(PRIVATE_VJ_OVERRIDE)
#undef PRIVATE_VJ_OVERRIDE

    VjMachine* vjMachine() const override { return m_pVjMachine.get(); }
    PrivateVjMachine* privateVjMachine() const { return m_pPrivateVjMachine.get(); }
    bool privateMicFree() const { return m_bPrivateMicFree; }

protected:
    // What this kind of room sets apart in the room base's handlers
    // (StateRoomHundredNew.cpp).
    const rooms::RoomKind& kind() const override;

    // ---- forced offline (StateRoomHundredNew_Indulge.cpp) ----
    int forcedLogoutKind() const override;
    // Stamps show the downloaded copy of their picture (StateRoomHundredNew_Gifts.cpp).
    bool localStampPictures() const override;

    std::unique_ptr<VjMachine> m_pVjMachine;
    std::unique_ptr<PrivateVjMachine> m_pPrivateVjMachine;
    int32_t m_nSetRoleTargetId = 0;       // the user whose role change waits for the confirm box
    int32_t m_nSetRoleCode = 0;           // that change's role code
    int32_t m_nPermissionTargetId = 0;    // a pending removal of rights, 0 when none
    int32_t m_nManagerCommandTarget = 0;  // second value of the last room-manager command 13
    int32_t m_nMemberInviterId = 0;       // who invited me to become a member
    bool m_bPrivateMicFree = false;       // users may take private microphones freely

    // A member's row into the member list (its count shown after an addition).
    void putMember(const Net::_tNetRoomMemberInfo& member, bool add);

    friend class RoomStateAccess;  // tests set the pending values
};
