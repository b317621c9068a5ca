// The drawn scene, read back from the vertex batch: the KTV lines with their
// wipe and slider, the KTV melody and trace, game mode's words, bars and
// cursor, the count-down, the progress bar and time text, the sentence
// effects with their fade, the title, and game mode's lyric scale.
#include "SceneRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <tuple>

namespace {

using namespace glimmer;
using glimmer_test::art;
using glimmer_test::LogCapture;
using glimmer_test::Quad;
using glimmer_test::SceneRig;

// A song built by the test: sentences of words and pitch segments.
class TestSong {
public:
    struct Word {
        uint32_t start, end;
        std::u16string text;
    };
    // Returns the song itself so that sentences can be chained. They must be added in time order,
    // because info() takes the song's start from the first one and its end from the last.
    TestSong& sentence(uint32_t start, uint32_t end, std::vector<Word> words,
                       std::vector<SongPitch> pitches = {}) {
        parts_.push_back(Part{start, end, std::move(words), std::move(pitches), {}});
        return *this;
    }
    // Builds the plain structures the renderer reads. The result holds pointers into this object,
    // so they are good only while the song lives and until info() is called again. At least one
    // sentence must have been added, since front() and back() of an empty deque are undefined.
    const SongInfo& info(float pitchMax = 70, float pitchMin = 45, uint32_t seconds = 60) {
        sentences_.clear();
        for (Part& p : parts_) {
            // Each word array is emptied and filled completely before its data() is taken below; a
            // later push_back could move the array and leave the pointer dangling. Clearing also
            // keeps a second call from doubling the words.
            p.songWords.clear();
            for (const Word& w : p.words)
                p.songWords.push_back(SongWord{w.start, w.end, w.text.c_str(), int32_t(w.text.size())});
            // An empty list is passed as a null pointer with count 0, so the renderer meets that
            // form whenever a test leaves out words or pitches.
            sentences_.push_back(SongSentence{
                p.start, p.end, p.songWords.empty() ? nullptr : p.songWords.data(), int32_t(p.songWords.size()),
                p.pitches.empty() ? nullptr : p.pitches.data(), int32_t(p.pitches.size())});
        }
        // The order is positional: highest pitch before lowest, then the song's start and end. The
        // length in seconds is passed separately and is not derived from the sentences.
        info_ = SongInfo{pitchMax, pitchMin,          parts_.front().start,      parts_.back().end,
                         seconds,  sentences_.data(), int32_t(sentences_.size())};
        return info_;
    }

private:
    // The words as the test gave them own the text; songWords is the array built from them, whose
    // entries point into those strings.
    struct Part {
        uint32_t start, end;
        std::vector<Word> words;
        std::vector<SongPitch> pitches;
        std::vector<SongWord> songWords;
    };
    // A deque leaves its elements in place when another is pushed at the end, so pointers into
    // earlier parts stay good.
    std::deque<Part> parts_;
    std::vector<SongSentence> sentences_;
    SongInfo info_{};
};

// As a vector, one comparison covers all four corners and a failure prints them together. Corners
// are inclusive: a quad 800 wide at 0 ends at 799.
std::vector<float> corners(const Quad& q) { return {q.x1, q.y1, q.x2, q.y2}; }
// White text also has full green, so it is the missing red that marks a coloured glyph.
bool isGreen(const Quad& q) { return q.colour.g == 1.0f && q.colour.r == 0.0f; }

// KTV lyric ---------------------------------------------------------------------

class KtvLyric : public SceneRig {
protected:
    void SetUp() override {
        // 98 and a word gap of 2 put the second word exactly 100 into the line. The glyph of 400
        // is there to be wider than a rectangle of 300.
        glyphs.wide(u'甲', 98);
        glyphs.wide(u'乙', 60);
        glyphs.wide(u'丙', 60);
        glyphs.wide(u'丁', 400);
    }
    // The song is taken by reference and must outlive the drawing, as the structures handed over
    // point into it.
    void start(TestSong& song) {
        setSong(song.info());
        thread.setCurrentSentence(0);
        // The layout is filled in after setSong, because setSong can itself rewrite lyricScale, as
        // the last test of this file shows.
        RendererConfig& l = layout();
        l.lyricRect = rectOf(200, 100, 500, 60);  // x 200 to 699, the lower line from y 130
        l.lyricScale = 1.0f;
        l.wordGap = 2;
        // 180 pixels in 2000 ms is the slider's lead-in speed: 0.09 pixels per ms.
        l.moveCursorWidth = 180;
        l.moveCursorMs = 2000;
    }
    // Emptying the batch first means that the quads read back come from this draw alone.
    void drawAt(uint32_t t) {
        clearBatch();
        lyric.draw(&(record = at(t)));
    }
    // Picks one line by the top row of its glyphs, 100 for the upper and 130 for the lower. Exact
    // comparison works because these rows are whole numbers.
    std::vector<Quad> glyphsOn(float y) {
        std::vector<Quad> out;
        for (const Quad& q : glyphQuads())
            if (q.y1 == y)
                out.push_back(q);
        return out;
    }
    CKtvLyric lyric{thread};
    RealtimeGradeInfo record{};
};

TEST_F(KtvLyric, TheSliderLeadsInUncolouredLines) {
    TestSong song;
    song.sentence(3000, 5000, {{3000, 4000, u"甲"}, {4000, 5000, u"乙"}})
        .sentence(6000, 8000, {{6000, 8000, u"丙"}});
    start(song);
    ASSERT_TRUE(lyric.ready());
    drawAt(2000);  // 1000 ms before: the slider is half its lead-in left of the line
    std::vector<Quad> slider = quads("Slider");
    ASSERT_EQ(slider.size(), 1u);
    // 180 x 1000 / 2000 = 90 puts the boundary at x 110; the slider's last column is the one
    // before it, 109.
    EXPECT_EQ(slider[0].x2, 200 - 91) << "its last column";
    EXPECT_EQ(slider[0].x1, 200 - 90 - art("Slider").width);
    EXPECT_EQ(slider[0].y1, 100);
    ASSERT_EQ(glyphsOn(100).size(), 2u) << "the upper line: the coming sentence";
    ASSERT_EQ(glyphsOn(130).size(), 1u) << "the lower line: the one after it";
    // The line's start is the rectangle's inclusive right edge less the line's width: 699 - 60 =
    // 639.
    EXPECT_EQ(glyphsOn(130)[0].x1, 699 - 60) << "an odd line ends at the rectangle's right";
    for (const Quad& q : glyphQuads())
        EXPECT_FALSE(isGreen(q)) << "nothing is coloured yet";

    // 2500 ms before the sentence is outside the lead-in of 2000.
    drawAt(500);  // more than MoveCursorMs before: nothing at all
    EXPECT_EQ(thread.batch().vertexCount(), 0u);
}

TEST_F(KtvLyric, TheWipeRunsThroughEachWordInItsTime) {
    TestSong song;
    song.sentence(3000, 5000, {{3000, 4000, u"甲"}, {4000, 5000, u"乙"}})
        .sentence(9000, 10000, {{9000, 10000, u"丙"}});
    start(song);
    // Halfway through a word 60 wide after 98 and a gap of 2: the boundary at 130.
    drawAt(4500);
    // Start values no quad can match: if one colour is missing altogether, the comparison below
    // fails instead of passing by chance.
    float greenRight = -1, whiteLeft = 1e9f;
    for (const Quad& q : glyphsOn(100)) {
        if (isGreen(q))
            greenRight = std::max(greenRight, q.x2);
        else
            whiteLeft = std::min(whiteLeft, q.x1);
    }
    // The glyph under the wipe appears as a green part ending at 329 and a white part from 330, so
    // the two meet without a gap or an overlap.
    EXPECT_EQ(greenRight, 200 + 129);
    EXPECT_EQ(whiteLeft, 200 + 130);
    std::vector<Quad> slider = quads("Slider");
    ASSERT_EQ(slider.size(), 1u);
    EXPECT_EQ(slider[0].x2, 200 + 129) << "the slider's right edge on the boundary";
    EXPECT_EQ(glyphsOn(130).size(), 1u) << "the next sentence beside it, uncoloured";

    // After the sentence, more than the lead-in before the next one: nothing.
    drawAt(5500);
    // 5500 is 3500 ms before the sentence at 9000, longer than the lead-in of 2000. The first
    // sentence nevertheless remains the current one, at index 0.
    EXPECT_EQ(thread.batch().vertexCount(), 0u);
    EXPECT_EQ(lyric.current(), 0);
}

TEST_F(KtvLyric, InAPauseBeforeAWordTheWipeWaitsAtItsLeftEdge) {
    TestSong song;
    song.sentence(3000, 5000, {{3000, 3500, u"甲"}, {4000, 5000, u"乙"}});
    start(song);
    // 3700 falls between the first word's end at 3500 and the second word's start at 4000.
    drawAt(3700);
    float greenRight = -1, whiteLeft = 1e9f;
    for (const Quad& q : glyphQuads()) {
        if (isGreen(q))
            greenRight = std::max(greenRight, q.x2);
        else
            whiteLeft = std::min(whiteLeft, q.x1);
    }
    // The first glyph covers columns 200 to 297 and the gap 298 and 299, so the boundary rests at
    // 300, where the second word begins.
    EXPECT_EQ(greenRight, 200 + 97) << "the first word coloured";
    EXPECT_EQ(whiteLeft, 200 + 100) << "the second waits";
    EXPECT_EQ(quads("Slider").at(0).x2, 200 + 99) << "the gap before it already coloured";
    EXPECT_EQ(glyphsOn(130).size(), 0u) << "the last sentence shows no second line";
}

TEST_F(KtvLyric, LinesWiderThanTheRectangleKeepTheirAnchoredEnd) {
    TestSong song;
    song.sentence(3000, 4000, {{3000, 4000, u"丁"}}).sentence(5000, 6000, {{5000, 6000, u"丁"}});
    start(song);
    // Narrowed after start(), which has just set a width of 500; now a line of 400 overhangs by
    // 100.
    layout().lyricRect = rectOf(200, 100, 300, 60);  // x 200 to 499
    drawAt(3500);
    // Halfway through its word the upper line is cut into a green and a white part, so its left
    // end is the smallest x of all its quads.
    float left = 1e9f;
    for (const Quad& q : glyphsOn(100))
        left = std::min(left, q.x1);
    EXPECT_EQ(left, 200) << "the even line starts at the rectangle's left";
    ASSERT_EQ(glyphsOn(130).size(), 1u);
    EXPECT_EQ(glyphsOn(130)[0].x1, 499 - 400) << "the odd line starts left of the rectangle";
}

// KTV wave ----------------------------------------------------------------------

class KtvWave : public SceneRig {
protected:
    // Pitches 45 to 70 over a span of 88 pixels; the trace 20 below EffectRect's top.
    void start(TestSong& song) {
        // The pitch range is given explicitly because levels depend on it: the highest pitch, 70,
        // is level 0 and the lowest, 45, is level 88.
        setSong(song.info(70, 45));
        RendererConfig& l = layout();
        // Leaving out 11 rows makes room for the bars, which are 12 rows high: at level 88 a bar
        // starts at row 108 and ends at 119, the rectangle's last row.
        l.waveRect = rectOf(0, 20, 800, 100);  // span 119 - 20 - 11 = 88
        l.effectRect = rectOf(0, 0, 800, 20);
        l.wordGap = 2;
        l.moveCursorMs = 2000;
    }
    // The pitch whose level is `level` (a half pixel in, so that truncation holds).
    static float pitchAt(int level) { return 70.0f - (float(level) + 0.5f) * 25.0f / 88.0f; }
    // update() runs before draw() with the same time. Trace points build up over successive
    // frames, so tests call this with rising times and reset the wave between cases.
    void frame(uint32_t t, float pitch) {
        clearBatch();
        wave.update(t);
        RealtimeGradeInfo r = at(t, pitch);
        wave.draw(&r);
    }
    CKtvWave wave{thread};
};

TEST_F(KtvWave, APointNearTheBarIsDrawnOnItBlueAndOneFartherOffYellow) {
    TestSong song;
    // 60 is at level 35: the bar's row is 35 + 20.
    song.sentence(1000, 2000, {}, {{1000, 1500, 60.0f}, {1600, 1610, 50.0f}});
    // Level of 60: 88 x (70 - 60) / 25 = 35.2, cut to 35, which with the offset of 20 gives row
    // 55.
    start(song);
    ASSERT_TRUE(wave.ready());
    struct Case {
        const char* what;
        int sungLevel;
        const char* image;
        float row;
    };
    // The rows bracket the snapping distance without fixing it: 8 levels off still counts as on
    // the bar, 12 does not.
    const Case cases[] = {
        {"8 below the bar: on it, blue", 35 + 8, "WaveBlueL", 55},
        {"8 above the bar: on it, blue", 35 - 8, "WaveBlueL", 55},
        {"12 below: where it is, yellow", 35 + 12, "WaveYellowL", 67},
    };
    for (const Case& c : cases) {
        // Drops the trace of the case before; otherwise its pieces would be counted again below.
        wave.reset();
        frame(1250, pitchAt(c.sungLevel));
        // A second point is needed for a piece of trace: 1250 to 1300 runs from x 200 to 240.
        frame(1300, pitchAt(c.sungLevel));
        std::vector<Quad> left = quads(c.image);
        ASSERT_EQ(left.size(), 1u) << c.what;
        EXPECT_EQ(left[0].x1, 200) << c.what << ": x 800 x 250 / 1000";
        EXPECT_EQ(left[0].y1, c.row) << c.what;
        // Both colours are added up, so exactly one run may end, whichever colour the case
        // expects.
        EXPECT_EQ(quads("WaveBlueR").size() + quads("WaveYellowR").size(), 1u) << c.what;
        EXPECT_EQ(wave.trace().size(), 2u) << c.what;
    }
    // A segment narrower than 10 pixels at window scale is never hit, even dead on.
    wave.reset();
    // The segment from 1600 to 1610 covers 800 x 10 / 1000 = 8 pixels, under the limit of 10. Its
    // points are still recorded, only not as hits.
    frame(1604, 50.0f);
    frame(1606, 50.0f);
    EXPECT_EQ(wave.trace().size(), 2u);
    for (const TracePoint& p : wave.trace())
        EXPECT_FALSE(p.hit);
}

TEST_F(KtvWave, AHitRunEndsWhereTheLastSegmentEnds) {
    TestSong song;
    song.sentence(1000, 2000, {}, {{1000, 1500, 60.0f}});
    start(song);
    // The points lie at x 240, 320 and 400, the last exactly where the segment ends.
    for (uint32_t t : {1300u, 1400u, 1500u})
        frame(t, pitchAt(35));  // on the bar up to its end at x 400
    frame(1600, pitchAt(47));   // singing on, off the bar
    frame(1700, pitchAt(47));
    float blueEnd = -1;
    // The rightmost end of all blue closing pieces, since a run may be drawn in several parts.
    for (const Quad& q : quads("WaveBlueR"))
        blueEnd = std::max(blueEnd, q.x2);
    // The sung point at 1600 lies at x 480, yet the blue run closes at 400, where the segment
    // ends, and does not stretch to the next point. Less 1 because corners are inclusive.
    EXPECT_EQ(blueEnd, 400 + art("WaveBlueL").width - 1) << "the blue run stops at the segment's end";
    std::vector<Quad> yellow = quads("WaveYellowL");
    ASSERT_FALSE(yellow.empty());
    EXPECT_EQ(yellow.back().x1, 400) << "the yellow run goes on from there";
    // Level 47 plus the offset of 20: 12 levels off the bar, so the yellow run is drawn at the
    // pitch sung.
    EXPECT_EQ(yellow.back().y1, 67);
}

TEST_F(KtvWave, TheLeadInShowsTheComingMelodyWithoutTraceAndAPauseOnlyTheBackground) {
    TestSong song;
    song.sentence(1000, 2000, {}, {{1000, 1500, 60.0f}, {1500, 1500, 55.0f}}).sentence(5000, 6000, {}, {});
    start(song);
    // 500 ms before the sentence is inside the lead-in of 2000, and a pitch is passed on purpose:
    // it must leave no trace yet.
    frame(500, pitchAt(35));
    ASSERT_EQ(quads("KtvBkg").size(), 1u);
    EXPECT_EQ(corners(quads("KtvBkg")[0]), std::vector<float>({0, 0, 799, 199})) << "over the whole window";
    std::vector<Quad> left = quads("WaveLightBlueL"), right = quads("WaveLightBlueR");
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(corners(left[0]), std::vector<float>({0, 55, 5, 66})) << "at the row the trace snaps to";
    // Two segments are shown but only the longer has a middle piece. The one from 1500 to 1500 has
    // no length to fill.
    EXPECT_EQ(quads("WaveLightBlueM").size(), 1u) << "a bar of length 0 has only its end pieces";
    EXPECT_EQ(left[1].x1, 400);
    EXPECT_EQ(right[1].x1, 400) << "its right piece right after its left";
    EXPECT_TRUE(quads("WaveBlueL").empty() && quads("WaveYellowL").empty());
    EXPECT_TRUE(wave.trace().empty()) << "no trace before the sentence has begun";

    // The next sentence starts at 5000, so its lead-in begins only at 3000.
    frame(2500, pitchAt(35));  // between the sentences, before the next one's lead-in
    EXPECT_EQ(quads().size(), 1u) << "only the background";
    EXPECT_EQ(quads()[0].image(), "KtvBkg");
}

TEST_F(KtvWave, TheMelodyLiesAcrossWaveRect) {
    TestSong song;
    song.sentence(1000, 2000, {}, {{1500, 2000, 60.0f}});
    start(song);
    layout().waveRect = rectOf(100, 20, 400, 100);  // 400 wide from x 100
    frame(1200, 0.0f);
    ASSERT_EQ(quads("WaveLightBlueL").size(), 1u);
    // 1500 is halfway through the sentence, so the bar starts 200 into a rectangle 400 wide,
    // counted from its left edge at 100.
    EXPECT_EQ(quads("WaveLightBlueL")[0].x1, 100 + 200);
}

// Game mode ---------------------------------------------------------------------

class Game : public SceneRig {
protected:
    // The layout comes after setSong, which may change lyricScale. With 0.15 pixels per ms, 1000
    // ms take 150 pixels, and the present moment lies at LeftWidth, x 150.
    void start(TestSong& song) {
        setSong(song.info(70, 45));
        RendererConfig& l = layout();
        l.leftWidth = 150;
        l.pixelsPerMs = 0.15f;
        l.lyricScale = 1.0f;
        l.wordGap = 2;
        l.lyricRect = rectOf(0, 180, 800, 20);
        l.waveRect = rectOf(0, 0, 800, 150);  // span 149 - 11 = 138
        l.pitchStep = 0.5f;
        wave.reset();  // takes WaveRect's height
    }
    // Words and lane are drawn from one record, so both show the same moment. The default pitch of
    // 0 means silence.
    void frame(uint32_t t, float pitch = 0.0f) {
        clearBatch();
        RealtimeGradeInfo r = at(t, pitch);
        lyric.draw(&r);
        wave.draw(&r);
    }
    // Left edges in the order drawn. Each test word is a single character, so there is one entry
    // for each word.
    std::vector<float> wordsX() {
        std::vector<float> out;
        for (const Quad& q : glyphQuads())
            out.push_back(q.x1);
        return out;
    }
    CGameLyric lyric{thread};
    CGameWave wave{thread};
};

TEST_F(Game, WordsArePlacedByTheirTimeAndNeverLeftOfTheWordBefore) {
    glyphs.wide(u'甲', 98);
    glyphs.wide(u'乙', 60);
    TestSong song;
    song.sentence(20000, 22000, {{20000, 20400, u"甲"}, {20500, 21000, u"乙"}, {21000, 22000, u"乙"}});
    start(song);
    frame(20000);
    // On the now line; 75 right of it but after the first word's end and the
    // gap (150 + 98 + 2); 1000 ms after t at 300, but after the second's end.
    EXPECT_EQ(wordsX(), std::vector<float>({150, 250, 312}));
    // At 19000 the first word is 1000 ms away: 150 + 1000 x 0.15 = 300.
    frame(19000);
    EXPECT_EQ(wordsX()[0], 300) << "a word 1000 ms ahead";
}

TEST_F(Game, TheFirstSecondsOfASongDraw) {
    glyphs.wide(u'甲', 60);
    TestSong song;
    song.sentence(1000, 2000, {{1000, 2000, u"甲"}}, {{1000, 2000, 60.0f}});
    start(song);
    // The start is negative, so the time arithmetic has to be signed: unsigned, it would wrap and
    // the word and bar would be lost. The word's place is (1000 + 499) x 0.15 = 224.85, cut to
    // 224.
    frame(500);  // the visible span starts at trunc(500 - 1000) = -499 ms
    EXPECT_EQ(wordsX(), std::vector<float>({150 + 74}));
    EXPECT_EQ(quads("WaveBlueL").size(), 1u);
}

TEST_F(Game, BarsSeparatorsAndTheLane) {
    TestSong song;
    song.sentence(20000, 21000, {}, {{20000, 20010, 60.0f}, {20100, 20900, 60.0f}});
    start(song);
    frame(20000, 0.0f);
    ASSERT_EQ(quads("GameBkg").size(), 1u);
    EXPECT_EQ(corners(quads("GameBkg")[0]), std::vector<float>({0, 0, 799, float(art("GameBkg").height - 1)}));
    std::vector<Quad> seps = quads("GameBkgSeperator");
    // The sentence's start also falls on x 150 but adds no third separator.
    ASSERT_EQ(seps.size(), 2u);
    EXPECT_EQ(seps[0].x1, 150) << "the now line";
    EXPECT_EQ(seps[1].x1, 300) << "the sentence's end, 1000 ms on";
    // 60 is at level trunc(138 x 10 / 25) = 55.
    std::vector<Quad> left = quads("WaveBlueL"), mid = quads("WaveBlueM");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].y1, 55);
    EXPECT_EQ(left[0].x1, 150);
    ASSERT_EQ(mid.size(), 1u) << "the 10 ms segment is too short for its middle";
    // The long segment runs from 150 + 100 x 0.15 = 165 to 150 + 900 x 0.15 = 285. Its end pieces
    // are 6 wide, and the middle starts on the left piece's last column, 170, and stops at 279.
    // The 10 ms segment is 1.5 pixels long and gets end pieces only.
    EXPECT_EQ(corners(mid[0]), std::vector<float>({165 + 6 - 1, 55, 285 - 6, 66}));
}

TEST_F(Game, TheCursorGlidesAtMostPitchStepAFrame) {
    TestSong song;
    song.sentence(20000, 21000, {}, {});
    start(song);
    // The pitch of a level: trunc(138 x (70 - p) / 25) = level.
    auto pitchAt = [](int level) { return 70.0f - (float(level) + 0.5f) * 25.0f / 138.0f; };
    struct Case {
        const char* what;
        // from is the cursor's row before the frame and want its row after it, with PitchStep at
        // 0.5: 10 moves only to 9.5, whereas 3.4 is 0.4 from 3 and arrives.
        float from, pitch, want;
        const char* image;
    };
    // Ordered comparisons with NaN are false, so the cursor code must treat it on purpose and not
    // rely on a range check.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"far from the target: a step", 10.0f, pitchAt(3), 9.5f, "CursorGreen"},
        {"within a step: on it", 3.4f, pitchAt(3), 3.0f, "CursorGreen"},
        {"above the song's range: to the top", 0.3f, 80.0f, 0.0f, "CursorGreen"},
        {"silence: stays, grey", 40.0f, 0.0f, 40.0f, "CursorGray"},
        {"no number: below the lane, stays, grey", 40.0f, nan, 40.0f, "CursorGray"},
    };
    for (const Case& c : cases) {
        // A frame on the level where the cursor is makes it the last target.
        wave.setCursorY(c.from);
        frame(20000, pitchAt(int(c.from)));
        // Set again because the frame before may have moved the cursor: from 3.4 with target 3 it
        // is already on 3.
        wave.setCursorY(c.from);
        frame(20000, c.pitch);
        EXPECT_FLOAT_EQ(wave.cursorY(), c.want) << c.what;
        std::vector<Quad> cursor = quads(c.image);
        ASSERT_EQ(cursor.size(), 1u) << c.what;
        EXPECT_EQ(cursor[0].x2, 149) << c.what << ": right edge on LeftWidth - 1";
        // The level is cut to a whole row, then 6 to the middle of a bar of 12 rows, back 8 for
        // half the cursor of 16, and 15 on to its last row. For 9.5 that is 9 + 13 = 22.
        EXPECT_EQ(cursor[0].y2, std::trunc(c.want) + 6 - 8 + 15) << c.what << ": centred on the bar's level";
    }
}

// The shipped layout puts the lane 24 rows below the window's top: its
// lowest notes lie below row 150 (its height) but inside it.
TEST_F(Game, TheLowestNoteOfALaneBelowTheTopIsInTheLane) {
    TestSong song;
    song.sentence(20000, 21000, {}, {{20000, 21000, 45.0f}});
    start(song);
    layout().waveRect = rectOf(0, 24, 800, 150);  // rows 24 to 173; span 149 - 11 = 138
    // The cursor is kept in window rows, not rows of the lane, so the lane's top of 24 counts
    // towards its target: 24 + 138 = 162.
    wave.setCursorY(160.0f);
    frame(20000, 45.0f);  // the song's lowest pitch: row 24 + 138
    EXPECT_FLOAT_EQ(wave.cursorY(), 160.5f) << "a step towards row 162";
    EXPECT_EQ(quads("CursorGreen").size(), 1u) << "green: inside the lane";
    // 138 x 26 / 25 = 143.5 is cut to 143, row 167; the lane ends at row 173.
    frame(20000, 44.0f);  // below the song's range: row 167, still inside
    EXPECT_EQ(quads("CursorGreen").size(), 1u);
    // 138 x 30 / 25 = 165.6 gives level 165 and row 189, past the lane's end, so the cursor turns
    // grey.
    frame(20000, 40.0f);  // row 189: below the lane
    EXPECT_EQ(quads("CursorGray").size(), 1u);
}

TEST_F(Game, WithoutPixelsPerMsOnlyTheLaneAndCursorDraw) {
    glyphs.wide(u'甲', 60);
    TestSong song;
    song.sentence(20000, 21000, {{20000, 21000, u"甲"}}, {{20000, 21000, 60.0f}});
    start(song);
    // Zero and negative scales give no usable span of time, and NaN would slip through a plain
    // check for 0 or less.
    for (float ppm : {0.0f, -0.15f, std::numeric_limits<float>::quiet_NaN()}) {
        layout().pixelsPerMs = ppm;
        frame(20000, 60.0f);
        EXPECT_TRUE(glyphQuads().empty()) << ppm;
        EXPECT_TRUE(quads("WaveBlueL").empty()) << ppm;
        // The now line sits at LeftWidth and needs no time scale; the sentence's end does, so its
        // separator disappears.
        EXPECT_EQ(quads("GameBkgSeperator").size(), 1u) << ppm << ": the now line only";
        EXPECT_EQ(quads("CursorGreen").size(), 1u) << ppm;
    }
}

// Count-down, progress, effects, title ----------------------------------------

class Effects : public SceneRig {
protected:
    // Reads text back from the batch by comparing each quad's texture corner, scaled to page
    // pixels, with the place of each known glyph. Only the listed characters can be recognised;
    // any other is left out of the result, so a test with new text must extend the list.
    std::u16string textOf(const std::vector<Quad>& quads) {
        std::u16string out;
        for (const Quad& q : quads)
            for (char16_t c : std::u16string(u"0123456789:/歌曲Song"))
                if (const Rect* r = font().glyphRect(c))
                    if (std::lround(q.s0 * kGlyphPageSize) == r->x1 && std::lround(q.t0 * kGlyphPageSize) == r->y1)
                        out += c;
        return out;
    }
};

TEST_F(Effects, TheCountdownPutsOutADotASecond) {
    CCountdownEffect countdown(thread);
    countdown.dotCount = 4;
    countdown.duration = 4.0f;
    countdown.interval = 1.0f;
    countdown.gap = 6;
    layout().countdownRect = rectOf(20, 4, 120, 16);
    // Must follow the settings above, because reset() takes the remaining time from duration.
    countdown.reset();
    countdown.update(0.5f);
    EXPECT_FLOAT_EQ(countdown.remaining, 3.5f);
    // 3.5 seconds left at one second a dot leaves three whole intervals, hence three lit dots.
    EXPECT_EQ(countdown.lit(), 3);
    countdown.draw();
    std::vector<Quad> q = quads();
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[0].image(), "ImageMic");
    EXPECT_EQ(q[0].x1, 20);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(q[k + 1].image(), k < 3 ? "ImageDot0" : "ImageDot1") << "dot " << k;
        // The dots start after the microphone's 16 pixels and a gap of 6, then follow every 14,
        // which is 8 for a dot and 6 for the gap.
        EXPECT_EQ(q[k + 1].x1, 20 + 16 + 6 + k * 14) << "dot " << k;
        EXPECT_EQ(q[k + 1].y1, 4 + 4) << "dot " << k;
    }
    clearBatch();
    countdown.update(3.5f);
    // Reaching 0 exactly ends the count-down: the remaining time becomes -1, and from then on
    // nothing is drawn.
    EXPECT_EQ(countdown.remaining, -1.0f) << "idle";
    countdown.draw();
    EXPECT_EQ(thread.batch().vertexCount(), 0u);

    // Without its unlit dot it is not ready: reset and updated, never drawn.
    thread.imagesets().destroyImageset("Renderer");
    glimmer_test::defineArtwork(thread.imagesets(), "ImageDot1");
    // A new effect, built after the artwork was replaced, so that it sees the set without the
    // unlit dot.
    CCountdownEffect lame(thread);
    lame.duration = 4.0f;
    lame.interval = 1.0f;
    lame.dotCount = 4;
    EXPECT_FALSE(lame.ready());
    lame.reset();
    lame.update(0.5f);
    EXPECT_FLOAT_EQ(lame.remaining, 3.5f);
    lame.draw();
    EXPECT_EQ(thread.batch().vertexCount(), 0u);
}

TEST_F(Effects, TheProgressBarFillsByTheSecondAndWritesTheTime) {
    // The temporary song lives only to the end of this statement, which is as long as setSong
    // needs to read it.
    setSong(TestSong().sentence(1000, 2000, {}).info(), u"Song");
    RendererConfig& l = layout();
    // A negative x counts from the right of a window 800 wide, so the text starts at 590. The
    // bar's length follows from this place and not from ProgressRect's width of 600.
    l.timeStampRect = rectOf(-210, 180, 200, 14);
    l.timeStampFontScale = 1.0f;  // digits 14 wide, narrow: 12 apart; cells of 120 / 10 + 1
    l.progressRect = rectOf(20, 180, 600, 12);
    l.progressBase = 0.2f;
    l.progressSpeed = 0.1f;
    ProgressBar bar(thread);
    ASSERT_TRUE(bar.ready());
    struct Case {
        const char* what;
        uint32_t cur, total;
        // 584 x 65 / 270 = 140.6, cut to 140 pixels. A total of 0 must not be divided by, and a
        // time past the end is held at the total.
        float filled;
        std::u16string text;
    };
    // The bar is 800 - 210 - 6 = 584 long.
    const Case cases[] = {
        {"65 s of 270", 65, 270, 140, u"01:05/04:30"},
        {"beyond the end: full, the total", 300, 270, 584, u"04:30/04:30"},
        {"a song of 0 s: empty", 0, 0, 0, u"00:00/00:00"},
    };
    for (const Case& c : cases) {
        clearBatch();
        bar.draw(c.cur, c.total);
        std::vector<Quad> back = quads("ProgressBackground"), fore = quads("ProgressForeground");
        ASSERT_EQ(back.size(), 1u) << c.what;
        // The bar is 8 rows high, so 2 rows are left above and below it in a rectangle of 12.
        EXPECT_EQ(corners(back[0]), std::vector<float>({20, 182, 20 + 583, 189})) << c.what << ": centred in 12";
        EXPECT_EQ(fore.size(), c.filled > 0 ? 1u : 0u) << c.what;
        if (!fore.empty()) {
            EXPECT_EQ(fore[0].x2, 20 + c.filled - 1) << c.what;
        }
        EXPECT_EQ(textOf(glyphQuads()), c.text) << c.what;
    }
    // Digits sit in cells of 13 from x 590; ":" takes its own advance of 14.
    clearBatch();
    bar.draw(65, 270);
    std::vector<Quad> text = glyphQuads();
    ASSERT_EQ(text.size(), 11u);
    // Two digits advance 13 each, from 590 to 616, where the colon stands; its advance of 14 puts
    // the next digit at 630.
    EXPECT_EQ(std::vector<float>({text[0].x1, text[1].x1, text[2].x1, text[3].x1}),
              std::vector<float>({590, 603, 616, 630}));
    // The particle at the filled part's tip, at the bottom of the bar's area.
    std::vector<Quad> particle = quads("ParticleNoise0");
    ASSERT_EQ(particle.size(), 1u);
    // The particle is 16 by 16: centred on x 160 it covers 152 to 167, and its last row, 191, is
    // the last of the bar's area.
    EXPECT_EQ(corners(particle[0]), std::vector<float>({20 + 140 - 8, 180 + 12 - 16, 20 + 140 + 7, 180 + 11}));
    // The alpha depends on the number of draws so far: three in the table and the one above, so
    // 0.2 + 4 x 0.1 = 0.6. Another draw before this line would change the expected value.
    EXPECT_NEAR(bar.particle().a, 0.2f + 0.1f * 4, 1e-5) << "pulsing up from ProgressBase, a step a draw";
    EXPECT_EQ(particle[0].colour.r, 0.0f);

    // ProgressRect taller than the window: the bars centred in a 10-pixel area.
    l.progressRect = rectOf(20, 0, 600, 500);
    clearBatch();
    bar.draw(65, 270);
    // In an area of 10 rows a bar of 8 leaves one row on each side: rows 1 to 8.
    EXPECT_EQ(quads("ProgressBackground").at(0).y1, 1);
    EXPECT_EQ(quads("ProgressBackground").at(0).y2, 8);
}

// The rise is 3 a step, 130 after the first and 214 after the 29th. The alpha then holds at 217
// until step 58, drops by 5 at step 59 and ends at 127, not at 0, when the fade goes idle.
TEST(EffectFadeSteps, RiseHoldAndFallOver78Frames) {
    EffectFade fade;
    EXPECT_EQ(fade.state, EffectFade::Idle);
    fade.start();
    struct Case {
        int frames;  // steps so far
        int32_t state, alpha;
    };
    const Case cases[] = {
        {1, EffectFade::FadingIn, 130}, {29, EffectFade::FadingIn, 214},  {30, EffectFade::Holding, 217},
        {58, EffectFade::Holding, 217}, {59, EffectFade::FadingOut, 212}, {77, EffectFade::FadingOut, 127},
        {78, EffectFade::Idle, 127},
    };
    // Counts across the whole table, because the fade carries on from row to row; the rows must
    // stay in ascending order of frames.
    int done = 0;
    for (const Case& c : cases) {
        for (; done < c.frames; ++done)
            fade.step();
        EXPECT_EQ(fade.state, c.state) << "after " << c.frames;
        EXPECT_EQ(fade.alpha, c.alpha) << "after " << c.frames;
    }
}

TEST_F(Effects, TheGradeShowsItsImageGrowingWithItsAlpha) {
    RendererConfig& l = layout();
    l.sentenceGradeRect = rectOf(500, 30, 96, 32);
    l.sentenceLyric = rectOf(500, 70, 96, 24);
    l.sentenceState = rectOf(620, 70, 96, 24);
    CSentenceGradeEffect effect(thread);
    effect.draw();
    EXPECT_EQ(thread.batch().vertexCount(), 0u) << "idle";
    // Only 1 to 5 have meanings of their own. Everything else tried, above, below and at the very
    // lowest integer, falls back to Miss.
    const std::pair<int32_t, const char*> grades[] = {{1, "Miss"},  {2, "Poor"},    {3, "Good"},
                                                      {4, "Great"}, {5, "Perfect"}, {6, "Miss"},
                                                      {0, "Miss"},  {-3, "Miss"},   {INT32_MIN, "Miss"}};
    for (const auto& g : grades) {
        clearBatch();
        effect.grade = g.first;
        // The image must show in the very first draw after start(), before any update.
        effect.start();
        effect.draw();
        ASSERT_EQ(quads().size(), 1u) << g.first;
        EXPECT_EQ(quads()[0].image(), g.second) << "grade " << g.first;
    }
    // Grade 3 at alpha 217: Good at 217/255 of its size, centred.
    effect.grade = 3;
    effect.start();
    // The 30th step is the first that holds, so the alpha stands at its peak of 217 for all the
    // draws that follow.
    for (int k = 0; k < 30; ++k)
        effect.update(1.0f / 60);
    ASSERT_EQ(effect.fade.alpha, 217);
    effect.warning = true;
    const std::pair<int32_t, const char*> states[] = {{2, "text5"}, {3, "text3"}, {5, "text2"},
                                                      {6, "text4"}, {4, ""},      {-1, ""}};
    for (const auto& s : states) {
        clearBatch();
        effect.announcedState = s.first;
        effect.draw();
        std::vector<Quad> q = quads();
        // One quad for the grade and one for the warning, and a third when the state has an image.
        ASSERT_EQ(q.size(), *s.second ? 3u : 2u) << "state " << s.first;
        // 96 x 217 / 255 = 81.7 and 32 x 217 / 255 = 27.2 are cut to 81 and 27. Half of the 15 and
        // 5 pixels left over, rounded down, gives the offsets 7 and 2.
        EXPECT_EQ(corners(q[0]), std::vector<float>({500 + 7, 30 + 2, 500 + 7 + 80, 30 + 2 + 26}));
        EXPECT_FLOAT_EQ(q[0].colour.a, 217.0f / 255);
        EXPECT_EQ(q[1].image(), "text1") << "the warning, full size";
        EXPECT_EQ(corners(q[1]), std::vector<float>({500, 70, 595, 93}));
        if (*s.second) {
            EXPECT_EQ(q[2].image(), s.second) << "state " << s.first;
            EXPECT_EQ(q[2].x1, 620);
        }
    }
    // Faded out after 78 frames.
    effect.start();
    for (int k = 0; k < 78; ++k)
        effect.update(1.0f / 60);
    clearBatch();
    effect.draw();
    EXPECT_EQ(thread.batch().vertexCount(), 0u);
}

TEST_F(Effects, TheScoreShowsItsDigitsWithoutLeadingZeros) {
    layout().sentenceScoreRect = rectOf(600, 30, 160, 28);
    CSentenceScoreEffect effect(thread);
    ASSERT_TRUE(effect.ready());
    struct Case {
        int32_t value;
        std::vector<std::string> digits;
    };
    const Case cases[] = {
        {1234, {"Number1", "Number2", "Number3", "Number4"}},
        {205, {"Number2", "Number0", "Number5"}},
        {7, {"Number7"}},
        {10005, {"Number5"}},  // the last four digits, leading zeros dropped
        {0, {"Number0"}},
        {-5, {"Number0"}},
    };
    for (const Case& c : cases) {
        clearBatch();
        effect.value = c.value;
        effect.start();
        effect.draw();
        std::vector<std::string> got;
        for (const Quad& q : quads())
            got.push_back(q.image());
        EXPECT_EQ(got, c.digits) << c.value;
        // Centred: n digits of 20 in a rectangle 160 wide from x 600.
        const float n = float(c.digits.size());
        ASSERT_FALSE(quads().empty());
        // Four digits take 80 pixels and start at 640, three start at 650 and one at 670, so
        // dropped zeros also shift the text.
        EXPECT_EQ(quads()[0].x1, 600 + std::floor((160 - n * 20) / 2)) << c.value;
    }
    // Holds only because -5 is the table's last row: value still carries what that round left
    // behind.
    EXPECT_EQ(effect.value, 0) << "a negative value is stored as 0";
}

TEST_F(Effects, TheTitleStartsAtTipRectCountedFromTheRightWhenNegative) {
    // Set before setSong, which is when the title's characters are put into the font.
    glyphs.fallback = GlyphMetrics{10, 24, 0, 9};
    setSong(TestSong().sentence(1000, 2000, {}).info(), u"Song");
    ASSERT_EQ(thread.title(), u"歌曲:Song");
    layout().tipRect = rectOf(-300, 4, 300, 14);
    layout().tipFontScale = 1.0f;
    layout().tipColor = 0xFFFEFE41;
    CSongTitle title(thread);
    title.draw();
    std::vector<Quad> q = glyphQuads();
    ASSERT_EQ(q.size(), 7u);
    // The rectangle's x of -300 counts from the right edge of the window: 800 - 300 = 500.
    EXPECT_EQ(q[0].x1, 500);
    EXPECT_EQ(q[0].y1, 4);
    // Blue is the lowest byte of the colour, here 0x41.
    EXPECT_FLOAT_EQ(q[0].colour.b, 0x41 / 255.0f);
    EXPECT_EQ(textOf(q), u"歌曲:Song");

    // The same CSongTitle then draws nothing, so it follows the thread's title and keeps no text
    // from the earlier song.
    setSong(TestSong().sentence(1000, 2000, {}).info());  // no title
    clearBatch();
    title.draw();
    EXPECT_EQ(thread.batch().vertexCount(), 0u);
}

// The song set-up ---------------------------------------------------------------

TEST_F(Effects, GameModesLyricScaleFitsTheWidestSentence) {
    glyphs.wide(u'丁', 300);
    LogCapture lines;
    layout().lyricScale = 1.0f;
    layout().pixelsPerMs = 0.15f;
    // The fitting of the scale belongs to game mode, so the numbers below would mean nothing in
    // another mode.
    ASSERT_EQ(thread.mode(), 1);
    // 1000 ms at 0.15 pixels per ms is room for 150 of 300: 0.5, held at 0.8.
    setSong(TestSong().sentence(1000, 2000, {{1000, 2000, u"丁"}}).info());
    EXPECT_FLOAT_EQ(layout().lyricScale, 0.8f);
    EXPECT_TRUE(lines.has("GlimmerThread::_getFontScale font_scale < 0.7f;\r\n"));
    // Text that fits keeps the layout's scale.
    layout().lyricScale = 1.0f;
    // 100 pixels fit into the room of 150, so nothing has to be scaled down.
    glyphs.wide(u'丁', 100);
    setSong(TestSong().sentence(1000, 2000, {{1000, 2000, u"丁"}}).info());
    EXPECT_FLOAT_EQ(layout().lyricScale, 1.0f);
    EXPECT_EQ(glyphs.painted.find(u"歌曲"), std::u16string::npos) << "no title, no title characters";
    // The digits must be in the font even without a title, as the time text needs them for any
    // song.
    EXPECT_NE(font().glyphRect(u'7'), nullptr) << "the time text's characters";
}

}  // namespace
