// One evaluation instance's engine: its own thread, its recognisers, the
// song's words and sentences, the sentence audio, the pitch track and the
// scores.
//
// Thread contract: the engine's work runs on its own thread, driven by the
// messages below. The manager (under its lock) calls BeginSong; any thread
// may read the published state and results (IsUsable, State,
// ReadSentenceScore, ReadTotals), which the engine thread writes under the
// result lock, and only for the song it is working on: a message left over
// from an earlier song never changes what a later song publishes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "BaseThread.h"
#include "OnlineScore.h"
#include "PitchCollector.h"
#include "SentenceAudio.h"
#include "SongText.h"
#include "lyrisco/LyricEval.h"
#include "platform/ThreadMessage.h"
#include "recog/InitHmm.h"
#include "recog/InitLattice.h"

namespace lyrisco {

// The engine thread's messages. 1000 starts a song (wParam: a heap
// LyricEvalParam the engine frees; lParam: the song's number), 1001 brings
// audio (wParam: heap bytes, lParam: a heap int with their count; the engine
// frees both), 1003 computes the totals, 1004 ends a song (wParam: its
// number).
enum EngineMessage : uint32_t {
    kLoadSong = 1000,
    kSaveAudio = 1001,
    kComputeTotals = 1003,
    kEndSong = 1004,
};

// The sentence grade of a LyricScore: 1 (90 and above) to 6 (below 50).
int SentenceGrade(float lyricScore);

class CLyricEvalEngine : public CBaseThread {
public:
    CLyricEvalEngine();
    ~CLyricEvalEngine() override;

    // Makes the engine serve a new song: clears what it publishes and
    // returns the song's number, which its messages carry. The engine thread
    // clears its own work areas when the song's message 1000 arrives.
    uint32_t BeginSong();
    uint32_t Song() const { return m_song.load(); }

    bool IsEnded() const { return m_endedSong.load() == m_song.load(); }
    int State() const { return m_nState.load(); }
    // Not ended, and state 0 or 276.
    bool IsUsable() const;

    // The newest sentence's scores; the grade follows each newly scored
    // sentence once.
    void ReadSentenceScore(LyricSentScore* out, int* grade);
    void ReadTotals(LyricTotalScore* out);

    // The newest scored sentence's index, -1 before the first.
    int LastScored();

    // How often the model set-up has run on this engine's thread.
    int ModelLoads() const { return m_modelLoads.load(); }
    // The song whose message 1004 the engine thread handled last.
    uint32_t LastEndedSong() const { return m_endedSong.load(); }

    // Publishes sentence `index`'s scores and the song's totals, for the
    // song `song` only (the engine thread's, and tests').
    void PublishSentence(uint32_t song, int index, const LyricSentScore& score, const LyricTotalScore& totals);

protected:
    void Run() override;

private:
    void handle(const plat::ThreadMessage& msg);
    void freePayload(const plat::ThreadMessage& msg);
    void resetSong();
    int LoadResources(const LyricEvalParam& param);
    int SaveAudio(uint8_t* bytes, int count);
    void ScoreSentence(int index, const float* pitch, int count);
    void computeTotals(LyricTotalScore& totals) const;
    // Publishes a state for the current song only.
    void publishState(int state);

    InitHmm m_o8kHmm;
    InitHmm m_o16kHmm;
    InitLattice oInitLattice;
    CPitchCollector m_collector;
    SentenceScorer m_scorer;
    SentenceAudio m_audio;

    // The engine thread's own.
    std::vector<ResourceItem> m_listxmlResource;
    std::vector<SongTextItem> m_aSongText;
    bool m_bUse8k = false;
    int m_nSampleRate = 16000;
    bool m_bModelsLoaded = false;
    uint32_t m_workSong = 0;  // the song the work areas belong to

    // Published.
    std::atomic<uint32_t> m_song{0};
    std::atomic<uint32_t> m_endedSong{UINT32_MAX};
    std::atomic<int> m_nState{0};
    std::atomic<int> m_modelLoads{0};
    std::mutex m_resultLock;
    LyricSentScore m_sentence{0, 0, 0};
    LyricTotalScore m_totals{0, 0, 0};
    int m_nLastScored = -1;
    int m_nLastRead = -1;
    int m_nGrade = 0;
};

}  // namespace lyrisco
