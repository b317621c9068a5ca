// The grade view's text: lyric lines whose sung part is coloured apart from
// the rest, the title card, count-down dots, the realtime sentence line and
// the staff words. Every text is drawn with a one-pixel outline and may be
// clipped to a horizontal part of its width: that is the sung/unsung split.
#pragma once

#include "GradeResources.h"
#include "SongCopy.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QRectF>

#include <vector>

namespace scorepane {

// Outlined texts drawn once and kept as images, and text measures: a lyric
// line is drawn again in every frame while it is sung, so each frame costs a
// blit instead of nine text draws.
class TextCache {
public:
    QSizeF measure(const QString& text, const QFont& font);
    // `text` in the outline colour at its eight neighbouring pixels and in
    // the fill over them, on a transparent image; `topLeft` is where the
    // text's top left (its box's corner) lies in the image.
    const QImage& rendered(const QString& text, const QFont& font, const QColor& fill, const QColor& outline,
                           QPoint& topLeft);

private:
    static constexpr size_t kImages = 32;
    static constexpr int kMeasures = 512;
    struct Entry {
        QString key;
        QImage image;
        QPoint topLeft;
        uint64_t used;
    };
    std::vector<Entry> images_;
    uint64_t clock_ = 0;
    QHash<QString, QSizeF> sizes_;
};

class CGradeTextPanel {
public:
    CGradeTextPanel();

    // The box and dot geometry from the text panel box, then the main font
    // anew (24 px, or the style's size when styleSize).
    void layOut(const QRectF& panelBox);
    // Which size the main font takes; lays out again when it changes.
    void chooseStyleSize(bool styleSize);
    bool styleSize() const { return styleSize_; }

    // The style of SetTextStyle; the panel box stays.
    void setStyle(const char16_t* fontName, int32_t fontSize, GradeColour unsung, GradeColour sung, int32_t lift,
                  bool bold, GradeColour dotOutline, GradeColour spare);

    void paintTitleCard(QPainter& p, const QRectF& songInfoBox, const char16_t* title,
                        const char16_t* originalSinger, const char16_t* coverSinger);
    void paintLyrics(QPainter& p, const char16_t* line, const char16_t* nextLine, int32_t layout,
                     int32_t lineIndex, bool showNext, float progress, int32_t colourScheme);
    // `frameWidth` bounds the row: dots past it are not drawn.
    void paintCountdown(QPainter& p, int32_t dots, int frameWidth);
    // The realtime sentence view's line for record.sentence, with its lead
    // cursor and the next sentence's preview.
    void paintSentenceLine(QPainter& p, const SongCopy& song, const RealtimeGradeRecord& r);
    // A staff word in the word font, unsung colours, at (x, y).
    void paintStaffWord(QPainter& p, qreal x, qreal y, const QString& text);

    // Width and height of `text` on one line.
    QSizeF measure(const QString& text, const QFont& font) const { return cache_.measure(text, font); }
    // Draws `text` at the box's top left (to the pixel), first with the
    // outline colour at the eight neighbouring pixels, then with the fill,
    // clipped to the part p0 .. p1 of the box's width.
    void outlinedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& fill,
                      const QColor& outline, double p0, double p1);

    // Seen by tests.
    const QString& family() const { return family_; }
    const QFont& mainFont() const { return main_; }
    const QColor& unsungFill() const { return unsungFill_; }
    const QColor& sungFill() const { return sungFill_; }
    const QRectF& box() const { return box_; }
    int dotX() const { return dotX0_; }
    int dotY() const { return dotY_; }
    int dotSize() const { return dotD_; }
    int dotStep() const { return dotStep_; }
    int scroll() const { return scroll_; }
    int32_t colourScheme() const { return scheme_; }

private:
    void makeMainFont();
    // Outlined text with the lead cursor first when `cursor`.
    void leadText(QPainter& p, const QRectF& box, const QString& text, const QColor& fill, const QColor& outline,
                  double p0, double p1, bool cursor, double lead);

    QRectF box_;
    int dotX0_ = 0, dotD_ = 0, dotY_ = 0, dotStep_ = 0;

    // The style.
    QString fontName_;
    int32_t styleSizePx_ = kFontLyricPx;
    GradeColour unsungColour_ = kColourUnsungDefault, sungColour_ = kColourSungDefault;
    int32_t lift_ = 0;
    bool bold_ = true;
    QColor dotOutline_ = colour(kColourUnsungOutline), spare_ = colour(kColourSungOutline);

    QString family_;
    QFont main_, preview_, word_;
    QColor unsungFill_, sungFill_;
    const QColor sungOutline_ = colour(kColourSungOutline), unsungOutline_ = colour(kColourUnsungOutline);
    int32_t scheme_ = -1;
    bool styleSize_ = false;

    mutable TextCache cache_;
    QString pathWidthOf_;  // the sentence line whose outline width is kept
    qreal pathWidth_ = 0;

    // Lyric scrolling.
    int32_t lastLineIndex_ = 0;
    int scroll_ = 0;
    double lastProgress_ = 0;
};

}  // namespace scorepane
