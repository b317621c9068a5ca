#include "StateReleaseNew.h"

void CStateReleaseNew::exit() { GAME_LOG(GAME_TAG, "CStateRelease - exit()"); }

void CStateReleaseNew::entry() { GAME_LOG(GAME_TAG, "CStateRelease - entry()"); }

void CStateReleaseNew::init() { GAME_LOG(GAME_TAG, "CStateRelease - init()"); }
