// The practice room's microphones: the singing queue (one check; a guest may
// queue), the hand-over of the singing microphone with the singer on the
// host-video window, the stage and singer-video buttons (the down button ends
// the song with a zero score first), the host microphone's prompts, and the
// host-video window's buttons, which act on the singing microphone here.
#include "lobby/StateRoomGreenNew.h"

#include "common/GameLog.h"
#include "lobby/RoomCommon.h"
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
        eventGuiSongSelectOnRequestList(0, rooms::kSongSelectPractice, false);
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
        rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedDownMic(); });
        return;
    }
    rooms::askLeaveQueue(b);
}

void CStateRoomGreenNew::eventNetUpdateMicOrderList(const std::vector<Net::_tNetRoomPanelMicOrderInfo>& queue) {
    rooms::showPracticeQueue(box(), queue);
}

void CStateRoomGreenNew::eventNetOnGetMicOrder(int result, const std::string& text) {
    rooms::joinAnswered(box(), result, text);
}

void CStateRoomGreenNew::eventNetOnGiveupMicOrder(int result, const std::string& text) {
    rooms::leaveAnswered(box(), result, text);
}

void CStateRoomGreenNew::eventNetOnChangeMicOrder(int result, const std::string& text, int, int) {
    rooms::changeAnswered(box(), result, text);
}

void CStateRoomGreenNew::eventNetOnKickMicOrder(int result, const std::string& text, int userId) {
    if (result != 0) {
        rooms::roomPrompt(box(), text);
        return;
    }
    rooms::dropQueueEntry(box(), userId);
    rooms::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnKickMicOrder(0, 0, userId); });
}

void CStateRoomGreenNew::eventNetAddMicOrderListItem(const Net::_tNetRoomPanelMicOrderInfo& entry) {
    if (entry.playerIdx != 0 && rooms::addQueueRow(box(), entry))
        rooms::setInMicOrder(box(), true);
}

void CStateRoomGreenNew::eventNetDeleteMicOrderListItem(int userId) { rooms::dropQueueEntry(box(), userId); }

void CStateRoomGreenNew::eventGuiRoomControlOnMicOrderItem(intptr_t userId) {
    rooms::selectPlayer(box(), static_cast<int32_t>(userId));
}

void CStateRoomGreenNew::eventGuiRoomControlOnPlayerMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), rooms::kMenuPracticePlayer, static_cast<int32_t>(userId));
}

void CStateRoomGreenNew::eventGuiRoomControlOnMicOrderMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), rooms::kMenuPracticeQueue, static_cast<int32_t>(userId));
}

void CStateRoomGreenNew::eventGuiRoomControlOnManagerMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), rooms::kMenuManager, static_cast<int32_t>(userId));
}

void CStateRoomGreenNew::eventGuiRoomControlOnClicked3() { rooms::openManagement(box(), false); }

void CStateRoomGreenNew::eventGuiRoomControlOnClicked2(intptr_t text) {
    if (text)
        rooms::searchPlayers(box(), *reinterpret_cast<const std::string*>(text));
}

// ---- the singing microphone's hand-over ----

void CStateRoomGreenNew::eventNetOnGetMic(int32_t result, const std::string& text,
                                          const Net::_tNetSingerMicInfo& singer) {
    if (!rooms::keepGrantedSinger(box(), &singer, g_bLeaveGreenRoomAfterMic))
        return;
    rooms::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnGetMic(result, text, singer); });
    rooms::showSingerOnHostVideo(box(), singer);
    rooms::announceSongStart(box(), singer.micOrder);
}

void CStateRoomGreenNew::eventNetGiveupMic(int32_t userId, int32_t ep, int32_t silver,
                                           const Net::_tNetSingScore& score) {
    GAME_LOG(GAME_TAG, "enter CStateRoomGreenNew - eventNetGiveupMic()");
    const GameBox* b = box();
    rooms::micGivenUp(b, userId);
    if (userId != 0 && userId == rooms::myPlayer(b).playerIdx)
        if (IGuiMasterVideo* video = rooms::form(b, &IGuiApplication::getMasterVideo)) {
            video->enableUpMic(true);
            video->enableDownMic(false);
        }
    rooms::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetGiveupMic(userId, ep, silver, score); });
    rooms::afterMicGivenUp(b, userId, g_bLeaveGreenRoomAfterMic);
    rooms::clearHostVideoSinger(b);
    rooms::showIndulgeNotice(b, userId);
}

void CStateRoomGreenNew::eventNetOnGetSingerMicState(const Net::_tNetSingerMicInfo& singer) {
    rooms::keepSingerState(box(), &singer);
    rooms::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnGetSingerMicState(singer); });
}

void CStateRoomGreenNew::eventGuiConfirmDownMicDlgClickOkBtn() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiConfirmDownMicDlgClickOkBtn(); });
}

// ---- the stage form's and the singer-video window's buttons ----

void CStateRoomGreenNew::eventGuiStageOnClicked1() { requestMicOrder(true); }

void CStateRoomGreenNew::eventGuiStageOnClickedOrigin() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiStageOnClickedOrigin(); });
}

void CStateRoomGreenNew::eventGuiStageOnClicked3() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiStageOnClicked3(); });
}

void CStateRoomGreenNew::eventGuiStageOnClicked4() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiStageOnClicked4(); });
}

void CStateRoomGreenNew::eventGuiStageOnClicked5() { rooms::openSetup(box(), rooms::kSetupFromStage); }

void CStateRoomGreenNew::eventGuiStageOnClicked6() { eventGuiRoomControlOnLeaveMicOrder(); }

void CStateRoomGreenNew::eventGuiVideoPlayerOnClickedDownMic() {
    GAME_LOG(GAME_TAG, "CStateRoomGreenNew - eventGuiVideoPlayerOnClickedDownMic()");
    rooms::sendZeroScore(box() ? box()->net : nullptr);
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedDownMic(); });
}

void CStateRoomGreenNew::eventGuiVideoPlayerOnClickedMute() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedMute(); });
}

void CStateRoomGreenNew::eventGuiVideoPlayerOnClickedVideo() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedVideo(); });
}

void CStateRoomGreenNew::eventGuiVideoPlayerOnClicked6(intptr_t userId) {
    rooms::selectPlayer(box(), static_cast<int32_t>(userId));
}

void CStateRoomGreenNew::eventGuiVideoPlayerOnMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), rooms::kMenuSingerVideo, static_cast<int32_t>(userId));
}

// ---- the host microphone ----

void CStateRoomGreenNew::eventNetOnGetVjMic(int failed, const std::string& text, int userId,
                                            const std::string& name) {
    rooms::announceHostMicTaken(box(), failed, userId, name);
    rooms::forward(m_pVjMachine, [&](CStateVj& s) { s.eventNetOnGetVjMic(failed, text, userId, name); });
}

void CStateRoomGreenNew::eventNetOnGiveupVjMic(int failed, const std::string& text, int userId) {
    rooms::announceHostMicGivenUp(box(), failed, userId);
    rooms::forward(m_pVjMachine, [&](CStateVj& s) { s.eventNetOnGiveupVjMic(failed, text, userId); });
}

void CStateRoomGreenNew::eventNetOnKickVjMic(int failed, const std::string& text, int userId) {
    rooms::announceHostMicKick(box(), failed, userId);
    rooms::forward(m_pVjMachine, [&](CStateVj& s) { s.eventNetOnKickVjMic(failed, text, userId); });
}

void CStateRoomGreenNew::eventMainUpdateVjWndBtnState(const Net::_tNetPlayerInfo& holder) {
    rooms::forward(m_pVjMachine, [&](CStateVj& s) { s.eventMainUpdateVjWndBtnState(holder); });
}

void CStateRoomGreenNew::eventNetOnFeedbackInviteToVJMic(int refused, const std::string&, int userId,
                                                         const std::string& name, int second) {
    rooms::hostMicInvitationAnswered(box(), refused, userId, name, second);
}

// The host-video window carries the singer here: its buttons act on the
// singing microphone.
void CStateRoomGreenNew::eventGuiVideoVjOnClickedUpMic() { requestMicOrder(true); }

void CStateRoomGreenNew::eventGuiVideoVjOnClickedDownMic() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedDownMic(); });
}

void CStateRoomGreenNew::eventGuiVideoVjOnClickedMute() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedMute(); });
}

void CStateRoomGreenNew::eventGuiVideoVjOnClickedTakePic() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedTakePic(); });
}

void CStateRoomGreenNew::eventGuiVideoVjOnClickedVideo() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedVideo(); });
}

// ---- the membership button ----

void CStateRoomGreenNew::eventGuiRoomInfoOnQuitMember() {
    const GameBox* b = box();
    if (b && b->net && b->gameInfo)
        b->net->applyRoomMember(rooms::myPlayer(b).playerIdx, b->gameInfo->getMyRoomInfo().roomIdx);
}
