// Stage state: nobody on the stage, or the result of the last turn on show.
#pragma once

#include "stage/StateStage.h"

class CStateStageIdle : public StateMachine::Link<CStateStageIdle, CStateStage> {
public:
    static constexpr int kStateId = 2;
    static constexpr char kStateName[] = "CStateStageIdle";

    void exit() override;
    void entry() override;
    // Entered with nothing to show.
    void init() override;
    // Entered at the end of a turn, with its result.
    void init(const Net::_tNetSingerMicInfo& mic, int value1, int value2, const Net::_tNetSingScore& score,
              bool freeSinging);
};
