// A song's data turned into the lyric engine's words and the SongInfo
// record, from arrays laid out as the song-data reader hands them out.
// Texts are code-page-936 bytes, named in the comments.
#include "SongData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using sonmod::AvFtoInfo2SongInfo;
using sonmod::CPjeGradeInfo;
using sonmod::PrepareLyricWords;
using sonmod::SongInfoClear;

// A song as the reader's arrays: items, groups of points, lines.
struct Song {
    std::vector<std::string> texts;
    std::vector<SongLyricItem> items;
    std::vector<std::vector<SongPitchPoint>> points;
    std::vector<SongPitchGroup> groups;
    std::vector<int> lines;

    Song& item(int time, const std::string& text) {
        texts.push_back(text);
        items.push_back({time, nullptr, static_cast<int32_t>(text.size())});
        return *this;
    }
    // One group of pairs {start, end} at `hz`.
    Song& note(std::vector<std::pair<int, int>> pairs, float hz) {
        std::vector<SongPitchPoint> p;
        for (auto [a, b] : pairs) {
            p.push_back({0, a, hz});
            p.push_back({0, b, hz});
        }
        points.push_back(p);
        return *this;
    }
    Song& line(int end) {
        lines.push_back(end);
        return *this;
    }
    void link() {
        for (size_t i = 0; i < items.size(); ++i)
            items[i].text = texts[i].c_str();
        groups.clear();
        for (auto& p : points)
            groups.push_back({p.data(), static_cast<int32_t>(p.size())});
    }
    bool words(std::vector<LyricWordItem>& out) {
        link();
        return PrepareLyricWords(items.data(), static_cast<int>(items.size()), groups.data(),
                                 static_cast<int>(groups.size()), lines.data(), static_cast<int>(lines.size()),
                                 "song.txt", out, nullptr);
    }
    // The SongInfo record; freed by the caller.
    SongInfo info(int duration = 200) {
        link();
        CPjeGradeInfo g;
        g.SetSongDuration(duration);
        g.SetAvSongLyric(items.data(), static_cast<int>(items.size()));
        g.SetAvSongPitch(groups.data(), static_cast<int>(groups.size()));
        g.SetAvSongSentenceLine(lines.data(), static_cast<int>(lines.size()));
        SongInfo s{};
        EXPECT_TRUE(AvFtoInfo2SongInfo(&s, &g));
        return s;
    }
};

struct InfoHolder {
    SongInfo s;
    ~InfoHolder() { SongInfoClear(&s); }
};

TEST(LyricWords, SentencesNotesAndPinyin) {
    // 中 国 (one sentence), then "la" alone.
    Song song;
    song.item(1000, "\xD6\xD0").item(1500, "\xB9\xFA").item(3000, "la");
    song.note({{1000, 1400}}, 440.0f).note({{1500, 1800}, {1800, 2000}}, 220.0f).note({{3000, 3500}}, 880.0f);
    song.line(2000).line(4000);
    std::vector<LyricWordItem> w;
    ASSERT_TRUE(song.words(w));
    ASSERT_EQ(w.size(), 3u);
    EXPECT_STREQ(w[0].text, "\xD6\xD0");
    EXPECT_STREQ(w[0].pinyin, "zhong");
    EXPECT_STREQ(w[1].pinyin, "guo");
    EXPECT_EQ(w[0].evaluate, 1);
    EXPECT_EQ(w[0].position, 0);
    EXPECT_EQ(w[1].position, 2);
    EXPECT_EQ(w[1].phraseMark, 2);
    EXPECT_EQ(w[2].position, 0) << "the only word of its sentence";
    ASSERT_EQ(w[0].notes.size(), 1u);
    EXPECT_DOUBLE_EQ(w[0].notes[0].start, 1.0);
    EXPECT_DOUBLE_EQ(w[0].notes[0].end, 1.4);
    EXPECT_EQ(w[0].notes[0].note, 69) << "440 Hz";
    ASSERT_EQ(w[1].notes.size(), 1u) << "the first pair of the group";
    EXPECT_DOUBLE_EQ(w[1].notes[0].end, 1.8);
    EXPECT_EQ(w[1].notes[0].note, 57);
    EXPECT_EQ(w[2].notes[0].note, 81);
    // An ASCII word is kept, not evaluated, without pinyin.
    EXPECT_STREQ(w[2].text, "la");
    EXPECT_STREQ(w[2].pinyin, "");
    EXPECT_EQ(w[2].evaluate, 0);
    EXPECT_EQ(w[2].notes[0].evaluate, 0);
}

// The lyric engine's note of a pitch is the nearest semitone: the pitch
// grader takes the same pitch unrounded, so the two never hear one note a
// semitone apart.
TEST(LyricWords, ANotesNumberIsTheNearestSemitoneOfItsPitch) {
    struct Case {
        float hz;
        int32_t note;
    } cases[] = {{440.0f, 69}, {220.0f, 57},  {227.0f, 58}, {233.08f, 58},
                 {430.0f, 69}, {261.63f, 60}, {880.0f, 81}};
    for (const Case& c : cases) {
        EXPECT_EQ(sonmod::noteNumberOfHz(c.hz), c.note) << c.hz << " Hz";
        const double unrounded = 69.0 + 12.0 * std::log2(c.hz / 440.0);
        EXPECT_LE(std::fabs(unrounded - c.note), 0.5) << c.hz << " Hz: the grader's pitch";
    }
}

// A lyric instance that hears the song from a clip's start: the words sung
// before it are left out, the others' times count from there, and each
// sentence still opens and closes.
TEST(LyricWords, WordsFromAClipsStart) {
    Song song;
    song.item(1000, "a").item(1500, "b").item(5000, "c").item(5500, "d").item(6000, "e");
    song.note({{1000, 1400}}, 220.0f).note({{1500, 1800}}, 220.0f);
    song.note({{5000, 5400}}, 220.0f).note({{5500, 5900}}, 220.0f).note({{6000, 6400}}, 220.0f);
    song.line(2000).line(7000);
    std::vector<LyricWordItem> all;
    ASSERT_TRUE(song.words(all));
    struct Case {
        int fromMs;
        std::string words;  // text@start position, in order
    } cases[] = {
        {0, "a@1 0,b@1.5 2,c@5 0,d@5.5 1,e@6 2"},
        {-1, "a@1 0,b@1.5 2,c@5 0,d@5.5 1,e@6 2"},
        {3000, "c@2 0,d@2.5 1,e@3 2"},
        {5200, "d@0.3 0,e@0.8 2"},
        {7000, ""},
    };
    for (const Case& c : cases) {
        std::string got;
        for (const LyricWordItem& w : sonmod::lyricWordsFrom(all, c.fromMs)) {
            std::ostringstream o;
            o << (got.empty() ? "" : ",") << w.text << "@" << (w.notes.empty() ? -1.0 : w.notes[0].start) << " "
              << w.position;
            got += o.str();
        }
        EXPECT_EQ(got, c.words) << "from " << c.fromMs << " ms";
    }
}

TEST(LyricWords, ChecksThatLeaveNoWords) {
    struct Case {
        const char* name;
        Song song;
    };
    Song fiveItemsFourGroups;
    for (int i = 0; i < 5; ++i)
        fiveItemsFourGroups.item(1000 * i, "a");
    for (int i = 0; i < 4; ++i)
        fiveItemsFourGroups.note({{1000 * i, 1000 * i + 500}}, 220.0f);
    fiveItemsFourGroups.line(5000);
    Song odd;
    odd.item(0, "a").line(1000);
    odd.points.push_back({{0, 0, 220.0f}, {0, 100, 220.0f}, {0, 200, 220.0f}});
    Song unequal;
    unequal.item(0, "a").line(1000);
    unequal.points.push_back({{0, 0, 220.0f}, {0, 100, 330.0f}});
    Case cases[] = {
        {"five items, four groups", fiveItemsFourGroups}, {"odd group", odd}, {"unequal pair", unequal}};
    for (Case& c : cases) {
        std::vector<LyricWordItem> w(1);
        EXPECT_FALSE(c.song.words(w)) << c.name;
        EXPECT_TRUE(w.empty()) << c.name;
    }
    // The SongInfo record of the first is still whole.
    InfoHolder h{fiveItemsFourGroups.info()};
    ASSERT_EQ(h.s.count, 1);
    EXPECT_EQ(h.s.sentences[0].wordCount, 5);
    EXPECT_EQ(h.s.sentences[0].pitchCount, 4);
}

TEST(LyricWords, ALineMatchingNoGroupTakesTheGroupsEndingBeforeIt) {
    // The second line (3000) is no group's end: it takes the group ending
    // at 2000, and the third sentence keeps its own.
    Song song;
    song.item(500, "a").item(1500, "b").item(3200, "c");
    song.note({{500, 1000}}, 220.0f).note({{1500, 2000}}, 220.0f).note({{3200, 3500}}, 220.0f);
    song.line(1000).line(3000).line(4000);
    std::vector<LyricWordItem> w;
    ASSERT_TRUE(song.words(w));
    ASSERT_EQ(w.size(), 3u);
    EXPECT_STREQ(w[1].text, "b");
    EXPECT_STREQ(w[2].text, "c");
    EXPECT_DOUBLE_EQ(w[2].notes[0].start, 3.2);
}

TEST(LyricWords, APitchOfZeroHzOrBeyondAnyNoteGivesNoNote) {
    for (const float hz : {0.0f, -220.0f, 0.5f, 3.0e38f}) {
        Song song;
        song.item(0, "\xD6\xD0").note({{0, 500}}, hz).line(1000);
        std::vector<LyricWordItem> w;
        ASSERT_TRUE(song.words(w)) << hz;
        EXPECT_TRUE(w[0].notes.empty()) << hz;
    }
}

// The grader's semitones on the song's scale, 20 x log10(Hz): values worked
// out from the frequencies (A4 440 Hz, A3 220 Hz, middle C 261.6256 Hz).
TEST(PitchUnit, TheGradersSemitonesOnTheSongsScale) {
    struct Case {
        float semitones;
        float expected;
        const char* name;
    };
    const Case cases[] = {
        {69.0f, 52.8691f, "A4, 440 Hz"}, {57.0f, 46.8485f, "A3, 220 Hz"},
        {60.0f, 48.3536f, "middle C"},   {69.5f, 53.1200f, "a quarter tone above A4"},
        {0.0f, 0.0f, "no pitch found"},  {-4.0f, 0.0f, "below any note"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(sonmod::pitchUnitOfSemitones(c.semitones), c.expected, 0.0005f) << c.name;
    // A semitone is the same step anywhere on the scale: 20 x log10(2) / 12.
    EXPECT_NEAR(sonmod::pitchUnitOfSemitones(50.0f) - sonmod::pitchUnitOfSemitones(49.0f), 0.50172f, 0.0001f);
    EXPECT_NEAR(sonmod::pitchUnitOfSemitones(69.0f), sonmod::pitchUnit(440.0f), 1e-4f)
        << "the same scale as the song's notes";
}

TEST(SongInfoRecord, ANoteAcrossASentenceEndIsSplitThere) {
    // 你 at 4000, 好 at 5000; one note 4800-5200 at 440 Hz across the line 5000.
    Song song;
    song.item(4000, "\xC4\xE3").item(5000, "\xBA\xC3");
    song.note({{4000, 4500}}, 220.0f).note({{4800, 5200}}, 440.0f);
    song.line(5000).line(8000);
    InfoHolder h{song.info()};
    const SongInfo& s = h.s;
    ASSERT_EQ(s.count, 2);
    const float a4 = 20.0f * std::log10(440.0f);
    EXPECT_NEAR(a4, 52.87f, 0.01f);
    EXPECT_FLOAT_EQ(s.pitch_max, a4);
    EXPECT_FLOAT_EQ(s.pitch_min, 20.0f * std::log10(220.0f));
    EXPECT_EQ(s.start, 4000u);
    EXPECT_EQ(s.end, 5200u);
    EXPECT_EQ(s.value, 200u);
    const SongSentence& first = s.sentences[0];
    EXPECT_EQ(first.start, 4000u);
    EXPECT_EQ(first.end, 5000u);
    ASSERT_EQ(first.wordCount, 1);
    EXPECT_EQ(first.words[0].end, 5000u);
    ASSERT_EQ(first.words[0].textLength, 1);
    EXPECT_EQ(first.words[0].text[0], u'\u4F60');
    EXPECT_EQ(first.words[0].text[1], 0);
    ASSERT_EQ(first.pitchCount, 2);
    EXPECT_EQ(first.pitches[1].start, 4800u);
    EXPECT_EQ(first.pitches[1].end, 5000u);
    EXPECT_FLOAT_EQ(first.pitches[1].pitch, a4);
    const SongSentence& second = s.sentences[1];
    EXPECT_EQ(second.start, 5000u);
    ASSERT_EQ(second.pitchCount, 1);
    EXPECT_EQ(second.pitches[0].start, 5000u);
    EXPECT_EQ(second.pitches[0].end, 5200u);
    EXPECT_FLOAT_EQ(second.pitches[0].pitch, a4);
}

TEST(SongInfoRecord, ASentenceWithoutAWordStartsAtItsFirstPitchPoint) {
    Song song;
    song.item(100, "a").note({{100, 400}}, 220.0f).note({{1500, 1800}}, 330.0f).line(1000).line(2000).line(3000);
    InfoHolder h{song.info()};
    ASSERT_EQ(h.s.count, 3);
    EXPECT_EQ(h.s.sentences[1].start, 1500u);
    EXPECT_EQ(h.s.sentences[1].wordCount, 0);
    EXPECT_EQ(h.s.sentences[1].words, nullptr);
    EXPECT_EQ(h.s.sentences[2].start, 2000u) << "nor a pitch point: the previous end";
    EXPECT_EQ(h.s.sentences[2].pitches, nullptr);
}

TEST(SongInfoRecord, AnEmptySong) {
    Song song;
    InfoHolder h{song.info(0)};
    EXPECT_EQ(h.s.pitch_max, 0.0f);
    EXPECT_EQ(h.s.pitch_min, 4294967296.0f);
    EXPECT_EQ(h.s.start, 0u);
    EXPECT_EQ(h.s.end, 0u);
    EXPECT_EQ(h.s.count, 0);
    EXPECT_EQ(h.s.sentences, nullptr);
    std::vector<LyricWordItem> w;
    EXPECT_FALSE(song.words(w));
}

TEST(SongInfoRecord, AClearedRecordIsAllZero) {
    Song song;
    song.item(0, "a").note({{0, 100}}, 220.0f).line(500);
    SongInfo s = song.info();
    SongInfoClear(&s);
    EXPECT_EQ(s.sentences, nullptr);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.pitch_max, 0.0f);
    SongInfoClear(nullptr);
}

}  // namespace
