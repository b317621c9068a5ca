#include "StateGameNew.h"

#include "StateInit.h"
#include "StateReleaseNew.h"

void CStateGameNew::exit() { GAME_LOG(GAME_TAG, "CStateGame - exit()"); }

void CStateGameNew::entry() { GAME_LOG(GAME_TAG, "CStateGame - entry()"); }

void CStateGameNew::init() { GAME_LOG(GAME_TAG, "CStateGame - init() "); }

void CStateGameNew::onStateChanged() { GAME_LOG(GAME_TAG, "state change"); }

void CStateGameNew::eventMainStart() { setState<CStateInit>(); }

void CStateGameNew::eventMainQuit() { setState<CStateReleaseNew>(); }

void CStateGameNew::eventMainUpdate(uint32_t) {}

GameMachine* createGameMachine() {
    StateMachine::StartAlias alias = CStateGameNew::startAlias();
    return new GameMachine(alias);
}
