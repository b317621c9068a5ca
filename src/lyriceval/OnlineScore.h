// The online score of one sentence: forced alignment of its audio through
// its grammar, re-scoring of every aligned phone, and the three measures
// LyricScore, PitchScore and Rhythm, mapped and boosted to 0 ... 100.
//
// Thread contract: one scorer per engine, used by the engine thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "SentenceAudio.h"
#include "SingScore.h"
#include "SongText.h"
#include "lyrisco/LyricEval.h"
#include "recog/InitHmm.h"

class InitLattice;

namespace lyrisco {

// The 37 Mandarin finals, in the engine's order.
const std::vector<std::string>& FinalsList();

// A recognised word: its frames, its name and how well its final was sung.
struct SungWord {
    int start = 0;
    int end = 0;
    std::string name;
    double unused = 0;
    double gop = 0;
};

// The measures of one sentence word.
struct WordMeasure {
    int refStart = 0;
    int refEnd = 0;
    int sungStart = 0;
    int sungEnd = 0;
    std::vector<float> devB;  // per note, second pitch pass
    std::vector<float> devA;  // per note, first pitch pass
    float unused = 0;
    float gop = 0;
};

// The lyric score of an alignment: per scored unit (not sil) its own score
// against its best competitor, per frame, at least -3.5; the mean x 35 + 100,
// held to 0 ... 100. An alignment without a unit that can be compared
// scores 0. False when there is no aligned unit at all.
bool CalLyricScore(const std::vector<AlignedUnit>& units, float& lyricScore);

// How well each sung word's final was sung (own score - best, per frame).
// False, leaving the gops 0, unless there are as many sung words as
// `referenceWords`.
bool CalWordGop(const std::vector<AlignedUnit>& units, std::vector<SungWord>& sung, size_t referenceWords);

// Places each sentence word's notes into its sung word, in proportion. One
// span per note of `words`; the notes of a word that was not sung get an
// empty span.
void MapNotesToWords(const std::vector<SungWord>& sung, std::vector<NoteSpan>& spans, WordRange words);

// 100 - 25 x the mean deviation of the notes, weighted by their lengths.
float CalPitchScore(const std::vector<WordMeasure>& measures, WordRange words, bool mixed);

// The final mapping and both boosts, ending within 0 ... 100.
void MapFinalScores(float& pitch, float& lyric, float& rhythm);
float BoostLyricScore(float lyric);
float BoostRhythm(float rhythm);

class SentenceScorer {
public:
    // The per-sentence values the song's totals average.
    std::map<int, double> pitchScores, lyricScores, rhythmScores;

    void Reset();

    // Scores sentence `v` of the song into `out`. 0 when scored (also the 0,
    // 0, 0 of an alignment that no path survived); 276 for a sentence with
    // a word that is not evaluated (-1, -1, -1); any other code leaves the
    // sentence unscored (-1, -1, -1) after logging.
    int GetOnlineScore(int v, const float* pitch, int count, LyricSentScore& out, InitHmm& hmm,
                       InitLattice& lattice, SentenceAudio& audio, const std::vector<SongTextItem>& sentences,
                       const std::vector<ResourceItem>& words, int sampleRate);

    // Steps after the alignment, on copies: the pitch passes, the rhythm,
    // the mapping. 0, 270, 271 or 272.
    int ScoreAlignment(int v, const std::vector<AlignedUnit>& units, const float* pitch, int count,
                       LyricSentScore& out, const std::vector<SongTextItem>& sentences,
                       const std::vector<ResourceItem>& words);

private:
    std::string m_streamName = "1.wav";
    std::vector<AlignedUnit> m_units;
    std::vector<float> m_pitchA, m_pitchB;
    int m_largestCount = 0;
    OffsetMap m_candidatesA, m_candidatesB;
    std::vector<char> m_latticeText;
};

}  // namespace lyrisco
