// The window tests' application, made once on Qt's offscreen platform.
#pragma once

#include <QApplication>

namespace uplift_test {

inline QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "uplift_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace uplift_test
