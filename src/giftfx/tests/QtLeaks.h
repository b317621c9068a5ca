// Qt 5.15's offscreen platform never deletes its screen: every application on
// it leaks that screen and what hangs from it at exit. Leak checks of the
// tests and of the programs they start leave these to Qt.
#pragma once

constexpr const char kQtOffscreenLeaks[] = "leak:libqoffscreen.so\n";
