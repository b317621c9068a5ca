// Stage state: the score of a turn on show.
#pragma once

#include "stage/StateStage.h"

class CStateStageScore : public StateMachine::Link<CStateStageScore, CStateStage> {
public:
    static constexpr int kStateId = 5;
    static constexpr char kStateName[] = "CStateStageScore";

    void exit() override;
    void entry() override;
    using Link::init;
    void init(const Net::_tNetSingerMicInfo& mic, const Net::_tNetSingScore& score, bool flag);
};
