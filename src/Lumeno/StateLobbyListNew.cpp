/*
 * Logs the exit, entry and init of the state and does nothing else.
 */
#include "StateLobbyListNew.h"

void CStateLobbyListNew::exit() { GAME_LOG(GAME_TAG, "CStateLobbyList - exit()"); }

void CStateLobbyListNew::entry() { GAME_LOG(GAME_TAG, "CStateLobbyList - entry()"); }

void CStateLobbyListNew::init() { GAME_LOG(GAME_TAG, "CStateLobbyList - init()"); }
