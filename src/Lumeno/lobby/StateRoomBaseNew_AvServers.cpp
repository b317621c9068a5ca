// The room's A/V servers: the loss samples of the servers in use and the
// switch they may lead to.
#include "lobby/StateRoomBaseNew.h"

// The samples are judged when the automatic server switch is built; until
// then a sample is only kept.
void CStateRoomBaseNew::switchAvServer(std::vector<int32_t>& samples, int32_t loss) { samples.push_back(loss); }
