// The realtime panel: remaining time, sentence scores and their grade, and
// the staff view.
#include "GradeView.h"

#include <QFontMetricsF>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scorepane {

namespace {

// The staff's width stands for this much time, so on a 500 pixel wide staff one pixel is 5 ms.
constexpr double kStaffSpanMs = 2500;
constexpr int kNowX = 67;         // the present moment, pixels from the staff's left
constexpr int kGradeFrames = 10;  // a grade shows this many frames after its score
constexpr int kStaffLines = 5;
constexpr int kSkipLeft = -20;  // items farther left than this are skipped
constexpr int kArrowStep = 5;   // pixels off the note per arrow colour
constexpr int kScoreCap = 900;  // scaled scores above it count a quarter
constexpr int kShownDigits = 4;

// Sentence grades 1 (Miss) to 5 (Perfect) by score.
int gradeOf(int s) { return s > 900 ? 5 : s > 800 ? 4 : s > 600 ? 3 : s > 400 ? 2 : 1; }

}  // namespace

// The subtraction is done in signed 64 bits, since unsigned operands would wrap once time passes
// lengthMs. With 3725000 ms left, 3725 seconds split into 1, 2 and 5 and print as 01:02:05; the
// hours are left out while they are zero.
QString remainingTimeText(uint32_t lengthMs, uint32_t time) {
    const int seconds = int((int64_t(lengthMs) - int64_t(time)) / 1000);
    const int hours = seconds / 3600, minutes = seconds % 3600 / 60, secs = seconds % 60;
    char digits[48];
    if (hours <= 0)
        std::snprintf(digits, sizeof digits, "%02d:%02d ", minutes, secs);
    else
        std::snprintf(digits, sizeof digits, "%02d:%02d:%02d ", hours, minutes, secs);
    return QString::fromUtf16(u"剩余") + QString::fromLatin1(digits);
}

void CGradeView::paintRemainingTime(QPainter& p, const RealtimeGradeRecord& r) {
    const QString text = remainingTimeText(song_ ? song_->lengthMs : 0, r.time);
    p.fillRect(layout_.time, colour(kColourTimeBox));
    QFont font(QString::fromUtf16(kFamilySong));
    font.setPixelSize(kFontTimePx);
    p.setFont(font);
    p.setPen(colour(kColourTimeText));
    // drawText takes the baseline, so the ascent is added to put the top of the text 2 pixels
    // below the box's top.
    p.drawText(QPointF(layout_.time.x(), layout_.time.y() + 2 + QFontMetricsF(font).ascent()), text);
}

// A new score resets the frame count and other frames only age it; paintGradeIfDue reads that
// count both as its time window and as its animation step. The count stops at INT32_MAX because
// signed overflow is undefined.
void CGradeView::scoreSentence(bool newScore, const RealtimeGradeRecord& r) {
    if (!newScore) {
        if (framesSinceScore_ < INT32_MAX)
            ++framesSinceScore_;
        return;
    }
    framesSinceScore_ = 0;
    int s = toInt(r.sentenceScore);
    if (scaled_) {
        if (r.scoreKind >= 3 && r.scoreKind <= 5)
            s = toInt(double(s) * factor_);
        // Applies in scaled mode to every score kind, after any factor: 980 becomes 900 + 80 / 4 =
        // 920.
        if (s > kScoreCap)
            s = kScoreCap + (s - kScoreCap) / 4;
    }
    lastGrade_ = gradeOf(s);
    lastScore_ = s;
}

void CGradeView::paintGradeIfDue(QPainter& p, const RealtimeGradeRecord& r) {
    const int n = framesSinceScore_;
    if (n >= kGradeFrames)
        return;
    bool due = false;
    if (r.sentence > 0) {
        lastGradedSentence_ = r.sentence;
        // Past the last sentence activeSentence equals the sentence count, so the final grade can
        // still show, provided an earlier graded frame recorded a sentence above 0.
        due = true;
    } else if (song_ && r.activeSentence == song_->sentenceCount() && lastGradedSentence_ > 0) {
        due = true;
    }
    if (!due)
        return;

    const qreal h = output_.height();
    // Before the first score lastGrade_ is 0, which would index the image before kImageMiss.
    if (lastGrade_ >= 1 && lastGrade_ <= 5) {
        const QImage& img = images_[size_t(kImageMiss + lastGrade_ - 1)];
        const qreal gw = layout_.gradeWidth;
        // The height follows from the width by the image's proportions: a width of 306 gives 152
        // for grades 1 to 3 and 444 for 4 and 5.
        const qreal gh = gw * (lastGrade_ <= 3 ? 76.0 : 222.0) / 153.0;
        p.setOpacity(fadeOpacity(n));
        // The image rises by 2% of the frame height per frame; at a height of 720 it is 72 pixels
        // up by frame 5.
        p.drawImage(QRectF(layout_.gradeX, layout_.gradeY - 0.02 * h * n, gw, gh), img);
        p.setOpacity(1);
    }
    const QImage& strip = images_[kImageDigits];
    const int dw = strip.width() / 10;
    // Sentence scores lie between 0 and 1000 (scaled ones too); one outside
    // 0 to 9999 shows at the nearer bound rather than as digits cut from
    // outside the strip, which draw nothing.
    const int s = std::min(std::max(lastScore_, 0), 9999);
    const int digit[kShownDigits] = {s / 1000, s / 100 % 10, s / 10 % 10, s % 10};
    qreal x = layout_.digits.x();
    bool shown = false;
    for (int i = 0; i < kShownDigits; ++i) {
        // Leading zeros are skipped but later ones kept, so 705 draws 7, 0, 5; the last digit is
        // drawn regardless, so 0 still shows.
        shown = shown || digit[i] != 0 || i == kShownDigits - 1;
        if (!shown)
            continue;
        p.drawImage(QRectF(x, layout_.digits.y(), dw, layout_.digits.height()), strip,
                    QRectF(digit[i] * dw, 0, dw, strip.height()));
        x += dw;
    }
}

void CGradeView::paintStaff(QPainter& p, const RealtimeGradeRecord& r) {
    if (!listsBuilt_)
        buildLists();
    const QRectF& staff = layout_.staff;
    const int staffY = int(staff.y()), lineStep = int(staff.height()) / 4;
    // One-pixel lines on whole rows: filled as rows, which costs a fraction
    // of stroking them.
    for (int i = 0; i < kStaffLines; ++i)
        p.fillRect(QRectF(staff.x(), staffY + i * lineStep, staff.width() - staff.x(), 1),
                   colour(kColourStaffLine));
    const QImage& marker = images_[kImageStaffMarker];
    p.setOpacity(fadeOpacity(kFadeMarker));
    p.drawImage(QPointF(staff.x() + kNowX, staff.y() - 1), marker);
    p.setOpacity(1);
    // After the song's end only the lines and the marker remain; words, notes, marks and the arrow
    // are all left out.
    if (!song_ || int64_t(song_->end) < int64_t(r.time))
        return;

    const double w = staff.width(), stripWidth = layout_.wordStrip.width();
    // Subtracting the offset turns a list position into a view position. With w = 500 at 10000 ms
    // it is 2000 - 67 = 1933, so an item at 2000 lands on 67. Words scroll by the strip's own
    // width and need their own offset.
    const int offset = toInt(r.time * w / kStaffSpanMs - kNowX);
    const int wordOffset = toInt(r.time * stripWidth / kStaffSpanMs - kNowX);

    for (const StaffWord& word : words_) {
        const int dx = word.x - wordOffset;
        if (dx < kSkipLeft)
            continue;
        // Stopping here relies on words_ being in ascending x; the loops over notes_ and marks_
        // stop the same way.
        if (dx > stripWidth)
            break;
        text_.paintStaffWord(p, dx, layout_.wordStrip.y(), word.text);
    }

    if (pitch_.capsulesLoaded() && !notes_.empty()) {
        const QImage& left = pitch_.image(kImageCapLeft);
        const QImage& mid = pitch_.image(kImageCapMid);
        const QImage& right = pitch_.image(kImageCapRight);
        p.setOpacity(fadeOpacity(kFadeCapsule));
        // The middle image only stretches along its rows, which are one colour each.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const StaffNote& note : notes_) {
            int d0 = note.x0 - offset, y = note.y;
            const int d1 = note.x1 - offset;
            if (d0 > w)
                break;
            if (d0 < 0 && d1 < 0)
                continue;
            // A note that began left of the view is cut at its edge: -30 to 80 becomes 0 to 80,
            // drawn one pixel lower.
            if (d0 < 0) {
                d0 = 0;
                y += 1;
            }
            // Tested after the cut, so a note leaving on the left vanishes once both caps and one
            // unstretched middle no longer fit. This also keeps midWidth from going negative.
            if (d1 - d0 < left.width() + mid.width() + right.width())
                continue;
            const int midWidth = d1 - d0 - left.width() - right.width();
            p.drawImage(QPointF(d0, y), left);
            p.drawImage(QRectF(d0 + left.width(), y, midWidth, mid.height()), mid);
            p.drawImage(QRectF(d0 + left.width() + midWidth, y, right.width(), mid.height()), right);
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setOpacity(1);
    }

    const QImage& mark = images_[kImageSentenceMark];
    for (int m : marks_) {
        const int dx = m - offset;
        if (dx < kSkipLeft)
            continue;
        if (dx > w)
            break;
        p.drawImage(QPointF(dx, staff.y() - 1), mark);
    }
    paintPitchArrow(p, r);
}

// The arrow's height shows the singer's pitch and its colour the distance from the note due now.
// Both heights use the same scale, with 3 pixels kept free at the top, so they can be compared in
// pixels.
void CGradeView::paintPitchArrow(QPainter& p, const RealtimeGradeRecord& r) {
    const int k = r.activeSentence;
    if (!song_ || k < 0 || k >= song_->sentenceCount())
        return;
    const QRectF& staff = layout_.staff;
    const double range = double(song_->pitchMax) - song_->pitchMin;
    const double rows = staff.height() - 6;
    const double singer =
        SongCopy::fraction(toInt(std::fabs(song_->pitchMax - r.pitch)) * rows, range) + staff.y() + 3;
    int d = 0;
    for (const SongPitch& seg : song_->sentences[size_t(k)].pitches) {
        // Both ends of a segment count as inside, and the first match wins where two touch. If
        // none matches, d stays 0 and the arrow is green.
        if ((seg.start < r.time && r.time < seg.end) || r.time == seg.start || r.time == seg.end) {
            const double ref =
                SongCopy::fraction(toInt(std::fabs(song_->pitchMax - seg.pitch)) * rows, range) + staff.y() + 3;
            // Integer division makes the colour bands: 4 pixels off gives 0 (green), 7 gives 1
            // (orange), 12 gives 2 (red).
            d = toInt(std::fabs(ref - singer)) / kArrowStep;
            break;
        }
    }
    const QImage& arrow = images_[d == 0 ? kImageGreenArrow : d == 1 ? kImageOrangeArrow : kImageRedArrow];
    // Keeps the arrow's top between half its height above the staff and the staff's bottom edge.
    qreal y = std::max<qreal>(singer, staff.y() - arrow.height() / 2);
    y = std::min<qreal>(y, staff.y() + staff.height());
    p.drawImage(QPointF(staff.x() + kNowX - arrow.width(), y), arrow);
}

}  // namespace scorepane
