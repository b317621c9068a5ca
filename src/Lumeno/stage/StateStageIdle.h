// Stage state: nobody on the stage, or the result of the last turn on show.
#pragma once

#include "stage/StateStage.h"

#include "guikit/Guikit.h"

#include <array>
#include <cstdint>
#include <vector>

// A turn's result for the stage form: the queue entry's song and owner,
// score values 3 to 7 and 1, the two values of the release.
StageScoreRecord makeStageScoreRecord(const Net::_tNetSingerMicInfo& mic, int32_t value1, int32_t value2,
                                      const Net::_tNetSingScore& score);

class CStateStageIdle : public StateMachine::Link<CStateStageIdle, CStateStage> {
public:
    static constexpr int kStateId = 2;
    static constexpr char kStateName[] = "CStateStageIdle";
    // A result stays on show until more than this much main-loop time has
    // passed in idle.
    static constexpr uint32_t kResultShownMs = 4000;
    using ResultEntry = std::array<uint8_t, kStageResultEntrySize>;

    void exit() override;
    void entry() override;
    // Entered with nothing to show.
    void init() override;
    // Entered at the end of a turn, with its result.
    void init(const Net::_tNetSingerMicInfo& mic, int32_t value1, int32_t value2, const Net::_tNetSingScore& score,
              bool freeSinging);

    void eventMainUpdate(uint32_t elapsedMs) override;
    void eventMainGetSingerMicState4LoadSong(const Net::_tNetSingerMicInfo& mic) override;

    bool showingResult() const { return m_bShowingResult; }
    const std::vector<ResultEntry>& resultList() const { return m_resultList; }
    // How long the result on show has been shown (process-wide; from 0 with
    // each result).
    static uint32_t s_resultShownMs;
    // Reads a free-singing turn's result list from the GUI's source into
    // `list` and empties the source (also used by the score state).
    static void readResultList(IGuiApplication* gui, std::vector<ResultEntry>& list);

private:
    // The singer window cleared, the lyrics renderer stopped and hidden.
    void clearSingerAndLyrics();
    // The result list of a free-singing turn, read from the GUI.
    void readResultList();

    Net::_tNetSingerMicInfo m_mic;
    bool m_bShowingResult = false;
    std::vector<ResultEntry> m_resultList;
};
