// Real-time grading of the sung pitch: 50 ms frames at 11025 Hz graded
// against the song's notes, sentence switches with their scores, and the
// combination of a sentence's pitch and lyric scores.
//
// Load libGradex.so by name, call "CreateGradeObject" once and free the object
// with Release (slot 13), never with delete. No slot lets an exception out.
#pragma once

#include "tonejudge/PjeCore.h"  // LyricStruct

// Thread contract: the caller serialises the calls; ProcessFrame and
// OnSwitchSentence may come from another thread than the others, one at a time.
class IGrade {
public:
    virtual bool IsReady() = 0;
    virtual void Uninit() = 0;
    // The program folder (or null); false when the engine refuses to start.
    virtual bool InitDefault(const char* folder) = 0;
    virtual int RealTimeEvalReset() = 0;
    virtual bool ReadSongOrigFeatureFromTXT(const char* songDataPath) = 0;
    virtual int SetLyricSentenceInfo(const LyricStruct* lyric) = 0;
    // `pitch`: the frame's sung pitch in semitones (69 = 440 Hz), 0 when none
    // was found.
    virtual int ProcessFrame(const float* samples, const int* sampleCount, const int* timeMs,
                             const int* sampleRate, float* pitch, float* valueA, float* realtimeScore, int* flag,
                             float* sentenceScore, int* unused, int pitchAlgorithm) = 0;
    // 1 when a sentence has just finished (its score, value B and level are
    // written), else 0.
    virtual int OnSwitchSentence(int* sentenceIndex, float* sentenceScore, float* valueB, int* level,
                                 int* switchResult) = 0;
    virtual float GetRealTimeFinalScore() = 0;
    virtual void SetIfAutoTone(int on) = 0;
    virtual int GetIfAutoTone() = 0;
    virtual void SetGameDifficulty(int level) = 0;
    virtual int GetGameDifficulty() = 0;
    virtual void Release() = 0;
    virtual int AddHalfTone(float halfTones) = 0;
    virtual void SetIfValidateSentenceOutline(int on) = 0;
    virtual void SetIfSqrtX10(int on) = 0;
    virtual int GetIfSqrtX10() = 0;
    virtual void SetIfCombo(int on) = 0;
    virtual int GetIfCombo() = 0;
    virtual int GetCurSentenceIndex() = 0;
    virtual void SetAutoToneTimeLength(int ms) = 0;
    virtual int GetAutoToneTimeLength() = 0;
    virtual void SetEvaluateStartTime(int ms) = 0;
    virtual int GetEvaluateStartTime() = 0;
    virtual void SetEvaluateEndTime(int ms) = 0;
    virtual int GetEvaluateEndTime() = 0;
    // 0 geometric mean (the default), 1 weighted by the lyric percent, 2 the
    // pitch score, 3 the lyric score; any other mode gives 0.
    virtual void SetCombineMode(int mode) = 0;
    virtual int GetCombineMode() = 0;
    virtual float CombineScore(float pitchScore, float lyricScore, int lyricPercent) = 0;

protected:
    virtual ~IGrade() = default;
};

extern "C" IGrade* CreateGradeObject();
using CreateGradeObjectFn = IGrade* (*)();
