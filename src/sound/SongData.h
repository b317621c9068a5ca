// What the grade part makes of a song's data when it loads it: the lyric
// engine's word list (one word per sung note, with its pinyin and first
// pitch pair) and the shared SongInfo record (sentences, their words and
// pitch segments) that the facade and the renderers draw from.
//
// Thread contract: built on the facade's thread while a song loads; the
// grade part owns the results.
#pragma once

#include "lyrisco/LyricEval.h"
#include "renderer/IRenderer.h"
#include "songdata/Songdata.h"

#include <cstdio>
#include <string>
#include <vector>

namespace sonmod {

// A song's pitch unit: 20 × log10(Hz) (440 Hz is about 52.87).
float pitchUnit(float hz);
// The pitch grader's sung pitch, in semitones (69 = 440 Hz), in the song's
// pitch unit: where the grader's unit becomes the one of the records, the
// facade and the renderers. 0 or less (no pitch found) stays 0.
float pitchUnitOfSemitones(float semitones);

// A note's pitch in Hz as the lyric engine's note number (69 = 440 Hz), to
// the nearest semitone: the pitch grader takes the same pitch unrounded, so
// the two graders never hear one note a semitone apart.
int32_t noteNumberOfHz(float hz);

// The words of `words` (a song's, times from song time 0) as heard by a
// lyric instance whose audio starts at `fromMs` of song time: the words
// sung before it left out, the others' times from there, each sentence's
// first and last word marked again.
std::vector<LyricWordItem> lyricWordsFrom(const std::vector<LyricWordItem>& words, int fromMs);

// The lyric engine's words of a song: the items and groups belong together
// by their order; a sentence takes the groups that end at or before its
// line. False (and `words` empty) when a check fails; each failure is
// written to `report` (the standard output, or nowhere when null).
bool PrepareLyricWords(const SongLyricItem* items, int itemCount, const SongPitchGroup* groups, int groupCount,
                       const int* lines, int lineCount, const char* songPath, std::vector<LyricWordItem>& words,
                       std::FILE* report = stdout);

// The song's data on the way to its SongInfo record, pitches converted.
class CPjeGradeInfo {
public:
    struct Point {
        int time;
        float pitch;  // pitchUnit
    };
    struct Word {
        int time;
        std::u16string text;
    };

    void SetSongDuration(int duration) { duration_ = duration; }
    void SetAvSongLyric(const SongLyricItem* items, int count);
    void SetAvSongPitch(const SongPitchGroup* groups, int count);
    void SetAvSongSentenceLine(const int* lines, int count);

    float pitchMax() const { return pitchMax_; }
    float pitchMin() const { return pitchMin_; }

private:
    friend bool AvFtoInfo2SongInfo(SongInfo* out, const CPjeGradeInfo* info);

    float pitchMax_ = 0.0f;
    float pitchMin_ = 4294967296.0f;
    int firstPitchTime_ = 0, lastPitchTime_ = 0;
    int duration_ = 0;
    std::vector<std::vector<Point>> pitchGroups_;
    std::vector<Word> words_;
    std::vector<int> sentenceLines_;
};

// Builds the record (its arrays by array new); false for a null argument or
// a failed allocation (what was built stays in the record).
bool AvFtoInfo2SongInfo(SongInfo* out, const CPjeGradeInfo* info);
// Frees the record's arrays and zeroes it.
void SongInfoClear(SongInfo* info);

}  // namespace sonmod
