// The hundred-seat room's microphones where it differs from the room base:
// the singing queue with its checks, the hand-over of the singing
// microphone, the microphone time, the host microphone (its machine takes
// the host-video buttons) and the private microphones, whose events all go
// to their machine.
#include "lobby/StateRoomHundredNew.h"

#include "common/GameLog.h"
#include "chat/GameMenu.h"
#include "lobby/RoomFlags.h"
#include "machine/BoxGui.h"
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
        eventGuiSongSelectOnRequestList(0, kind().songSelect, false);
}

// Guests and rooms without management are turned away before either path. A non-zero chooseSong
// opens the song selection through requestMicOrder; zero queues the fixed free-singing entry
// without a selection.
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

// Marks me as queued on the control and the stage first, then sends the request with the song. The
// forms thus change without waiting for the server's answer.
void CStateRoomHundredNew::eventSongStorageOnWaitMic(const Net::_tNetSongInfo& song) {
    const GameBox* b = box();
    if (rooms::noRoomManagement(b))
        return;
    if (IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl))
        control->setInMicOrder(true);
    if (IGuiStage* stage = boxgui::form(b, &IGuiApplication::getStage)) {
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

void CStateRoomHundredNew::eventNetUpdateMicOrderListItem(const Net::_tNetRoomPanelMicOrderInfo& entry) {
    rooms::updateQueueUser(box(), entry);
}

void CStateRoomHundredNew::eventGuiRoomControlOnPerformMicMenu() {
    const GameBox* b = box();
    const bool queued = rooms::inMicOrder(b);
    if (!rooms::hundredSeatQueueChecks(b, true))
        return;
    // True only when both b and gameInfo exist, so the condition below can use b->gameInfo without
    // testing it again.
    const bool privateMicsOpen = b && b->gameInfo && b->gameInfo->getMyRoomInfo().privateMicSwitch;
    if (!queued && rooms::iHoldRight(b, rooms::kRightPrivateMicMenu) && privateMicsOpen &&
        b->gameInfo->hasRoomUserWithRight46() && b->gameMenu)
        b->gameMenu->showRoomButtonMenu();
}

// ---- the singing microphone's hand-over ----

void CStateRoomHundredNew::eventNetOnGetMic(int32_t result, const std::string& text,
                                            const Net::_tNetSingerMicInfo& singer) {
    // A false return stops the hand-over here: the stage machine does not hear of the singer and
    // no song start is announced.
    if (!rooms::keepGrantedSinger(box(), &singer, g_bLeaveRoomAfterMic))
        return;
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnGetMic(result, text, singer); });
    rooms::announceSongStart(box(), singer.micOrder);
}

// The order matters: micGivenUp runs before the stage machine handles the event, and
// afterMicGivenUp, which gets the leave flag, runs after it. Leaving the room is thus considered
// only once the stage has dealt with the end of the song.
void CStateRoomHundredNew::eventNetGiveupMic(int32_t userId, int32_t ep, int32_t silver,
                                             const Net::_tNetSingScore& score) {
    GAME_LOG(GAME_TAG, "enter CStateRoomHundredNew - eventNetGiveupMic()");
    rooms::micGivenUp(box(), userId);
    StateMachine::forward(m_pStageMachine,
                          [&](CStateStage& s) { s.eventNetGiveupMic(userId, ep, silver, score); });
    rooms::afterMicGivenUp(box(), userId, g_bLeaveRoomAfterMic);
    rooms::showIndulgeNotice(box(), userId);
}

// The same dialog serves a singer and a waiting user. For a singer the stage machine ends the
// song; otherwise only the place in the queue is given up.
void CStateRoomHundredNew::eventGuiConfirmDownMicDlgClickOkBtn() {
    const GameBox* b = box();
    if (rooms::iAmSinger(b))
        StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiConfirmDownMicDlgClickOkBtn(); });
    else if (b && b->net)
        b->net->giveupMicOrder();
}

void CStateRoomHundredNew::eventGuiConfirmDownMicDlgClickCancelBtn() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiConfirmDownMicDlgClickCancelBtn(); });
}

// The text is not passed on; the stage machine gets the result and a fixed 0.
void CStateRoomHundredNew::eventNetOnSetOnMicTime(int result, const std::string&) {
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnSetOnMicTime(result, 0); });
}

void CStateRoomHundredNew::eventNetAddOnMicTime(int value) {
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetAddOnMicTime(value); });
}

// ---- the stage form's and the singer-video window's buttons ----

void CStateRoomHundredNew::eventGuiVideoPlayerOnClickedUpMic() { requestMicOrder(true); }

// The stage machine handles the down button; eventGuiRoomControlOnLeaveMicOrder takes this same
// road for a singer.
void CStateRoomHundredNew::eventGuiVideoPlayerOnClickedDownMic() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedDownMic(); });
}

// ---- the host microphone ----

void CStateRoomHundredNew::eventNetOnKickVjMic(int failed, const std::string& text, int userId) {
    // The failure flag goes to the host microphone's machine unchanged, so that machine has to
    // tell a refused kick from a done one.
    StateMachine::forward(m_pVjMachine, [&](CStateVj& s) { s.eventNetOnKickVjMic(failed, text, userId); });
}

void CStateRoomHundredNew::eventNetOnRespondInviteToVJMic(int failed, const std::string& text, int inviterId,
                                                          const std::string& inviterName) {
    rooms::showHostMicInvitation(box(), failed, text, inviterId, inviterName);
}

// The OK answer to kBoxHostMicInvitation also comes through here, with my own player id as the
// value and 0 as the answer.
void CStateRoomHundredNew::eventGuiMsgBoxReInviteToVJMicOnClickBtn(intptr_t value, intptr_t answer) {
    rooms::answerHostMicInvitation(box(), value, answer);
}

void CStateRoomHundredNew::eventGuiVideoVjOnClickedUpMic() {
    StateMachine::forward(m_pVjMachine, [](CStateVj& s) { s.eventGuiVideoVjOnClickedUpMic(); });
}

void CStateRoomHundredNew::eventGuiVideoVjOnClickedDownMic() {
    StateMachine::forward(m_pVjMachine, [](CStateVj& s) { s.eventGuiVideoVjOnClickedDownMic(); });
}

void CStateRoomHundredNew::eventGuiVideoVjOnClickedMute() {
    StateMachine::forward(m_pVjMachine, [](CStateVj& s) { s.eventGuiVideoVjOnClickedMute(); });
}

void CStateRoomHundredNew::eventGuiVideoVjOnClickedTakePic() {
    StateMachine::forward(m_pVjMachine, [](CStateVj& s) { s.eventGuiVideoVjOnClickedTakePic(); });
}

void CStateRoomHundredNew::eventGuiVideoVjOnClickedVideo() {
    StateMachine::forward(m_pVjMachine, [](CStateVj& s) { s.eventGuiVideoVjOnClickedVideo(); });
}

// ---- the private microphones ----

void CStateRoomHundredNew::eventGuiVideoPrivateOnMenu(intptr_t userId) {
    // The GUI passes the id as a pointer-sized integer; it is narrowed to the 32 bits used for
    // player ids.
    rooms::showPlayerMenu(box(), rooms::kMenuPrivateVideo, static_cast<int32_t>(userId));
}

// Defines one handler per list entry. The params and args are passed with their own parentheses,
// so an entry (eventX, (int a), (a)) becomes a method eventX(int a) that calls s.eventX(a). The
// names in args must match those in params, because the lambda captures them by reference.
#define PRIVATE_VJ_FORWARD(event, params, args) \
    void CStateRoomHundredNew::event params { \
        StateMachine::forward(m_pPrivateVjMachine, [&](CStatePrivateVj& s) { s.event args; }); \
    }
// The list expands to all the definitions here; a new event needs an entry in it and a handler of
// the same name in CStatePrivateVj.
PRIVATE_VJ_FORWARDED_EVENTS(PRIVATE_VJ_FORWARD)
#undef PRIVATE_VJ_FORWARD
