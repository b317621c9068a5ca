// The end-of-song page.
#include "GradeView.h"

#include <QFontMetricsF>

#include <cstdio>

namespace scorepane {

namespace {

constexpr int kFailedAtOrBelow = 20;              // shown scores up to this fail
constexpr double kRankOutOfRange = 9999999999.0;  // national ranks above this are not shown
constexpr qreal kTextBoxX = 0.38;                 // of the width, and the text box's width
constexpr int kDigitGap = 3;                      // between the score label and the digits

QFont resultFont(int px) {
    QFont f(QString::fromUtf16(kFamilySong));
    f.setPixelSize(px);
    f.setBold(true);
    return f;
}

}  // namespace

const ScoreTitle* resultTitle(const std::vector<ScoreTitle>& table, int shown) {
    if (table.empty())
        return nullptr;
    for (const ScoreTitle& e : table)
        if (e.threshold > shown)
            return &e;
    return &table.back();
}

void CGradeView::paintResult(QPainter& p, float score, bool notFinished, int32_t beatPercent,
                             double nationalRank) {
    const int w = output_.width(), h = output_.height();
    auto centred = [&](const QImage& img) {
        p.drawImage(QPointF((w - img.width()) / 2, (h - img.height()) / 2), img);
    };
    const QImage& band = images_[kImageResult];
    p.drawImage(QPointF(0, (h - band.height()) / 2), band);
    if (notFinished) {
        centred(images_[kImageNotFinished]);
        return;
    }
    const int shown = toInt(score) / 10;
    if (shown <= kFailedAtOrBelow) {
        centred(images_[kImageFailed]);
        return;
    }
    if (nationalRank > kRankOutOfRange) {
        centred(images_[kImageRankLower]);
        return;
    }
    const QImage& label = images_[kImageDefen];
    p.drawImage(QPointF(9, (h - label.height()) / 2), label);

    const QImage& strip = images_[kImageBigDigits];
    const int dw = strip.width() / 10;
    // Three digits at most: a final score of 1000 points or more cannot come
    // from grading, and shows as 999 rather than as a hundreds digit cut from
    // beside the strip, which draws nothing and leaves a gap.
    const int s = std::min(shown, 999);
    const int hundreds = s / 100, tens = s % 100 / 10, ones = s % 10;
    qreal x = 9 + label.width() + kDigitGap;
    const qreal y = (h - strip.height()) / 2;
    auto digit = [&](int d) {
        p.drawImage(QRectF(x, y, dw, strip.height()), strip, QRectF(d * dw, 0, dw, strip.height()));
        x += dw;
    };
    if (hundreds)
        digit(hundreds);
    if (hundreds || tens)
        digit(tens);
    digit(ones);

    if (!(nationalRank > 0))
        return;
    const QFont text = resultFont(kFontResultTextPx), number = resultFont(kFontResultNumberPx);
    const QColor white = colour(kColourResultText), red = colour(kColourResultNumber);
    QRectF t(kTextBoxX * w, h / 2 - 12, kTextBoxX * w, label.height() / 2 - 3);
    // Measured from the box's current position, drawn in the measured box;
    // the box moves on to its right edge.
    auto textRun = [&](const QString& s, const QFont& font, const QColor& c) {
        const QFontMetricsF fm(font);
        const QRectF box(t.x(), t.y(), fm.horizontalAdvance(s), fm.height());
        p.setFont(font);
        p.setPen(c);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s);
        t.moveLeft(box.right());
    };
    QString title;
    if (const ScoreTitle* entry = resultTitle(scoreTable_, shown))
        title = QString::fromUtf16(entry->text.data(), int(entry->text.size()));
    textRun(title + QString::fromUtf16(u",您击败了"), text, white);
    textRun(QString::number(beatPercent) + QLatin1Char('%'), number, red);
    textRun(QString::fromUtf16(u"的用户"), text, white);
    t.moveLeft(kTextBoxX * w);
    t.translate(0, t.height());
    textRun(QString::fromUtf16(u"本首歌全国排名："), text, white);
    t.moveLeft(kTextBoxX * w);
    t.translate(0, t.height());
    char rank[64];
    std::snprintf(rank, sizeof rank, "%.0f", nationalRank);
    textRun(QString::fromLatin1(rank), number, red);
}

}  // namespace scorepane
