// Private X servers for the tests: Xvfb on a display number it picks itself,
// with GL drawn by Mesa's software rasteriser.
#pragma once

#include <string>

#include <sys/types.h>

namespace glimmer_test {

// One Xvfb of the test's own, running from construction until stop() or
// destruction. Its display is empty when it did not start (the reason in
// error()).
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }
    // Ends the server at once (SIGKILL: its clients' connections break)
    // and waits for it.
    void kill();
    // Ends it orderly (SIGTERM) and waits for it.
    void stop();

private:
    void end(int signal);
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

// The test program's server, started on first use and stopped at exit; sets
// DISPLAY and LIBGL_ALWAYS_SOFTWARE for the process. Empty when Xvfb cannot
// start (the reason goes to `error`).
const std::string& testDisplay(std::string* error = nullptr);

}  // namespace glimmer_test
