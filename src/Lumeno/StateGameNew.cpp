#include "StateGameNew.h"

#include "FrameApp.h"
#include "StateInit.h"
#include "StateReleaseNew.h"
#include "TransactionEvent.h"

void CStateGameNew::exit() { GAME_LOG(GAME_TAG, "CStateGame - exit()"); }

void CStateGameNew::entry() { GAME_LOG(GAME_TAG, "CStateGame - entry()"); }

void CStateGameNew::init() {
    GAME_LOG(GAME_TAG, "CStateGame - init() ");
    CFrameApp* app = CFrameApp::existing();
    GameBox* b = box();
    if (app && b) {
        b->netMgr = app->netMgr;
        b->net = app->net;
    }
}

// Tells the waiting transactions that the machine has finished a transition,
// before the next pending one starts.
void CStateGameNew::onStateChanged() {
    GAME_LOG(GAME_TAG, "state change");
    CTransactionEventEx changed(TRANS_EVT_STATE_CHANGE);
}

void CStateGameNew::eventMainStart() { setState<CStateInit>(); }

void CStateGameNew::eventMainQuit() { setState<CStateReleaseNew>(); }

void CStateGameNew::eventMainUpdate(uint32_t) {}

GameMachine* createGameMachine() {
    StateMachine::StartAlias alias = CStateGameNew::startAlias();
    return new GameMachine(alias);
}
