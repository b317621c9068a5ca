// Draws the updater window's skin into the folder given as the argument:
//   d_bg.png    480 × 122, the window's face; its alpha shapes the window
//   d_line.png  451 × 8, the progress line, shown from the left
//   d_close.png 56 × 14, the close button's four frames (normal, focused, pressed, spare)
//   d_btn.png   256 × 22, the second button's four frames
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kFrames = 4;
const QColor kBand(43, 108, 176);
const QColor kBandLight(61, 133, 198);

QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage background() {
    QImage image = blank(480, 122);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, 479, 121), 10, 10);
    QLinearGradient face(0, 0, 0, 122);
    face.setColorAt(0, QColor(246, 249, 252));
    face.setColorAt(1, QColor(221, 232, 243));
    p.fillPath(outline, face);
    // The title band with the program's mark.
    p.save();
    p.setClipPath(outline);
    QLinearGradient band(0, 0, 0, 40);
    band.setColorAt(0, kBandLight);
    band.setColorAt(1, kBand);
    p.fillRect(QRect(0, 0, 480, 40), band);
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 20), 9, 9);
    p.setBrush(kBand);
    p.drawEllipse(QPointF(22, 23), 3.2, 2.6);
    p.fillRect(QRectF(24.2, 13, 1.6, 10), kBand);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(15);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(40, 0, 200, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lumeno"));
    // The groove the progress line fills, and the foot's rule.
    p.setPen(QColor(160, 180, 200));
    p.setBrush(QColor(201, 214, 227));
    p.drawRoundedRect(QRectF(13.5, 68.5, 452, 9), 4, 4);
    p.setPen(QColor(196, 210, 224));
    p.drawLine(12, 91, 467, 91);
    p.setPen(QColor(120, 140, 160, 200));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    return image;
}

QImage progressLine() {
    QImage image = blank(451, 8);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 8);
    fill.setColorAt(0, QColor(118, 214, 130));
    fill.setColorAt(1, QColor(46, 155, 72));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, 451, 8), 4, 4);
    return image;
}

QImage closeStrip() {
    QImage image = blank(14 * kFrames, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cross[kFrames] = {QColor(255, 255, 255, 200), Qt::white, Qt::white, QColor(200, 210, 220)};
    for (int f = 0; f < kFrames; ++f) {
        const QRectF cell(f * 14, 0, 14, 14);
        if (f == 1) {
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(QColor(255, 255, 255, 60));
            p.drawEllipse(cell.adjusted(0.5, 0.5, -0.5, -0.5));
        } else if (f == 2) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(214, 64, 64));
            p.drawEllipse(cell);
        }
        p.setPen(QPen(cross[f], 1.8, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = cell.center();
        p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
        p.drawLine(c + QPointF(3.5, -3.5), c + QPointF(-3.5, 3.5));
    }
    return image;
}

QImage buttonStrip() {
    QImage image = blank(64 * kFrames, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont caption(QStringLiteral("WenQuanYi Zen Hei"));
    caption.setPixelSize(12);
    p.setFont(caption);
    const QColor top[kFrames] = {QColor(252, 253, 255), QColor(252, 253, 255), QColor(200, 216, 232),
                                 QColor(236, 238, 240)};
    const QColor bottom[kFrames] = {QColor(214, 226, 238), QColor(214, 226, 238), QColor(176, 196, 216),
                                    QColor(224, 226, 228)};
    const QColor border[kFrames] = {QColor(130, 150, 170), kBand, QColor(90, 110, 130), QColor(180, 184, 188)};
    for (int f = 0; f < kFrames; ++f) {
        const QRectF cell(f * 64 + 0.5, 0.5, 63, 21);
        QLinearGradient fill(0, 0, 0, 22);
        fill.setColorAt(0, top[f]);
        fill.setColorAt(1, bottom[f]);
        p.setPen(QPen(border[f], f == 1 ? 1.5 : 1));
        p.setBrush(fill);
        p.drawRoundedRect(cell, 4, 4);
        p.setPen(f == 3 ? QColor(160, 164, 168) : QColor(30, 40, 50));
        p.drawText(cell.translated(0, f == 2 ? 1 : 0), Qt::AlignCenter, QString::fromUtf16(u"关闭"));
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: upliftskin <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const struct {
        const char* name;
        QImage image;
    } pictures[] = {{"d_bg.png", background()},
                    {"d_line.png", progressLine()},
                    {"d_close.png", closeStrip()},
                    {"d_btn.png", buttonStrip()}};
    for (const auto& picture : pictures) {
        if (!picture.image.save(folder + QLatin1String(picture.name), "PNG")) {
            std::fprintf(stderr, "upliftskin: cannot write %s\n", picture.name);
            return 1;
        }
    }
    return 0;
}
