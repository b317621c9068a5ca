/*
 * Passes straight through: init() asks for the login state as its last step.
 */
#include "StateInit.h"

#include "StateLoginNew.h"

void CStateInit::exit() { GAME_LOG(GAME_TAG, "CStateInit - exit()"); }

void CStateInit::entry() { GAME_LOG(GAME_TAG, "CStateInit - entry()"); }

void CStateInit::init() {
    GAME_LOG(GAME_TAG, "CStateInit - init()");
    setState<CStateLoginNew>();
}
