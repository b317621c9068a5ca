#include "giftfx/app/FrameSaver.h"

#include "giftfx/engine/Numbers.h"

#include <QDebug>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace {

void readPositive(const QProcessEnvironment& environment, const char* name, int* value) {
    int number = 0;
    if (parseWholeNumber(environment.value(QLatin1String(name)), &number) && number > 0)
        *value = number;
}

}  // namespace

PlaySettings readPlaySettings(const QProcessEnvironment& environment) {
    PlaySettings settings;
    settings.frameFolder = environment.value(QStringLiteral("GIFTFX_FRAMES_DIR"));
    readPositive(environment, "GIFTFX_FRAMES_EVERY", &settings.frameEvery);
    readPositive(environment, "GIFTFX_PLAY_LIMIT_MS", &settings.playLimitMs);
    return settings;
}

QString frameFileName(int tick) { return QStringLiteral("frame_%1.png").arg(tick, 6, 10, QLatin1Char('0')); }

FrameSaver::FrameSaver(QWidget* view, const PlaySettings& settings)
    : view_(view), folder_(settings.frameFolder), every_(settings.frameEvery) {
    if (!folder_.isEmpty() && !QDir().mkpath(folder_))
        qDebug() << "cannot make the frame folder" << folder_;
}

void FrameSaver::tickDone(int tick) {
    if (folder_.isEmpty() || tick % every_ != 0)
        return;
    const QString path = QDir(folder_).filePath(frameFileName(tick));
    if (!view_->grab().save(path, "PNG"))
        qDebug() << "cannot save the frame" << path;
}
