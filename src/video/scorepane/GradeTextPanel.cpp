/*
 * Draws outlined text in which a left part can take the sung colours and the rest the unsung ones.
 * Lines are rendered once into images, and the split comes from blitting the same text twice in
 * two colour pairs, clipped at the same point. layOut must have set the panel box before anything
 * can be placed. The paint methods then share state: paintLyrics leaves the line's top for
 * paintCountdown, and the title card puts back the fills that a colour scheme replaced. Scrolling
 * carries over from frame to frame until the line index changes.
 */
#include "GradeTextPanel.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace scorepane {

namespace {

constexpr int kLineHeight = 24;     // the lead cursor's measure
constexpr qreal kCursorRise = 2.4;  // the cursor's box above the text
constexpr qreal kCursorHeight = 27.6;
constexpr int kFormattedChars = 127;     // "原唱:%s" and "翻唱:%s" fill a buffer of 128
constexpr int64_t kLeadInMs = 3000;      // a sentence's lead-in and its preview's reach
constexpr int64_t kSungAheadMs = 150;    // words count as sung this much early
constexpr int kPreviewGap = 3;           // between the line and its preview
constexpr qreal kTitleSingerLine = 0.8;  // of the song info box's height
constexpr qreal kTitleCoverLine = 1.3;

QString text16(const char16_t* s) { return s ? QString::fromUtf16(s) : QString(); }

// The size is held at 1 or more because Qt refuses a pixel size of zero or less, and a style's
// size arrives here unchecked.
QFont makeFont(const QString& family, int px, bool bold) {
    QFont f(family);
    f.setPixelSize(std::max(1, px));
    f.setBold(bold);
    return f;
}

// The title card's "label:text", cut as the buffer of 128 characters cuts it.
QString labelled(const char16_t* label, const char16_t* value) {
    return (QString::fromUtf16(label) + text16(value)).left(kFormattedChars);
}

}  // namespace

// The initialisers build on one another, so the members must stay declared in this order:
// fontName_, then family_, then the fonts made from family_.
CGradeTextPanel::CGradeTextPanel()
    : fontName_(QString::fromUtf16(kFamilyKai)),
      family_(lyricFamily(fontName_)),
      preview_(makeFont(family_, kFontPreviewPx, true)),
      word_(makeFont(family_, kFontWordPx, true)),
      unsungFill_(colour(kColourUnsungDefault)),
      sungFill_(colour(kColourSungDefault)) {
    makeMainFont();
}

void CGradeTextPanel::makeMainFont() {
    main_ = makeFont(family_, styleSize_ ? styleSizePx_ : kFontLyricPx, bold_);
}

// Dots are a third of the box high and one and a half diameters apart. A box at y 576 with height
// 144 gives 48 px dots, a step of 72 and dotY_ 480, which holds until paintLyrics replaces it with
// the top of its line.
void CGradeTextPanel::layOut(const QRectF& panelBox) {
    box_ = panelBox;
    dotX0_ = int(box_.x());
    dotD_ = int(box_.height() / 3);
    dotY_ = int(box_.y() - 2 * dotD_);
    dotStep_ = int(dotD_ * 1.5);
    makeMainFont();
}

void CGradeTextPanel::chooseStyleSize(bool styleSize) {
    // Leaving early matters beyond saving work: layOut would move dotY_ from the last lyric line
    // back to its place above the box.
    if (styleSize == styleSize_)
        return;
    styleSize_ = styleSize;
    layOut(box_);
}

// Takes effect at once on the fills and the main font. The preview and staff word fonts keep the
// family chosen at construction.
void CGradeTextPanel::setStyle(const char16_t* fontName, int32_t fontSize, GradeColour unsung, GradeColour sung,
                               int32_t lift, bool bold, GradeColour dotOutline, GradeColour spare) {
    fontName_ = text16(fontName).left(kFontNameChars);
    styleSizePx_ = fontSize;
    unsungColour_ = unsung;
    sungColour_ = sung;
    lift_ = lift;
    bold_ = bold;
    unsungFill_ = colour(unsung);
    sungFill_ = colour(sung);
    dotOutline_ = colour(dotOutline);
    spare_ = colour(spare);
    family_ = lyricFamily(fontName_);
    makeMainFont();
}

QSizeF TextCache::measure(const QString& text, const QFont& font) {
    // The unit separator keeps font key and text apart, so two different pairs do not run together
    // into one key.
    const QString key = font.key() + QLatin1Char('\x1f') + text;
    const auto it = sizes_.constFind(key);
    if (it != sizes_.constEnd())
        return *it;
    // When full, the whole table is dropped rather than single entries; texts still in use are
    // simply measured again.
    if (sizes_.size() >= kMeasures)
        sizes_.clear();
    const QFontMetricsF fm(font);
    return sizes_[key] = QSizeF(fm.horizontalAdvance(text), fm.height());
}

// Looks the text up by font, both colours and wording, and draws it on a miss. The returned
// reference points into images_, so it holds only until the next call, which may move or replace
// entries.
const QImage& TextCache::rendered(const QString& text, const QFont& font, const QColor& fill,
                                  const QColor& outline, QPoint& topLeft) {
    const QString key = font.key() + QLatin1Char('\x1f') + QString::number(fill.rgba(), 16) + QLatin1Char('\x1f') +
                        QString::number(outline.rgba(), 16) + QLatin1Char('\x1f') + text;
    // A counter that rises with each call serves as the time of last use, by which a full cache
    // picks the entry to give up.
    ++clock_;
    for (Entry& e : images_)
        if (e.key == key) {
            e.used = clock_;
            topLeft = e.topLeft;
            return e.image;
        }
    // Room for the glyphs' ink and the outline around the text's box.
    constexpr int kMargin = 2;
    const QFontMetricsF fm(font);
    // Glyphs can reach past their advance box and the box can be larger than the ink, so the image
    // is sized for both together.
    const QRectF ink =
        fm.boundingRect(text).united(QRectF(0, -fm.ascent(), fm.horizontalAdvance(text), fm.height()));
    // Rounding down keeps the baseline on whole pixels with the ink inside the margin. With
    // ink.left() at -1.3 the baseline lies at x = 4 and the ink starts at 2.7; the extra pixel in
    // the image size takes up that fraction.
    const QPointF baseline(kMargin - std::floor(ink.left()), kMargin - std::floor(ink.top()));
    QImage image(int(std::ceil(ink.width())) + 2 * kMargin + 1, int(std::ceil(ink.height())) + 2 * kMargin + 1,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is moved into its cache entry; a
        // painter must not outlive its hold on the image.
        QPainter ip(&image);
        ip.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        ip.setFont(font);
        static const QPointF kAround[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
        ip.setPen(outline);
        for (const QPointF& d : kAround)
            ip.drawText(baseline + d, text);
        // The fill goes last so that it covers the outline copies everywhere but at the rim.
        ip.setPen(fill);
        ip.drawText(baseline, text);
    }
    Entry entry{key, std::move(image), QPoint(int(baseline.x()), int(baseline.y() - fm.ascent())), clock_};
    Entry* slot = nullptr;
    if (images_.size() < kImages) {
        images_.push_back(std::move(entry));
        slot = &images_.back();
    } else {
        // With all the slots taken, the entry used longest ago makes room, so the lines of the
        // current frames stay cached.
        slot = &*std::min_element(images_.begin(), images_.end(),
                                  [](const Entry& a, const Entry& b) { return a.used < b.used; });
        *slot = std::move(entry);
    }
    topLeft = slot->topLeft;
    return slot->image;
}

// A box at x 100 with width 200 and the part 0.25 to 1 is clipped to x 150 to 300. The image is
// always blitted whole at the same place, so two calls with adjoining parts meet without a shift.
// Clipping is off afterwards, so a clip set by the caller does not survive.
void CGradeTextPanel::outlinedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                                   const QColor& fill, const QColor& outline, double p0, double p1) {
    const double part = box.width() * (p1 - p0);
    // Written as a negation so that a NaN part is turned away together with empty and reversed
    // ones.
    if (!(part > 0) || text.isEmpty())
        return;
    QPoint topLeft;
    const QImage& image = cache_.rendered(text, font, fill, outline, topLeft);
    p.setClipRect(QRectF(box.x() + box.width() * p0, box.y(), part, box.height()), Qt::ReplaceClip);
    p.drawImage(QPoint(int(std::lround(box.x())) - topLeft.x(), int(std::lround(box.y())) - topLeft.y()), image);
    p.setClipping(false);
}

void CGradeTextPanel::leadText(QPainter& p, const QRectF& box, const QString& text, const QColor& fill,
                               const QColor& outline, double p0, double p1, bool cursor, double lead) {
    if (cursor) {
        const qreal clipRight = box.x() + box.width() * p0 + box.width() * (p1 - p0);
        // While lead is below 1 the cursor's right edge travels from the frame's left edge to the
        // text: with box.x() 400 and lead 0.5 it is at 200, and the 36 px wide gradient starts at
        // 164. From 1 on, it follows the end of the part p0 to p1.
        const qreal x = (lead < 1 ? box.x() * lead : clipRight) - 1.5 * kLineHeight;
        QLinearGradient g(QPointF(x, 0), QPointF(x + 1.5 * kLineHeight, 0));
        g.setColorAt(0, colour(kColourLeadFrom));
        g.setColorAt(1, colour(kColourLeadTo));
        p.fillRect(QRectF(x + 0.5, box.y() - kCursorRise, 1.5 * kLineHeight, kCursorHeight), g);
    }
    outlinedText(p, box, text, main_, fill, outline, p0, p1);
}

void CGradeTextPanel::paintTitleCard(QPainter& p, const QRectF& b, const char16_t* title,
                                     const char16_t* originalSinger, const char16_t* coverSinger) {
    // Undoes a colour scheme left by paintLyrics. With scheme_ at -1, the next lyric line applies
    // its scheme again even if the number is the same as before.
    unsungFill_ = colour(unsungColour_);
    sungFill_ = colour(sungColour_);
    scheme_ = -1;
    auto centred = [&](const QString& text, qreal y) {
        const QSizeF m = measure(text, main_);
        outlinedText(p, QRectF(box_.x() + (box_.width() - m.width()) / 2, y, m.width(), m.height()), text, main_,
                     unsungFill_, unsungOutline_, 0, 1);
    };
    centred(text16(title), b.y());
    centred(labelled(u"原唱:", originalSinger), b.y() + kTitleSingerLine * b.height());
    // A cover singer that is just the label word means there is none to show. A null one becomes
    // empty text, which differs from it, so the label is drawn alone.
    if (text16(coverSinger) != QString::fromUtf16(u"翻唱"))
        centred(labelled(u"翻唱:", coverSinger), b.y() + kTitleCoverLine * b.height());
}

// Places the current line, and in layout 2 its neighbour, then draws the sung and unsung parts.
// Other layouts centre one line, and neither the next line nor the colour scheme has a part in
// them.
void CGradeTextPanel::paintLyrics(QPainter& p, const char16_t* lineText, const char16_t* nextText, int32_t layout,
                                  int32_t lineIndex, bool showNext, float progressIn, int32_t colourScheme) {
    const QString line = text16(lineText), next = text16(nextText);
    const double progress = std::isfinite(progressIn) ? progressIn : 0.0;
    const QSizeF lm = measure(line, main_), nm = measure(next, main_);
    const qreal lw = lm.width(), lh = lm.height(), nw = nm.width(), nh = nm.height();
    const qreal px = box_.x(), py = box_.y(), pw = box_.width(), ph = box_.height();

    // Scrolling belongs to one line; a new index starts again from the left edge.
    if (lineIndex != lastLineIndex_) {
        scroll_ = 0;
        lastProgress_ = 0;
        lastLineIndex_ = lineIndex;
    }
    const int advance = toInt((progress - lastProgress_) * lw);
    lastProgress_ = progress;
    // Scrolls by the width sung since the last frame once the sung edge passes 80% of the box,
    // until the line's end is in view. With a box of 1000 and a line of 1500, it starts past 800
    // sung pixels and stops when scroll_ reaches 500.
    if (pw < lw && toInt(pw * 0.8) < progress * lw - scroll_ && pw < lw - scroll_)
        scroll_ += advance;

    qreal x, y;
    if (layout == 2) {
        qreal nx, ny;
        // Odd lines sit low and right, even ones high and left. The next line is placed by the
        // same formulas it will get as the current line, so the text does not jump when its turn
        // comes. Without a next line, the lower right place is used for either kind.
        if (lineIndex % 2 != 0 || !showNext) {
            x = scroll_ > 0 ? px - scroll_ : std::max(px, px + pw - lw);
            y = py + ph - lh - lift_ + 3;
            nx = px;
            ny = py + ph - lh - nh - lift_ + 6;
        } else {
            x = px - scroll_;
            y = py + ph - lh - nh - lift_ + 6;
            nx = std::max(px, px + pw - nw);
            ny = py + ph - nh - lift_ + 3;
        }
        // -1 keeps the present fill. The remembered number makes a scheme act once, on change;
        // numbers outside 0 to 2 are remembered but leave the colour alone.
        if (colourScheme != -1 && colourScheme != scheme_) {
            if (colourScheme >= 0 && colourScheme < 3)
                unsungFill_ = colour(kColourScheme[colourScheme]);
            scheme_ = colourScheme;
        }
        const QRectF lineBox(x, y, lw, lh);
        // Progress outside 0 to 1 needs no clamping here: at 1.2 the unsung part has a negative
        // width and is skipped, and at -0.1 the sung one is.
        outlinedText(p, lineBox, line, main_, sungFill_, sungOutline_, 0, progress);
        outlinedText(p, lineBox, line, main_, unsungFill_, unsungOutline_, progress, 1);
        if (showNext)
            outlinedText(p, QRectF(nx, ny, nw, nh), next, main_, unsungFill_, unsungOutline_, 0, 1);
    } else {
        x = scroll_ > 0 ? px - scroll_ : std::max(px, px + (pw - lw) / 2);
        y = py + ph - lh - lift_;
        const QRectF lineBox(x, y, lw, lh);
        outlinedText(p, lineBox, line, main_, sungFill_, sungOutline_, 0, progress);
        outlinedText(p, lineBox, line, main_, unsungFill_, unsungOutline_, progress, 1);
    }
    // Count-down dots drawn later stand two diameters above this line, wherever the layout put it.
    dotY_ = toInt(y);
}

void CGradeTextPanel::paintCountdown(QPainter& p, int32_t dots, int frameWidth) {
    p.setBrush(unsungFill_);
    p.setPen(QPen(dotOutline_, kDotPenWidth));
    for (int32_t i = 0; i < dots; ++i) {
        // Widened to 64 bits because the dot count comes from the caller and the product could
        // overflow an int.
        const int64_t x = dotX0_ + int64_t(i) * dotStep_;
        if (x > frameWidth)
            break;  // the rest lie outside the frame
        p.drawEllipse(QRectF(qreal(x), dotY_ - 2.0 * dotD_, dotD_, dotD_));
        if (dotStep_ <= 0)
            break;  // every further dot would cover this one
    }
    p.setBrush(Qt::NoBrush);
}

void CGradeTextPanel::paintStaffWord(QPainter& p, qreal x, qreal y, const QString& text) {
    const QSizeF m = measure(text, word_);
    outlinedText(p, QRectF(x, y, m.width(), m.height()), text, word_, unsungFill_, unsungOutline_, 0, 1);
}

// Finds the sung share by adding up word widths, not from the sentence's time alone, so the split
// follows the timing of each word.
void CGradeTextPanel::paintSentenceLine(QPainter& p, const SongCopy& song, const RealtimeGradeRecord& r) {
    const int32_t k = r.sentence;
    if (k < 0 || k >= song.sentenceCount())
        return;
    const CopiedSentence& s = song.sentences[size_t(k)];
    const int64_t t = int64_t(r.time) + kSungAheadMs;
    double sung = 0, total = 0;
    qreal lastHeight = 0;
    QString line;
    for (const CopiedWord& w : s.words) {
        const QString text = QString::fromUtf16(w.text.data(), int(w.text.size()));
        const QSizeF m = measure(text, main_);
        lastHeight = m.height();
        // A finished word counts with its full width, one under way with the share of its duration
        // gone by, and one still to come with nothing.
        if (int64_t(w.start) < t)
            sung += t < int64_t(w.end)
                        ? m.width() * SongCopy::fraction(double(t - w.start), double(w.end) - w.start)
                        : m.width();
        total += m.width();
        line += text;
    }
    // The lead-in starts 3000 ms before the sentence but not before the previous one ends, or
    // before 0 for the first. For a start at 10000 and a previous end at 8500 it runs from 8500,
    // so at time 9100 the cursor has 750 of 1500 ms behind it.
    int64_t c = int64_t(s.start) - kLeadInMs;
    if (k > 0)
        c = std::max<int64_t>(c, song.sentences[size_t(k) - 1].end);
    else
        c = std::max<int64_t>(c, 0);
    const double lead =
        SongCopy::fraction(double(int64_t(r.time) - c + kSungAheadMs), double(int64_t(s.start) - c));

    const QFont pathFont = makeFont(family_, kFontLyricPx, bold_);
    const QString widthKey = pathFont.key() + QLatin1Char('\x1f') + line;
    if (widthKey != pathWidthOf_) {  // the same line comes back frame after frame
        QPainterPath path;
        // Only the width of this path is used, so its vertical position has no effect on the
        // result. The outline is taken at the fixed lyric size and widened by half a pen on each
        // side.
        path.addText(QPointF(0, box_.y() + QFontMetricsF(main_).ascent()), pathFont, line);
        pathWidth_ = path.boundingRect().adjusted(-kDotPenWidth / 2, 0, kDotPenWidth / 2, 0).width();
        pathWidthOf_ = widthKey;
    }
    const qreal width = pathWidth_;
    const QSizeF m = measure(line, main_);
    const QRectF b(box_.x() + (box_.width() - m.width()) / 2, box_.y(), width, lastHeight);
    const double split = SongCopy::fraction(sung, total);
    // The first call carries the cursor, so it lies under both parts of the text. It is drawn even
    // when nothing is sung yet, since leadText paints it before outlinedText turns down an empty
    // part.
    leadText(p, b, line, sungFill_, sungOutline_, 0, split, true, lead);
    leadText(p, b, line, unsungFill_, unsungOutline_, split, 1, false, lead);

    if (size_t(k) + 1 < song.sentences.size()) {
        const CopiedSentence& n = song.sentences[size_t(k) + 1];
        // With this sentence ending at 12000, a next one starting at 15000 still gets its preview
        // and one at 15001 does not.
        if (int64_t(n.start) <= int64_t(s.end) + kLeadInMs) {
            QString preview;
            for (const CopiedWord& w : n.words)
                preview += QString::fromUtf16(w.text.data(), int(w.text.size()));
            const QSizeF pm = measure(preview, preview_);
            outlinedText(p,
                         QRectF(box_.x() + (box_.width() - pm.width()) / 2, box_.y() + kLineHeight + kPreviewGap,
                                pm.width(), pm.height()),
                         preview, preview_, unsungFill_, unsungOutline_, 0, 1);
        }
    }
}

}  // namespace scorepane
