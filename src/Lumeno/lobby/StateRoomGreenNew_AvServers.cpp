// The A/V path in the room: a new server list, the statistics texts and the
// server's state messages, the A/V module's singing reports and the capture
// state, the stage's seventh button.
#include "lobby/StateRoomGreenNew.h"

void CStateRoomGreenNew::eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>& servers) {
    replaceAvServerList(servers);
    reenterAvRoomOnNewServer(servers, m_pVjMachine.get());
}

void CStateRoomGreenNew::eventNetNetStatisticsMsg(int32_t userIdx, int32_t upClass, int32_t downClass,
                                                  const std::string& text) {
    showNetStatistics(userIdx, upClass, downClass, text, false);
}

void CStateRoomGreenNew::eventNetNetStateInfoMsg(int32_t flags, const std::string& text) {
    showStateInfo(flags, text, true);
}

void CStateRoomGreenNew::eventAvRecvUserData(intptr_t block, intptr_t length) {
    forwardRecvUserData(block, length);
}

void CStateRoomGreenNew::eventAvRealtimeGrade(intptr_t first, intptr_t record) {
    forwardRealtimeGrade(first, record);
}

void CStateRoomGreenNew::eventAvSentenceGrade(intptr_t record) { forwardSentenceGrade(record); }

void CStateRoomGreenNew::eventAvTotalGrade(intptr_t score, intptr_t record) { forwardTotalGrade(score, record); }

void CStateRoomGreenNew::eventAvAudioCaptureState(bool failed) { showAudioCaptureState(failed); }

void CStateRoomGreenNew::eventGuiStageOnClicked7(int a, int b, int c) { forwardStageClicked7(a, b, c); }
