// Frames, work bitmaps, layout, Init and the song copy.
#include "GradeViewFixture.h"

#include <QFile>

namespace scorepane::test {
namespace {

using Frames = GradeViewTest;

// Every drawing slot on the given frames.
std::vector<std::pair<const char*, int32_t>> drawAll(IGradeView* v, const GradeFrame* in, GradeFrame* out) {
    const RealtimeGradeRecord r = record(1000);
    const float score = 900;
    // Braced initialisers are evaluated left to right, so the slots draw in the order listed, and
    // a test can name the slot that failed.
    return {
        {"DrawRealtime", v->DrawRealtime(&r, in, out, 1)},
        {"DrawResult", v->DrawResult(&score, in, out, 0, 50, 12, 0, 0)},
        {"DrawSongInfo", v->DrawSongInfo(u"t", u"o", u"c", in, out, 1)},
        {"DrawLyrics", v->DrawLyrics(u"l", u"n", 2, 0, 1, 0.5f, in, out, -1)},
        {"DrawCountdown", v->DrawCountdown(3, in, out)},
    };
}

TEST_F(Frames, RefusedFramesLeaveTheOutputUntouched) {
    struct Case {
        const char* name;
        int w, h, sizeDelta;
        bool nullData;
    } cases[] = {
        {"one byte short", 64, 48, -1, false},
        {"width 0", 0, 48, 0, false},
        {"negative height", 64, -2, 0, false},
        {"no data", 64, 48, 0, true},
    };
    for (const Case& c : cases) {
        // This frame is valid, so a refusal in either direction can only come from the bad one.
        Frame in(64, 48, 0xFF808080);
        std::vector<uint8_t> bytes(64 * 48 * 3, 0x5A);
        // The declared size is based on 64 x 48 whatever the case's dimensions are. With width 0
        // there are thus 9216 bytes on offer, more than enough, and the dimension itself has to
        // cause the refusal.
        GradeFrame out{c.w, c.h, int32_t(64 * 48 * 3 + c.sizeDelta), c.nullData ? nullptr : bytes.data()};
        for (auto [slot, result] : drawAll(view_, in.get(), &out))
            EXPECT_EQ(result, -1) << c.name << ": " << slot;
        // The same frame as input is refused too.
        for (auto [slot, result] : drawAll(view_, &out, in.get()))
            EXPECT_EQ(result, -1) << c.name << ": " << slot;
        EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), 0x5A)) << c.name;
    }
    // A byte count beyond 31 bits: 30000 x 30000 x 3.
    uint8_t byte = 0;
    // The product is 2,700,000,000, above INT32_MAX, so the size check must not wrap. Only one
    // byte stands behind the pointer: the refusal has to come before any pixel is read.
    GradeFrame huge{30000, 30000, INT32_MAX, &byte};
    Frame out(64, 48);
    for (auto [slot, result] : drawAll(view_, &huge, out.get()))
        EXPECT_EQ(result, -1) << "31 bits: " << slot;
    EXPECT_EQ(view_->DrawRealtime(nullptr, out.get(), out.get(), 0), -1);
    EXPECT_EQ(view_->DrawResult(nullptr, out.get(), out.get(), 0, 0, 0, 0, 0), -1);
}

TEST_F(Frames, NothingIsDrawnBeforeInit) {
    CGradeView* fresh = freshView();
    Frame in(64, 48), out(64, 48, 0xFF123456);
    // A copy, because out.bytes() refers to the live buffer and would otherwise be compared with
    // itself.
    const std::vector<uint8_t> before = out.bytes();
    for (auto [slot, result] : drawAll(fresh, in.get(), out.get()))
        EXPECT_EQ(result, -1) << slot;
    EXPECT_EQ(fresh->SetTextStyle(u"x", 20, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(out.bytes(), before);
    fresh->Release();
}

// A grade 1 image is drawn after a sentence score: its colour tells which
// file was loaded.
QRgb drawnMissColour(CGradeView* v, const std::string& name) {
    // The record below, at 3100 ms, falls after sentence 0 ends at 3000 and names sentence 1 as
    // active.
    TestSong song(100, 40, 0, 20000, 60000, {{1000, 3000, {{1000, 3000, 70}}, {}}, {4000, 6000, {}, {}}});
    v->SetSongInfo(song.get());
    Frame frame(640, 480);
    const RealtimeGradeRecord r = record(3100, 70, 1, 1, 100, 0);  // score 100: grade 1
    EXPECT_EQ(v->DrawRealtime(&r, frame.get(), frame.get(), 0), 0);
    const QImage pic = frame.picture(name);
    // The probe is (537, 174): 473.6 + 64 and 144 + 30, truncated. It lies well inside the grade
    // image and away from its edges.
    return frame.at(pic, int(0.74 * 640 + 64), int(0.3 * 480 + 30));
}

TEST_F(Frames, InitFailsOnAMissingImageAndLoadsOnlyWhatIsMissingLater) {
    CGradeView* v = freshView();
    const std::string good = folder_ + "Good.png", aside = folder_ + "Good.aside";
    ASSERT_TRUE(QFile::rename(QString::fromStdString(good), QString::fromStdString(aside)));
    EXPECT_FALSE(v->Init());
    Frame frame(64, 48);
    EXPECT_EQ(v->DrawCountdown(1, frame.get(), frame.get()), -1);  // still uninitialised
    // miss.png was loaded by the first call; a different one now would show if it were read again.
    QImage other(153, 76, QImage::Format_ARGB32);
    // White differs from the original colour of miss.png in red and green, so a second read of the
    // file would fail the colour check after the next Init.
    other.fill(0xFFFFFFFF);
    ASSERT_TRUE(other.save(QString::fromStdString(folder_ + "miss.png"), "PNG"));
    ASSERT_TRUE(QFile::rename(QString::fromStdString(aside), QString::fromStdString(good)));
    EXPECT_TRUE(v->Init());
    EXPECT_TRUE(near(drawnMissColour(v, "init_second_call"), testImage("miss.png").colour));
    v->Release();
}

TEST_F(Frames, ASmallInputIsScaledUnderThePanelAndTheLayoutFollowsTheOutput) {
    Frame in(320, 240);
    // Left half red, right half blue; the bottom quarter (first rows in memory) green.
    std::vector<uint8_t>& bytes = const_cast<std::vector<uint8_t>&>(in.bytes());
    for (int row = 0; row < 240; ++row)
        for (int x = 0; x < 320; ++x) {
            // Row 0 is the bottom row and the bytes run blue, green, red, so rows 0 to 59 are the
            // lowest quarter of the picture.
            uint8_t* p = &bytes[(size_t(row) * 320 + x) * 3];
            const bool bottom = row < 60;
            p[0] = bottom ? 0 : (x < 160 ? 0 : 255);
            p[1] = bottom ? 255 : 0;
            p[2] = bottom ? 0 : (x < 160 ? 255 : 0);
        }
    Frame out(640, 480);
    // This call has to precede the layout checks: it scales the input and lays the view out for
    // the 640 x 480 output, not for the 320 x 240 input.
    ASSERT_EQ(view_->DrawCountdown(0, in.get(), out.get()), 0);
    const QImage pic = out.picture("scaled_input");
    // Output coordinates are twice the input's: (100, 100) comes from (50, 50) in the red half,
    // and x 500 from 250 in the blue half.
    EXPECT_TRUE(near(out.at(pic, 100, 100), 0xFFFF0000));
    EXPECT_TRUE(near(out.at(pic, 500, 100), 0xFF0000FF));
    EXPECT_TRUE(near(out.at(pic, 320, 440), 0xFF00FF00));  // the bottom stays at the bottom

    const GradeLayout& l = view_->layout();
    // The staff ends at 380.4 + 60 = 440.4, 3 px above the word strip at 443.4, which itself ends
    // 3 px above the frame's bottom.
    struct Box {
        const char* name;
        QRectF actual, expected;
    } boxes[] = {
        {"staff", l.staff, QRectF(0, 480 - 6 - 60 - 33.6, 640, 60)},
        {"word strip", l.wordStrip, QRectF(0, 480 - 3 - 33.6, 622, 33.6)},
        {"sentence view", l.sentenceView, QRectF(9, 288, 622, 62.4)},
        {"text panel", l.textPanel, QRectF(9, 384, 622, 96)},
        {"song info", l.songInfo, QRectF(169, 144, 622, 96)},
        {"time", l.time, QRectF(581, 0, 59, 17)},
    };
    for (const Box& b : boxes) {
        EXPECT_NEAR(b.actual.x(), b.expected.x(), 1e-6) << b.name;
        EXPECT_NEAR(b.actual.y(), b.expected.y(), 1e-6) << b.name;
        EXPECT_NEAR(b.actual.width(), b.expected.width(), 1e-6) << b.name;
        EXPECT_NEAR(b.actual.height(), b.expected.height(), 1e-6) << b.name;
    }
    EXPECT_NEAR(l.digits.y(), 0.49 * 480, 1e-6);
    EXPECT_NEAR(l.gradeX, 0.74 * 640, 1e-6);
    // The text panel was laid out with it: dots d = 96 / 3, at y = 384 - 64, step 48.
    EXPECT_EQ(view_->textPanel().dotSize(), 32);
    EXPECT_EQ(view_->textPanel().dotStep(), 48);
}

TEST_F(Frames, AlternatingOutputSizesLayOutEachTime) {
    Frame in(64, 48), small(200, 100), large(400, 300);
    // From the second round on, both sizes have been seen before. A layout left over from the
    // other size would show as 341 instead of 141, or the reverse.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(view_->DrawCountdown(0, in.get(), small.get()), 0);
        EXPECT_DOUBLE_EQ(view_->layout().time.x(), 200 - 59);
        ASSERT_EQ(view_->DrawCountdown(0, in.get(), large.get()), 0);
        EXPECT_DOUBLE_EQ(view_->layout().time.x(), 400 - 59);
    }
}

TEST_F(Frames, TheSongIsCopiedDeeplyAndRefusedWithoutSentences) {
    EXPECT_FALSE(view_->SetSongInfo(nullptr));
    TestSong song(
        90, 50, 1000, 9000, 10000,
        {{1000, 4000, {{1000, 2000, 60}, {2000, 4000, 62}}, {{{1000, 2000}, u"你好"}, {{2000, 4000}, u""}}}});
    ASSERT_TRUE(view_->SetSongInfo(song.get()));
    // words points into the TestSong's own storage, so this write would reach a view that had kept
    // the pointer.
    song.info().sentences[0].words[0].start = 7777;  // the caller's record changes; the copy does not
    const SongCopy* c = view_->song();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->sentenceCount(), 1);
    EXPECT_EQ(c->sentences[0].words[0].start, 1000u);
    EXPECT_EQ(c->sentences[0].words[0].text, u"你好");
    EXPECT_FALSE(c->sentences[0].words[1].hasText);  // an empty text is copied as none
    EXPECT_EQ(c->sentences[0].pitches.size(), 2u);
    EXPECT_EQ(c->lengthMs, 10000u);

    // The sentence array stays non-null here, so the count alone must cause the refusal.
    for (int32_t count : {0, -3}) {
        song.info().count = count;
        EXPECT_FALSE(view_->SetSongInfo(song.get())) << count;
    }
    EXPECT_EQ(view_->song(), nullptr);  // the previous copy is gone
}

// Staff lists at 640 x 480: W = 640, S = 622, staff y 380.4, height 60.
TEST_F(Frames, StaffListsScaleSongTimeAndPlaceWordsWithoutOverlap) {
    Frame frame(640, 480);
    ASSERT_EQ(view_->DrawCountdown(0, frame.get(), frame.get()), 0);  // the layout exists from here on
    // The second word starts at 1010 ms, only about 2 px after the first, to force an overlap. The
    // third starts after its sentence has ended and is still placed by its own start time.
    TestSong song(100, 46, 0, 9000, 10000,
                  {{1000,
                    3000,
                    {{1000, 2000, 100}, {2000, 2500, 46}, {2500, 3000, 73}},
                    {{{1000, 1010}, u"ab"}, {{1010, 1100}, u"长"}, {{5000, 6000}, u"c"}, {{6000, 7000}, u""}}},
                   {5000, 6000, {}, {}}});
    ASSERT_TRUE(view_->SetSongInfo(song.get()));
    const auto& notes = view_->notes();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].x0, 256);  // 1000 x 640 / 2500
    EXPECT_EQ(notes[0].x1, 512);
    // The range of 54 units spans 54 px, and the sum is truncated: 73 lies 27 below the maximum,
    // so 380.4 + 3 + 27 = 410.4 becomes 410.
    EXPECT_EQ(notes[0].y, 383);  // pitch maximum: staff y + 3
    EXPECT_EQ(notes[1].y, 437);  // pitch minimum: + 54
    EXPECT_EQ(notes[2].y, 410);  // half way: + 27
    // There is one mark for each sentence, even the second, which has neither pitches nor words:
    // 5000 x 640 / 2500 = 1280.
    EXPECT_EQ(view_->marks(), (std::vector<int>{256, 1280}));
    const auto& words = view_->words();
    ASSERT_EQ(words.size(), 3u);          // the word without text is left out
    EXPECT_EQ(words[0].x, 248);           // 1000 x 622 / 2500
    // By time alone this word would be at 1010 x 622 / 2500 = 251, inside the first one.
    EXPECT_EQ(words[1].x, 248 + 1 + 24);  // two narrow characters push the next word on
    EXPECT_EQ(words[2].x, 1244);
}

TEST_F(Frames, AnEmptyPitchRangeCountsAsFractionZero) {
    Frame frame(640, 480);
    ASSERT_EQ(view_->DrawCountdown(0, frame.get(), frame.get()), 0);
    // Maximum and minimum are equal, so the pitch fraction would divide by 0; it counts as 0 and
    // the note sits at the maximum's height. The sentence also has no duration, as it starts and
    // ends at 1000.
    TestSong song(60, 60, 0, 9000, 10000, {{1000, 1000, {{1000, 2000, 60}}, {}}});
    ASSERT_TRUE(view_->SetSongInfo(song.get()));
    EXPECT_EQ(view_->notes().at(0).y, 383);
    const RealtimeGradeRecord r = record(1500, 60, 0, 0);
    // Drawn in both modes, since the sentence view and the staff each have to cope with the empty
    // range.
    EXPECT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 0), 0);
    EXPECT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 1), 0);
}

}  // namespace
}  // namespace scorepane::test
