// The updater window on Qt's offscreen platform: its picture (saved as PNG
// and probed), shape, compositor, buttons, link, Tab order and drag.
#include "Logic.h"
#include "Support.h"
#include "Uplift/MainWnd.h"
#include "Uplift/Skin.h"
#include "Window.h"
#include "platform/Path.h"

#include <QKeyEvent>
#include <QMouseEvent>

using namespace uplift;
using namespace uplift_test;

namespace {

const std::string kSkin = std::string(UPLIFT_SKIN_DIR) + "/";

std::unique_ptr<CMainWnd> makeWindow(const std::string& skin, const std::string& web = "https://lumeno.test/",
                                     std::unique_ptr<IDownloadLibrary> library = nullptr) {
    testApplication();
    UpdateSettings s;
    s.packageList = "http://h/a.zip||";
    s.webAddress = web;
    s.newVersion = 2;
    static TempFolder dir;
    UpdatePaths paths{dir / "p/", dir.path(), dir / "s/", dir / "p/Uplift"};
    auto window = std::make_unique<CMainWnd>(
        std::make_unique<CUpdateLogic>(s, paths, std::move(library), ProcessIdentity{}), skin);
    EXPECT_TRUE(window->create());
    window->logic()->parsePackageList();
    return window;
}

bool isGreen(QRgb c) { return qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 20; }

void savePicture(const QImage& image, const char* name) {
    const std::string path = fs::path(plat::exePath()).parent_path().string() + "/" + name;
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
}

}  // namespace

TEST(Window, ThePictureShowsTheSkinTextsAndProgress) {
    auto window = makeWindow(kSkin);
    window->setStatusText(kStatusDownloading);
    window->postProgress(50);
    const QImage frame = window->composeFrame();
    savePicture(frame, "uplift_window.png");
    ASSERT_EQ(frame.size(), QSize(kWindowWidth, kWindowHeight));
    // The skin's face and title band, not the plain white beneath.
    EXPECT_NE(frame.pixel(240, 55), qRgb(255, 255, 255));
    EXPECT_GT(qBlue(frame.pixel(300, 20)), qRed(frame.pixel(300, 20)) + 60);
    // Half the line: its left 225 columns, the groove after them.
    EXPECT_TRUE(isGreen(frame.pixel(kLineX + 100, 73)));
    EXPECT_TRUE(isGreen(frame.pixel(kLineX + 220, 73)));
    EXPECT_FALSE(isGreen(frame.pixel(kLineX + 230, 73)));
    // Dark status and label glyphs, blue link glyphs.
    auto count = [&](const QRect& r, auto test) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += test(frame.pixel(x, y)) ? 1 : 0;
        return n;
    };
    auto dark = [](QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; };
    auto blue = [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 110 && qGreen(c) < 110; };
    EXPECT_GT(count(kTextRects[kStatusRect], dark), 30);
    EXPECT_GT(count(kTextRects[kLabelRect], dark), 30);
    EXPECT_GT(count(kTextRects[kLinkRect], blue), 20);
    // The shape: the round corners lie outside, the face inside.
    EXPECT_TRUE(window->hasShape());
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(window->mask().contains(QPoint(479, 121)));
    EXPECT_TRUE(window->mask().contains(QPoint(240, 60)));
    EXPECT_TRUE(window->mask().contains(QPoint(0, 60)));
}

TEST(Window, ABackgroundWithoutAlphaIsNotLoadedAndLeavesTheWindowRectangular) {
    TempFolder skin;
    QImage rgb(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
    rgb.fill(qRgb(10, 120, 30));
    ASSERT_TRUE(rgb.save(QString::fromStdString(skin / "d_bg.png"), "PNG"));
    EXPECT_EQ(loadSkinImage(skin / "d_bg.png"), nullptr);
    auto window = makeWindow(skin.path());
    EXPECT_FALSE(window->hasShape());
    EXPECT_TRUE(window->mask().isEmpty());
    EXPECT_EQ(window->composeFrame().pixel(300, 60), qRgb(255, 255, 255));
}

TEST(Window, HalfTheProgressOfALineOf451PixelsDraws225Columns) {
    TempFolder skin;
    QImage line(451, 8, QImage::Format_ARGB32);
    line.fill(qRgba(255, 0, 0, 255));
    ASSERT_TRUE(line.save(QString::fromStdString(skin / "d_line.png"), "PNG"));
    auto window = makeWindow(skin.path());
    window->postProgress(50);
    const QImage frame = window->composeFrame();
    int columns = 0;
    for (int x = 0; x < kWindowWidth; ++x)
        columns += frame.pixel(x, kLineY + 3) == qRgb(255, 0, 0) ? 1 : 0;
    EXPECT_EQ(columns, 225);
    EXPECT_EQ(frame.pixel(kLineX, kLineY), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(kLineX + 224, kLineY + 7), qRgb(255, 0, 0));
    EXPECT_NE(frame.pixel(kLineX + 225, kLineY), qRgb(255, 0, 0));
    window->postProgress(-1);  // ignored
    EXPECT_FLOAT_EQ(window->progress(), 0.5f);
}

TEST(Skin, PremultiplyingAndCompositingByHand) {
    struct Case {
        uint8_t r, g, b, a;  // the picture's pixel
        uint8_t under;       // each channel beneath
        uint8_t out[3];
    } cases[] = {
        {10, 20, 30, 255, 200, {10, 20, 30}},     // opaque: the picture
        {10, 20, 30, 0, 200, {199, 199, 199}},    // clear: d × 255 / 256
        {255, 100, 0, 128, 200, {227, 149, 99}},  // s 128, 50, 0; t 127: 200 × 127 / 256 = 99
        {255, 255, 255, 1, 0, {1, 1, 1}},         // 255 × 1 / 255
        {255, 255, 255, 254, 255, {254, 254, 254}},
    };
    for (const Case& c : cases) {
        SkinImage image;
        image.width = image.height = 1;
        image.pixels = {c.r, c.g, c.b, c.a};
        premultiplyRow(image.pixels.data(), 1);
        EXPECT_EQ(image.pixels[3], 255 - c.a);
        uint8_t px[3] = {c.under, c.under, c.under};
        Canvas canvas{px, 1, 1, 3};
        compositeSkin(image, 0, 1, canvas, 0, 0, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(px[i], c.out[i]) << int(c.r) << "," << int(c.a) << " channel " << i;
    }
    // Columns from srcX on, cut to the picture and the canvas.
    SkinImage strip;
    strip.width = 4;
    strip.height = 1;
    strip.pixels = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    uint8_t row[3 * 5] = {};
    Canvas canvas{row, 5, 1, 15};
    compositeSkin(strip, 2, 9, canvas, 1, 0, 5);
    EXPECT_EQ((std::vector<uint8_t>(row, row + 15)),
              (std::vector<uint8_t>{0, 0, 0, 3, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
    compositeSkin(strip, 0, 4, canvas, 3, 0, 1);  // the last two columns fall off the canvas
    EXPECT_EQ(row[9], 1);
    EXPECT_EQ(row[12], 2);
}

TEST(Skin, TheRegionIsTheRunsOfPixelsNotFullyTransparent) {
    // '.' fully transparent, '#' opaque, '+' half.
    const char* rows[] = {"..##..", "#+..+#", "......", "######"};
    SkinImage image;
    image.width = 6;
    image.height = 4;
    for (const char* r : rows)
        for (int x = 0; x < 6; ++x) {
            const uint8_t a = r[x] == '.' ? 0 : r[x] == '+' ? 128 : 255;
            image.pixels.insert(image.pixels.end(), {50, 50, 50, a});
        }
    for (int y = 0; y < 4; ++y)
        premultiplyRow(image.row(y), 6);
    EXPECT_EQ(regionFromImage(image),
              (std::vector<SkinRect>{{2, 0, 4, 1}, {0, 1, 2, 2}, {4, 1, 6, 2}, {0, 3, 6, 4}}));
}

TEST(Window, EitherCloseButtonEndsTheProgram) {
    for (int id : {kCloseButton, kSecondButton}) {
        auto window = makeWindow(kSkin);
        int finished = 0;
        QObject::connect(window.get(), &CMainWnd::finished, [&] { ++finished; });
        window->startUpdate();
        ASSERT_TRUE(window->timerRunning());
        window->button(id)->click();
        EXPECT_EQ(finished, 1) << id;
        EXPECT_TRUE(window->isHidden()) << id;
        EXPECT_FALSE(window->timerRunning()) << id;
    }
}

TEST(Window, TheLinkOpensOnlyWebAddressesAsTheOpenersOneArgument) {
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {{"https://lumeno.test/download?x=1&y=2", true},
                 {"HTTP://lumeno.test/", true},
                 {"file:///etc/passwd", false},
                 {"--help", false},
                 {"http://a b", false},
                 {"https://", false},
                 {"", false}};
    for (const Case& c : cases) {
        auto window = makeWindow(kSkin, c.address);
        std::vector<std::vector<std::string>> started;
        window->setStarter([&](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return 1;
        });
        window->button(kLinkButton)->click();
        const auto expected = c.opened ? std::vector<std::vector<std::string>>{{"xdg-open", c.address}}
                                       : std::vector<std::vector<std::string>>{};
        EXPECT_EQ(started, expected) << c.address;
    }
}

TEST(Window, TabMovesTheFocusAcrossTheButtonsBothWays) {
    auto window = makeWindow(kSkin);
    QApplication::setActiveWindow(window.get());
    QCoreApplication::processEvents();
    window->button(kCloseButton)->setFocus();
    auto press = [&](Qt::KeyboardModifiers modifiers) {
        QKeyEvent key(QEvent::KeyPress, modifiers ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), &key);
        return QApplication::focusWidget();
    };
    ASSERT_EQ(QApplication::focusWidget(), window->button(kCloseButton));
    EXPECT_EQ(press(Qt::NoModifier), window->button(kSecondButton));
    EXPECT_EQ(press(Qt::NoModifier), window->button(kLinkButton));
    EXPECT_EQ(press(Qt::NoModifier), window->button(kCloseButton));
    EXPECT_EQ(press(Qt::ShiftModifier), window->button(kLinkButton));
    // The focused strip frame is drawn.
    const QImage focused = window->composeFrame();
    window->button(kSecondButton)->setFocus();
    EXPECT_NE(window->composeFrame().pixel(412, 98), focused.pixel(412, 98));
}

TEST(Window, DraggingFromAnyPointMovesTheWindow) {
    auto window = makeWindow(kSkin);
    const QPoint start = window->pos();
    const QPoint grab = window->mapToGlobal(QPoint(100, 60));
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(100, 60), grab, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(window.get(), &press);
    QMouseEvent move(QEvent::MouseMove, QPoint(130, 80), grab + QPoint(30, 20), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window.get(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(130, 80), grab + QPoint(30, 20), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &release);
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
}

TEST(Window, TheTimerDrivesTheUpdateUntilItFails) {
    // No download manager: the first package fails, the status says so and
    // the timer stops, while the window stays.
    auto window = makeWindow(kSkin, "https://lumeno.test/", std::make_unique<ScriptedLibrary>(nullptr, nullptr));
    window->startUpdate();
    for (int i = 0; i < 100 && window->timerRunning(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ::usleep(10000);
    }
    EXPECT_FALSE(window->timerRunning());
    EXPECT_FALSE(window->isHidden());
    EXPECT_FALSE(window->quitRequested());
}
