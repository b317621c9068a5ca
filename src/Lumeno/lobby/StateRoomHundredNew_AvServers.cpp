// The A/V path in the room: a new server list, the statistics texts and the
// server's state messages, the A/V module's singing reports and the capture
// state, the stage's seventh button.
#include "lobby/StateRoomHundredNew.h"

#include "lobby/RoomCommon.h"

void CStateRoomHundredNew::eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>& servers) {
    replaceAvServerList(servers);
    reenterAvRoomOnNewServer(servers, m_pVjMachine.get());
}

void CStateRoomHundredNew::eventNetNetStatisticsMsg(int32_t userIdx, int32_t upClass, int32_t downClass,
                                                    const std::string& text) {
    showNetStatistics(userIdx, upClass, downClass, text, true);
}

void CStateRoomHundredNew::eventNetNetStateInfoMsg(int32_t flags, const std::string& text) {
    showStateInfo(flags, text, true);
}

void CStateRoomHundredNew::eventAvRecvUserData(intptr_t block, intptr_t length) {
    forwardRecvUserData(block, length);
}

void CStateRoomHundredNew::eventAvRealtimeGrade(intptr_t first, intptr_t record) {
    forwardRealtimeGrade(first, record);
}

void CStateRoomHundredNew::eventAvSentenceGrade(intptr_t record) { forwardSentenceGrade(record); }

void CStateRoomHundredNew::eventAvTotalGrade(intptr_t score, intptr_t record) { forwardTotalGrade(score, record); }

void CStateRoomHundredNew::eventAvAudioCaptureState(bool failed) { showAudioCaptureState(failed); }

void CStateRoomHundredNew::eventGuiStageOnClicked7(int a, int b, int c) { forwardStageClicked7(a, b, c); }

void CStateRoomHundredNew::eventNetAddAvServer(const std::string& text1, int32_t number,
                                               const std::string& text2) {
    if (IGuiChat* chat = rooms::form(box(), &IGuiApplication::getChat))
        chat->addAvServer(text1.c_str(), number, text2.c_str());
}
