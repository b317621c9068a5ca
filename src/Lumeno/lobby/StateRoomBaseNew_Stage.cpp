// The stage's turns: the game events of a turn on the performance microphone,
// handed on to the room's stage machine.
#include "lobby/StateRoomBaseNew.h"

void CStateRoomBaseNew::eventMainGetSingerMicState4GetMic(const Net::_tNetSingerMicInfo& mic) {
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventMainGetSingerMicState4GetMic(mic); });
}

void CStateRoomBaseNew::eventMainGetSingerMicState4LoadSong(const Net::_tNetSingerMicInfo& mic) {
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventMainGetSingerMicState4LoadSong(mic); });
}

void CStateRoomBaseNew::eventMainGetSingerMicState4Sing(const Net::_tNetSingerMicInfo& mic) {
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventMainGetSingerMicState4Sing(mic); });
}

void CStateRoomBaseNew::eventMainGetSingerMicState4OffMic(const Net::_tNetSingerMicInfo& mic, int32_t value1,
                                                          int32_t value2, const Net::_tNetSingScore& score) {
    StateMachine::forward(
        m_pStageMachine, [&](CStateStage& s) { s.eventMainGetSingerMicState4OffMic(mic, value1, value2, score); });
}

void CStateRoomBaseNew::eventGuiSongOnRefresh(const std::string& dataPath) {
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventGuiSongOnRefresh(dataPath); });
}

void CStateRoomBaseNew::eventNetPrepareGetMic() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventNetPrepareGetMic(); });
}

void CStateRoomBaseNew::eventGuiVideoPlayerOnClickedTakePic() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedTakePic(); });
}

void CStateRoomBaseNew::eventGuiSetupOnChangeSingSetting() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiSetupOnChangeSingSetting(); });
}
