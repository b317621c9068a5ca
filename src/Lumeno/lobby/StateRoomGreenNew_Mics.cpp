// The practice room's microphones where it differs from the room base: the
// singing queue (one check; a guest may queue), the hand-over of the singing
// microphone with the singer on the host-video window, the singer video's
// down button (it ends the song with a zero score first), the host
// microphone's kick prompt, and the host-video window's buttons, which act
// on the singing microphone here.
#include "lobby/StateRoomGreenNew.h"

#include "common/GameLog.h"
#include "lobby/RoomFlags.h"
#include "machine/BoxGui.h"
#include "lobby/RoomMics.h"
#include "lobby/RoomPeople.h"
#include "store/GameInfo.h"

// ---- the singing queue ----

void CStateRoomGreenNew::requestMicOrder(bool chooseSong) {
    const GameBox* b = box();
    const bool queued = rooms::inMicOrder(b);
    if (!rooms::practiceQueueCheck(b) || queued)
        return;
    if (chooseSong)
        eventGuiSongSelectOnRequestList(0, kind().songSelect, false);
    else
        eventGuiSongSelectOnQueueSong(rooms::kFreeSingingSongId, rooms::kFreeSingingValue, false);
}

void CStateRoomGreenNew::eventGuiRoomControlOnJoinMicOrder(int chooseSong) { requestMicOrder(chooseSong != 0); }

void CStateRoomGreenNew::eventSongStorageOnWaitMic(const Net::_tNetSongInfo& song) {
    if (const GameBox* b = box(); b && b->net)
        b->net->getMicOrder(song);
}

void CStateRoomGreenNew::eventGuiRoomControlOnLeaveMicOrder() {
    const GameBox* b = box();
    if (rooms::iAmSinger(b)) {
        StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedDownMic(); });
        return;
    }
    rooms::askLeaveQueue(b);
}

// ---- the singing microphone's hand-over ----

void CStateRoomGreenNew::eventNetOnGetMic(int32_t result, const std::string& text,
                                          const Net::_tNetSingerMicInfo& singer) {
    if (!rooms::keepGrantedSinger(box(), &singer, g_bLeaveGreenRoomAfterMic))
        return;
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnGetMic(result, text, singer); });
    rooms::showSingerOnHostVideo(box(), singer);
    rooms::announceSongStart(box(), singer.micOrder);
}

void CStateRoomGreenNew::eventNetGiveupMic(int32_t userId, int32_t ep, int32_t silver,
                                           const Net::_tNetSingScore& score) {
    GAME_LOG(GAME_TAG, "enter CStateRoomGreenNew - eventNetGiveupMic()");
    const GameBox* b = box();
    rooms::micGivenUp(b, userId);
    if (userId != 0 && userId == rooms::myPlayer(b).playerIdx)
        if (IGuiMasterVideo* video = boxgui::form(b, &IGuiApplication::getMasterVideo)) {
            video->enableUpMic(true);
            video->enableDownMic(false);
        }
    StateMachine::forward(m_pStageMachine,
                          [&](CStateStage& s) { s.eventNetGiveupMic(userId, ep, silver, score); });
    rooms::afterMicGivenUp(b, userId, g_bLeaveGreenRoomAfterMic);
    rooms::clearHostVideoSinger(b);
    rooms::showIndulgeNotice(b, userId);
}

void CStateRoomGreenNew::eventGuiConfirmDownMicDlgClickOkBtn() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiConfirmDownMicDlgClickOkBtn(); });
}

// ---- the stage form's and the singer-video window's buttons ----

void CStateRoomGreenNew::eventGuiVideoPlayerOnClickedDownMic() {
    GAME_LOG(GAME_TAG, "CStateRoomGreenNew - eventGuiVideoPlayerOnClickedDownMic()");
    rooms::sendZeroScore(box() ? box()->net : nullptr);
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedDownMic(); });
}

// ---- the host microphone ----

void CStateRoomGreenNew::eventNetOnKickVjMic(int failed, const std::string& text, int userId) {
    rooms::announceHostMicKick(box(), failed, userId);
    StateMachine::forward(m_pVjMachine, [&](CStateVj& s) { s.eventNetOnKickVjMic(failed, text, userId); });
}

// The host-video window carries the singer here: its buttons act on the
// singing microphone.
void CStateRoomGreenNew::eventGuiVideoVjOnClickedUpMic() { requestMicOrder(true); }

void CStateRoomGreenNew::eventGuiVideoVjOnClickedDownMic() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedDownMic(); });
}

void CStateRoomGreenNew::eventGuiVideoVjOnClickedMute() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedMute(); });
}

void CStateRoomGreenNew::eventGuiVideoVjOnClickedTakePic() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedTakePic(); });
}

void CStateRoomGreenNew::eventGuiVideoVjOnClickedVideo() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedVideo(); });
}
