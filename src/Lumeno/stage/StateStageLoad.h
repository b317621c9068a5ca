// Stage state: the song of a granted microphone is looked up, downloaded and loaded.
#pragma once

#include "stage/StateStage.h"

class CStateStageLoad : public StateMachine::Link<CStateStageLoad, CStateStage> {
public:
    static constexpr int kStateId = 3;
    static constexpr char kStateName[] = "CStateStageLoad";

    void exit() override;
    void entry() override;
    using Link::init;
    void init(const Net::_tNetSingerMicInfo& mic);
};
