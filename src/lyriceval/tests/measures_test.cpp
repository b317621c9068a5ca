// The pitch and rhythm measures, the lyric and pitch scores of an
// alignment, and the final mapping with its boosts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "OnlineScore.h"
#include "SingScore.h"

namespace {

using namespace lyrisco;

// Builds a word that is marked for evaluation, with the same string as text and pinyin and the
// same value as position and phrase mark.
ResourceItem Word(const char* pinyin, std::vector<LyricNoteItem> notes, int position = kInnerWord) {
    ResourceItem w;
    w.text = w.pinyin = pinyin;
    w.evaluate = 1;
    w.position = w.phraseMark = position;
    w.notes = std::move(notes);
    return w;
}

LyricNoteItem Note(double start, double end, int pitch) { return LyricNoteItem{start, end, pitch, 1, 0, 0, 0}; }

// The range only points into the vector, so the vector must outlive it and must not grow while it
// is in use.
WordRange All(const std::vector<ResourceItem>& w) { return WordRange{w.data(), w.data() + w.size()}; }

// One word of two notes, 1.00-1.20 s at 60 and 1.20-1.50 s at 64.
class Measures : public ::testing::Test {
protected:
    std::vector<ResourceItem> words_ = {Word("ni", {Note(1.0, 1.2, 60), Note(1.2, 1.5, 64)})};
    // A frame is 10 ms and frame 0 is the start of the first note, so the notes cover frames 0 to
    // 20 and 20 to 50. A value of 0 is an unvoiced frame. The track below points into this vector,
    // which therefore has to be declared first and never resized.
    std::vector<float> track_ = std::vector<float>(60, 0.0f);
    PitchTrack t_{track_.data(), int(track_.size())};
    void Fill(int from, int to, float v) { std::fill(track_.begin() + from, track_.begin() + to, v); }
};

TEST_F(Measures, VoicedRunsAndUnvoicedNotes) {
    // Two runs of 6 frames, 2 to 8 and 12 to 18, and one of a single frame. The ends are
    // exclusive.
    Fill(2, 8, 61);
    Fill(12, 18, 61);
    Fill(10, 11, 61);  // the longest run wins, a later one on a tie
    std::vector<NoteSpan> spans;
    CSingScore::FindVoicedRuns(t_, spans, All(words_));
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].runStart, 12);
    EXPECT_EQ(spans[0].runEnd, 18);
    EXPECT_EQ(spans[1].runStart, 50) << "an unvoiced note gets the empty run at its end";
    EXPECT_EQ(spans[1].runEnd, 50);
    double mean = 0;
    std::vector<float> perNote;
    CSingScore::PitchDeviation(t_, mean, perNote, All(words_), spans, 0.2);
    ASSERT_EQ(perNote.size(), 2u);
    // A note with no voiced frame gets a deviation of 4 semitones. The first note is 1 semitone
    // off with 6 of its 20 frames voiced, so it adds 0.2 * 0.7 * 4 = 0.56 and comes to 1.56.
    EXPECT_FLOAT_EQ(perNote[1], 4.0f);
    EXPECT_FLOAT_EQ(perNote[0], 1.0f + 0.2f * (1 - 6.0f / 20) * 4) << "a short run adds its missing voicing";
    spans[0].spanEnd = 20;
    CSingScore::PitchDeviation(t_, mean, perNote, All(words_), spans, 0.2);
    EXPECT_FLOAT_EQ(perNote[0], 1.0f) << "a span as long as the note adds nothing";
}

TEST_F(Measures, KeyOffsetNeedsThirtyPercentVoicing) {
    // The spans are given by hand as the full notes, so the voiced share is counted over 50
    // frames.
    std::vector<NoteSpan> spans = {{0, 20, 0, 20}, {20, 50, 20, 50}};
    OffsetMap candidates, costs;
    double best = 99;
    Fill(0, 14, 58);  // 14 of 50 frames: 28 %
    EXPECT_FALSE(CSingScore::FindKeyOffset(candidates, costs, t_, best, All(words_), spans));
    EXPECT_TRUE(candidates.empty());
    // Together with the 14 frames above this makes 30 of 50, or 60 %. Both notes are sung 2
    // semitones low, 58 for 60 and 62 for 64, so a single offset of +2 fits them both.
    Fill(20, 36, 62);  // 30 of 50
    ASSERT_TRUE(CSingScore::FindKeyOffset(candidates, costs, t_, best, All(words_), spans));
    EXPECT_EQ(candidates.size(), 400u);
    EXPECT_NEAR(best, 2.0, 0.026) << "sung two semitones low";
}

TEST_F(Measures, SnapOctaveAndStrayPoints) {
    std::vector<NoteSpan> spans = {{0, 20, 0, 20}, {20, 50, 20, 50}};
    Fill(0, 10, 60.15f);
    Fill(10, 20, 60.25f);
    Fill(20, 50, 52);  // an octave low
    // Runs before the snap: 52 is 12 semitones from its note and only comes within reach of 64
    // once it has been raised an octave.
    CSingScore::CorrectOctaves(t_, All(words_), 0, spans);
    EXPECT_FLOAT_EQ(track_[30], 64.0f);
    EXPECT_FLOAT_EQ(track_[5], 60.15f) << "a note in the right octave stays";
    double offset = 0;
    CSingScore::SnapToNotes(t_, offset, All(words_), spans);
    EXPECT_FLOAT_EQ(track_[5], 60.0f) << "0.15 above snaps";
    EXPECT_FLOAT_EQ(track_[15], 60.25f) << "0.25 above keeps its value";
    // One frame 6 semitones above a run that otherwise lies at 64.
    track_[35] = 70;
    ASSERT_TRUE(CSingScore::RemoveBadPoint(t_, All(words_), spans, 0));
    EXPECT_NEAR(track_[35], 64.0f, 1e-4) << "a stray point takes the run's mean";
    std::vector<float> longTrack(6000, 60.0f);
    std::vector<ResourceItem> longWord = {Word("a", {Note(0, 60, 60)})};
    // A run of 5001 frames is refused, and the call returns false.
    std::vector<NoteSpan> longSpan = {{0, 5001, 0, 5001}};
    EXPECT_FALSE(CSingScore::RemoveBadPoint({longTrack.data(), 6000}, All(longWord), longSpan, 0));
}

TEST(Rhythm, AConstantDelayScoresAHundred) {
    std::vector<ResourceItem> words = {Word("ni", {Note(1.0, 1.5, 60)}), Word("hao", {Note(1.5, 2.0, 62)}),
                                       Word("a", {Note(2.2, 2.6, 62)})};
    // Frames of the sentence's audio, the words 30 ms late.
    std::vector<SungSpan> sung = {{3, 53}, {53, 103}, {123, 163}};
    EXPECT_DOUBLE_EQ(CSingScore::RhythmScore(sung, All(words)), 100.0);
    // The border between the first two words now falls at frame 30 instead of 53, so the delay is
    // no longer the same for all words and the score drops.
    sung = {{3, 30}, {30, 103}, {123, 163}};
    const double r = CSingScore::RhythmScore(sung, All(words));
    EXPECT_LT(r, 90.0);
    EXPECT_GT(r, 50.0);
    std::vector<SungSpan> more = {{0, 10}, {10, 20}, {20, 30}, {30, 40}};
    EXPECT_GE(CSingScore::RhythmScore(more, All(words)), 0.0) << "more sung words than the sentence has";
    // With nothing sung the score is 0, not the 100 that an absence of errors might suggest.
    EXPECT_EQ(CSingScore::RhythmScore({}, All(words)), 0.0);
}

TEST(LogAdd, AddsInTheLogDomain) {
    // -1e10 stands for the logarithm of zero, and adding two of them must stay there. A term as
    // low as -6e9 vanishes beside 0, and two terms this low collapse to -1e10.
    EXPECT_NEAR(CSingScore::LogAdd(-1e10, -1e10), -1e10, 1.0);
    EXPECT_DOUBLE_EQ(CSingScore::LogAdd(0, 0), std::log(2.0));
    EXPECT_DOUBLE_EQ(CSingScore::LogAdd(-6e9, 0), 0.0);
    EXPECT_DOUBLE_EQ(CSingScore::LogAdd(-6e9, -5.5e9), -1e10);
}

TEST(Mapping, TheFinalStepsAndBoosts) {
    struct Case {
        const char* name;
        float pitch, lyric, rhythm;
        float wantPitch, wantLyric, wantRhythm;
    };
    // Each row gives pitch, lyric and rhythm going in, then the same three as wanted. The scores
    // act on each other: a mapped pitch of 18 cuts a lyric score of 60 to 6, and one of 14 clears
    // all three. In the last row 91 * 1.1 = 100.1 is held at 100.
    const Case cases[] = {
        {"pitch 90, rhythm 100", 90, 30, 100, 85.779f, 30, 93},
        {"lyric 93 becomes 99", 90, 93, 60, 85.779f, 99, 72},
        {"lyric 88", 90, 88, 80, 85.779f, 96.8f, 88},
        {"pitch 18 with lyric 60", 32.87f, 60, 40, 18.0f, 6, 40},
        {"pitch 14 clears all", 29.59f, 90, 90, 0, 0, 0},
        {"91 x 1.1 ends at 100", 90, 91, 40, 85.779f, 100, 40},
    };
    for (const Case& c : cases) {
        // Copies, because the mapping changes its arguments in place.
        float p = c.pitch, l = c.lyric, r = c.rhythm;
        MapFinalScores(p, l, r);
        EXPECT_NEAR(p, c.wantPitch, 0.02) << c.name;
        EXPECT_NEAR(l, c.wantLyric, 0.02) << c.name;
        EXPECT_NEAR(r, c.wantRhythm, 0.02) << c.name;
    }
    // The factor falls in steps as the score rises, from 1.8 at 35 and 45 to 1.7 at 46 and 1.1 at
    // 90, so a higher score can end lower: 45 gives 81 but 46 gives 78.2. Below 35 nothing is
    // added, and 92 ends at 99.
    const std::pair<float, float> lyric[] = {{35, 63}, {45, 81},    {46, 78.2f},   {50, 85}, {52, 83.2f},
                                             {56, 84}, {62, 86.8f}, {66, 85.8f},   {75, 90}, {82, 94.3f},
                                             {90, 99}, {92, 99},    {34.9f, 34.9f}};
    for (auto v : lyric)
        EXPECT_NEAR(BoostLyricScore(v.first), v.second, 0.01) << v.first;
    // From 50 the factor is 1.2 and from 75 to 90 it is 1.1, so 74 ends at 88.8, above the 82.5 of
    // 75. The values 49 and 91 lie outside and stay as they are.
    const std::pair<float, float> rhythm[] = {{75, 82.5f}, {90, 99}, {50, 60}, {74, 88.8f}, {49, 49}, {91, 91}};
    for (auto v : rhythm)
        EXPECT_NEAR(BoostRhythm(v.first), v.second, 0.01) << v.first;
}

AlignedUnit Unit(int start, int end, const char* phone, const char* word, float score,
                 std::vector<std::pair<const char*, float>> results) {
    AlignedUnit u;
    // Clears the whole unit, since resultCount is used below as the index of the next free result
    // and has to start at 0.
    std::memset(&u, 0, sizeof u);
    u.start = start;
    u.end = end;
    std::strcpy(u.phone, phone);
    std::strcpy(u.word, word);
    u.score = score;
    for (auto& r : results) {
        std::strcpy(u.results[u.resultCount].name, r.first);
        u.results[u.resultCount++].score = r.second;
    }
    return u;
}

TEST(LyricScore, OwnScoreAgainstTheBestCompetitorPerFrame) {
    std::vector<AlignedUnit> units = {
        Unit(0, 10, "sil", "sil", -500, {}),
        Unit(10, 20, "n", "ni", -100, {{"n", -100}, {"m", -90}}),  // -1 a frame
        Unit(20, 40, "i", "", -400, {{"i", -400}, {"e", -100}}),   // -15, held at -3.5
        Unit(40, 40, "a", "", -1, {}),                             // no frames: not compared
    };
    float lyric = -1;
    // The initial has (-100 + 90) / 10 frames = -1. The final has (-400 + 100) / 20 = -15, held at
    // -3.5. Their mean of -2.25 times 35, plus 100, gives 21.25. The silence and the unit without
    // frames take no part; the latter would divide by zero.
    ASSERT_TRUE(CalLyricScore(units, lyric));
    EXPECT_NEAR(lyric, (-1 - 3.5) / 2 * 35 + 100, 1e-4);
    std::vector<AlignedUnit> silence = {units[0]};
    ASSERT_TRUE(CalLyricScore(silence, lyric));
    EXPECT_EQ(lyric, 0.0f) << "nothing but silence scores 0";
    // No units at all is a failure, unlike an alignment of nothing but silence, which succeeds
    // with 0.
    EXPECT_FALSE(CalLyricScore({}, lyric));
}

TEST(PitchScore, WeightedByNoteLengthsAndTheMixedRule) {
    std::vector<ResourceItem> words = {Word("ni", {Note(1.0, 1.2, 60)}), Word("hao", {Note(1.2, 1.8, 62)})};
    std::vector<WordMeasure> m(2);
    m[0].devA = {1};
    m[0].devB = {2};
    m[1].devA = {0.4f};
    m[1].devB = {0.2f};
    // Each word takes the smaller of its two deviations, 1 and 0.2, weighted by its 20 and 60
    // frames: 32 / 80 = 0.4 semitones at 25 points each, so 90.
    EXPECT_NEAR(CalPitchScore(m, All(words), false), 100 - 25 * (1 * 20 + 0.2 * 60) / 80, 1e-4);
    // With the first pass alone the second word counts 0.4 instead of 0.2: 44 / 80 = 0.55, so
    // 86.25.
    m[0].gop = m[1].gop = -1;
    EXPECT_NEAR(CalPitchScore(m, All(words), true), 100 - 25 * (1 * 20 + 0.4 * 60) / 80, 1e-4)
        << "every final badly sung in a mixed sentence: the first pass only";
    // The second word still has its devB, but without devA it drops out of the sum and of the
    // weights, leaving 1 semitone over 20 frames, or 75.
    m[1].devA.clear();
    EXPECT_NEAR(CalPitchScore(m, All(words), false), 100 - 25 * 1.0, 1e-4) << "a word without values is not read";
}

// A sentence of two words aligned by hand: the alignment's words, finals and
// results drive the pitch passes and the rhythm.
class Alignment : public ::testing::Test {
protected:
    std::vector<ResourceItem> words_ = {Word("ni", {Note(1.0, 1.5, 60)}, kFirstWord),
                                        Word("hao", {Note(1.5, 2.0, 62)}, kLastWord)};
    std::vector<SongTextItem> sentences_ = BuildSentences(words_);
    std::vector<float> pitch_ = std::vector<float>(100, 0.0f);
    SentenceScorer scorer_;
    // Puts the given name at the head of each sounding unit's results, level with the unit's own
    // phone, so one argument decides what the recogniser seems to have heard. The words take up
    // frames 5 to 50 and 50 to 95.
    std::vector<AlignedUnit> Units(const char* firstResult) {
        return {Unit(0, 5, "sil", "sil", -50, {}),
                Unit(5, 15, "n", "ni", -100, {{firstResult, -100}, {"n", -100}}),
                Unit(15, 50, "i", "", -350, {{firstResult, -350}, {"i", -350}}),
                Unit(50, 60, "h", "hao", -100, {{firstResult, -100}, {"h", -100}}),
                Unit(60, 95, "ao", "", -350, {{firstResult, -350}, {"ao", -350}}),
                Unit(95, 100, "sil", "sil", -50, {})};
    }
    // Sings both notes exactly at pitch, so the tests differ only in their units.
    void SetUp() override {
        std::fill(pitch_.begin(), pitch_.begin() + 50, 60.0f);
        std::fill(pitch_.begin() + 50, pitch_.end(), 62.0f);
    }
};

TEST_F(Alignment, AWellSungSentenceScoresHigh) {
    LyricSentScore out{};
    ASSERT_EQ(scorer_.ScoreAlignment(0, Units("i"), pitch_.data(), 99, out, sentences_, words_), 0);
    EXPECT_GT(out.PitchScore, 90);
    EXPECT_GT(out.LyricScore, 98);
    EXPECT_GT(out.Rhythm, 90);
    EXPECT_EQ(scorer_.lyricScores.count(0), 1u);
}

TEST_F(Alignment, SilenceAsEveryUnitsBestResultTakesTheRhythm) {
    LyricSentScore out{};
    // Still succeeds: the scores of silence on every unit are a result, not an error.
    ASSERT_EQ(scorer_.ScoreAlignment(0, Units("sil"), pitch_.data(), 99, out, sentences_, words_), 0);
    EXPECT_EQ(out.Rhythm, 0.0f);
}

TEST_F(Alignment, FewerRecognisedWordsThanTheSentenceHasAreNotReadPast) {
    std::vector<AlignedUnit> units = Units("i");
    // The silence added next fills frames 50 to 100, so the units still span the whole sentence
    // while its second word has none. Only the range of the pitch score is checked, as the point
    // is that two words are measured against one.
    units.resize(3);  // only "ni" was aligned
    units.push_back(Unit(50, 100, "sil", "sil", -50, {}));
    LyricSentScore out{};
    ASSERT_EQ(scorer_.ScoreAlignment(0, units, pitch_.data(), 99, out, sentences_, words_), 0);
    EXPECT_GE(out.PitchScore, 0);
    EXPECT_LE(out.PitchScore, 100);
}

}  // namespace
