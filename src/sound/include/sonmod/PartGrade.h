// Grading as the A/V facade sees it: loading a song's data, the pitch
// grader's settings, and the grades the module reports while the song is
// sung.
#pragma once

#include "renderer/IRenderer.h"  // SongInfo
#include "sonmod/P2PDataStruct.h"

#include <cstddef>
#include <cstdint>

// The realtime grade record: 15 32-bit words, little-endian; words 0 to 13
// are the ones the out-of-band record carries, word 14 is always 0.
struct GradeRecord {
    P2PGradeWords words;
    int32_t zero;
};
static_assert(sizeof(GradeRecord) == 60, "fifteen words");
static_assert(offsetof(GradeRecord, words) == 0 && offsetof(GradeRecord, zero) == 56, "grade record");

// What OnTotalGrade receives: the average sentence score, then how many
// sentences were graded at each level 1 to 5.
struct GradeTotalRecord {
    float average;
    int32_t levelCount[5];
};
static_assert(sizeof(GradeTotalRecord) == 24, "six words");

// Implemented by the facade. OnRealtimeGrade is called on the module's
// processing thread for every frame and timer step of a song; OnTotalGrade
// on the thread that ends the song. The other slots are the facade's own.
class IAvGradeListener {
public:
    virtual void OnRealtimeGrade(const GradeRecord* record) = 0;
    virtual void OnTotalGrade(const float* total) = 0;  // a GradeTotalRecord
    virtual ~IAvGradeListener() = default;
    virtual void OnGradeValue(int value) = 0;
    virtual void OnGradePair(int user, int value) = 0;
    virtual void PushGradeValue(int value) = 0;
    virtual void PushGradePair(int user, int value) = 0;
};

// Thread contract: called from the facade's thread. Each slot does nothing,
// or returns the value named, while the pitch grader is not loaded.
class IPartGrade {
public:
    // Reads the song's data file; *out then points at the module's record of
    // it, valid until the next load or the grade part's end. 0, or -1 (an
    // unreadable path leaves the previous song loaded).
    virtual int LoadLyricAndFto(const char* path, SongInfo** out) = 0;
    virtual int SetGradeInterval(unsigned frames) = 0;  // grade every n-th frame (0 counts as 1); 0
    virtual unsigned GetGradeInterval() = 0;
    virtual bool IsAutoToneEnable() = 0;
    virtual void EnableAutoTone(bool on) = 0;
    virtual void SetGameDifficulty(int level) = 0;
    virtual int GetGameDifficulty() = 0;  // 0
    virtual bool AddHalfTone(float halfTones) = 0;
    virtual void SetIfValidateSentenceOutline(int on) = 0;
    virtual void SetIfSqrtX10(int on) = 0;
    virtual int GetIfSqrtX10() = 0;  // 0
    virtual void SetIfCombo(int on) = 0;
    virtual int GetIfCombo() = 0;  // 0
    // The evaluation window, milliseconds of song time (a clip of a song
    // starts at its start, not at 0); -1 for either bound: no bound. Frames
    // outside it are not graded, and the lyric engine hears the song from
    // the window's start on.
    virtual void SetEvaluateStartTime(int ms) = 0;
    virtual int GetEvaluateStartTime() = 0;  // 0
    virtual void SetEvaluateEndTime(int ms) = 0;
    virtual int GetEvaluateEndTime() = 0;   // 0
    virtual int GetCurSentenceIndex() = 0;  // -1

protected:
    ~IPartGrade() = default;
};
