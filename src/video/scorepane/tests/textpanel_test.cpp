// The lyric text panel: title card, lyric lines and their split, layouts,
// sliding, colour schemes, count-down dots and the style's family.
#include "GradeViewFixture.h"

namespace scorepane::test {
namespace {

using TextPanel = GradeViewTest;

// Pixels in a region whose colour is mostly the sung fill (yellow) or the
// unsung fill (blue) over black.
struct Inks {
    // Pixel counts; the tests compare them with 20, so a few stray edge pixels do not pass for
    // text.
    int sung = 0, unsung = 0;
};
Inks inks(const Frame& f, const QImage& pic, QRect r) {
    Inks n;
    // QRect's bottom and right are the last row and column inside it, hence <=: a rectangle at y
    // 144 with height 24 ends at row 167.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // A pixel cannot count twice, since sung needs blue below 80 and unsung needs it above
            // 120. White outline pixels count as neither.
            const QRgb c = f.at(pic, x, y);
            n.sung += qRed(c) > 120 && qGreen(c) > 120 && qBlue(c) < 80;
            n.unsung += qBlue(c) > 120 && qRed(c) < 80 && qGreen(c) < 80;
        }
    return n;
}

// The cover line is dropped only when its text is the bare mark; a singer's name in its place is
// drawn as the third line.
TEST_F(TextPanel, TheCoverLineIsLeftOutForTheCoverMarkItself) {
    for (const char16_t* cover : {u"翻唱", u"某歌手"}) {
        Frame frame(640, 480);
        ASSERT_EQ(view_->DrawSongInfo(u"歌名", u"原唱者", cover, frame.get(), frame.get(), 1), 0);
        const bool shown = std::u16string(cover) != u"翻唱";
        const QImage pic = frame.picture(shown ? "title_with_cover" : "title_without_cover");
        // Song info box y 144, height 96: lines at 144, 220.8 and 268.8, 24 px high.
        EXPECT_GT(inks(frame, pic, QRect(0, 144, 640, 24)).unsung, 20);
        EXPECT_GT(inks(frame, pic, QRect(0, 221, 640, 24)).unsung, 20);
        // One comparison checks both cases: ink must be present for the name and absent for the
        // mark.
        EXPECT_EQ(inks(frame, pic, QRect(0, 269, 640, 24)).unsung > 20, shown);
    }
}

// At 0.5 the left half must be wholly sung and the right half wholly unsung; 0 and 1 check that no
// trace of the other fill remains.
TEST_F(TextPanel, ProgressSplitsTheLineIntoSungAndUnsungParts) {
    for (float progress : {0.0f, 0.5f, 1.0f}) {
        Frame frame(640, 480);
        ASSERT_EQ(view_->DrawLyrics(u"一二三四五六", nullptr, 1, 0, 0, progress, frame.get(), frame.get(), -1), 0);
        const QImage pic = frame.picture("lyric_progress_" + std::to_string(int(progress * 100)));
        const QSizeF m =
            view_->textPanel().measure(QString::fromUtf16(u"一二三四五六"), view_->textPanel().mainFont());
        // The panel is 622 px wide from x 9, and the line is centred in it: a width of 144 gives 9
        // + 239 = 248.
        const int left = int(9 + (622 - m.width()) / 2), y = int(480 - m.height());  // one line at the bottom
        const int middle = left + int(m.width() / 2);
        // Both halves stay 2 px clear of the middle, so blended pixels at the split are not
        // counted.
        const Inks first = inks(frame, pic, QRect(left, y, middle - left - 2, int(m.height()) - 1));
        const Inks second = inks(frame, pic, QRect(middle + 2, y, int(m.width() / 2) - 2, int(m.height()) - 1));
        EXPECT_EQ(first.sung > 20, progress > 0) << progress;
        EXPECT_EQ(first.unsung > 20, progress < 0.5f) << progress;
        EXPECT_EQ(second.sung > 20, progress == 1.0f) << progress;
        EXPECT_EQ(second.unsung > 20, progress < 1.0f) << progress;
    }
}

// Layout 2 alternates: with showNext, an even line sits top left with the
// next one bottom right; an odd line sits bottom right with the next top left.
TEST_F(TextPanel, TwoLineLayoutAlternates) {
    const QString four = QString::fromUtf16(u"第四句"), five = QString::fromUtf16(u"第五句歌词");
    const QFont& font = view_->textPanel().mainFont();
    const qreal lh = view_->textPanel().measure(four, font).height();
    Frame frame(640, 480);
    ASSERT_EQ(view_->DrawLyrics(u"第四句", u"第五句歌词", 2, 4, 1, 0, frame.get(), frame.get(), -1), 0);
    const int top = view_->textPanel().dotY();  // the line's y
    // The panel ends at 384 + 96 = 480. With a line height of 30 the upper line starts at 480 - 60
    // + 6 = 426 and the lower one, checked for the odd line, at 480 - 30 + 3 = 453.
    EXPECT_EQ(top, int(384 + 96 - lh - lh + 6));
    Frame odd(640, 480);
    ASSERT_EQ(view_->DrawLyrics(u"第五句歌词", u"第六句", 2, 5, 1, 0, odd.get(), odd.get(), -1), 0);
    EXPECT_EQ(view_->textPanel().dotY(), int(384 + 96 - lh + 3));
    const QImage pic = odd.picture("two_lines_odd");
    // The width is needed because a right-aligned line starts at 631 - w5, where 631 is 9 + 622.
    const qreal w5 = view_->textPanel().measure(five, font).width();
    // Line 5 ends at the panel's right edge; line 6 starts at its left.
    EXPECT_GT(inks(odd, pic, QRect(int(631 - w5), int(384 + 96 - lh + 3), int(w5) - 1, int(lh) - 2)).unsung, 20);
    EXPECT_GT(inks(odd, pic, QRect(9, int(384 + 96 - 2 * lh + 6), 60, int(lh) - 2)).unsung, 20);
}

TEST_F(TextPanel, ALineWiderThanThePanelSlidesOncePastEightyPercent) {
    std::u16string longLine;
    // The line is grown to at least 933 px, half as wide again as the panel, so it has to slide
    // before its end can be seen.
    while (view_->textPanel().measure(QString::fromStdU16String(longLine), view_->textPanel().mainFont()).width() <
           622 * 1.5)
        longLine += u"歌";
    const double lw =
        view_->textPanel().measure(QString::fromStdU16String(longLine), view_->textPanel().mainFont()).width();
    Frame frame(640, 480);
    int lastScroll = 0;
    bool started = false, stopped = false;
    // The frames advance one line, number 7, in steps of one percent; the slide carries over from
    // one draw to the next, so the steps must run in order.
    for (int i = 0; i <= 100; ++i) {
        const float progress = i / 100.0f;
        ASSERT_EQ(view_->DrawLyrics(longLine.c_str(), nullptr, 1, 7, 0, progress, frame.get(), frame.get(), -1),
                  0);
        const int scroll = view_->textPanel().scroll();
        if (!started && scroll > 0) {
            started = true;
            EXPECT_GT(progress * lw, int(622 * 0.8)) << "started at " << progress;
            // Sliding may begin a few steps late but no more: for a line of 936 px the sung part
            // must be below 497 + 1 + 3 * 9.36, about 526 px.
            EXPECT_LT((progress - 0.02) * lw, int(622 * 0.8) + lw / 100 + 1) << "started late at " << progress;
        }
        // Two equal offsets after the start mean that the slide has ended. The starting step
        // cannot match, as its offset is above 0 while the previous one was 0.
        if (started && scroll == lastScroll && i > 0)
            stopped = true;
        // The full slide is the line's excess over the panel, with one step of tolerance: 936 px
        // allows 314 + 9.36 + 1, about 324.
        EXPECT_LE(scroll, lw - 622 + lw / 100 + 1) << "its end passed the right edge at " << progress;
        lastScroll = scroll;
    }
    EXPECT_TRUE(started && stopped);
    ASSERT_EQ(view_->DrawLyrics(longLine.c_str(), nullptr, 1, 8, 0, 0, frame.get(), frame.get(), -1), 0);
    EXPECT_EQ(view_->textPanel().scroll(), 0);  // a new line starts unslid
}

// The scheme is kept in the panel between draws, so each check depends on the calls before it. The
// last argument of DrawLyrics picks the scheme.
TEST_F(TextPanel, ColourSchemesChangeTheUnsungFillUntilATitleCard) {
    Frame frame(640, 480);
    const QColor blue = colour(kColourUnsungDefault);
    ASSERT_EQ(view_->DrawLyrics(u"歌", u"词", 2, 0, 1, 0, frame.get(), frame.get(), -1), 0);
    EXPECT_EQ(view_->textPanel().unsungFill(), blue);
    ASSERT_EQ(view_->DrawLyrics(u"歌", u"词", 2, 0, 1, 0, frame.get(), frame.get(), 1), 0);
    EXPECT_EQ(view_->textPanel().unsungFill(), QColor(0, 96, 255, 196));
    ASSERT_EQ(view_->DrawLyrics(u"歌", u"词", 2, 0, 1, 0, frame.get(), frame.get(), -1), 0);
    EXPECT_EQ(view_->textPanel().unsungFill(), QColor(0, 96, 255, 196));  // -1 keeps it
    ASSERT_EQ(view_->DrawLyrics(u"歌", u"词", 1, 0, 1, 0, frame.get(), frame.get(), 0), 0);
    EXPECT_EQ(view_->textPanel().unsungFill(), QColor(0, 96, 255, 196));  // one line: no scheme
    // The title card restores the default fill and sets the scheme back to -1, so a scheme does
    // not carry over into the next song.
    ASSERT_EQ(view_->DrawSongInfo(u"t", u"o", u"翻唱", frame.get(), frame.get(), 1), 0);
    EXPECT_EQ(view_->textPanel().unsungFill(), blue);
    EXPECT_EQ(view_->textPanel().colourScheme(), -1);
}

TEST_F(TextPanel, CountdownDotsSitAboveTheLastLine) {
    // The lyric is drawn first because the dots take their height from its line. It has a frame of
    // its own, so the later frames hold nothing but dots.
    Frame lyric(640, 480);
    ASSERT_EQ(view_->DrawLyrics(u"歌词", nullptr, 1, 0, 0, 0, lyric.get(), lyric.get(), -1), 0);
    const int lineY = view_->textPanel().dotY();
    // Zero and negative counts draw no dots, and a count of a billion must still return promptly.
    for (int dots : {0, 3, -2, 1000000000}) {
        Frame frame(640, 480);
        ASSERT_EQ(view_->DrawCountdown(dots, frame.get(), frame.get()), 0) << dots;
        const QImage pic = frame.picture("countdown_" + std::to_string(dots));
        // d = 32, step 48, from x 9, at y = line y - 64; the fill is blue inside the white outline.
        for (int i = 0; i < 3; ++i) {
            // This samples the centre of each 32 px dot: x is 25, 73 and 121.
            const QRgb c = frame.at(pic, 9 + 48 * i + 16, lineY - 64 + 16);
            EXPECT_EQ(qBlue(c) > 150, i < dots) << dots << " dot " << i;
        }
    }
}

// The result depends on the fonts of the machine: WenQuanYi Zen Hei has to be installed and the
// other requested families absent.
TEST_F(TextPanel, StyleFamiliesFallBackWhenNotInstalled) {
    struct Case {
        const char16_t* requested;
        QString expected;
    } cases[] = {
        {u"微软雅黑", QString::fromUtf16(kFamilySong)},
        {u"华文楷体", QString::fromUtf16(kFamilyHei)},
        {u"No Such Family", QString::fromUtf16(kFamilyHei)},
        {u"WenQuanYi Zen Hei", QStringLiteral("WenQuanYi Zen Hei")},
    };
    for (const Case& c : cases) {
        // A missing family is no error: the call still returns 0 and a substitute is used.
        ASSERT_EQ(view_->SetTextStyle(c.requested, 30, 0xFF112233, 0xFF445566, 2, 0, 0xFFFFFFFF, 0xFF000000), 0);
        EXPECT_EQ(view_->textPanel().family(), c.expected) << QString::fromUtf16(c.requested).toStdString();
    }
    // A name beyond 127 characters is cut before it is looked up.
    const std::u16string longName = std::u16string(u"WenQuanYi Zen Hei") + std::u16string(200, u'x');
    // The name has 17 + 200 characters; cut to 127 it still ends in 110 x's, so it matches no
    // family and falls back.
    ASSERT_EQ(view_->SetTextStyle(longName.c_str(), 30, 0, 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(view_->textPanel().family(), QString::fromUtf16(kFamilyHei));
    // Style size only once DrawSongInfo chooses it.
    Frame frame(640, 480);
    ASSERT_EQ(view_->DrawSongInfo(u"t", u"o", u"c", frame.get(), frame.get(), 0), 0);
    EXPECT_EQ(view_->textPanel().mainFont().pixelSize(), 30);
    // The last argument selects the size: 0 takes the style's 30 px, 1 goes back to 24.
    ASSERT_EQ(view_->DrawSongInfo(u"t", u"o", u"c", frame.get(), frame.get(), 1), 0);
    EXPECT_EQ(view_->textPanel().mainFont().pixelSize(), 24);
}

}  // namespace
}  // namespace scorepane::test
