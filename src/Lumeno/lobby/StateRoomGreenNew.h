// Practice room: the room base plus the room's host-microphone machine.
#pragma once

#include "lobby/StateRoomBaseNew.h"
#include "stage/StateVj.h"

#include <memory>

class CStateRoomGreenNew : public StateMachine::Link<CStateRoomGreenNew, CStateRoomBaseNew> {
public:
    static constexpr int kStateId = 8;
    static constexpr char kStateName[] = "CStateRoomGreenNew";

    // What every room does alike is the room base's (StateRoomBaseNew.h);
    // the handlers here are those the practice room does its own way, grouped by
    // area, each area in a source file of its own (StateRoomGreenNew_<Area>.cpp).

    // ---- lifecycle and the room tick (StateRoomGreenNew.cpp) ----
    ~CStateRoomGreenNew() override;
    void exit() override;
    void entry() override;
    using Link::init;
    // Opens the room: frame, forms, chat, A/V room, host-microphone machine,
    // notices; ends with the room base's init.
    void init(const Net::_tNetRoomInfo& room, const Net::_tNetPlayerInfo& hostMicHolder);
    // The room tick, which the hundred-seat room shares.
    void eventMainUpdate(uint32_t elapsedMs) override;

    // ---- leaving the room (StateRoomGreenNew_Leave.cpp) ----
    void eventGuiMsgBoxLogoutOnClickBtnOK() override;
    void eventGuiMsgBoxGetBackOnClickBtnOK() override;
    void eventNetOnLogoutRoom(int result, const std::string& text) override;
    void eventNetKickoutLobby(intptr_t value) override;

    // ---- gifts (StateRoomGreenNew_Gifts.cpp) ----
    // A gift goes out only after the room's checks.
    void eventGuiGiftsOnSendGift(int32_t receiverId, int32_t giftId, int32_t, int32_t, int32_t,
                                 int32_t count) override;
    void eventNetOnUseGift(int32_t result, const std::string& text, int32_t giftId, int32_t count, int32_t,
                           const std::string&, int32_t gold, int32_t silver) override;

    // ---- message-box answers (StateRoomGreenNew_MessageBox.cpp) ----
    void eventGuiMessageBoxOnClickBtnOK(int kind) override;
    void eventGuiMessageBoxOnClickBtnCancel(int kind) override;

    // ---- the room's users and departures (StateRoomGreenNew_Users.cpp) ----
    void eventNetAddRoomUserListItem(const Net::_tNetRoomUserInfo& user) override;
    void eventNetUpdateRoomUserListItem(const Net::_tNetRoomUserInfo& user) override;
    void eventNetDeleteRoomUserListItem(int userId) override;
    void eventNetPlayerLeaveRoom(int userId, const std::string& name, const std::string& text) override;

    // ---- managers, members and rights (StateRoomGreenNew_Managers.cpp) ----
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
    void eventGuiRoomInfoOnQuitMember() override;

    // ---- kicks, bans and mutes (StateRoomGreenNew_Kicks.cpp) ----
    void eventNetOnKickoutRoom2(int result, const std::string& text, int userId, const std::string& name, int used,
                                int left) override;

    // ---- settings (StateRoomGreenNew_Settings.cpp) ----
    void eventNetOnSetRoomInfo(int result, const std::string& text, const Net::_tNetRoomInfo& room) override;

    // ---- the lobby's data in the room (StateRoomGreenNew_Lists.cpp) ----
    void eventNetUpdateRoomListItem(const Net::_tNetRoomInfo& room) override;

    // ---- the room chat (StateRoomGreenNew_RoomChat.cpp) ----
    void eventGuiChatOnCrownFace(intptr_t fromChat) override;

    // ---- microphones: the singing queue, the hand-over, the stage and
    // video buttons, the host and private microphones (StateRoomGreenNew_Mics.cpp) ----
    // Asks for a place in the singing queue after the host-mic check: the
    // song selection opens, or with chooseSong false the free-singing song
    // is queued; nothing while I am queued.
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

    VjMachine* vjMachine() const override { return m_pVjMachine.get(); }

protected:
    // What this kind of room sets apart in the room base's handlers
    // (StateRoomGreenNew.cpp).
    const rooms::RoomKind& kind() const override;

    // ---- forced offline (StateRoomGreenNew_Indulge.cpp) ----
    int forcedLogoutKind() const override;

    std::unique_ptr<VjMachine> m_pVjMachine;
};
