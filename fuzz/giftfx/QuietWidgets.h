// A quiet Qt application with widgets for the fuzz targets that build graphics
// items: offscreen, and no debug output per input.
#pragma once

#include <QApplication>

inline void startQuietWidgets() {
    static int argc = 1;
    static char name[] = "fuzz_giftfx";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Kept for the whole run: Qt's teardown at exit is not what is fuzzed.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}
