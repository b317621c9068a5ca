// Synthetic sung takes: each note's syllable spoken by espeak-ng on one
// level pitch, then moved onto the note's pitch and stretched over its
// length by pitch-synchronous overlap-add, so that the sung pitch of every
// note is known exactly.
//
// Thread contract: the synthesiser is one per process; call from one thread
// at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lyrisco/LyricEval.h"

namespace lyrictake {

struct SongNote {
    std::string syllable;  // toneless pinyin, a word of the recogniser's dictionary
    double start;          // seconds
    double end;
    int midi;  // the note's pitch
};

// A song: sentences of one-syllable words, one note each.
using Song = std::vector<std::vector<SongNote>>;

// The engine's parameters for a song: one word per note, positions 0 ... 2
// (3 for a sentence of one word), evaluated, pinyin = text = syllable.
LyricEvalParam ToParam(const Song& song, bool use8k);

struct TakeOptions {
    bool male = true;
    int voice = 0;                     // index into the gender's voices
    double transpose = 0;              // semitones added to every note
    double delay = 0;                  // seconds added to every note's time
    std::vector<std::string> sung;     // syllables sung in place of the song's, in note order (empty: the song's)
    std::vector<double> pitchOffsets;  // semitones added per note (empty: none)
    std::vector<double> timeShifts;    // seconds added to each note's start and end (empty: none)
    double noise = 3.0;                // standard deviation, sample units
    uint32_t seed = 1;
    double tail = 0.6;  // seconds of silence after the last note
};

// The take as 16-bit mono PCM at `rate` (16000 or 8000), from song time 0.
// Empty when the synthesiser fails. `truth`, when given, gets the sung pitch
// of every millisecond: the note's MIDI pitch where the syllable was voiced,
// 0 where it was not (its consonants, and between notes), -1 within
// kEdgeMs of a note's start or end.
constexpr int kEdgeMs = 30;
std::vector<int16_t> Sing(const Song& song, const TakeOptions& options, int rate,
                          std::vector<float>* truth = nullptr);

// A syllable spoken on a level pitch at 22050 Hz, with its own pitch (Hz).
struct Syllable {
    std::vector<float> samples;
    int rate = 0;
    double f0 = 0;
};
bool SpeakSyllable(const std::string& syllable, bool male, int voice, Syllable& out);

// `s` moved to `hz` and stretched (or shrunk) to `seconds`, at s.rate;
// `voiced`, when given, gets one flag per millisecond of the result: whether
// the syllable was voiced where that millisecond was taken from.
std::vector<float> MoveOntoNote(const Syllable& s, double hz, double seconds, std::vector<bool>* voiced = nullptr);

double MidiToHz(double midi);

}  // namespace lyrictake
