// The gift tests run inside one application on Qt's offscreen platform, so
// that pixmaps and windows work without a display.
#include "QtLeaks.h"

#include <QApplication>

#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() { return kQtOffscreenLeaks; }

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
