// The grading object: a thin shield over the pitch engine.
#pragma once

#include "gradex/IGrade.h"

#include <memory>

// Thread contract: as IGrade's.
class CQJ_EvaluatingEngine final : public IGrade {
public:
    CQJ_EvaluatingEngine();
    ~CQJ_EvaluatingEngine() override;

    // Constant, so it says nothing about whether InitDefault has run or succeeded.
    bool IsReady() override { return true; }
    // Does nothing: the engine stays until the object is destroyed, so the other calls still reach
    // it afterwards.
    void Uninit() override {}
    bool InitDefault(const char* folder) override;
    int RealTimeEvalReset() override;
    bool ReadSongOrigFeatureFromTXT(const char* songDataPath) override;
    int SetLyricSentenceInfo(const LyricStruct* lyric) override;
    int ProcessFrame(const float* samples, const int* sampleCount, const int* timeMs, const int* sampleRate,
                     float* pitch, float* valueA, float* realtimeScore, int* flag, float* sentenceScore,
                     int* unused, int pitchAlgorithm) override;
    int OnSwitchSentence(int* sentenceIndex, float* sentenceScore, float* valueB, int* level,
                         int* switchResult) override;
    float GetRealTimeFinalScore() override;
    void SetIfAutoTone(int on) override;
    int GetIfAutoTone() override;
    void SetGameDifficulty(int level) override;
    int GetGameDifficulty() override;
    void Release() override;
    int AddHalfTone(float halfTones) override;
    void SetIfValidateSentenceOutline(int on) override;
    void SetIfSqrtX10(int on) override;
    int GetIfSqrtX10() override;
    void SetIfCombo(int on) override;
    int GetIfCombo() override;
    int GetCurSentenceIndex() override;
    void SetAutoToneTimeLength(int ms) override;
    int GetAutoToneTimeLength() override;
    void SetEvaluateStartTime(int ms) override;
    int GetEvaluateStartTime() override;
    void SetEvaluateEndTime(int ms) override;
    int GetEvaluateEndTime() override;
    // Stored unchecked; an unknown mode only shows when CombineScore returns 0. Neither
    // InitDefault nor RealTimeEvalReset changes it.
    void SetCombineMode(int mode) override { combineMode_ = mode; }
    int GetCombineMode() override { return combineMode_; }
    float CombineScore(float pitchScore, float lyricScore, int lyricPercent) override;

    // Refers to the object's own block, so it must not be used after Release.
    const TSongEvalPara& para() const { return para_; }

private:
    // The methods use it without a null check, relying on the constructor having either filled it
    // or thrown.
    std::unique_ptr<CPjeCore> engine_;  // constructed with the object
    // Zeroed at the start, so before InitDefault the frame length is 0 and ProcessFrame would not
    // shift its times.
    TSongEvalPara para_{};
    // The index OnSwitchSentence saw last. Starting from -1 makes sentence 0 count as a growing
    // index.
    int previousSentence_ = -1;
    int combineMode_ = 0;
};
