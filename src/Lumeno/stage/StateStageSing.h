// Stage state: a turn on the stage.
#pragma once

#include "stage/StateStage.h"

class CStateStageSing : public StateMachine::Link<CStateStageSing, CStateStage> {
public:
    static constexpr int kStateId = 4;
    static constexpr char kStateName[] = "CStateStageSing";

    void exit() override;
    void entry() override;
    using Link::init;
    void init(const Net::_tNetSingerMicInfo& mic);
};
