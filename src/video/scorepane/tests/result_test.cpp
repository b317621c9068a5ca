// The result page.
#include "GradeViewFixture.h"

namespace scorepane::test {
namespace {

using Result = GradeViewTest;

// Text lines in white or red within the text box (x from 0.38 W).
int textInk(const Frame& f, const QImage& pic) {
    // On the 640 x 480 page the box starts at 0.38 * 640 = 243, right of the digits: three of them
    // end at 72 + 3 * 20 = 132 and do not count as text. A notice at x 320 does lie inside, so its
    // test colour must fail the white and red check.
    int n = 0;
    for (int y = 220; y < 300; ++y)
        for (int x = 243; x < 600; ++x) {
            const QRgb c = f.at(pic, x, y);
            n += qRed(c) > 200 && (qGreen(c) > 200 || qGreen(c) < 60);
        }
    return n;
}

// The digits show a tenth of the score: 850 gives 8 and 5, 1000 gives 1, 0, 0. 209.9 and 210 lie
// on either side of the pass limit. The unfinished notice wins even at 990, and rank 0 drops the
// text but keeps the digits.
TEST_F(Result, ScoreDigitsNoticesAndTextLines) {
    struct Case {
        const char* name;
        float score;
        int notFinished;
        double rank;
        const char* notice;       // a centred notice, or none
        std::vector<int> digits;  // big digits after the label
        bool text;
    } cases[] = {
        {"850", 850.0f, 0, 12345, nullptr, {8, 5}, true},
        {"1000", 1000.0f, 0, 1, nullptr, {1, 0, 0}, true},
        {"209.9 fails", 209.9f, 0, 5, "failed.png", {}, false},
        {"210", 210.0f, 0, 5, nullptr, {2, 1}, true},
        {"not finished", 990.0f, 1, 5, "notfinished.png", {}, false},
        {"rank 0", 850.0f, 0, 0, nullptr, {8, 5}, false},
        {"rank 1e10", 850.0f, 0, 1e10, "RankLower.png", {}, false},
    };
    for (const Case& c : cases) {
        Frame frame(640, 480);
        ASSERT_EQ(view_->DrawResult(&c.score, frame.get(), frame.get(), c.notFinished, 42, c.rank, 0, 0), 0)
            << c.name;
        const QImage pic = frame.picture(std::string("result_") + c.name);
        EXPECT_TRUE(near(frame.at(pic, 5, 200), testImage("result.png").colour)) << c.name;  // the band
        if (c.notice)
            EXPECT_TRUE(near(frame.at(pic, 320, 240), testImage(c.notice).colour)) << c.name;
        else
            EXPECT_TRUE(near(frame.at(pic, 20, 240), testImage("defen.png").colour)) << c.name;
        // Digits 20 x 40 from x = 9 + 60 + 3, y = 220.
        for (size_t i = 0; i < c.digits.size(); ++i)
            EXPECT_TRUE(near(frame.at(pic, 72 + 20 * int(i) + 10, 240), digitColour(c.digits[i], true)))
                << c.name << " digit " << i;
        // The place after the last digit must still show the band: after two digits that is x = 72
        // + 40 + 10 = 122.
        if (!c.notice) {
            EXPECT_TRUE(
                near(frame.at(pic, 72 + 20 * int(c.digits.size()) + 10, 240), testImage("result.png").colour))
                << c.name << ": no more digits";
        }
        EXPECT_EQ(textInk(frame, pic) > 50, c.text) << c.name;
    }
}

TEST_F(Result, TheTitleIsTheFirstAboveTheScoreElseTheLast) {
    const std::vector<ScoreTitle>& table = view_->scoreTable();  // thresholds 60, 80, 95
    // Three entries are needed before the titles below are dereferenced. For 85 the first higher
    // threshold is 95, so C; 99 exceeds them all and falls back to the last entry.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(resultTitle(table, 85)->text, u"C");
    EXPECT_EQ(resultTitle(table, 59)->text, u"A");
    EXPECT_EQ(resultTitle(table, 99)->text, u"C");
    EXPECT_EQ(resultTitle({}, 85), nullptr);
    // An empty table still draws the page, without a title.
    writeScoreXml("<ScoreInfo version=\"4.3.1.1\"><Score string=\"A\" number=\"60\"/></ScoreInfo>");
    CGradeView* v = freshView();
    ASSERT_TRUE(v->Init());
    EXPECT_TRUE(v->scoreTable().empty());
    Frame frame(640, 480);
    const float score = 850;
    EXPECT_EQ(v->DrawResult(&score, frame.get(), frame.get(), 0, 42, 7, 0, 0), 0);
    EXPECT_GT(textInk(frame, frame.picture("result_empty_table")), 50);
    v->Release();
}

}  // namespace
}  // namespace scorepane::test
