#include "stage/StateStageIdle.h"

void CStateStageIdle::exit() { GAME_LOG(GAME_TAG, "CStateStageIdle - exit()"); }

void CStateStageIdle::entry() { GAME_LOG(GAME_TAG, "CStateStageIdle - entry()"); }

void CStateStageIdle::init() { GAME_LOG(GAME_TAG, "CStateStageIdle - init(void)"); }

void CStateStageIdle::init(const Net::_tNetSingerMicInfo&, int, int, const Net::_tNetSingScore&, bool) {
    GAME_LOG(GAME_TAG, "CStateStageIdle - init(...)");
}
