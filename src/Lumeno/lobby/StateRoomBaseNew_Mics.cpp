// What both room kinds do alike with the microphones: the singing queue's
// answers and rows, the menus on users and queue entries (each kind's own,
// kind()), the stage's and the singer video's buttons, and the host
// microphone's answers, which go on to the room's host-microphone machine,
// and the singing microphone's, which go on to the stage machine.
// Asking for a place in the queue is each kind's own (requestMicOrder).
#include "lobby/StateRoomBaseNew.h"

#include "lobby/RoomMics.h"
#include "lobby/RoomPeople.h"

// The default does nothing, so the stage's first button has no effect in a room kind that brings
// no version of its own.
void CStateRoomBaseNew::requestMicOrder(bool) {}

// The number carries the address of a std::string, which must still be alive during the call. Zero
// means no text, and no search is made.
void CStateRoomBaseNew::eventGuiRoomControlOnClicked2(intptr_t text) {
    if (text)
        rooms::searchPlayers(box(), *reinterpret_cast<const std::string*>(text));
}

// User ids travel through the form's events as intptr_t and are cut to 32 bits here, as in the
// other menu and selection handlers.
void CStateRoomBaseNew::eventGuiRoomControlOnManagerMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), rooms::kMenuManager, static_cast<int32_t>(userId));
}

void CStateRoomBaseNew::eventGuiRoomControlOnMicOrderItem(intptr_t userId) {
    rooms::selectPlayer(box(), static_cast<int32_t>(userId));
}

// Goes through requestMicOrder, so the room kind decides how a place is asked for.
void CStateRoomBaseNew::eventGuiStageOnClicked1() { requestMicOrder(true); }

// The room decides nothing about this button: the stage machine passes the click to its current
// stage, whose handler has the same name.
void CStateRoomBaseNew::eventGuiStageOnClicked3() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiStageOnClicked3(); });
}

void CStateRoomBaseNew::eventGuiStageOnClicked4() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiStageOnClicked4(); });
}

void CStateRoomBaseNew::eventGuiStageOnClicked5() { rooms::openSetup(box(), rooms::kSetupFromStage); }

// Shares the room control's handler, so leaving the queue works alike from both places.
void CStateRoomBaseNew::eventGuiStageOnClicked6() { eventGuiRoomControlOnLeaveMicOrder(); }

void CStateRoomBaseNew::eventGuiStageOnClickedOrigin() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiStageOnClickedOrigin(); });
}

void CStateRoomBaseNew::eventGuiVideoPlayerOnClicked6(intptr_t userId) {
    rooms::selectPlayer(box(), static_cast<int32_t>(userId));
}

void CStateRoomBaseNew::eventGuiVideoPlayerOnClickedMute() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedMute(); });
}

void CStateRoomBaseNew::eventGuiVideoPlayerOnClickedVideo() {
    StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventGuiVideoPlayerOnClickedVideo(); });
}

void CStateRoomBaseNew::eventGuiVideoPlayerOnMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), rooms::kMenuSingerVideo, static_cast<int32_t>(userId));
}

// Host-microphone events go to vjMachine(), not to m_pStageMachine, which takes the singing
// microphone's. The lambda holds a reference to `holder`, so it must not outlive this call.
void CStateRoomBaseNew::eventMainUpdateVjWndBtnState(const Net::_tNetPlayerInfo& holder) {
    StateMachine::forward(vjMachine(), [&](CStateVj& s) { s.eventMainUpdateVjWndBtnState(holder); });
}

// An entry with player index 0 is no user and is ignored. The in-queue mark is set only when
// addQueueRow returns true, not for each row added.
void CStateRoomBaseNew::eventNetAddMicOrderListItem(const Net::_tNetRoomPanelMicOrderInfo& entry) {
    if (entry.playerIdx != 0 && rooms::addQueueRow(box(), entry))
        rooms::setInMicOrder(box(), true);
}

void CStateRoomBaseNew::eventNetDeleteMicOrderListItem(int userId) { rooms::dropQueueEntry(box(), userId); }

void CStateRoomBaseNew::eventNetOnChangeMicOrder(int result, const std::string& text, int, int) {
    rooms::changeAnswered(box(), result, text);
}

void CStateRoomBaseNew::eventNetOnFeedbackInviteToVJMic(int refused, const std::string&, int userId,
                                                        const std::string& name, int second) {
    rooms::hostMicInvitationAnswered(box(), refused, userId, name, second);
}

void CStateRoomBaseNew::eventNetOnGetMicOrder(int result, const std::string& text) {
    rooms::joinAnswered(box(), result, text);
}

// The announcement comes first, then the host-microphone machine gets the answer. Failures are
// passed to both, so each has to look at `failed` itself.
void CStateRoomBaseNew::eventNetOnGetVjMic(int failed, const std::string& text, int userId,
                                           const std::string& name) {
    rooms::announceHostMicTaken(box(), failed, userId, name);
    StateMachine::forward(vjMachine(), [&](CStateVj& s) { s.eventNetOnGetVjMic(failed, text, userId, name); });
}

void CStateRoomBaseNew::eventNetOnGiveupMicOrder(int result, const std::string& text) {
    rooms::leaveAnswered(box(), result, text);
}

// Same order as for taking the host microphone: announce, then hand on, with failures included.
void CStateRoomBaseNew::eventNetOnGiveupVjMic(int failed, const std::string& text, int userId) {
    rooms::announceHostMicGivenUp(box(), failed, userId);
    StateMachine::forward(vjMachine(), [&](CStateVj& s) { s.eventNetOnGiveupVjMic(failed, text, userId); });
}

// On a refusal only the server's text is shown, and queue and stage stay as they are. On success
// the entry is dropped before the stage hears of it.
void CStateRoomBaseNew::eventNetOnKickMicOrder(int result, const std::string& text, int userId) {
    if (result != 0) {
        rooms::roomPrompt(box(), text);
        return;
    }
    rooms::dropQueueEntry(box(), userId);
    // Reached only with a result of 0, so the stage gets fixed zeros and the user id is the only
    // real value.
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnKickMicOrder(0, 0, userId); });
}

// The menu comes from kind(), so one handler serves both room kinds; the queue's menu below is
// chosen the same way.
void CStateRoomBaseNew::eventGuiRoomControlOnPlayerMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), kind().playerMenu, static_cast<int32_t>(userId));
}

void CStateRoomBaseNew::eventGuiRoomControlOnMicOrderMenu(intptr_t userId) {
    rooms::showPlayerMenu(box(), kind().queueMenu, static_cast<int32_t>(userId));
}

void CStateRoomBaseNew::eventGuiRoomControlOnClicked3() {
    rooms::openManagement(box(), kind().hundredSeatManagement);
}

// The kind's queueView picks how the full queue is shown: kCleared uses the hundred-seat view,
// kRowByRow the practice view. There is no default, so a new view value shows nothing until it
// gets a case.
void CStateRoomBaseNew::eventNetUpdateMicOrderList(const std::vector<Net::_tNetRoomPanelMicOrderInfo>& queue) {
    switch (kind().queueView) {
        case rooms::QueueView::kCleared: rooms::showHundredSeatQueue(box(), queue); break;
        case rooms::QueueView::kRowByRow: rooms::showPracticeQueue(box(), queue); break;
    }
}

// ---- the singing microphone, handed on to the stage machine ----

void CStateRoomBaseNew::eventNetOnGetMic(int32_t result, const std::string& text,
                                         const Net::_tNetSingerMicInfo& mic) {
    // Success and failure both go on; the stage has to look at `result`. The references in the
    // lambda are good only during this call.
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnGetMic(result, text, mic); });
}

void CStateRoomBaseNew::eventNetGiveupMic(int32_t singerIdx, int32_t value1, int32_t value2,
                                          const Net::_tNetSingScore& score) {
    StateMachine::forward(m_pStageMachine,
                          [&](CStateStage& s) { s.eventNetGiveupMic(singerIdx, value1, value2, score); });
}

void CStateRoomBaseNew::eventNetOnGetSingerMicState(const Net::_tNetSingerMicInfo& singer) {
    // Kept before the stage hears of it, so a stage handler that reads the kept state finds this
    // singer and not the previous one.
    rooms::keepSingerState(box(), &singer);
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnGetSingerMicState(singer); });
}
