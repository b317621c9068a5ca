// Draws every image the grade view loads into the folder given as the first
// argument: gradeviewres <folder>. The artwork is this project's own: grade
// words, digit strips, notices, staff marks, arrows, note capsules and the
// sentence view's cursor and sparkles.
#include "GradeResources.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

using scorepane::kPanelImageFiles;
using scorepane::kViewImageFiles;

// Qt silently substitutes another font when this family is not installed, which changes the glyph
// shapes in all images with text.
const char kFamily[] = "WenQuanYi Zen Hei";
constexpr double kPi = 3.14159265358979323846;

// A new QImage holds uninitialised pixels, so the fill is needed before anything is painted over
// it.
QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QFont font(int px, bool bold = true) {
    QFont f(QString::fromLatin1(kFamily));
    // Pixels rather than points, so that the size does not depend on the screen's resolution
    // setting.
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Text centred in `area` with a gradient fill and a dark outline.
void outlined(QPainter& p, const QRectF& area, const QString& text, int px, QColor top, QColor bottom,
              qreal outline = 3) {
    QPainterPath path;
    const QFont f = font(px);
    // The text is laid out at the origin and then moved by the box of its visible shape. This
    // centres the ink itself, where font metrics would add room for ascenders and descenders.
    path.addText(0, 0, f, text);
    const QRectF b = path.boundingRect();
    path.translate(area.center() - b.center());
    // The gradient runs over the height of the area, not of the text, so words of one size in
    // equal areas get the same colours at the same height.
    QLinearGradient g(0, area.top(), 0, area.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    // The outline first, so that the fill covers its inner half.
    p.strokePath(path, QPen(QColor(40, 20, 10, 230), outline * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, g);
}

QImage gradeWord(const char* word, QColor top, QColor bottom, bool tall) {
    // The tall form is 146 + 76 = 222 rows high: its lowest 76 rows hold the word just as the low
    // form does, and the rays take the space above.
    QImage img = blank(153, tall ? 222 : 76);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (tall) {  // a burst of rays above the word
        const QPointF c(76.5, 80);
        QRadialGradient glow(c, 70);
        glow.setColorAt(0, QColor(top.red(), top.green(), top.blue(), 200));
        glow.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        QPainterPath star;
        // Sixteen points, 22.5 degrees apart, alternate between radius 70 and 28, which gives
        // eight rays. The topmost tip, i = 12, lies at y = 80 - 70 = 10, and the glow has faded
        // out completely at the tips.
        for (int i = 0; i < 16; ++i) {
            const qreal a = i * kPi / 8, r = i % 2 ? 28 : 70;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    }
    // Drawn after the star, because the lowest ray reaches y = 150 and so runs into the word's
    // area, which starts at 146.
    outlined(p, QRectF(0, tall ? 146 : 0, 153, 76), QString::fromLatin1(word), 34, top, bottom);
    return img;
}

// Digit d is centred in its own cell starting at x = d * cellW, so a digit can be cut out by its
// value alone. With 24 by 40 cells the strip is 240 wide, the text 36 pixels high, and 7 occupies
// x = 168 to 191.
QImage digitStrip(int cellW, int cellH, QColor top, QColor bottom) {
    QImage img = blank(cellW * 10, cellH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int d = 0; d < 10; ++d)
        outlined(p, QRectF(d * cellW, 0, cellW, cellH), QString::number(d), int(cellH * 0.9), top, bottom,
                 cellH / 24.0);
    return img;
}

QImage notice(const char16_t* text, QColor back) {
    QImage img = blank(320, 84);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.setBrush(back);
    // The rectangle is inset by 2 because half of the 2-pixel pen falls outside it. Without the
    // inset the border would be cut at the image edge.
    p.drawRoundedRect(QRectF(2, 2, 316, 80), 18, 18);
    outlined(p, QRectF(0, 0, 320, 84), QString::fromUtf16(text), 36, QColor(255, 255, 255), QColor(255, 220, 140),
             2);
    return img;
}

QImage band() {
    QImage img = blank(640, 200);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 200);
    g.setColorAt(0, QColor(10, 20, 60, 0));
    // Opacity rises from 0 to 190 over the first fifth, rows 0 to 40, and falls again from row
    // 160, so the band has no hard edge. The two gold lines sit where these fades end and begin.
    g.setColorAt(0.2, QColor(10, 20, 60, 190));
    g.setColorAt(0.8, QColor(30, 10, 60, 190));
    g.setColorAt(1, QColor(30, 10, 60, 0));
    p.fillRect(img.rect(), g);
    p.fillRect(QRect(0, 38, 640, 2), QColor(255, 200, 80, 200));
    p.fillRect(QRect(0, 160, 640, 2), QColor(255, 200, 80, 200));
    return img;
}

QImage arrow(QColor c) {
    QImage img = blank(18, 14);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 220), 1));
    p.setBrush(c);
    // The tip is at (17, 7) on the right, and the fourth point, (5, 7), cuts the notch into the
    // back.
    p.drawPolygon(QPolygonF({QPointF(1, 1), QPointF(17, 7), QPointF(1, 13), QPointF(5, 7)}));
    return img;
}

QImage bar(int w, int h, QColor c) {
    QImage img = blank(w, h);
    QPainter p(&img);
    // The colour is strongest in the middle column and fades out to both sides. A bar only 2
    // pixels wide has its columns a quarter in from the edges, so each gets about half of the
    // colour's opacity.
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, QColor(c.red(), c.green(), c.blue(), 0));
    g.setColorAt(0.5, c);
    g.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 0));
    p.fillRect(img.rect(), g);
    return img;
}

// A note capsule's left cap (0), stretchable middle (1) or right cap (2).
QImage capsuleImage(int w, int which) {
    const int h = 12;
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from top to bottom and is the same for all three pieces, so the colours
    // meet at the joints whatever width the middle is stretched to.
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(200, 240, 255));
    g.setColorAt(1, QColor(60, 150, 230));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    if (which == 1)
        p.drawRect(0, 0, w, h);
    else
        p.drawEllipse(QRectF(which == 0 ? 0 : -w, 0, 2 * w, h));
    return img;
}

QImage sparkle(int size) {
    QImage img = blank(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    QRadialGradient g(c, size / 2.0);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(0.4, QColor(255, 230, 120, 220));
    g.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    QPainterPath star;
    for (int i = 0; i < 8; ++i) {
        // Even points reach the image edge and odd ones stay close to the centre, giving four
        // rays. For size 12 the radii are 6 and 2.16.
        const qreal a = i * kPi / 4, r = i % 2 ? size * 0.18 : size * 0.5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
    return img;
}

// Returns a null image for a name without an entry, which main treats as an error. A name added to
// either file list therefore needs an entry here too.
QImage draw(const std::string& file) {
    const QColor gold(255, 230, 90), orange(255, 140, 20);
    // The table is built on the first call and kept. The lambdas that use gold and orange must
    // capture them by value, since references would point at locals of that first call.
    static const std::map<std::string, std::function<QImage()>> art = {
        {"miss.png", [] { return gradeWord("MISS", QColor(200, 200, 210), QColor(110, 110, 130), false); }},
        {"Poor.png", [] { return gradeWord("POOR", QColor(170, 220, 255), QColor(60, 120, 220), false); }},
        {"Good.png", [] { return gradeWord("GOOD", QColor(180, 255, 170), QColor(40, 170, 60), false); }},
        {"Great.png", [] { return gradeWord("GREAT", QColor(255, 200, 250), QColor(210, 60, 200), true); }},
        {"Perfect.png", [] { return gradeWord("PERFECT", QColor(255, 245, 150), QColor(255, 120, 0), true); }},
        {"result.png", band},
        {"defen.png",
         [] {
             QImage img = blank(120, 64);
             QPainter p(&img);
             p.setRenderHint(QPainter::Antialiasing);
             outlined(p, QRectF(0, 0, 120, 64), QString::fromUtf16(u"得分"), 44, QColor(255, 240, 160),
                      QColor(255, 150, 30));
             return img;
         }},
        {"notfinished.png", [] { return notice(u"演唱未完成", QColor(90, 90, 110, 200)); }},
        {"failed.png", [] { return notice(u"挑战失败", QColor(150, 40, 40, 200)); }},
        {"RankLower.png", [] { return notice(u"未进入全国排名", QColor(50, 70, 140, 200)); }},
        {"0-9.png", [=] { return digitStrip(24, 40, gold, orange); }},
        {"0-9-big.png", [=] { return digitStrip(48, 72, gold, orange); }},
        {"qupu.png", [=] { return bar(6, 64, gold); }},
        {"qupu_move.png", [] { return bar(2, 64, QColor(255, 255, 255, 170)); }},
        {"red_arow.png", [] { return arrow(QColor(235, 40, 40)); }},
        {"green_arow.png", [] { return arrow(QColor(40, 210, 70)); }},
        {"orange_arow.png", [] { return arrow(QColor(255, 150, 20)); }},
        {"btn_pleft.png", [] { return capsuleImage(6, 0); }},
        {"btn_pmid.png", [] { return capsuleImage(4, 1); }},
        {"btn_prit.png", [] { return capsuleImage(6, 2); }},
        {"effects/qupu.png", [] { return bar(8, 40, QColor(180, 240, 255, 230)); }},
        {"effects/qupu0.png", [] { return sparkle(12); }},
        {"effects/qupu1.png", [] { return sparkle(9); }},
        {"effects/qupu2.png", [] { return sparkle(6); }},
    };
    // The match is exact, including upper and lower case and the "effects/" prefix.
    const auto it = art.find(file);
    return it == art.end() ? QImage() : it->second();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gradeviewres <folder>\n");
        return 2;
    }
    // Qt gets its own arguments, so the folder is never taken for a Qt option, and the offscreen
    // platform lets the tool run without a display. QGuiApplication keeps references to the count
    // and the array, so both must live as long as app.
    int qtArgc = 3;
    char arg0[] = "gradeviewres", arg1[] = "-platform", arg2[] = "offscreen";
    char* qtArgv[] = {arg0, arg1, arg2, nullptr};
    // Must exist before the first draw(), because Qt's fonts need a running QGuiApplication.
    QGuiApplication app(qtArgc, qtArgv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath creates the folder itself on the way. The subfolder is needed beforehand because
    // saving an image does not create directories.
    if (!QDir().mkpath(folder + "/effects")) {
        std::fprintf(stderr, "gradeviewres: cannot make %s\n", argv[1]);
        return 1;
    }
    std::vector<const char*> files(kViewImageFiles.begin(), kViewImageFiles.end());
    files.insert(files.end(), kPanelImageFiles.begin(), kPanelImageFiles.end());
    for (const char* file : files) {
        const QImage img = draw(file);
        // The first failure ends the run, and images written before it stay in the folder.
        if (img.isNull() || !img.save(folder + "/" + file, "PNG")) {
            std::fprintf(stderr, "gradeviewres: cannot draw %s\n", file);
            return 1;
        }
    }
    return 0;
}
