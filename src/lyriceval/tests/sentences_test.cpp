// Sentences from the words' positions, and the sentence audio kept by the
// byte clock: chunks before and between sentences, the cut at a sentence's
// start, the buffer's slide and its limits, and the cut for the recogniser.
#include <gtest/gtest.h>

#include <cstring>

#include "SentenceAudio.h"
#include "SongText.h"

namespace {

using namespace lyrisco;

// Makes a word with a single note, so the word's start and end are those of the note. Text and
// pinyin are the same unless a test changes them.
ResourceItem Word(const char* text, int position, double start, double end) {
    ResourceItem w;
    w.text = w.pinyin = text;
    w.evaluate = 1;
    w.position = position;
    LyricNoteItem n{};
    n.start = start;
    n.end = end;
    n.note = 60;
    w.notes.push_back(n);
    return w;
}

TEST(Sentences, PositionsMakeSentences) {
    struct Case {
        const char* name;
        std::vector<int> positions;
        std::vector<std::pair<int, int>> sentences;
    };
    // While a sentence is open only a 2 closes it: a 3 or a second 0 inside is an ordinary member.
    // Outside a sentence a 0 opens one, a 3 is one by itself, and 1 and 2 are passed over. A
    // sentence still open at the end of the list is dropped.
    const Case cases[] = {
        {"0 1 1 2 is one sentence", {0, 1, 1, 2}, {{0, 3}}},
        {"0 1 at the end makes none", {0, 1, 2, 0, 1}, {{0, 2}}},
        {"3 stands alone", {3, 0, 2, 3}, {{0, 0}, {1, 2}, {3, 3}}},
        {"anything between 0 and 2 belongs", {0, 3, 0, 1, 2}, {{0, 4}}},
        {"an opener without a closer is passed", {0, 1, 0, 2}, {{0, 3}}},
        {"stray inner words", {1, 2, 1}, {}},
    };
    for (const Case& c : cases) {
        std::vector<ResourceItem> words;
        // Word i lasts from 1.0 + i to 1.5 + i, so the times of a sentence show which words it was
        // built from.
        for (size_t i = 0; i < c.positions.size(); ++i)
            words.push_back(Word(i % 2 ? "hao" : "ni", c.positions[i], 1.0 + i, 1.5 + i));
        std::vector<SongTextItem> s = BuildSentences(words);
        // Must stop the case on a mismatch, as the loop below indexes both lists with the same
        // `k`.
        ASSERT_EQ(s.size(), c.sentences.size()) << c.name;
        for (size_t k = 0; k < s.size(); ++k) {
            EXPECT_EQ(s[k].firstWord, c.sentences[k].first) << c.name;
            EXPECT_EQ(s[k].lastWord, c.sentences[k].second) << c.name;
            EXPECT_DOUBLE_EQ(s[k].start, 1.0 + s[k].firstWord) << c.name;
            EXPECT_DOUBLE_EQ(s[k].end, 1.5 + s[k].lastWord) << c.name;
        }
    }
}

TEST(Sentences, TextAndGrammar) {
    std::vector<ResourceItem> words = {Word("你", 0, 1, 1.5), Word("好", 2, 1.5, 2)};
    words[0].pinyin = "ni";
    words[1].pinyin = "hao";
    std::vector<SongTextItem> s = BuildSentences(words);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].text, std::string("你") + "好");
    // The grammar is built from the pinyin, not the text: one [sil], then each word followed by
    // its own [sil], and a closing [sil]. The double space before the last one is part of the
    // expected string.
    EXPECT_EQ(s[0].grammar, "( \n [sil] ni [sil] hao [sil]  [sil]\n)\n");
}

TEST(Sentences, WordsWithoutNotesTakeNoPart) {
    std::list<LyricWordItem> items(3);
    int pos = 0;
    for (LyricWordItem& w : items) {
        std::memset(w.text, 0, sizeof w.text);
        // With no zero byte in the array, a reader looking for one would run past its end. The
        // size expected below shows that reading stops at kWordTextChars.
        std::memset(w.pinyin, 'x', sizeof w.pinyin);  // not terminated: read up to its size
        w.position = pos;
        pos += 1;
        // `pos` has already moved on, so 2 means the middle word, whose position is 1. The words
        // left have positions 0 and 2 and still form one sentence.
        if (pos != 2)
            w.notes.push_back(LyricNoteItem{1.0 * pos, 1.0 * pos + 0.5, 60, 1, 0, 0, 0});
    }
    std::vector<ResourceItem> words = CopyWords(items);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].pinyin.size(), size_t(kWordTextChars));
    EXPECT_EQ(words[1].position, kLastWord);
    EXPECT_EQ(BuildSentences(words).size(), 1u);
}

// At 32000 bytes a second the two sentences cover the bytes 64000 to 128000 and 160000 to 240000.
// The byte counts in the tests below are chosen around these edges.
class Audio : public ::testing::Test {
protected:
    static constexpr int B = 32000;  // 16 kHz
    std::vector<SongTextItem> sentences_;
    SentenceAudio audio_;
    void SetUp() override {
        SongTextItem a, b;
        a.start = 2.0;
        a.end = 4.0;
        b.start = 5.0;
        b.end = 7.5;
        sentences_ = {a, b};
        audio_.Reset(B);
    }
    // `fill` marks the bytes of a chunk, so a test can tell from the buffer which chunk a byte
    // came from.
    int Feed(int bytes, uint8_t fill = 1) {
        std::vector<uint8_t> chunk(size_t(bytes), fill);
        return audio_.SaveAudioWithTime(sentences_, chunk.data(), bytes);
    }
};

TEST_F(Audio, ChunksBeforeTheFirstSentenceOnlyAdvanceTheClock) {
    // 40 chunks of 1600 end at 64000 bytes, exactly the start of the first sentence. A chunk that
    // only touches the start gives it nothing.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(Feed(1600), 0);
    EXPECT_EQ(audio_.received(), 64000);
    EXPECT_EQ(audio_.buffered(), 0);
    EXPECT_EQ(audio_.data(), nullptr) << "no buffer before it is needed";
}

TEST_F(Audio, AChunkAcrossTheSentenceStartKeepsItsTail) {
    ASSERT_EQ(Feed(63680), 0);  // up to 1.99 s
    // The chunk covers the bytes 63680 to 65280. The first 320 lie before the start at 64000, so
    // 1600 - 320 = 1280 are kept.
    ASSERT_EQ(Feed(1600, 7), 0);
    EXPECT_EQ(audio_.buffered(), 1280);
    EXPECT_EQ(audio_.data()[0], 7);
    ASSERT_EQ(Feed(1600, 8), 0);
    EXPECT_EQ(audio_.buffered(), 2880);
}

TEST_F(Audio, ATailIsAppendedToASentenceNotYetCut) {
    ASSERT_EQ(Feed(64000), 0);
    ASSERT_EQ(Feed(64000, 5), 0);  // the first sentence, 2 s, up to its end
    EXPECT_EQ(audio_.buffered(), 64000);
    EXPECT_EQ(audio_.currentSentence(), 0) << "the chunk that reaches the end stays with its sentence";
    // This chunk begins at the end of the first sentence, which moves the current sentence on to
    // 1. It ends at byte 159200, before the second sentence, so nothing is kept.
    ASSERT_EQ(Feed(31200), 0);  // the gap, up to 4.975 s
    EXPECT_EQ(audio_.currentSentence(), 1);
    EXPECT_EQ(audio_.buffered(), 64000);
    // Runs from byte 159200 to 160800, so the last 800 bytes belong to the second sentence: 64000
    // + 800 = 64800.
    ASSERT_EQ(Feed(1600, 9), 0);  // 4.975 s to 5.025 s
    EXPECT_EQ(audio_.buffered(), 64800);
    EXPECT_EQ(audio_.data()[0], 5) << "the first sentence's audio stays";
    EXPECT_EQ(audio_.data()[64000], 9);
}

TEST_F(Audio, TheBufferSlidesOrRefusesBeforeCopying) {
    ASSERT_EQ(Feed(64000), 0);
    // Sets the fill level directly, which saves feeding that much audio through the clock.
    audio_.SetBufferedForTest(500000);
    EXPECT_EQ(Feed(600000), kAudioTooLong);
    EXPECT_EQ(audio_.buffered(), 500000);
    // A refused chunk still took up time in the song. If the clock left it out, later sentences
    // would be cut at the wrong place: 64000 + 600000 = 664000.
    EXPECT_EQ(audio_.received(), 664000) << "the clock advances by every chunk";
    audio_.SetBufferedForTest(900000);
    EXPECT_EQ(Feed(300000), 0);
    // The slide keeps the newest 524288 bytes and the chunk goes behind them: 524288 + 300000 =
    // 824288.
    EXPECT_EQ(audio_.buffered(), 824288);
    audio_.SetBufferedForTest(900000);
    EXPECT_EQ(Feed(600000), kAudioTooLong) << "no room even after the slide";
    // The room is checked before anything is moved, so a refusal leaves all 900000 bytes in place.
    EXPECT_EQ(audio_.buffered(), 900000);
}

TEST_F(Audio, TheCutIsTheNewestBytesOfTheSentencesLength) {
    SongTextItem s;
    s.start = 10;
    s.end = 12.5;
    audio_.SetBufferedForTest(100000);
    const uint8_t* a = nullptr;
    int n = 0;
    // The length is 2.5 s x 32000 = 80000 bytes, taken from the end of the buffer: 100000 - 80000
    // = 20000 is where it starts. The result points into the buffer and is not a copy.
    ASSERT_EQ(audio_.CutSentenceAudio(s, &a, &n), 0);
    EXPECT_EQ(n, 80000);
    EXPECT_EQ(a, audio_.data() + 20000);
    audio_.SetBufferedForTest(50000);
    ASSERT_EQ(audio_.CutSentenceAudio(s, &a, &n), 0);
    EXPECT_EQ(n, 50000) << "all there is";
    // The end now lies before the start at 10, which is an error and not an empty cut.
    s.end = 9;
    EXPECT_EQ(audio_.CutSentenceAudio(s, &a, &n), kNegativeDuration);
    // The length in bytes would be far beyond the range of an int, so it has to be limited to what
    // is buffered before it becomes one.
    s.end = 1e12;
    EXPECT_EQ(audio_.CutSentenceAudio(s, &a, &n), 0) << "a huge sentence takes the whole buffer";
    EXPECT_EQ(n, 50000);
}

TEST(Audio8k, TheClockCountsSixteenThousandBytesASecond) {
    SongTextItem s;
    s.start = 1.0;
    s.end = 2.0;
    std::vector<SongTextItem> sentences = {s};
    SentenceAudio audio;
    // 8000 samples of two bytes make one second. With the 16 kHz value the second chunk would end
    // at 1.0 s and be left out as well.
    audio.Reset(16000);
    std::vector<uint8_t> chunk(16000, 1);
    ASSERT_EQ(audio.SaveAudioWithTime(sentences, chunk.data(), 16000), 0);
    EXPECT_EQ(audio.buffered(), 0) << "the first second lies before the sentence";
    ASSERT_EQ(audio.SaveAudioWithTime(sentences, chunk.data(), 16000), 0);
    EXPECT_EQ(audio.buffered(), 16000);
}

}  // namespace
