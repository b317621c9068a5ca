#include "stage/StateStageSing.h"

void CStateStageSing::exit() { GAME_LOG(GAME_TAG, "CStateStageSing - exit()"); }

void CStateStageSing::entry() { GAME_LOG(GAME_TAG, "CStateStageSing - entry()"); }

void CStateStageSing::init(const Net::_tNetSingerMicInfo&) {}
