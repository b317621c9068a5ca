// Mesa's GL driver is unloaded before the sanitizer's leak check runs, so the
// driver's own allocations reach it without a stack to attribute them to. The
// leak check is off for this program, whose tests drive GL; the renderer's
// own code is leak-checked by the tests without GL.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
