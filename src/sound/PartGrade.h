// The grade part: loads a song's data (its SongInfo record, the lyric
// engine's words, the pitch engine's sentences), grades each captured frame
// at 11025 Hz through the pitch grader of libGradex.so every n-th frame,
// streams the sung audio at 16 kHz to the lyric engine in 50 ms pieces,
// scores each finished sentence and reports the grades to the facade.
//
// Thread contract: the IPartGrade slots, Init, Uninit, SetGradeBufferLength
// and ReportTotal on the facade's thread (ReportTotal also on the song
// player's window thread), each under the part's lock; GradeFrame,
// TimerUpdate and CopyGradeRecord on the processing thread, which only
// tries the lock and passes a frame over while a slot holds it.
#pragma once

#include "PcmFunctions.h"
#include "Parts.h"
#include "SongData.h"
#include "gradex/IGrade.h"
#include "lyrisco/LyricEval.h"
#include "platform/Library.h"
#include "sonmod/PartGrade.h"

#include <samplerate.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sonmod {

constexpr int kLyricChunkBytes = 1600;  // 50 ms at 16 kHz, 16-bit mono

// The lyric engine's functions the part calls (tests stand in their own).
struct LyricEngineCalls {
    LyricEvalInitFn init = &LyricEvalInit;
    LyricEvalCreateInstFn createInst = &LyricEvalCreateInst;
    LyricEvalSaveAudioFn saveAudio = &LyricEvalSaveAudio;
    LyricEvalGetSentScoreFn getSentScore = &LyricEvalGetSentScore;
    LyricEvalDestroyInstFn destroyInst = &LyricEvalDestroyInst;
    LyricEvalReleaseAllFn releaseAll = &LyricEvalReleaseAll;
};

struct GradeLinks {
    // Makes the pitch grader; empty: "CreateGradeObject" of libGradex.so.
    std::function<IGrade*()> makeGrader;
    LyricEngineCalls lyric;
};

class CPartGrade final : public GradePart, public IPartGrade {
public:
    explicit CPartGrade(GradeLinks links = {});
    ~CPartGrade() override;

    // GradePart
    IPartGrade* face() override { return this; }
    int Init(IAvGradeListener* listener, const char* programFolder) override;
    void Uninit() override;
    // Also makes the lyric feed follow the module's rate and frame size.
    void SetGradeBufferLength(unsigned samples) override;
    bool SongLoaded() override { return lyricLoaded_.load(std::memory_order_acquire); }
    void GradeFrame(int playTimeMs, const void* pcm, int bytes) override;
    void TimerUpdate(unsigned playTimeMs) override;
    void CopyGradeRecord(P2PDataStruct* record) override;
    const float* ReportTotal() override;

    // IPartGrade
    int LoadLyricAndFto(const char* path, SongInfo** out) override;
    int SetGradeInterval(unsigned frames) override;
    unsigned GetGradeInterval() override { return gradeInterval_.load(); }
    bool IsAutoToneEnable() override;
    void EnableAutoTone(bool on) override;
    void SetGameDifficulty(int level) override;
    int GetGameDifficulty() override;
    bool AddHalfTone(float halfTones) override;
    void SetIfValidateSentenceOutline(int on) override;
    void SetIfSqrtX10(int on) override;
    int GetIfSqrtX10() override;
    void SetIfCombo(int on) override;
    int GetIfCombo() override;
    void SetEvaluateStartTime(int ms) override;
    int GetEvaluateStartTime() override;
    void SetEvaluateEndTime(int ms) override;
    int GetEvaluateEndTime() override;
    int GetCurSentenceIndex() override;

    // For tests.
    const GradeRecord& gradeRecord() const { return gradeRecord_; }
    const std::vector<LyricWordItem>& lyricWords() const { return lyricWords_; }
    const LyricStruct& lyricStruct() const { return lyricStruct_; }
    int lyricInstance() const { return lyricInstance_; }
    int total() const { return total_; }

private:
    // Calls `f` on the grader under the lock; `fallback` without one or when it throws.
    template <class R, class F>
    R withGrader(R fallback, F&& f);
    bool setUpLyricFeed();
    void freeLyricFeed();
    void feedLyric(const int16_t* stereo, int frames);
    void gradeAudio(const int16_t* stereo, int frames);
    void sentenceEnded(int level);
    void destroyLyricInstance();
    // The lyric instance for audio from `fromMs` of song time on.
    void createLyricInstance(int fromMs);

    GradeLinks links_;
    std::mutex lock_;
    int total_ = 0;
    plat::Library gradex_;
    CreateGradeObjectFn createGrade_ = nullptr;
    IGrade* grade_ = nullptr;
    IAvGradeListener* listener_ = nullptr;
    unsigned frameCounter_ = 0;
    std::atomic<bool> lyricLoaded_{false};
    std::string songDataPath_;
    SongInfo songInfo_{};
    unsigned timerSentenceIndex_ = 0;
    LyricStruct lyricStruct_{};
    std::atomic<unsigned> gradeInterval_{1};
    GradeTotalRecord totalRecord_{};
    GradeRecord gradeRecord_{};

    Resampler gradeConverter_;
    unsigned gradeBufferLength_ = 0;
    std::vector<float> gradeFloatBuffer_;
    std::vector<uint8_t> gradeByteBuffer_;

    int lyricFill_ = 0;
    uint8_t lyricChunk_[kLyricChunkBytes] = {};
    std::vector<LyricWordItem> lyricWords_;
    int lyricInstance_ = 0;
    int lyricFromMs_ = 0;  // song time of the first audio the lyric instance hears
    bool lyricWordsPresent_ = false;
    const int lyricPercent_ = 0;
    const int lyricEvalEnabled_ = 1;
    LyricSentScore lyricScores_{};
    int lyricSentenceGrade_ = 0;

    // The 16 kHz feed: the module's rate and frame it was set up for.
    SRC_STATE* lyricResampler_ = nullptr;
    int lyricSourceRate_ = 0;
    int lyricInputFrames_ = 0;
    double lyricRatio_ = 0.0;
    std::vector<float> lyricIn_, lyricOut_;
    std::vector<int16_t> lyricPcm_;
    std::vector<int16_t> workBuffer_;  // one module frame
};

}  // namespace sonmod
