// A quiet Qt for the gift fuzz targets: an offscreen application (sheets hold
// pixmaps; targets that build graphics items pass QApplication) and no debug
// output per input.
#pragma once

#include <QGuiApplication>

template <class Application = QGuiApplication>
inline void startQuietQt() {
    static int argc = 1;
    static char name[] = "fuzz_giftfx";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Kept for the whole run: Qt's teardown at exit is not what is fuzzed.
    static Application* app = new Application(argc, argv);
    (void)app;
}
