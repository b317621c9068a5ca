// Practice room: the room base plus the room's host-microphone machine.
#pragma once

#include "lobby/StateRoomBaseNew.h"
#include "stage/StateVj.h"

#include <memory>

class CStateRoomGreenNew : public StateMachine::Link<CStateRoomGreenNew, CStateRoomBaseNew> {
public:
    static constexpr int kStateId = 8;
    static constexpr char kStateName[] = "CStateRoomGreenNew";

    // Handlers are grouped by area, each area in a source file of its own
    // (StateRoomGreenNew_<Area>.cpp); a new area adds its group below.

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
    void eventGuiSystemMenuOnLeave() override;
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

    // ---- the A/V path (StateRoomGreenNew_AvServers.cpp) ----
    void eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>& servers) override;
    void eventNetNetStatisticsMsg(int32_t userIdx, int32_t upClass, int32_t downClass,
                                  const std::string& text) override;
    void eventNetNetStateInfoMsg(int32_t flags, const std::string& text) override;
    void eventAvRecvUserData(intptr_t block, intptr_t length) override;
    void eventAvRealtimeGrade(intptr_t first, intptr_t record) override;
    void eventAvSentenceGrade(intptr_t record) override;
    void eventAvTotalGrade(intptr_t score, intptr_t record) override;
    void eventAvAudioCaptureState(bool failed) override;
    void eventGuiStageOnClicked7(int a, int b, int c) override;

    VjMachine* vjMachine() const { return m_pVjMachine.get(); }

protected:
    // ---- forced offline (StateRoomGreenNew_Indulge.cpp) ----
    int forcedLogoutKind() const override;

    std::unique_ptr<VjMachine> m_pVjMachine;
};
