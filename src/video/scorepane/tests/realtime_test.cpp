// The realtime panel: sentence scores and grades, remaining time, and the
// staff view's notes, marks and pitch arrow.
#include "GradeViewFixture.h"

namespace scorepane::test {
namespace {

using Realtime = GradeViewTest;

// Staff at 640 x 480: y 380.4, height 60; one pitch unit is one pixel with
// the range 100 .. 46 ((60 - 6) / 54).
TestSong staffSong() {
    return TestSong(100, 46, 0, 8000, 125000,
                    {{1000, 3000, {{1000, 1500, 80}, {1500, 3000, 70}}, {{{1000, 2000}, u"la"}}},
                     {4000, 6000, {{4000, 6000, 90}}, {}}});
}

TEST_F(Realtime, SentenceScoresAreScaledAndGraded) {
    struct Case {
        const char* name;
        bool scaled;
        float score;
        int32_t kind;
        int shown, grade;
    } cases[] = {
        {"kind 3 scaled", true, 950, 3, 960, 5},  // 950 x 1.2 = 1140 -> 900 + 240 / 4
        {"kind 1 capped only", true, 950, 1, 912, 5},
        {"unscaled", false, 950, 3, 950, 5},
        {"great", false, 801, 0, 801, 4},
        {"good", false, 601.5f, 0, 601, 3},
        {"poor", false, 401, 0, 401, 2},
        {"miss", false, 400, 0, 400, 1},
    };
    TestSong song = staffSong();
    Frame frame(640, 480);
    for (const Case& c : cases) {
        view_->SetMode(c.scaled ? 1 : 0, 1.2f);
        ASSERT_TRUE(view_->SetSongInfo(song.get()));
        const RealtimeGradeRecord r = record(3100, 70, 1, 1, c.score, c.kind);
        ASSERT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 0), 0) << c.name;
        EXPECT_EQ(view_->lastDisplayedScore(), c.shown) << c.name;
        EXPECT_EQ(view_->lastGrade(), c.grade) << c.name;
    }
}

// The digit strip's cells have one colour each: the digits drawn show in the
// score box, one cell width (10 px) each from x = 9.
TEST_F(Realtime, ScoreDigitsFromTheFirstNonZeroOne) {
    struct Case {
        float score;
        std::vector<int> digits;
    } cases[] = {{1000, {1, 0, 0, 0}}, {7, {7}}, {0, {0}}, {305, {3, 0, 5}}};
    TestSong song = staffSong();
    for (const Case& c : cases) {
        ASSERT_TRUE(view_->SetSongInfo(song.get()));
        Frame frame(640, 480);
        const RealtimeGradeRecord r = record(3100, 70, 1, 1, c.score);
        ASSERT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 0), 0);
        const std::string name = "digits_" + std::to_string(int(c.score));
        const QImage pic = frame.picture(name);
        const int y = int(0.49 * 480 + 0.05 * 480);
        for (size_t i = 0; i < c.digits.size(); ++i)
            EXPECT_TRUE(near(frame.at(pic, 9 + int(i) * 10 + 5, y), digitColour(c.digits[i], false)))
                << name << " digit " << i;
        EXPECT_TRUE(near(frame.at(pic, 9 + int(c.digits.size()) * 10 + 5, y), 0xFF000000)) << name << ": no more";
    }
}

TEST_F(Realtime, TheGradeImageRisesFadesAndGoesAfterTenFrames) {
    TestSong song = staffSong();
    ASSERT_TRUE(view_->SetSongInfo(song.get()));
    const QRgb perfect = testImage("Perfect.png").colour;
    for (int n = 0; n <= 10; ++n) {
        Frame frame(640, 480);
        const RealtimeGradeRecord r = record(3100 + n * 40, 70, 1, 1, n == 0 ? 990 : -1);
        ASSERT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 0), 0);
        const QImage pic = frame.picture("grade_frame_" + std::to_string(n));
        // Inside the box: x 473.6 + 64, y from 144 - 9.6 n, height 128 x 222 / 153 = 185.7.
        const int y = int(144 - 9.6 * n + 20);
        EXPECT_TRUE(near(frame.at(pic, 540, y), n < 10 ? faded(perfect, n) : 0xFF000000, 2)) << "frame " << n;
    }
}

TEST_F(Realtime, RemainingTimeTakesTheHourFormOnlyWhenNeeded) {
    EXPECT_EQ(remainingTimeText(3725000, 0), QString::fromUtf16(u"剩余01:02:05 "));
    EXPECT_EQ(remainingTimeText(125000, 0), QString::fromUtf16(u"剩余02:05 "));
    EXPECT_EQ(remainingTimeText(125000, 125999), QString::fromUtf16(u"剩余00:00 "));
    EXPECT_EQ(remainingTimeText(1000, 62000), QString::fromUtf16(u"剩余-1:-1 "));  // past the end
    Frame frame(640, 480);
    const RealtimeGradeRecord r = record(0);
    ASSERT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 1), 0);
    const QImage pic = frame.picture("remaining_time");
    EXPECT_TRUE(near(frame.at(pic, 639, 0), 0xFF505050));  // the box: white at alpha 80 over black
}

// Arrow at x = 67 - 10; the note of 80 sits at y 20 below the staff's top + 3.
TEST_F(Realtime, ThePitchArrowShowsHowFarOffTheNoteTheSingerIs) {
    struct Case {
        const char* name;
        float pitch;
        QRgb colour;
    } cases[] = {{"3 px", 77, 0xFF00FF00}, {"7 px", 73, 0xFFFF8000}, {"12 px", 68, 0xFFFF0000}};
    TestSong song = staffSong();
    ASSERT_TRUE(view_->SetSongInfo(song.get()));
    for (const Case& c : cases) {
        Frame frame(640, 480);
        const RealtimeGradeRecord r = record(1200, c.pitch, 0, 0);
        ASSERT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 1), 0);
        const QImage pic = frame.picture(std::string("arrow_") + c.name);
        const int singerY = int(380.4) + 3 + int(100 - c.pitch);  // 380.4 + 3 + u, truncated by the probe
        EXPECT_TRUE(near(frame.at(pic, 62, singerY + 5), c.colour)) << c.name;
    }
}

TEST_F(Realtime, StaffShowsNotesAndMarksUntilTheSongsEnd) {
    TestSong song = staffSong();
    ASSERT_TRUE(view_->SetSongInfo(song.get()));
    const QRgb capsule = testImage("btn_pmid.png").colour, mark = testImage("qupu_move.png").colour;
    const QRgb marker = testImage("qupu.png").colour;
    // At 500 ms the offset is 500 x 640 / 2500 - 67 = 61: the first note (x 256 .. 384) at 195 .. 323,
    // its mark at 195, the second sentence's mark at 1024 - 61 off the staff.
    {
        Frame frame(640, 480);
        const RealtimeGradeRecord r = record(500, 0, 0, -1);
        ASSERT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 1), 0);
        const QImage pic = frame.picture("staff_before_end");
        EXPECT_TRUE(near(frame.at(pic, 260, 403 + 4), faded(capsule, kFadeCapsule), 2));  // note of 80: y 403
        EXPECT_TRUE(near(frame.at(pic, 196, 420), mark));
        EXPECT_TRUE(near(frame.at(pic, 68, 420), faded(marker, kFadeMarker), 2));
    }
    {
        Frame frame(640, 480);
        const RealtimeGradeRecord r = record(8001, 0, 1, 1);
        ASSERT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 1), 0);
        const QImage pic = frame.picture("staff_after_end");
        EXPECT_TRUE(near(frame.at(pic, 68, 420), faded(marker, kFadeMarker), 2));  // lines and marker stay
        int coloured = 0;
        for (int x = 80; x < 640; ++x)
            for (int y = 370; y < 450; ++y)
                coloured += qRed(frame.at(pic, x, y)) > 100 || qBlue(frame.at(pic, x, y)) > 100;
        EXPECT_EQ(coloured, 0) << "no notes, marks, words or arrow";
    }
}

// Two views in one library: each builds its own staff lists from its own
// song and keeps its own sentence scores.
TEST_F(Realtime, TwoViewsKeepTheirOwnListsAndScores) {
    TestSong first = staffSong();
    TestSong second(100, 46, 0, 8000, 125000, {{1000, 3000, {{1000, 3000, 80}}, {}}});
    CGradeView* other = freshView();
    ASSERT_TRUE(other->Init());
    ASSERT_TRUE(view_->SetSongInfo(first.get()));
    ASSERT_TRUE(other->SetSongInfo(second.get()));
    Frame a(640, 480), b(640, 480);
    const RealtimeGradeRecord scored = record(3100, 70, 1, 1, 801);
    ASSERT_EQ(view_->DrawRealtime(&scored, a.get(), a.get(), 1), 0);
    const RealtimeGradeRecord unscored = record(3100, 70, 0, 1);
    ASSERT_EQ(other->DrawRealtime(&unscored, b.get(), b.get(), 1), 0);
    EXPECT_EQ(view_->notes().size(), 3u) << "the first song's notes";
    EXPECT_EQ(other->notes().size(), 1u) << "the second song's own note, not the first view's lists";
    EXPECT_EQ(view_->lastGrade(), 4);
    EXPECT_EQ(other->lastGrade(), 0) << "no score reached the second view";
    other->Release();
}

TEST_F(Realtime, ShortNotesAreNotDrawnAndNotesFromTheLeftStartAtZero) {
    // 10 ms is 2 px: shorter than the capsule's three images together (10 px). The long
    // note starts before the visible staff.
    TestSong song(100, 46, 0, 9000, 10000, {{0, 9000, {{300, 2000, 80}, {5000, 5010, 80}}, {}}});
    ASSERT_TRUE(view_->SetSongInfo(song.get()));
    Frame first(640, 480);
    const RealtimeGradeRecord warmUp = record(0);
    ASSERT_EQ(view_->DrawRealtime(&warmUp, first.get(), first.get(), 1), 0);  // lays the staff out
    ASSERT_TRUE(view_->SetSongInfo(song.get()));                              // lists at this size
    const QRgb capsule = faded(testImage("btn_pleft.png").colour, kFadeCapsule);
    {
        Frame frame(640, 480);
        const RealtimeGradeRecord r = record(1000, 0, 0, -1);  // offset 256 - 67 = 189: the note runs from -112
        ASSERT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 1), 0);
        const QImage pic = frame.picture("staff_note_from_left");
        EXPECT_TRUE(near(frame.at(pic, 1, 403 + 1 + 4), capsule, 2));  // raised to x 0, one lower
    }
    {
        Frame frame(640, 480);
        const RealtimeGradeRecord r = record(5000, 0, 0, -1);  // the short note at x 67 .. 69
        ASSERT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 1), 0);
        const QImage pic = frame.picture("staff_short_note");
        EXPECT_TRUE(near(frame.at(pic, 68, 403 + 4), faded(testImage("qupu.png").colour, kFadeMarker), 2))
            << "only the marker there";
    }
}

}  // namespace
}  // namespace scorepane::test
