// The lyric evaluation engine, libLyrisco.so: scores how well each sung
// sentence follows the lyric, its notes and its rhythm.
//
// One instance serves one song: LyricEvalCreateInst with the song's words,
// LyricEvalSaveAudio for every chunk of the singer's audio (16-bit mono PCM
// at the instance's rate, from song time 0, no chunk left out),
// LyricEvalGetSentScore when a sentence has ended, LyricEvalDestroyInst at
// the end. Per process: LyricEvalInit first, LyricEvalReleaseAll last.
//
// Thread contract: every function may be called from any thread; the engine
// of each instance works on its own thread and the functions only copy data,
// post messages to it and read its published results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace lyrisco {

enum Code : int {
#define LYRISCO_CODE(name, value) k##name = value,
#include "lyrisco/LyricCodes.def"
#undef LYRISCO_CODE
};

// A word's place in its sentence (LyricWordItem::position).
enum SentencePos : int32_t {
    kFirstWord = 0,
    kInnerWord = 1,
    kLastWord = 2,
    kOnlyWord = 3,
};

constexpr int kWordTextChars = 32;

}  // namespace lyrisco

// One note of a word, 40 bytes.
struct LyricNoteItem {
    double start;  // seconds of song time
    double end;
    int32_t note;  // reference pitch, MIDI note number (69 = 440 Hz)
    // The sound module's own fields; the engine does not read them.
    int32_t evaluate;
    int32_t spare1;
    int32_t spare2;
    float spareValue;
};
static_assert(sizeof(LyricNoteItem) == 40, "note record");
static_assert(offsetof(LyricNoteItem, note) == 16, "note record");
static_assert(offsetof(LyricNoteItem, spareValue) == 32, "note record");

// One lyric word.
struct LyricWordItem {
    char text[lyrisco::kWordTextChars];    // zero-terminated, code page 936
    char pinyin[lyrisco::kWordTextChars];  // dictionary words of the recogniser, as the grammar takes them
    int32_t evaluate;                      // 1: scored; anything else leaves its sentence unscored
    int32_t skip;                          // non-zero: passed over by the sentence timing of the pitch track
    int32_t position;                      // lyrisco::SentencePos
    int32_t phraseMark;                    // on a sentence's first word: 0 or 3 restarts the key history
    std::vector<LyricNoteItem> notes;      // in time order
};
static_assert(offsetof(LyricWordItem, evaluate) == 64, "word record");
static_assert(offsetof(LyricWordItem, notes) == 80, "word record");

// Creation parameters; copied by LyricEvalCreateInst.
struct LyricEvalParam {
    std::list<LyricWordItem> words;  // in song order
    int32_t param1;                  // copied, not read (the sound module passes 0)
    int32_t param2;                  // copied, not read (2)
    int32_t param3;                  // copied, not read (0)
    int32_t use8k;                   // non-zero: 8000 Hz audio and models, else 16000 Hz
    int32_t param5;                  // copied, not read (0)
};

// A sentence's scores: 0 to 100 when scored, -1 when not scored, 0 before
// the first sentence.
struct LyricSentScore {
    float PitchScore;
    float LyricScore;
    float Rhythm;
};
static_assert(sizeof(LyricSentScore) == 12, "score record");

// The song's totals: the mean of each measure over all its sentences.
struct LyricTotalScore {
    float PitchScore;
    float LyricScore;
    float Rhythm;
};
static_assert(sizeof(LyricTotalScore) == 12, "score record");

#define LYRISCO_API __attribute__((visibility("default")))

extern "C" {
// Opens the engine log in `logFolder` (created when missing, one level).
// 0, or 289 when the log file cannot be opened.
LYRISCO_API int LyricEvalInit(const char* logFolder);
// Makes an instance (numbers start at 1 and are reused with their engines).
// 0, 264, 290, 291 or 294.
LYRISCO_API int LyricEvalCreateInst(int* pInst, const LyricEvalParam* param);
// Hands one chunk of audio to the instance. 0; -1 for bad arguments; 287 for
// an instance that is not live; 291; or the failed engine's code, which
// retires the instance.
LYRISCO_API int LyricEvalSaveAudio(int inst, const void* pcm, int bytes);
// The newest sentence's scores and its grade (1 best to 6, 0 before the
// first sentence). 0, 287 or the failed engine's code.
LYRISCO_API int LyricEvalGetSentScore(int inst, LyricSentScore* out, int* grade);
// The song's totals so far. 0, 287 or the failed engine's code.
LYRISCO_API int LyricEvalGetTotalScore(int inst, LyricTotalScore* out);
// Ends the instance; its engine is kept for the next song. 0 or 293.
LYRISCO_API int LyricEvalDestroyInst(int inst);
// Stops every engine and closes the log. 0.
LYRISCO_API int LyricEvalReleaseAll();
}

using LyricEvalInitFn = int (*)(const char*);
using LyricEvalCreateInstFn = int (*)(int*, const LyricEvalParam*);
using LyricEvalSaveAudioFn = int (*)(int, const void*, int);
using LyricEvalGetSentScoreFn = int (*)(int, LyricSentScore*, int*);
using LyricEvalGetTotalScoreFn = int (*)(int, LyricTotalScore*);
using LyricEvalDestroyInstFn = int (*)(int);
using LyricEvalReleaseAllFn = int (*)();
