// The updater's tests. Window tests make the application on Qt's offscreen
// platform when they first need it (see Window.h).
#include <gtest/gtest.h>

// Qt 5.15's offscreen platform never deletes its screen: leak checks leave
// that, and what hangs from it, to Qt; the font cache is fontconfig's own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libqoffscreen.so\nleak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
