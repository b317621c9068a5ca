// The song-data reader on files written by the tests: what it hands out,
// the lines it refuses, and the sentence record's bytes worked out by hand.
#include "songdata/Songdata.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Each test gets its own temporary directory with a single song file in it, while the reader it
// loads into is shared by the whole process. That is why the teardown clears the reader as well as
// the disk.
class SongdataFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/songdata_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        ClearDatInfo();
        // rmdir removes only an empty directory, so the file has to go first. A test that never
        // wrote one just makes this call fail, which is ignored.
        std::remove(path().c_str());
        rmdir(dir_.c_str());
    }
    std::string path() const { return dir_ + "/song.txt"; }
    int load(const std::string& text) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // InitDATInfo opens the same path. Binary mode keeps line ends such as \r\n exactly as the
        // test gives them.
        std::ofstream(path(), std::ios::binary) << text;
        return InitDATInfo(path().c_str(), 0);
    }
    std::string dir_;
};

// Copies four bytes in the host's order; the record is little-endian, so the expected values hold
// on a little-endian host.
int32_t word(const LyricStruct& s, size_t at) {
    int32_t v;
    std::memcpy(&v, s.bytes + at, 4);
    return v;
}
float floatAt(const LyricStruct& s, size_t at) {
    float v;
    std::memcpy(&v, s.bytes + at, 4);
    return v;
}

TEST_F(SongdataFile, TheArraysFollowTheRecordsInOrder) {
    ASSERT_EQ(load("LMSONG 1\r\n# a comment\n\nduration 215\nlyric 1000 \xC4\xE3\n"
                   "lyric 1500 two words\npitch 1000 220 1400 220\npitch 1500 440.5 1800 440.5 1800 330 2000 330\n"
                   "sentence 2000\nsentence 5000\n"),
              SONGDATA_OK);
    SongLyricItem* items = nullptr;
    SongPitchGroup* groups = nullptr;
    int* lines = nullptr;
    int n = 0;
    ASSERT_EQ(GetSongLyric(&items, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(items[0].time, 1000);
    EXPECT_STREQ(items[0].text, "\xC4\xE3");
    // The length counts bytes, not characters: one two-byte code page 936 character gives 2.
    EXPECT_EQ(items[0].length, 2);
    EXPECT_STREQ(items[1].text, "two words");
    EXPECT_EQ(items[1].length, 9);
    ASSERT_EQ(GetSongPitch(&groups, &n), 0);
    ASSERT_EQ(n, 2);
    // The count is of points, not of start and end pairs: four time and pitch values on the line
    // make 4.
    ASSERT_EQ(groups[1].count, 4);
    EXPECT_EQ(groups[1].points[2].time, 1800);
    EXPECT_FLOAT_EQ(groups[1].points[0].pitch, 440.5f);
    ASSERT_EQ(GetSongSentenceLine(&lines, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(lines[1], 5000);
    EXPECT_EQ(GetSongDuration(), 215);
    ClearDatInfo();
    EXPECT_EQ(GetSongLyric(&items, &n), -1);
    EXPECT_EQ(GetSongDuration(), 0);
}

TEST_F(SongdataFile, EveryRuleBrokenRefusesTheWholeFile) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string head = "LMSONG 1\n";
    // Each text breaks one rule, and the limits are missed by the smallest step: 86401 s is one
    // past a day, 86400001 ms one past kSongdataMaxTimeMs, and 256 letters one past
    // kSongdataMaxTextBytes.
    const Case cases[] = {
        {"no first record", "duration 3\n"},
        {"another version", "LMSONG 2\n"},
        {"empty file", ""},
        {"unknown record", head + "tempo 120\n"},
        {"two durations", head + "duration 3\nduration 4\n"},
        {"duration beyond a day", head + "duration 86401\n"},
        {"negative time", head + "lyric -1 a\n"},
        {"time with a sign", head + "lyric +5 a\n"},
        {"time past a day", head + "sentence 86400001\n"},
        {"number with a tail", head + "sentence 100x\n"},
        {"two spaces", head + "sentence  100\n"},
        {"lyric without text", head + "lyric 100 \n"},
        {"lyric text too long", head + "lyric 100 " + std::string(256, 'a') + "\n"},
        {"lyric going back", head + "lyric 100 a\nlyric 99 b\n"},
        {"odd points", head + "pitch 100 220 200 220 300 220\n"},
        {"no points", head + "pitch\n"},
        {"zero pitch", head + "pitch 100 0 200 220\n"},
        {"negative pitch", head + "pitch 100 -220 200 220\n"},
        {"pitch not a number", head + "pitch 100 nan 200 220\n"},
        {"pitch beyond a float", head + "pitch 100 1e39 200 220\n"},
        {"points going back", head + "pitch 100 220 200 220\npitch 150 220 300 220\n"},
        {"sentence not later", head + "sentence 100\nsentence 100\n"},
        {"sentence with a tail", head + "sentence 100 5\n"},
    };
    for (const Case& c : cases) {
        songdata::SongData song;
        // A leftover entry shows that parse empties the output even when the very first line is
        // refused.
        song.lines.push_back(7);
        int bad = 0;
        EXPECT_EQ(songdata::parse(c.text.data(), c.text.size(), song, &bad), SONGDATA_BAD_DATA) << c.name;
        EXPECT_TRUE(song.lines.empty() && song.lyric.empty()) << c.name;
        // A line number is expected for the empty file too, so the count starts at 1 even with no
        // line to blame.
        EXPECT_GE(bad, 1) << c.name;
    }
}

TEST_F(SongdataFile, ARefusedOrMissingFileLeavesNoSong) {
    ASSERT_EQ(load("LMSONG 1\nduration 3\n"), SONGDATA_OK);
    EXPECT_EQ(load("LMSONG 1\nduration x\n"), SONGDATA_BAD_DATA);
    // The duration of 3 from the first load must be gone: a refused file does not bring the
    // earlier song back.
    EXPECT_EQ(GetSongDuration(), 0);
    int n = 0;
    int* lines = nullptr;
    EXPECT_EQ(GetSongSentenceLine(&lines, &n), -1);
    EXPECT_EQ(InitDATInfo((dir_ + "/none.txt").c_str(), 0), SONGDATA_NO_FILE);
    EXPECT_EQ(InitDATInfo(nullptr, 0), SONGDATA_NO_FILE);
    // The nine bytes of the first record push the file just over the limit, and the rest is one
    // comment line, so size is the reason for the refusal.
    EXPECT_EQ(load("LMSONG 1\n" + std::string(kSongdataMaxFileBytes, '#')), SONGDATA_TOO_LARGE);
    EXPECT_EQ(GetSongLyric(nullptr, &n), -1);
}

TEST_F(SongdataFile, TheSentenceRecordSplitsANoteAtItsLine) {
    // Sentence 0 ends at 2000 inside the second note (1800-2400 at 440 Hz),
    // sentence 1 ends at 5000; a note after the last line is left out.
    ASSERT_EQ(load("LMSONG 1\npitch 1000 220 1500 220\npitch 1800 440 2400 440\npitch 3000 880 3500 880\n"
                   "pitch 6000 220 6100 220\nsentence 2000\nsentence 5000\n"),
              SONGDATA_OK);
    LyricStruct s;
    ASSERT_EQ(GetLyricStruct(&s), SONGDATA_OK);
    EXPECT_EQ(word(s, 0), 2);  // sentences
    EXPECT_EQ(word(s, 4), 4);  // notes
    // Four words per sentence: start, end, first note, note count. Sentence 0 starts with its
    // first note at 1000; sentence 1 starts at 2000, where the second half of the split note
    // begins.
    const int32_t want[] = {1000, 2000, 0, 2, 2000, 5000, 2, 2};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(word(s, 8 + 4 * i), want[i]) << "sentence word " << i;
    // The notes follow the 8-byte head and two 16-byte sentences, so they start at byte 40; four
    // notes of 12 bytes end at 88.
    const size_t notes = 8 + 2 * 16;
    const int32_t times[] = {1000, 1500, 1800, 2000, 2000, 2400, 3000, 3500};
    // An octave is 12 semitones: 220 Hz is 69 - 12 = 57 and 880 Hz is 69 + 12 = 81. Both halves of
    // the split note keep 69.
    const float pitches[] = {57.0f, 69.0f, 69.0f, 81.0f};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(word(s, notes + 12 * k), times[2 * k]) << "note " << k;
        EXPECT_EQ(word(s, notes + 12 * k + 4), times[2 * k + 1]) << "note " << k;
        EXPECT_NEAR(floatAt(s, notes + 12 * k + 8), pitches[k], 1e-4) << "note " << k;
    }
    for (size_t at = notes + 4 * 12; at < sizeof s.bytes; ++at)
        ASSERT_EQ(s.bytes[at], 0) << at;
}

TEST_F(SongdataFile, ASentenceWithoutNotesStartsAtTheLineBefore) {
    ASSERT_EQ(load("LMSONG 1\npitch 100 220 200 220\nsentence 1000\nsentence 3000\n"), SONGDATA_OK);
    LyricStruct s;
    ASSERT_EQ(GetLyricStruct(&s), SONGDATA_OK);
    // Sentence 1 sits at byte 24. With no note of its own it takes the end of sentence 0, 1000, as
    // its start.
    EXPECT_EQ(word(s, 8 + 16), 1000);
    EXPECT_EQ(word(s, 8 + 16 + 4), 3000);
    EXPECT_EQ(word(s, 8 + 16 + 12), 0);
}

TEST_F(SongdataFile, ASongLongerThanTheRecordKeepsTheSentencesThatFit) {
    std::string text = "LMSONG 1\n";
    // Ten notes fall in each sentence, so one sentence costs 16 + 10 * 12 = 136 bytes. Sixty of
    // them take 8 + 60 * 136 = 8168 bytes, and a sixty-first would need 8304.
    for (int i = 0; i < 1000; ++i)
        text += "pitch " + std::to_string(i * 100) + " 220 " + std::to_string(i * 100 + 50) + " 220\n";
    for (int i = 1; i <= 100; ++i)
        text += "sentence " + std::to_string(i * 1000) + "\n";
    ASSERT_EQ(load(text), SONGDATA_OK);
    LyricStruct s;
    ASSERT_EQ(GetLyricStruct(&s), kSongdataLyricStructCut);
    const int sentences = word(s, 0), notes = word(s, 4);
    EXPECT_EQ(notes, sentences * 10);
    EXPECT_LE(8 + 16 * sentences + 12 * notes, 8192);
    // The cut must not come too early either: one more whole sentence would overflow the record.
    EXPECT_GT(8 + 16 * (sentences + 1) + 12 * (notes + 10), 8192);
}

}  // namespace
