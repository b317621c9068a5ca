// Stage state: the score of a turn on show. Only the singing state's score
// event leads here; the running system shows a turn's result in idle.
#pragma once

#include "stage/StateStage.h"
#include "stage/StateStageIdle.h"

#include <vector>

class CStateStageScore : public StateMachine::Link<CStateStageScore, CStateStage> {
public:
    static constexpr int kStateId = 5;
    static constexpr char kStateName[] = "CStateStageScore";

    void exit() override;
    void entry() override;
    using Link::init;
    // Shows the result of the turn in `mic` (the score record is not used:
    // the values come from the singer-mic record).
    void init(const Net::_tNetSingerMicInfo& mic, const Net::_tNetSingScore& score, bool freeSinging);

    void eventMainSingerGone(const Net::_tNetSingerMicInfo& mic) override;
    void eventNetOnKickMicOrder(int32_t result, int32_t value, int32_t userId) override;
    void eventNetPlayerLeaveRoom(int32_t userId, const std::string& text1, const std::string& text2) override;

    const std::vector<CStateStageIdle::ResultEntry>& resultList() const { return m_resultList; }

private:
    Net::_tNetSingerMicInfo m_mic;
    bool m_freeSinging = false;
    std::vector<CStateStageIdle::ResultEntry> m_resultList;
};
