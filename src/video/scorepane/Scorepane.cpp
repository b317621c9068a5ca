// Exports of the grade overlay library. Painting text needs a GUI
// application object; when the host has none, the library starts its own on
// the offscreen platform and ends it again.
#include "GradeView.h"

#include <QGuiApplication>

#include <memory>
#include <new>

#define SCOREPANE_API extern "C" __attribute__((visibility("default")))

namespace {

// Started by InitGradeViewDll when the host has no application object.
std::unique_ptr<QGuiApplication> g_app;
int g_argc = 3;
char g_arg0[] = "Scorepane", g_arg1[] = "-platform", g_arg2[] = "offscreen";
char* g_argv[] = {g_arg0, g_arg1, g_arg2, nullptr};

}  // namespace

SCOREPANE_API void InitGradeViewDll() {
    if (QCoreApplication::instance()) return;
    try {
        g_app = std::make_unique<QGuiApplication>(g_argc, g_argv);
        scorepane::installFontSubstitutes();
    } catch (...) {
        g_app.reset();
    }
}

SCOREPANE_API void UnInitGradeViewDll() { g_app.reset(); }

// Null without a GUI application object (InitGradeViewDll not called, or the
// host's application is not a GUI one): text could not be painted.
SCOREPANE_API IGradeView* CreateGradeViewObject() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    try {
        return new scorepane::CGradeView();
    } catch (...) {
        return nullptr;
    }
}
