// For the programs that paint on Qt's offscreen platform under
// LeakSanitizer: the platform's screen, which Qt makes with the first GUI
// application and never frees, is not the program's leak. (Qt is built
// without frame pointers, so its leaks show two frames deep; these are them.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:libqoffscreen.so\n"
           "leak:QObject::QObject\n"
           "leak:ExternalRefCountData::getAndRef\n";
}
