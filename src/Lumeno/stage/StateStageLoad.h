// Stage state: the song of a granted microphone is looked up, downloaded and
// loaded. Its data file is made sure of on every client (its download
// started when it is missing); on the singer's own client the song is loaded
// into the A/V facade and handed to the lyrics renderer. Every failure ends
// in _errorProcess: a zero score for my own entry, then idle.
#pragma once

#include "stage/StateStage.h"

class CStateStageLoad : public StateMachine::Link<CStateStageLoad, CStateStage> {
public:
    static constexpr int kStateId = 3;
    static constexpr char kStateName[] = "CStateStageLoad";
    // The remaining time a free-singing turn announces (seconds).
    static constexpr int32_t kFreeSingingSeconds = 300;

    void exit() override;
    void entry() override;
    using Link::init;
    void init(const Net::_tNetSingerMicInfo& mic);

    void eventMainGetSingerMicState4Sing(const Net::_tNetSingerMicInfo& mic) override;
    void eventMainSingerGone(const Net::_tNetSingerMicInfo& mic) override;
    void eventNetOnKickMicOrder(int32_t result, int32_t value, int32_t userId) override;
    void eventNetPlayerLeaveRoom(int32_t userId, const std::string& text1, const std::string& text2) override;

    const Net::_tNetSingerMicInfo& mic() const { return m_mic; }

private:
    // The common failure exit.
    void _errorProcess(const Net::_tNetSingerMicInfo& mic);
    // My own turn with a song: loaded, checked and announced, or the
    // failure exit.
    void loadMySong(const Net::_tNetSingerMicInfo& mic);

    Net::_tNetSingerMicInfo m_mic;
};
