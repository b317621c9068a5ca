// The sentence view: bars from pitch segments, the cursor, the trail and the
// lead-in.
#include "GradeViewFixture.h"

namespace scorepane::test {
namespace {

using PitchPanel = GradeViewTest;

// Sentence view box at 640 x 480: x 9, y 288, width 622, height 62.4.
constexpr double kBoxX = 9, kBoxW = 622;

TEST_F(PitchPanel, TouchingSegmentsOfOnePitchMakeOneBar) {
    struct Case {
        const char* name;
        std::vector<SongPitch> pitches;
        size_t bars;
    } cases[] = {
        {"60 60 62 touching", {{1000, 2000, 60}, {2000, 3000, 60}, {3000, 4000, 62}}, 2},
        {"gap after the first", {{1000, 1900, 60}, {2000, 3000, 60}, {3000, 4000, 62}}, 3},
        {"none", {}, 0},
    };
    Frame frame(640, 480);
    for (const Case& c : cases) {
        TestSong song(70, 50, 0, 9000, 10000, {{1000, 4000, c.pitches, {}}});
        ASSERT_TRUE(view_->SetSongInfo(song.get()));
        const RealtimeGradeRecord r = record(0, 60, 0, 0);  // the gate prepares sentence 0 (due within 3 s)
        ASSERT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 0), 0);
        const auto& bars = view_->pitchPanel().bars();
        ASSERT_EQ(bars.size(), c.bars) << c.name;
        if (bars.empty())
            continue;
        // 80 % of the box, centred in it.
        const double span = bars.back().right() - bars.front().x();
        EXPECT_NEAR(span, 0.8 * kBoxW, 1e-6) << c.name;
        EXPECT_NEAR(bars.front().x() - kBoxX, kBoxW - (bars.back().right() - kBoxX), 1e-6) << c.name;
        EXPECT_NEAR(bars.front().y(), 288 + 0.5 * 62.4, 1e-6) << c.name;  // 60 of 70 .. 50
        EXPECT_NEAR(bars.back().y(), 288 + 0.4 * 62.4, 1e-6) << c.name;   // 62
    }
}

// One flat sentence: bar y = 288 + 0.5 x 62.4 = 319.2; a pitch unit is 3.12 px.
TEST_F(PitchPanel, TheCursorFollowsTheSingerNearTheBarAndTheTrailOnlyOnIt) {
    struct Case {
        const char* name;
        float pitch;  // 60 is on the bar
        double cursorOffset;
        bool grows;
    } cases[] = {
        {"3 px off", 60 - 3 / 3.12f, 0, true},
        {"50 px off", 60 - 50 / 3.12f, 11, false},  // towards the singer, held 11 px below the lowest bar
        {"100 px off", 60 - 100 / 3.12f, 0, false},
    };
    for (const Case& c : cases) {
        CGradeView* v = freshView();
        ASSERT_TRUE(v->Init());
        TestSong song(70, 50, 0, 9000, 10000, {{1000, 5000, {{1000, 5000, 60}}, {}}});
        ASSERT_TRUE(v->SetSongInfo(song.get()));
        Frame frame(640, 480);
        double lastWidth = -1;
        for (uint32_t t = 1500; t <= 2500; t += 100) {
            const RealtimeGradeRecord r = record(t, c.pitch, 0, 0);
            ASSERT_EQ(v->DrawRealtime(&r, frame.get(), frame.get(), 0), 0);
            lastWidth = v->pitchPanel().trail().back().width();
        }
        const double barY = 288 + 0.5 * 62.4;
        EXPECT_NEAR(v->pitchPanel().cursorY(), barY + c.cursorOffset, 1e-6) << c.name;
        if (c.grows)
            EXPECT_GT(lastWidth, 100) << c.name;
        else
            EXPECT_LE(lastWidth, 2) << c.name;
        frame.picture(std::string("cursor_") + c.name);
        v->Release();
    }
}

TEST_F(PitchPanel, TheLeadInCursorIsHalfWayHalfWayThroughTheLeadIn) {
    // Sentence 1 follows 5 s of silence: its lead-in is the 3 s before it.
    TestSong song(70, 50, 0, 20000, 20000, {{0, 1000, {{0, 1000, 60}}, {}}, {6000, 9000, {{6000, 9000, 60}}, {}}});
    ASSERT_TRUE(view_->SetSongInfo(song.get()));
    Frame frame(640, 480);
    for (uint32_t t : {500u, 1500u, 4000u}) {  // the gate prepares sentence 1 once sentence 0 is over
        const RealtimeGradeRecord r = record(t, 60, 1, 1);
        ASSERT_EQ(view_->DrawRealtime(&r, frame.get(), frame.get(), 0), 0);
    }
    Frame at(640, 480);
    const RealtimeGradeRecord r = record(4500, 60, 1, 1);
    ASSERT_EQ(view_->DrawRealtime(&r, at.get(), at.get(), 0), 0);
    const QImage pic = at.picture("lead_in_half_way");
    const double firstBar = view_->pitchPanel().bars().front().x();  // 9 + 0.1 x 622
    const int x = int(firstBar * 1500 / 3000.1) + 3;                 // the middle of the 6 px cursor bar
    // From 5 above the bar, 8 + 10 high.
    EXPECT_TRUE(near(at.at(pic, x, 322), testImage("effects/qupu.png").colour));
    EXPECT_TRUE(near(at.at(pic, x + 10, 322), 0xFF000000));
}

TEST_F(PitchPanel, WithoutASparkleImageTheSentenceViewDrawsNoBars) {
    ASSERT_EQ(std::remove((folder_ + "effects/qupu2.png").c_str()), 0);
    CGradeView* v = freshView();
    ASSERT_TRUE(v->Init());  // not one of Init's images
    TestSong song(70, 50, 0, 9000, 10000, {{1000, 5000, {{1000, 5000, 60}}, {}}});
    ASSERT_TRUE(v->SetSongInfo(song.get()));
    Frame frame(640, 480);
    const RealtimeGradeRecord r = record(2000, 60, 0, 0);
    ASSERT_EQ(v->DrawRealtime(&r, frame.get(), frame.get(), 0), 0);
    const QImage pic = frame.picture("no_sparkle_2");
    EXPECT_EQ(v->pitchPanel().bars().size(), 1u);            // prepared all the same
    EXPECT_TRUE(near(frame.at(pic, 320, 323), 0xFF000000));  // but not drawn
    v->Release();
}

}  // namespace
}  // namespace scorepane::test
