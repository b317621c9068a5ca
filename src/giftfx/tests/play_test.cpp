// Our own gifts played by the real program, headless, with its frames saved:
// the pictures are probed where the program's view shows the sprites.
#include "giftfx/app/FrameSaver.h"
#include "giftfx/engine/Easing.h"

#include "GiftMaker.h"
#include "ProgramRun.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A view like the program's (800 x 600, no frame, no scroll bars) on the
// scene rectangle the program chose, which it reports on its debug output.
class ProgramView {
public:
    explicit ProgramView(const QString& output) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("scene rect: ([^,]+),(\\S+) ([^x]+)x(\\S+)")).match(output);
        EXPECT_TRUE(m.hasMatch()) << output.toStdString();
        scene_.setSceneRect(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                            m.captured(4).toDouble());
        view_.setScene(&scene_);
        view_.setFrameShape(QFrame::NoFrame);
        view_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_.setGeometry(0, 0, 800, 600);
        view_.show();
        QCoreApplication::processEvents();
    }

    // The frame pixel that shows the armature point (x, y): armature y is
    // scene -y.
    QPoint pixel(double x, double y) const { return view_.mapFromScene(QPointF(x, -y)); }

private:
    QGraphicsScene scene_;
    QGraphicsView view_;
};

bool near(QRgb pixel, QColor colour, int alpha, int tolerance = 12) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance && std::abs(qAlpha(pixel) - alpha) <= tolerance;
}

std::string describe(QRgb p) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(qRed(p))
        .arg(qGreen(p))
        .arg(qBlue(p))
        .arg(qAlpha(p))
        .toStdString();
}

const QColor kHeart(220, 30, 60);
const QColor kLeaf(40, 160, 40);
const QColor kBud(150, 60, 200);
const QColor kChip(30, 90, 230);

class PlayGifts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installGifts(installation.root()));
        installation.installProgram();
    }

    // Plays gift `gift` saving every `every`-th frame into `folder`.
    ProgramResult play(int gift, int every, const QString& folder, int limitMs = 0) const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("GIFTFX_FRAMES_DIR"), folder);
        env.insert(QStringLiteral("GIFTFX_FRAMES_EVERY"), QString::number(every));
        if (limitMs)
            env.insert(QStringLiteral("GIFTFX_PLAY_LIMIT_MS"), QString::number(limitMs));
        return installation.run({QString::number(gift)}, QString(), 20000, env);
    }
    QString folder(const char* name) const { return installation.root() + u'/' + QLatin1String(name); }
    static QImage frame(const QString& folder, int tick) {
        return QImage(folder + u'/' + frameFileName(tick)).convertToFormat(QImage::Format_ARGB32);
    }
    static QStringList saved(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    GiftfxInstallation installation;
};

TEST_F(PlayGifts, TheBouquetShowsItsSpritesFadesAndEndsAfterItsFrames) {
    const QString frames = folder("bouquet");
    const ProgramResult r = play(1, 1, frames);
    ASSERT_TRUE(r.exited) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    // Frames 0 to 10 on ticks 1 to 11; tick 12 ends play.
    ASSERT_EQ(saved(frames).size(), 12) << saved(frames).join(' ').toStdString();
    const ProgramView view(r.output);

    const QImage first = frame(frames, 1);
    ASSERT_EQ(first.size(), QSize(800, 600));
    const QRgb heart = first.pixel(view.pixel(kBodyX, kBodyY));
    EXPECT_TRUE(near(heart, kHeart, 255)) << describe(heart);
    EXPECT_EQ(qAlpha(first.pixel(view.pixel(kBodyX + 60, kBodyY - 60))), 0);  // nothing drawn there

    // "petal" hangs under the sprite item (its parent is missing) and shows
    // a frame stored turned: 16 wide and 48 high on screen, pivot (24, 8).
    const double petalX = 80, petalY = 150;
    const QRgb inside = first.pixel(view.pixel(petalX - 16, petalY - 30));
    EXPECT_TRUE(near(inside, kBud, 255)) << describe(inside);
    EXPECT_EQ(qAlpha(first.pixel(view.pixel(petalX + 10, petalY))), 0);

    // "fade" goes from alpha 255 to 0 over frames 0 to 10.
    int previous = 256;
    for (int tick = 1; tick <= 11; ++tick) {
        const QRgb p = frame(frames, tick).pixel(view.pixel(kFadeX, kFadeY));
        const int expected = 255 - 255 * (tick - 1) / 10;
        EXPECT_NEAR(qAlpha(p), expected, 3) << "tick " << tick << " " << describe(p);
        EXPECT_LT(qAlpha(p), previous) << "tick " << tick;
        if (qAlpha(p) > 64) {
            EXPECT_TRUE(near(qRgba(qRed(p), qGreen(p), qBlue(p), 255), kLeaf, 255)) << describe(p);
        }
        previous = qAlpha(p);
    }
}

// The program as the build installs it, beside the client in its tree's
// program folder, plays a gift.
TEST(InstalledGiftProgram, PlaysAGiftFromTheInstallationTree) {
    const QString tree = QCoreApplication::applicationDirPath() + QStringLiteral("/../dist/Program/Bin");
    if (!QFileInfo::exists(tree + QStringLiteral("/Lumeno")))
        GTEST_SKIP() << "no installation tree laid out in " << tree.toStdString();
    GiftfxInstallation installation;
    ASSERT_TRUE(installGifts(installation.root()));
    installation.installProgram(tree);
    QProcessEnvironment env;
    const QString frames = installation.root() + QStringLiteral("/frames");
    env.insert(QStringLiteral("GIFTFX_FRAMES_DIR"), frames);
    const ProgramResult r = installation.run({QStringLiteral("1")}, QString(), 20000, env);
    ASSERT_TRUE(r.exited) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(QDir(frames).entryList(QDir::Files).size(), 12) << "the bouquet's frames";
}

TEST_F(PlayGifts, EachEasingMovesItsChipAlongItsCurve) {
    const QString frames = folder("easings");
    // 12 frames: tick 7 shows frame 6, half way; tick 14 ends play.
    const ProgramResult r = play(2, 7, frames);
    ASSERT_TRUE(r.exited) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(saved(frames), (QStringList{frameFileName(7), frameFileName(14)}));
    const ProgramView view(r.output);
    const QImage half = frame(frames, 7);
    const int kinds[] = {
#define EASING_NUMBER(name, number) number,
        GIFTFX_EASING_KINDS(EASING_NUMBER)
#undef EASING_NUMBER
    };
    int i = 0;
    for (int kind : kinds) {
        const double restX = 20 + (i % 3) * 110;
        const double restY = 20 + (i / 3) * 36;
        std::vector<float> params;
        if (kind == kEaseCustom)
            params = {0, 0, 0, 0.2f, 0, 0.9f, 0, 1};
        else if (kind >= kEaseElasticIn && kind <= kEaseElasticInOut)
            params = {0.4f};
        const double eased = 60 * easeValue(0.5f, kind, params);
        const QRgb p = half.pixel(view.pixel(restX + eased, restY));
        EXPECT_TRUE(near(p, kChip, 255)) << "kind " << kind << " at x " << eased << ": " << describe(p);
        if (std::abs(eased - 30) > 12) {  // away from the straight line's place
            EXPECT_EQ(qAlpha(half.pixel(view.pixel(restX + 30, restY))), 0) << "kind " << kind;
        }
        ++i;
    }
}

TEST_F(PlayGifts, SparksLoopUntilThePlayLimitTheSameWayEveryRun) {
    const QString firstRun = folder("sparks1");
    const QString secondRun = folder("sparks2");
    for (const QString& frames : {firstRun, secondRun}) {
        // Ticks of 33 ms: play ends on tick 32, after 31 shown.
        const ProgramResult r = play(3, 10, frames, 1000);
        ASSERT_TRUE(r.exited) << r.output.toStdString();
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(saved(frames), (QStringList{frameFileName(10), frameFileName(20), frameFileName(30)}));
    }
    // Past frame 20 the loop plays; particles of both systems are on screen.
    const QImage late = frame(firstRun, 30);
    int shown = 0;
    for (int y = 0; y < late.height(); ++y)
        for (int x = 0; x < late.width(); ++x)
            shown += qAlpha(late.pixel(x, y)) > 0;
    EXPECT_GT(shown, 500);
    // rand() is never seeded: the second run moved every particle the same.
    for (int tick : {10, 20, 30})
        EXPECT_EQ(frame(firstRun, tick), frame(secondRun, tick)) << "tick " << tick;
}

}  // namespace
