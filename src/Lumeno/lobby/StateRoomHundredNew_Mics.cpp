// The hundred-seat room's microphones: the singing queue with its checks,
// the hand-over of the singing microphone, the stage and singer-video
// buttons, the host microphone (its machine takes the host-video buttons)
// and the private microphones, whose events all go to their machine.
#include "lobby/StateRoomHundredNew.h"

#include "common/GameLog.h"
#include "chat/GameMenu.h"
#include "lobby/RoomCommon.h"
#include "lobby/RoomMics.h"
#include "lobby/RoomPeople.h"
#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"

// ---- the singing queue ----

void CStateRoomHundredNew::requestMicOrder(bool) {
    const GameBox* b = box();
    const bool queued = rooms::inMicOrder(b);
    if (!rooms::hundredSeatQueueChecks(b, true))
        return;
    if (!queued)
        eventGuiSongSelectOnRequestList(0, rooms::kSongSelectHundredSeat, false);
}

void CStateRoomHundredNew::eventGuiRoomControlOnJoinMicOrder(int chooseSong) {
    const GameBox* b = box();
    if (rooms::guestRefused(b) || rooms::noRoomManagement(b))
        return;
    if (chooseSong) {
        requestMicOrder(true);
        return;
    }
    // Free singing: the same checks as a request with a song, and nothing
    // sent while I am queued.
    const bool queued = rooms::inMicOrder(b);
    if (!rooms::hundredSeatQueueChecks(b, false) || queued)
        return;
    eventGuiSongSelectOnQueueSong(rooms::kFreeSingingSongId, rooms::kFreeSingingValue, false);
}

void CStateRoomHundredNew::eventSongStorageOnWaitMic(const Net::_tNetSongInfo& song) {
    const GameBox* b = box();
    if (rooms::noRoomManagement(b))
        return;
    if (IGuiRoomControl* control = rooms::form(b, &IGuiApplication::getRoomControl))
        control->setInMicOrder(true);
    if (IGuiStage* stage = rooms::form(b, &IGuiApplication::getStage)) {
        stage->setInMicOrder(true);
        stage->setWaitMicFlag(false);
    }
    if (b && b->net)
        b->net->getMicOrder(song);
}

void CStateRoomHundredNew::eventGuiRoomControlOnLeaveMicOrder() {
    const GameBox* b = box();
    const int32_t me = rooms::myPlayer(b).playerIdx;
    if (b && b->gameInfo && b->gameInfo->hasPrivateVjMic(me)) {
        eventGuiVideoPrivateOnClickedDownMic(me);
        return;
    }
    if (rooms::iAmSinger(b)) {
        eventGuiVideoPlayerOnClickedDownMic();
        return;
    }
    rooms::askLeaveQueue(b);
}

void CStateRoomHundredNew::eventNetUpdateMicOrderList(const std::vector<Net::_tNetRoomPanelMicOrderInfo>& queue) {
    rooms::showHundredSeatQueue(box(), queue);
}

void CStateRoomHundredNew::eventNetOnGetMicOrder(int result, const std::string& text) {
    rooms::joinAnswered(box(), result, text);
}

void CStateRoomHundredNew::eventNetOnGiveupMicOrder(int result, const std::string& text) {
    rooms::leaveAnswered(box(), result, text);
}

void CStateRoomHundredNew::eventNetOnChangeMicOrder(int result, const std::string& text, int, int) {
    rooms::changeAnswered(box(), result, text);
}

void CStateRoomHundredNew::eventNetOnKickMicOrder(int result, const std::string& text, int userId) {
    if (result != 0) {
        rooms::roomPrompt(box(), text);
        return;
    }
    rooms::dropQueueEntry(box(), userId);
    rooms::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnKickMicOrder(0, 0, userId); });
}

void CStateRoomHundredNew::eventNetAddMicOrderListItem(const Net::_tNetRoomPanelMicOrderInfo& entry) {
    if (entry.playerIdx != 0 && rooms::addQueueRow(box(), entry))
        rooms::setInMicOrder(box(), true);
}

void CStateRoomHundredNew::eventNetUpdateMicOrderListItem(const Net::_tNetRoomPanelMicOrderInfo& entry) {
    rooms::updateQueueUser(box(), entry);
}

void CStateRoomHundredNew::eventNetDeleteMicOrderListItem(int userId) { rooms::dropQueueEntry(box(), userId); }

void CStateRoomHundredNew::eventGuiRoomControlOnMicOrderItem(intptr_t userId) {
    rooms::selectPlayer(box(), static_cast<int32_t>(userId));
}

void CStateRoomHundredNew::eventGuiRoomControlOnPlayerMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), rooms::kMenuHundredPlayer, static_cast<int32_t>(userId));
}

void CStateRoomHundredNew::eventGuiRoomControlOnMicOrderMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), rooms::kMenuHundredQueue, static_cast<int32_t>(userId));
}

void CStateRoomHundredNew::eventGuiRoomControlOnManagerMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), rooms::kMenuManager, static_cast<int32_t>(userId));
}

void CStateRoomHundredNew::eventGuiRoomControlOnClicked3() { rooms::openManagement(box(), true); }

void CStateRoomHundredNew::eventGuiRoomControlOnClicked2(intptr_t text) {
    if (text)
        rooms::searchPlayers(box(), *reinterpret_cast<const std::string*>(text));
}

void CStateRoomHundredNew::eventGuiRoomControlOnPerformMicMenu() {
    const GameBox* b = box();
    const bool queued = rooms::inMicOrder(b);
    if (!rooms::hundredSeatQueueChecks(b, true))
        return;
    const bool privateMicsOpen = b && b->gameInfo && b->gameInfo->getMyRoomInfo().privateMicSwitch;
    if (!queued && rooms::iHoldRight(b, rooms::kRightPrivateMicMenu) && privateMicsOpen &&
        b->gameInfo->hasRoomUserWithRight46() && b->gameMenu)
        b->gameMenu->showRoomButtonMenu();
}

// ---- the singing microphone's hand-over ----

void CStateRoomHundredNew::eventNetOnGetMic(int32_t result, const std::string& text,
                                            const Net::_tNetSingerMicInfo& singer) {
    if (!rooms::keepGrantedSinger(box(), &singer, g_bLeaveRoomAfterMic))
        return;
    rooms::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnGetMic(result, text, singer); });
    rooms::announceSongStart(box(), singer.micOrder);
}

void CStateRoomHundredNew::eventNetGiveupMic(int32_t userId, int32_t ep, int32_t silver,
                                             const Net::_tNetSingScore& score) {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventNetGiveupMic()");
    rooms::micGivenUp(box(), userId);
    rooms::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetGiveupMic(userId, ep, silver, score); });
    rooms::afterMicGivenUp(box(), userId, g_bLeaveRoomAfterMic);
    rooms::showIndulgeNotice(box(), userId);
}

void CStateRoomHundredNew::eventNetOnGetSingerMicState(const Net::_tNetSingerMicInfo& singer) {
    rooms::keepSingerState(box(), &singer);
    rooms::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnGetSingerMicState(singer); });
}

void CStateRoomHundredNew::eventGuiConfirmDownMicDlgClickOkBtn() {
    const GameBox* b = box();
    if (rooms::iAmSinger(b))
        rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiConfirmDownMicDlgClickOkBtn(); });
    else if (b && b->net)
        b->net->giveupMicOrder();
}

void CStateRoomHundredNew::eventGuiConfirmDownMicDlgClickCancelBtn() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiConfirmDownMicDlgClickCancelBtn(); });
}

void CStateRoomHundredNew::eventNetOnSetOnMicTime(int result, const std::string&) {
    rooms::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnSetOnMicTime(result, 0); });
}

void CStateRoomHundredNew::eventNetAddOnMicTime(int value) {
    rooms::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetAddOnMicTime(value); });
}

// ---- the stage form's and the singer-video window's buttons ----

void CStateRoomHundredNew::eventGuiStageOnClicked1() { requestMicOrder(true); }

void CStateRoomHundredNew::eventGuiStageOnClickedOrigin() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiStageOnClickedOrigin(); });
}

void CStateRoomHundredNew::eventGuiStageOnClicked3() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiStageOnClicked3(); });
}

void CStateRoomHundredNew::eventGuiStageOnClicked4() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiStageOnClicked4(); });
}

void CStateRoomHundredNew::eventGuiStageOnClicked5() { rooms::openSetup(box(), rooms::kSetupFromStage); }

void CStateRoomHundredNew::eventGuiStageOnClicked6() { eventGuiRoomControlOnLeaveMicOrder(); }

void CStateRoomHundredNew::eventGuiVideoPlayerOnClickedUpMic() { requestMicOrder(true); }

void CStateRoomHundredNew::eventGuiVideoPlayerOnClickedDownMic() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedDownMic(); });
}

void CStateRoomHundredNew::eventGuiVideoPlayerOnClickedMute() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedMute(); });
}

void CStateRoomHundredNew::eventGuiVideoPlayerOnClickedVideo() {
    rooms::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedVideo(); });
}

void CStateRoomHundredNew::eventGuiVideoPlayerOnClicked6(intptr_t userId) {
    rooms::selectPlayer(box(), static_cast<int32_t>(userId));
}

void CStateRoomHundredNew::eventGuiVideoPlayerOnMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), rooms::kMenuSingerVideo, static_cast<int32_t>(userId));
}

// ---- the host microphone ----

void CStateRoomHundredNew::eventNetOnGetVjMic(int failed, const std::string& text, int userId,
                                              const std::string& name) {
    rooms::announceHostMicTaken(box(), failed, userId, name);
    rooms::forward(m_pVjMachine, [&](CStateVj& s) { s.eventNetOnGetVjMic(failed, text, userId, name); });
}

void CStateRoomHundredNew::eventNetOnGiveupVjMic(int failed, const std::string& text, int userId) {
    rooms::announceHostMicGivenUp(box(), failed, userId);
    rooms::forward(m_pVjMachine, [&](CStateVj& s) { s.eventNetOnGiveupVjMic(failed, text, userId); });
}

void CStateRoomHundredNew::eventNetOnKickVjMic(int failed, const std::string& text, int userId) {
    rooms::forward(m_pVjMachine, [&](CStateVj& s) { s.eventNetOnKickVjMic(failed, text, userId); });
}

void CStateRoomHundredNew::eventMainUpdateVjWndBtnState(const Net::_tNetPlayerInfo& holder) {
    rooms::forward(m_pVjMachine, [&](CStateVj& s) { s.eventMainUpdateVjWndBtnState(holder); });
}

void CStateRoomHundredNew::eventNetOnRespondInviteToVJMic(int failed, const std::string& text, int inviterId,
                                                          const std::string& inviterName) {
    rooms::showHostMicInvitation(box(), failed, text, inviterId, inviterName);
}

void CStateRoomHundredNew::eventGuiMsgBoxReInviteToVJMicOnClickBtn(intptr_t value, intptr_t answer) {
    rooms::answerHostMicInvitation(box(), value, answer);
}

void CStateRoomHundredNew::eventNetOnFeedbackInviteToVJMic(int refused, const std::string&, int userId,
                                                           const std::string& name, int second) {
    rooms::hostMicInvitationAnswered(box(), refused, userId, name, second);
}

void CStateRoomHundredNew::eventGuiVideoVjOnClickedUpMic() {
    rooms::forward(m_pVjMachine, [](CStateVj& s) { s.eventGuiVideoVjOnClickedUpMic(); });
}

void CStateRoomHundredNew::eventGuiVideoVjOnClickedDownMic() {
    rooms::forward(m_pVjMachine, [](CStateVj& s) { s.eventGuiVideoVjOnClickedDownMic(); });
}

void CStateRoomHundredNew::eventGuiVideoVjOnClickedMute() {
    rooms::forward(m_pVjMachine, [](CStateVj& s) { s.eventGuiVideoVjOnClickedMute(); });
}

void CStateRoomHundredNew::eventGuiVideoVjOnClickedTakePic() {
    rooms::forward(m_pVjMachine, [](CStateVj& s) { s.eventGuiVideoVjOnClickedTakePic(); });
}

void CStateRoomHundredNew::eventGuiVideoVjOnClickedVideo() {
    rooms::forward(m_pVjMachine, [](CStateVj& s) { s.eventGuiVideoVjOnClickedVideo(); });
}

// ---- the private microphones ----

void CStateRoomHundredNew::eventGuiVideoPrivateOnMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), rooms::kMenuPrivateVideo, static_cast<int32_t>(userId));
}

#define PRIVATE_VJ_FORWARD(event, params, args) \
    void CStateRoomHundredNew::event params { \
        rooms::forward(m_pPrivateVjMachine, [&](CStatePrivateVj& s) { s.event args; }); \
    }
PRIVATE_VJ_FORWARDED_EVENTS(PRIVATE_VJ_FORWARD)
#undef PRIVATE_VJ_FORWARD
