// The facade's song record: the deep copy and its release.
#include "SongCopy.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SongCopy, EveryArrayIsCopiedAndAnEmptyWordKeepsNoText) {
    char16_t hello[] = u"ni";
    // Both words point at the same text and only the length differs (2 and 0), so the null text
    // expected of the second word has to come from its length.
    SongWord words[2] = {{100, 200, hello, 2}, {200, 300, hello, 0}};
    SongPitch pitches[1] = {{100, 300, 64.5f}};
    SongSentence sentences[2] = {{100, 300, words, 2, pitches, 1}, {400, 500, nullptr, 3, nullptr, 0}};
    SongInfo song{70.0f, 60.0f, 100, 500, 215, sentences, 2};
    SongInfo copy{};
    ASSERT_TRUE(Av::copySongInfo(&song, &copy));
    EXPECT_EQ(copy.value, 215u);
    EXPECT_EQ(copy.count, 2);
    ASSERT_NE(copy.sentences, sentences);
    ASSERT_NE(copy.sentences[0].words, words);
    EXPECT_NE(copy.sentences[0].words[0].text, hello);
    // Building the string from a bare pointer reads up to a zero character, so this also needs the
    // copied text to be terminated after its 2 characters.
    EXPECT_EQ(std::u16string(copy.sentences[0].words[0].text), u"ni");
    EXPECT_EQ(copy.sentences[0].words[1].text, nullptr) << "a word of no characters keeps no text";
    EXPECT_EQ(copy.sentences[0].words[1].end, 300u);
    EXPECT_FLOAT_EQ(copy.sentences[0].pitches[0].pitch, 64.5f);
    EXPECT_EQ(copy.sentences[1].words, nullptr) << "a count without an array stays without one";
    EXPECT_EQ(copy.sentences[1].wordCount, 3);
    // The source changes after the copy; a text buffer shared by both would now show x in the copy
    // too.
    hello[0] = u'x';
    EXPECT_EQ(copy.sentences[0].words[0].text[0], u'n');
    Av::releaseSongInfo(&copy);
    EXPECT_EQ(copy.sentences, nullptr);
    EXPECT_EQ(copy.count, 0);
}

TEST(SongCopy, ASourceWithoutSentencesLeavesTheCopyAsItWas) {
    SongSentence one[1] = {{0, 10, nullptr, 0, nullptr, 0}};
    SongInfo song{0.0f, 4294967296.0f, 0, 0, 5, one, 1};
    SongInfo copy{};
    ASSERT_TRUE(Av::copySongInfo(&song, &copy));
    EXPECT_FLOAT_EQ(copy.pitch_min, 4294967296.0f) << "a song without pitch points";
    struct Case {
        const char* name;
        SongInfo from;
    } cases[] = {{"no count", {1, 1, 1, 1, 1, one, 0}}, {"no sentences", {1, 1, 1, 1, 1, nullptr, 3}}};
    // The copy still holds the first song, with value 5. Both refused sources carry value 1, so a
    // copy that wrote fields before checking the sentences would show here.
    for (const Case& c : cases) {
        EXPECT_FALSE(Av::copySongInfo(&c.from, &copy)) << c.name;
        EXPECT_EQ(copy.sentences != nullptr && copy.value == 5, true) << c.name;
    }
    EXPECT_FALSE(Av::copySongInfo(nullptr, &copy));
    EXPECT_FALSE(Av::copySongInfo(&song, nullptr));
    Av::releaseSongInfo(&copy);
    Av::releaseSongInfo(&copy);  // a second time: nothing
    Av::releaseSongInfo(nullptr);
}

}  // namespace
