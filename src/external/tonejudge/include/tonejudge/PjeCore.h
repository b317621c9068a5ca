// The pitch scoring engine: singing-voice detection, pitch tracking and
// real-time grading of the sung pitch against the song's notes, sentence by
// sentence.
//
// Per song: PJE_RealTimeEvalReset, PJE_ReadSongOrigFeatureFromTXT (the song's
// data file must be readable), PJE_SetLyricSentenceInfo (the sentences and
// notes, LyricStruct below); then per frame PJE_bfDetectSingingVoice,
// PJE_frTrackPitch, PJE_frTrackPitchPostProcess, PJE_RealTimePitchEval and
// PJE_OnSwitchSentence.
//
// Thread contract: one object is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The evaluation parameters PJE_Init takes (little-endian, 8-byte aligned).
struct TSongEvalPara {
    int32_t voiceLevelDb;        // 0: a frame is sung when its level is within this many dB of full scale
    int32_t pitchCeilingHz;      // 4: a pitch above this is not a sung one
    int32_t reserved8;           // 8
    float halfTones;             // 12: the song's key shift at the start, in semitones
    int32_t frameMs;             // 16: the length of one frame
    int32_t frameSamples;        // 20: the samples of one frame
    float pitchFloorHz;          // 24: a pitch below this is not a sung one
    int32_t autoToneMs;          // 28: the auto-tone time length at the start
    int32_t zeroScoreSemitones;  // 32: a frame this far from its note scores 0
    int32_t autoTone;            // 36: non-zero: a pitch an octave off counts as in tune
    int32_t reserved40;          // 40
    int32_t reserved44;          // 44
    int32_t reserved48;          // 48
    int32_t reserved52;          // 52
    double reserved56;           // 56
    double reserved64;           // 64
    double reserved72;           // 72
    double fullScoreSemitones;   // 80: a frame this close to its note scores 100
    double reserved88;           // 88
    double reserved96;           // 96
    int32_t levelCount;          // 104: sentence levels run from 1 (poor) to this (best)
    int32_t reserved108;         // 108
    int32_t reserved112;         // 112
    char folder[512];            // 116: zero-terminated, code page 936
    char pad[4];
};
static_assert(offsetof(TSongEvalPara, frameSamples) == 20, "TSongEvalPara layout");
static_assert(offsetof(TSongEvalPara, pitchFloorHz) == 24, "TSongEvalPara layout");
static_assert(offsetof(TSongEvalPara, reserved56) == 56, "TSongEvalPara layout");
static_assert(offsetof(TSongEvalPara, fullScoreSemitones) == 80, "TSongEvalPara layout");
static_assert(offsetof(TSongEvalPara, levelCount) == 104, "TSongEvalPara layout");
static_assert(offsetof(TSongEvalPara, folder) == 116, "TSongEvalPara layout");
static_assert(sizeof(TSongEvalPara) == 632, "TSongEvalPara size");

// The song's sentence record, 8192 bytes, little-endian:
//   offset 0   int32 sentence count S
//   offset 4   int32 note count N
//   offset 8   S sentences of 16 bytes: int32 start ms, int32 end ms,
//              int32 first note, int32 note count (its notes, in the note list)
//   then       N notes of 12 bytes: int32 start ms, int32 end ms,
//              float32 pitch in semitones (69 = 440 Hz)
//   the rest   zero
// So 8 + 16 S + 12 N <= 8192. Sentences come in time order and do not overlap;
// a sentence's notes lie inside it, in time order.
struct LyricStruct {
    uint8_t bytes[8192];
};
static_assert(sizeof(LyricStruct) == 8192, "LyricStruct size");

namespace tonejudge {

struct Sentence {
    int32_t startMs, endMs, firstNote, noteCount;
};
struct Note {
    int32_t startMs, endMs;
    float pitch;
};
constexpr size_t kLyricHeadBytes = 8;
constexpr size_t kLyricSentenceBytes = 16;
constexpr size_t kLyricNoteBytes = 12;

// Fills `out` from the lists; false (and `out` untouched) when they do not
// fit the record or break its rules.
bool writeLyricStruct(const std::vector<Sentence>& sentences, const std::vector<Note>& notes, LyricStruct* out);
// Reads the record back; false when its counts do not fit its size or its
// sentences and notes break the rules above.
bool readLyricStruct(const LyricStruct& in, std::vector<Sentence>* sentences, std::vector<Note>* notes);

}  // namespace tonejudge

class CPjeCore {
public:
    CPjeCore();
    ~CPjeCore();
    CPjeCore(const CPjeCore&) = delete;
    CPjeCore& operator=(const CPjeCore&) = delete;

    // frameSamples = frameMs × sampleRate / 1000; 0, or -1 for bad arguments.
    int PJE_GetFrameSampleNumber(int frameMs, int sampleRate, int& frameSamples);
    // Non-zero on success.
    int PJE_Init(const TSongEvalPara* para);
    // 1 when the song's data file can be read, -1 when not.
    int PJE_ReadSongOrigFeatureFromTXT(const char* path);
    // 0, or -1 when the record breaks its rules (the engine then has no song).
    int PJE_SetLyricSentenceInfo(LyricStruct lyric);
    // Clears the grading of the song (its notes stay); 0.
    int PJE_RealTimeEvalReset();

    // Samples are on the scale of signed 8-bit values (-128 to 127).
    int PJE_bfDetectSingingVoice(const float* samples, int count, int sampleRate);
    // The frame's pitch in semitones (69 = 440 Hz), 0 when none is found.
    float PJE_frTrackPitch(const float* samples, int count, int sampleRate, int algorithm, int unused);
    float PJE_frTrackPitchPostProcess(float pitch, int timeMs);
    // Grades the pitch of the frame that starts at `timeMs`: `distance` is its
    // distance in semitones from the note sung then (-1 when unvoiced),
    // `score` its score 0 to 100 (-1 when no note is sung then), `flag` 0 no
    // note, 1 a voiced frame on a note, 2 an unvoiced one. 0.
    int PJE_RealTimePitchEval(float pitch, int timeMs, float& distance, float& score, int& flag);
    // The mean frame score of sentence `index` (-1: the current one) so far.
    float PJE_RealTimeAccumulatedSentenceScore(int index);
    // When the current sentence changed since the last call and a sentence
    // was left: its score, the share of its note frames that were sung
    // (`covered`, 0 to 1) and its level, and 1. Otherwise 0, outputs untouched.
    int PJE_OnSwitchSentence(float& score, float& covered, int& level);
    // The sentence the last graded frame belongs to (a gap belongs to the
    // sentence before it); -1 before the first and after the last.
    int PJE_GetCurSentenceIndex();
    // The mean score of the sentences left so far.
    float PJE_GetRealTimeFinalScore();
    // Shifts the song's key by `halfTones` more semitones; 1 (taken).
    int PJE_AddHalfTone(float halfTones);

    void PJE_SetIfAutoTone(int on);
    int PJE_GetIfAutoTone();
    // 0 easy (wider tolerances), 1 normal, 2 hard (narrower).
    void PJE_SetGameDifficulty(int level);
    int PJE_GetGameDifficulty();
    void PJE_SetIfValidateSentenceOutline(int on);  // kept; not used by this engine
    // Non-zero: sentence scores are reported as 10 × the square root of the score.
    void PJE_SetIfSqrtX10(int on);
    int PJE_GetIfSqrtX10();
    void PJE_SetIfCombo(int on);  // kept; not used by this engine
    int PJE_GetIfCombo();
    void PJE_SetAutoToneTimeLength(int ms);  // kept; not used by this engine
    int PJE_GetAutoToneTimeLength();
    // Frames before the start or after the end (0: none) are not graded.
    void PJE_SetEvaluateStartTime(int ms);
    int PJE_GetEvaluateStartTime();
    void PJE_SetEvaluateEndTime(int ms);
    int PJE_GetEvaluateEndTime();

private:
    struct Impl;
    Impl* m_p;
};
static_assert(sizeof(CPjeCore) == sizeof(void*), "the engine object is one pointer");
