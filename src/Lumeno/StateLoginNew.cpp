/*
 * Logs the state's steps; the init overload with a notice just runs init().
 */
#include "StateLoginNew.h"

void CStateLoginNew::exit() { GAME_LOG(GAME_TAG, "CStateLogin - exit()"); }

void CStateLoginNew::entry() { GAME_LOG(GAME_TAG, "CStateLogin - entry()"); }

void CStateLoginNew::init() { GAME_LOG(GAME_TAG, "CStateLogin - init()"); }

void CStateLoginNew::init(const std::string&) { init(); }
