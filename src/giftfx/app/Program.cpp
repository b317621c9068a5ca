/*
 * Starts Qt, turns the command line into a start choice and then either returns at once or shows a
 * frameless, translucent window over one screen and runs the event loop. If the choice carries a
 * name, a sprite is put into the scene that the window's central view displays. Scene and view are
 * children of the window and are destroyed with it, while the FrameSaver is a local object whose
 * address the sprite receives, so the order of destruction at the end matters.
 */
#include "giftfx/app/Program.h"

#include "giftfx/app/CommandLine.h"
#include "giftfx/app/MainWnd.h"
#include "giftfx/app/FrameSaver.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLoggingCategory>
#include <QScreen>
#include <QTextCodec>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// What the program chose, for whoever enables "giftfx.debug".
Q_LOGGING_CATEGORY(lcStart, "giftfx", QtWarningMsg)

QRect chosenScreenGeometry() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return QRect();
    // indexOf() gives -1 when the primary screen is not in the list; max() turns that into 0, the
    // first screen.
    const int primary = std::max(0, static_cast<int>(screens.indexOf(QGuiApplication::primaryScreen())));
    const int index = chooseScreen(screens.size(), primary);
    // An index outside the list falls back to the first screen: with two screens, index 5 gives
    // screen 0.
    const QRect geometry = screens.value(index, screens.first())->geometry();
    qCDebug(lcStart, "screen %d of %d (primary %d): %d,%d %dx%d", index, static_cast<int>(screens.size()), primary,
            geometry.x(), geometry.y(), geometry.width(), geometry.height());
    return geometry;
}

// addItem() hands the sprite to the scene, which deletes it; the returned pointer is valid only as
// long as the scene lives.
SpriteItem* addSprite(QGraphicsScene* scene, const QRect& screen, const PlayValues& values) {
    auto* sprite = new SpriteItem(screen, scene, values.scale);
    scene->addItem(sprite);
    sprite->setName(values.name);
    sprite->setSource(values.source);
    sprite->setStart(values.start);
    sprite->setLoop(values.loop);
    sprite->setSleepMs(values.sleepMs);
    qCDebug(lcStart) << "sprite name" << sprite->name() << "source" << sprite->source() << "start"
                     << sprite->start() << "loop" << sprite->loop() << "sleepms" << sprite->sleepMs() << "scale"
                     << sprite->scale();
    return sprite;
}

}  // namespace

int runGiftfx(int argc, char** argv) {
    QApplication app(argc, argv);
    // 8-bit text handed to and taken from Qt is UTF-8.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    auto window = std::make_unique<MainWnd>();
    const StartChoice choice = evaluateCommandLine(app.arguments().mid(1), window->gifts());
    if (choice.mode == StartMode::Exit)
        return kExitRefused;
    // Update mode does not return here: the window is still shown and the event loop runs.
    if (choice.mode == StartMode::Update)
        window->startUpdate();

    const QRect screen = chosenScreenGeometry();
    auto* scene = new QGraphicsScene(window.get());
    SpriteItem* sprite = choice.values.name.isEmpty() ? nullptr : addSprite(scene, screen, choice.values);

    auto* view = new QGraphicsView(scene, window.get());
    const PlaySettings settings = readPlaySettings(QProcessEnvironment::systemEnvironment());
    FrameSaver host(view, settings);
    if (sprite) {
        sprite->setPlayLimitMs(settings.playLimitMs);
        sprite->setHost(&host);
    }
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);

    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::ToolTip);
    window->setCentralWidget(view);
    window->setStyleSheet(QStringLiteral("background: green"));
    window->setGeometry(screen);
    window->show();
    // Runs once the event loop is going, so the log shows the geometry after show(). The window as
    // context object drops the call if it is destroyed first.
    QTimer::singleShot(0, window.get(), [w = window.get()] {
        const QRect g = w->geometry();
        qCDebug(lcStart, "window shown: %d,%d %dx%d flags 0x%x translucent %d", g.x(), g.y(), g.width(),
                g.height(), static_cast<unsigned>(w->windowFlags()),
                w->testAttribute(Qt::WA_TranslucentBackground) ? 1 : 0);
    });

    const int result = app.exec();
    // Locals are destroyed in reverse order, so without this line `host` would go before the
    // window and the sprite that was given its address.
    window.reset();
    return result;
}
