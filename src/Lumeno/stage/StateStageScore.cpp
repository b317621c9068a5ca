#include "stage/StateStageScore.h"

void CStateStageScore::exit() { GAME_LOG(GAME_TAG, "CStateStageScore - exit()"); }

void CStateStageScore::entry() { GAME_LOG(GAME_TAG, "CStateStageScore - entry()"); }

void CStateStageScore::init(const Net::_tNetSingerMicInfo&, const Net::_tNetSingScore&, bool) {
    GAME_LOG(GAME_TAG, "CStateStageScore - init()");
}
