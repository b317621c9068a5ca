// The grade view's copy of the caller's song: counts of 0 or less and null
// arrays copy as nothing, never as a length.
#include "SongCopy.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace scorepane {
namespace {

// Words and pitches are judged separately: a word count of -1 beside a pitch count of 1 must give
// no words and one pitch. INT32_MIN is included because it has no positive counterpart in 32 bits
// and would become a huge length if converted to size_t.
TEST(SongCopy, CountsOfZeroOrLessAndNullArraysCopyAsNone) {
    char16_t text[] = u"la";
    SongWord word{0, 100, text, 2};
    SongPitch pitch{};
    const struct {
        const char* what;
        SongWord* words;
        int32_t wordCount;
        SongPitch* pitches;
        int32_t pitchCount;
        size_t wantWords;
        size_t wantPitches;
    } cases[] = {
        {"one of each", &word, 1, &pitch, 1, 1, 1},
        {"negative word count", &word, -1, &pitch, 1, 0, 1},
        {"negative pitch count", &word, 1, &pitch, -7, 1, 0},
        {"most negative counts", &word, INT32_MIN, &pitch, INT32_MIN, 0, 0},
        {"null arrays with counts", nullptr, 5, nullptr, 5, 0, 0},
    };
    for (const auto& c : cases) {
        SongSentence sentence{0, 100, c.words, c.wordCount, c.pitches, c.pitchCount};
        SongInfo song{10, 1, 0, 100, 1, &sentence, 1};
        SongCopy copy;
        ASSERT_TRUE(copySong(&song, copy)) << c.what;
        // The sentence itself must survive even when both its arrays copy as empty; the lines
        // below index it.
        ASSERT_EQ(copy.sentenceCount(), 1) << c.what;
        EXPECT_EQ(copy.sentences[0].words.size(), c.wantWords) << c.what;
        EXPECT_EQ(copy.sentences[0].pitches.size(), c.wantPitches) << c.what;
    }
    // Here the sentence is valid and only the count of sentences varies: a song without sentences
    // is refused, not copied as empty.
    SongSentence sentence{0, 100, &word, 1, &pitch, 1};
    for (int32_t count : {0, -1, INT32_MIN}) {
        SongInfo song{10, 1, 0, 100, 1, &sentence, count};
        SongCopy copy;
        EXPECT_FALSE(copySong(&song, copy)) << count;
    }
}

}  // namespace
}  // namespace scorepane
