// The realtime sentence view: the current sentence's notes as capsule bars,
// a cursor that moves across them with the song, and a trail over the parts
// the singer hits. Its sentence gate also tells the realtime call when a
// sentence score has arrived. It holds the staff view's capsule images too.
#pragma once

#include "GradeResources.h"
#include "SongCopy.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <array>
#include <string>
#include <vector>

namespace scorepane {

class CGradePitchPanel {
public:
    // With each song: bars and trail cleared, the images not yet loaded
    // loaded from `folder` (a missing one is skipped), the cursor reset.
    void reset(const std::string& folder);

    // Every realtime call: prepares the next sentence's bars when it is due
    // and reports whether `r` brings a new sentence score.
    bool gate(const SongCopy* song, const QRectF& box, const RealtimeGradeRecord& r);

    void paint(QPainter& p, const QRectF& box, const SongCopy* song, const RealtimeGradeRecord* r);

    const QImage& image(PanelImage i) const { return images_[i]; }
    bool capsulesLoaded() const;

    // Seen by tests.
    const std::vector<QRectF>& bars() const { return bars_; }
    const std::vector<QRectF>& trail() const { return trail_; }
    qreal cursorX() const { return cursorX_; }
    qreal cursorY() const { return cursorY_; }

private:
    void prepareBars(const SongCopy& song, const QRectF& box, int k);
    void updateCursor(const SongCopy& song, const QRectF& box, const RealtimeGradeRecord& r, int k);
    void paintCursor(QPainter& p);
    qreal cursorHeight() const { return highestY_ - lowestY_ + kBarThickness + 10; }

    static constexpr qreal kBarThickness = 8;
    static constexpr qreal kUnset = -999.9;

    std::array<QImage, kPanelImageCount> images_;
    int next_ = 0;  // the next sentence to prepare
    qreal cursorX_ = kUnset, cursorY_ = kUnset;
    qreal highestY_ = kUnset, lowestY_ = 999;
    std::vector<QRectF> bars_, trail_;

    // Kept across songs.
    int lastBar_ = 0;
    bool sparklesSeen_ = false;
    qreal sparkleX_ = 0, sparkleY_[3] = {0, 0, 0};
};

// The closed figure of a capsule over (x, y, w, h): straight top and bottom,
// semicircular ends of diameter h, width max(w, h).
QPainterPath capsule(const QRectF& r);

}  // namespace scorepane
