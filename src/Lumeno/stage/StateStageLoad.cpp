#include "stage/StateStageLoad.h"

void CStateStageLoad::exit() { GAME_LOG(GAME_TAG, "CStateStageLoad - exit()"); }

void CStateStageLoad::entry() { GAME_LOG(GAME_TAG, "CStateStageLoad - entry()"); }

void CStateStageLoad::init(const Net::_tNetSingerMicInfo&) {}
