#include "GradePitchPanel.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace scorepane {

namespace {

constexpr int64_t kPrepareAheadMs = 3000;  // bars appear this long before their sentence
constexpr double kBarSpan = 0.8;           // of the box's width, for a whole sentence
constexpr double kNoScore = -0.1;          // sentence scores at or below mean none
constexpr qreal kOnPitch = 4;              // pixels: the trail grows within this
constexpr qreal kReach = 80;               // pixels: farther off, the cursor stays on the bar
constexpr qreal kSparkleBase = 8;

}  // namespace

QPainterPath capsule(const QRectF& r) {
    QPainterPath path;
    const qreal h = r.height();
    path.addRoundedRect(QRectF(r.x(), r.y(), std::max(r.width(), h), h), h / 2, h / 2);
    return path;
}

bool CGradePitchPanel::capsulesLoaded() const {
    return !images_[kImageCapLeft].isNull() && !images_[kImageCapMid].isNull() &&
           !images_[kImageCapRight].isNull();
}

void CGradePitchPanel::reset(const std::string& folder) {
    bars_.clear();
    trail_.clear();
    next_ = 0;
    for (int i = 0; i < kPanelImageCount; ++i)
        if (images_[size_t(i)].isNull())
            loadImage(folder, kPanelImageFiles[size_t(i)], images_[size_t(i)]);
    cursorX_ = cursorY_ = highestY_ = kUnset;
    lowestY_ = 999;
}

bool CGradePitchPanel::gate(const SongCopy* song, const QRectF& box, const RealtimeGradeRecord& r) {
    if (!song)
        return false;
    const int64_t t = r.time;
    if (next_ < song->sentenceCount()) {
        const CopiedSentence& s = song->sentences[size_t(next_)];
        if (int64_t(s.start) < t + kPrepareAheadMs &&
            (next_ == 0 || int64_t(song->sentences[size_t(next_) - 1].end) < t)) {
            prepareBars(*song, box, next_);
            ++next_;
        }
    }
    if (r.sentenceScore > kNoScore) {
        trail_.clear();
        return true;
    }
    return false;
}

void CGradePitchPanel::prepareBars(const SongCopy& song, const QRectF& box, int k) {
    bars_.clear();
    const CopiedSentence& s = song.sentences[size_t(k)];
    const double d = double(s.end) - s.start;
    auto xAt = [&](uint32_t ms) {
        return SongCopy::fraction(double(ms) - s.start, d) * box.width() * kBarSpan + box.x();
    };
    const std::vector<SongPitch>& seg = s.pitches;
    bool open = false;
    QRectF bar;
    for (size_t i = 0; i < seg.size(); ++i) {
        if (!open) {
            bar = QRectF(xAt(seg[i].start), song.pitchFraction(seg[i].pitch) * box.height() + box.y(), 0,
                         kBarThickness);
            open = true;
        }
        const bool ends =
            i + 1 == seg.size() || seg[i].end != seg[i + 1].start || seg[i + 1].pitch != seg[i].pitch;
        if (ends) {
            bar.setWidth(xAt(seg[i].end) - bar.x());
            bars_.push_back(bar);
            open = false;
        }
    }
    if (bars_.empty())
        return;
    const qreal total = bars_.back().x() + bars_.back().width() - bars_.front().x();
    for (QRectF& b : bars_)
        b.translate((box.width() - total) / 2, 0);
}

void CGradePitchPanel::paint(QPainter& p, const QRectF& box, const SongCopy* song, const RealtimeGradeRecord* r) {
    if (!song || !r)
        return;
    for (PanelImage i : {kImageCursor, kImageSparkle0, kImageSparkle1, kImageSparkle2})
        if (images_[i].isNull())
            return;

    highestY_ = kUnset;
    lowestY_ = 999;
    p.setPen(QPen(colour(kColourBarOutline), kBarPenWidth));
    for (const QRectF& b : bars_) {
        const QPainterPath path = capsule(b);
        QLinearGradient g(QPointF(0, b.top()), QPointF(0, b.bottom()));
        g.setColorAt(0, colour(kColourBarTop));
        g.setColorAt(1, colour(kColourBarBottom));
        p.fillPath(path, g);
        p.drawPath(path);
        highestY_ = std::max(highestY_, b.y());
        lowestY_ = std::min(lowestY_, b.y());
    }
    p.setPen(Qt::NoPen);

    const int k = r->sentence;
    if (k < 0 || k >= song->sentenceCount())
        return;
    const CopiedSentence& s = song->sentences[size_t(k)];
    if (int64_t(s.start) < int64_t(r->time)) {
        updateCursor(*song, box, *r, k);
        paintCursor(p);
        return;
    }
    // The lead-in: the cursor bar moves towards the first bar.
    if (bars_.empty())
        return;
    int64_t c = int64_t(s.start) - kPrepareAheadMs;
    if (k > 0)
        c = std::max<int64_t>(c, song->sentences[size_t(k) - 1].end);
    else
        c = std::max<int64_t>(c, 0);
    const double e = SongCopy::fraction(double(int64_t(r->time) - c), double(int64_t(s.start) - c) + 0.1);
    if (int64_t(r->time) < c || e >= 1)
        return;
    const QImage& cursor = images_[kImageCursor];
    p.drawImage(QRectF(e * bars_.front().x(), lowestY_ - 5, cursor.width(), cursorHeight()), cursor);
}

void CGradePitchPanel::updateCursor(const SongCopy& song, const QRectF& box, const RealtimeGradeRecord& r, int k) {
    if (bars_.empty())
        return;
    const CopiedSentence& s = song.sentences[size_t(k)];
    const int64_t t = r.time;
    double sung = 0.0001, total = 0.0001;
    for (const SongPitch& seg : s.pitches) {
        total += 1000;
        if (int64_t(seg.start) < t)
            sung += t < int64_t(seg.end)
                        ? 1000 * SongCopy::fraction(double(t - seg.start), double(seg.end) - seg.start)
                        : 1000;
    }
    const double ratio = sung / total;
    if (!(t >= int64_t(s.start) && s.end > s.start))
        return;
    const int j = std::min(toInt(double(bars_.size()) * ratio), int(bars_.size()) - 1);
    const QRectF& bar = bars_[size_t(j)];
    if (trail_.empty())
        trail_.push_back(QRectF(bar.x(), bar.y(), 0, kBarThickness));

    cursorX_ = SongCopy::fraction(double(t - s.start), double(s.end) - s.start) * box.width() * kBarSpan +
               bars_.front().x();
    const qreal singer = song.pitchFraction(r.pitch) * box.height() + box.y();
    const qreal diff = singer - bar.y();
    const qreal adjust = std::fabs(diff) >= kOnPitch && std::fabs(diff) < kReach ? diff : 0;
    cursorY_ = bar.y() + adjust;
    cursorY_ = std::max(cursorY_, lowestY_ - 5 - images_[kImageSparkle0].height());
    cursorY_ = std::min(cursorY_, highestY_ + 11);

    QRectF& last = trail_.back();
    if (j == lastBar_) {
        if (bar.x() <= cursorX_ && cursorX_ <= bar.x() + bar.width()) {
            if (std::fabs(diff) <= kOnPitch) {
                last.setWidth(cursorX_ - last.x());
            } else if (last.width() > 2) {
                last.setWidth(cursorX_ - last.x());
                trail_.push_back(QRectF(cursorX_, bar.y(), 0, kBarThickness));
            } else {
                last.moveLeft(cursorX_);
            }
        }
    } else {
        if (j == lastBar_ + 1 && last.width() > 2 && j > 0) {
            const QRectF& before = bars_[size_t(j) - 1];
            last.setWidth(before.x() + before.width() - last.x());
        }
        trail_.push_back(QRectF(bar.x(), bar.y(), 0, kBarThickness));
        lastBar_ = j;
    }
}

void CGradePitchPanel::paintCursor(QPainter& p) {
    if (trail_.empty())
        return;
    for (const QRectF& seg : trail_) {
        if (seg.width() <= 2)
            continue;
        QLinearGradient g(seg.topLeft(), QPointF(seg.x(), seg.y() + seg.height()));
        g.setColorAt(0, colour(kColourTrailTop));
        g.setColorAt(1, colour(kColourTrailBottom));
        p.fillPath(capsule(seg), g);
    }
    cursorX_ += 1;
    const QImage& cursor = images_[kImageCursor];
    p.drawImage(QRectF(cursorX_, lowestY_ - 5, cursor.width(), cursorHeight()), cursor);

    if (!sparklesSeen_ || sparkleX_ > cursorX_) {
        sparkleY_[0] = sparkleY_[1] = sparkleY_[2] = cursorY_;
        sparklesSeen_ = true;
    }
    const QImage* sparkle[3] = {&images_[kImageSparkle0], &images_[kImageSparkle1], &images_[kImageSparkle2]};
    const qreal behind[3] = {1, 4, 8};
    const qreal from[3] = {cursorY_, sparkleY_[0], sparkleY_[1]};
    for (int i = 0; i < 3; ++i)
        p.drawImage(QPointF(cursorX_ - behind[i],
                            (from[i] + sparkleY_[i]) / 2 + (kSparkleBase - sparkle[i]->height()) / 2),
                    *sparkle[i]);
    sparkleY_[2] = sparkleY_[1];
    sparkleY_[1] = sparkleY_[0];
    sparkleY_[0] = cursorY_;
    sparkleX_ = cursorX_;
}

}  // namespace scorepane
