// The song copy: repairs with their logged codes, ownership, refusals, and the
// distinct characters.
#include "renderer/SongCopy.h"

#include "Support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using glimmer_test::LogCapture;

// A host-side song built from plain vectors.
struct HostSong {
    // One inner vector per sentence, in step with pitches and sentences: sentence() appends to all
    // three, so the index it returns is good in each.
    std::vector<std::vector<SongWord>> words;
    std::vector<std::vector<SongPitch>> pitches;
    std::vector<SongSentence> sentences;
    std::vector<std::u16string> texts;
    SongInfo info{};

    HostSong(uint32_t start, uint32_t end, float pmax = 80, float pmin = 40) {
        info.start = start;
        info.end = end;
        info.pitch_max = pmax;
        info.pitch_min = pmin;
        info.value = 200;
        // Words point into these strings, and a short string may keep its characters inside the
        // object itself. Growing the vector would move the strings and leave those pointers
        // dangling, so a host song must stay within 64 words.
        texts.reserve(64);
    }
    size_t sentence(uint32_t start, uint32_t end) {
        // The array pointers stay null here; get() fills them in.
        sentences.push_back(SongSentence{start, end, nullptr, 0, nullptr, 0});
        words.emplace_back();
        pitches.emplace_back();
        return sentences.size() - 1;
    }
    void word(size_t s, uint32_t start, uint32_t end, const std::u16string& text) {
        texts.push_back(text);
        // The pointer is taken from the stored string, not from the argument, which may be a
        // temporary. An empty text becomes a null pointer with length 0.
        words[s].push_back(SongWord{start, end, texts.back().empty() ? nullptr : texts.back().c_str(),
                                    static_cast<int32_t>(texts.back().size())});
    }
    void pitch(size_t s, uint32_t start, uint32_t end, float p) { pitches[s].push_back(SongPitch{start, end, p}); }
    // Links the vectors into the C structs as late as possible, because a push_back may move their
    // storage. Call it again after adding a sentence, word or segment; the result is valid while
    // the HostSong lives unchanged.
    const SongInfo* get() {
        for (size_t i = 0; i < sentences.size(); ++i) {
            // An empty vector gives null rather than whatever data() returns, so the copy meets a
            // truly absent array.
            sentences[i].words = words[i].empty() ? nullptr : words[i].data();
            sentences[i].wordCount = static_cast<int32_t>(words[i].size());
            sentences[i].pitches = pitches[i].empty() ? nullptr : pitches[i].data();
            sentences[i].pitchCount = static_cast<int32_t>(pitches[i].size());
        }
        info.sentences = sentences.data();
        info.count = static_cast<int32_t>(sentences.size());
        return &info;
    }
};

std::vector<std::string> codes(const LogCapture& log) { return log.matching("_SongInfoCopy error"); }

std::string code(int c) { return "_SongInfoCopy error " + std::to_string(c) + "\r\n"; }

TEST(SongCopy, RepairsAndTheirCodes) {
    struct Case {
        const char* name;
        uint32_t s0, s1;  // sentence as given
        uint32_t w0, w1;  // its word
        uint32_t p0, p1;  // its pitch segment
        // The expected sentence, word and segment after the copy, in the order of the inputs
        // above.
        uint32_t es0, es1, ew0, ew1, ep0, ep1;
        std::vector<int> logged;
    };
    // Song (1000, 9000).
    const Case cases[] = {
        {"sentence (500, 400) becomes (1000, 1001)",
         500,
         400,
         1000,
         1001,
         1000,
         1001,  //
         1000,
         1001,
         1000,
         1001,
         1000,
         1001,
         {0, 1, 3}},
        {"sentence past the song end is cut",
         8000,
         9500,
         8000,
         8500,
         8000,
         8100,  //
         8000,
         9000,
         8000,
         8500,
         8000,
         8100,
         {2}},
        {"reversed word becomes one ms",
         1000,
         2000,
         1200,
         1100,
         1500,
         1500,  //
         1000,
         2000,
         1200,
         1201,
         1500,
         1500,
         {10}},
        {"word and segment outside the sentence are nested",
         1000,
         2000,
         900,
         2100,
         800,
         2500,  //
         1000,
         2000,
         1000,
         2000,
         1000,
         2000,
         {5, 6, 8, 9}},
        {"sound song: nothing logged",
         1000,
         2000,
         1000,
         1500,
         1000,
         1500,  //
         1000,
         2000,
         1000,
         1500,
         1000,
         1500,
         {}},
    };
    for (const Case& c : cases) {
        HostSong host(1000, 9000);
        size_t s = host.sentence(c.s0, c.s1);
        host.word(s, c.w0, c.w1, u"a");
        host.pitch(s, c.p0, c.p1, 50);
        // A new capture per case, in place before the copy runs, so the codes of one case don't
        // mix with those of the next.
        LogCapture log;
        glimmer::SongCopy copy;
        // ASSERT rather than EXPECT: the lines below read through the copy's sentence pointer.
        ASSERT_TRUE(glimmer::_SongInfoCopy(&copy.song, host.get())) << c.name;
        const SongSentence& d = copy.song.sentences[0];
        EXPECT_EQ(d.start, c.es0) << c.name;
        EXPECT_EQ(d.end, c.es1) << c.name;
        EXPECT_EQ(d.words[0].start, c.ew0) << c.name;
        EXPECT_EQ(d.words[0].end, c.ew1) << c.name;
        EXPECT_EQ(d.pitches[0].start, c.ep0) << c.name;
        EXPECT_EQ(d.pitches[0].end, c.ep1) << c.name;
        std::vector<std::string> want;
        // Comparing whole vectors checks the number and order of the codes too. The nested case
        // changes four values, 900, 2100, 800 and 2500, and expects four codes.
        for (int k : c.logged)
            want.push_back(code(k));
        EXPECT_EQ(codes(log), want) << c.name;
    }
}

TEST(SongCopy, PitchRangeIsRepaired) {
    // With a maximum of 60, the minimum is equal to it, above it, or no number. The first two give
    // 60 + 10 = 70 and 70 + 10 = 80; NaN + 10 stays NaN, but the repair is still logged.
    for (float pmin : {60.0f, 70.0f, NAN}) {
        HostSong host(0, 5000, 60, pmin);
        host.word(host.sentence(0, 100), 0, 50, u"x");
        LogCapture log;
        glimmer::SongCopy copy;
        ASSERT_TRUE(glimmer::_SongInfoCopy(&copy.song, host.get()));
        // NaN compares unequal to itself, so EXPECT_EQ can't be used for this case.
        if (std::isnan(pmin))
            EXPECT_TRUE(std::isnan(copy.song.pitch_max));
        else
            EXPECT_EQ(copy.song.pitch_max, pmin + 10);
        EXPECT_EQ(codes(log), std::vector<std::string>{code(-1)}) << pmin;
    }
}

TEST(SongCopy, IsDeepAndOwnsItsTexts) {
    HostSong host(0, 5000);
    size_t s = host.sentence(0, 1000);
    host.word(s, 0, 500, u"ab");
    host.word(s, 500, 1000, u"");  // no text
    glimmer::SongCopy copy;
    ASSERT_TRUE(glimmer::_SongInfoCopy(&copy.song, host.get()));
    // Changes the host's text after the copy. A copy that shared the pointer would now read "zb".
    host.texts[0][0] = u'z';
    EXPECT_NE(copy.song.sentences, host.sentences.data());
    EXPECT_EQ(std::u16string(copy.song.sentences[0].words[0].text), u"ab");
    EXPECT_EQ(copy.song.sentences[0].words[1].text, nullptr);
    EXPECT_EQ(copy.song.sentences[0].pitches, nullptr) << "no pitch array in the source";
    EXPECT_EQ(copy.song.value, 200u);
}

TEST(SongCopy, WordTextLimit) {
    // The longest text accepted and the first one refused. One word over the limit fails the whole
    // copy, with code 11.
    for (int32_t length : {4096, 4097}) {
        HostSong host(0, 5000);
        host.word(host.sentence(0, 1000), 0, 500, std::u16string(static_cast<size_t>(length), u'x'));
        LogCapture log;
        glimmer::SongCopy copy;
        bool ok = glimmer::_SongInfoCopy(&copy.song, host.get());
        EXPECT_EQ(ok, length == 4096) << length;
        if (!ok) {
            EXPECT_EQ(copy.song.sentences, nullptr) << "a failed copy is empty";
            EXPECT_EQ(codes(log), std::vector<std::string>{code(11)});
        }
    }
}

TEST(SongCopy, RefusalsKeepThePreviousCopy) {
    HostSong good(0, 5000);
    good.word(good.sentence(0, 1000), 0, 500, u"ok");
    glimmer::SongCopy copy;
    ASSERT_TRUE(glimmer::_SongInfoCopy(&copy.song, good.get()));
    SongInfo none{};
    // A shallow copy: negative and zero keep good's valid sentence pointer, so it is the count
    // alone that gets them refused.
    SongInfo negative = *good.get();
    negative.count = -1;
    SongInfo zero = *good.get();
    zero.count = 0;
    const SongInfo* bads[] = {nullptr, &none, &negative, &zero};
    for (const SongInfo* bad : bads) {
        EXPECT_FALSE(glimmer::_SongInfoCopy(&copy.song, bad));
        // Guards the read below, which would go through null if a refusal had cleared the earlier
        // copy.
        ASSERT_NE(copy.song.sentences, nullptr);
        EXPECT_EQ(std::u16string(copy.song.sentences[0].words[0].text), u"ok");
    }
    EXPECT_FALSE(glimmer::_SongInfoCopy(nullptr, good.get()));
}

TEST(SongCopy, DistinctCharacters) {
    HostSong host(0, 5000);
    size_t s = host.sentence(0, 1000);
    host.word(s, 0, 500, u"ab");
    host.word(s, 500, 1000, u"ba");
    // The inner call adds the second sentence and hands its index to word().
    host.word(host.sentence(1000, 2000), 1000, 1500, u"c\u6b4c");
    glimmer::SongCopy copy;
    ASSERT_TRUE(glimmer::_SongInfoCopy(&copy.song, host.get()));
    // Starts with a character of its own to show that new ones are appended, in order of first
    // appearance: "ab" adds a and b, "ba" adds nothing, and the last word adds two, so the count
    // is 4 without the slash.
    std::u16string out = u"/";
    EXPECT_EQ(glimmer::distinctCharacters(copy.song, out), 4);
    EXPECT_EQ(out, u"/abc\u6b4c");
    glimmer::clearSongCopy(copy.song);
    EXPECT_EQ(glimmer::distinctCharacters(copy.song, out), 0);
    glimmer::clearSongCopy(copy.song);  // clearing an empty copy does nothing
}

}  // namespace
