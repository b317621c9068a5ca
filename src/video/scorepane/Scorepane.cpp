// Exports of the grade overlay library. Painting text needs a GUI
// application object; when the host has none, the library starts its own on
// the offscreen platform and ends it again.
#include "GradeView.h"

#include <QGuiApplication>

#include <memory>
#include <new>

#define SCOREPANE_API extern "C" __attribute__((visibility("default")))

namespace {

// Started by InitGradeViewDll when the host has no application object. Its
// arguments live as long as it does; it takes out the ones it reads, so they
// are laid out anew before each start.
std::unique_ptr<QGuiApplication> g_app;
char g_arg0[] = "Scorepane", g_arg1[] = "-platform", g_arg2[] = "offscreen";
int g_argc;
char* g_argv[4];

}  // namespace

SCOREPANE_API void InitGradeViewDll() {
    if (QCoreApplication::instance())
        return;
    g_argc = 3;
    g_argv[0] = g_arg0;
    g_argv[1] = g_arg1;
    g_argv[2] = g_arg2;
    g_argv[3] = nullptr;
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
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    try {
        return new scorepane::CGradeView();
    } catch (...) {
        return nullptr;
    }
}
