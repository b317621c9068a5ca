/*
 * Logs the state's steps; the init overload with lobby and player data uses neither and continues
 * in init().
 */
#include "StateLobbyNew.h"

void CStateLobbyNew::exit() { GAME_LOG(GAME_TAG, "CStateLobby - exit()"); }

void CStateLobbyNew::entry() { GAME_LOG(GAME_TAG, "CStateLobby - entry()"); }

void CStateLobbyNew::init() { GAME_LOG(GAME_TAG, "CStateLobby - init()"); }

void CStateLobbyNew::init(const Net::_tNetLobbyInfo&, const Net::_tNetPlayerInfo&) {
    GAME_LOG(GAME_TAG, "CStateLobby - init()");
    init();
}
