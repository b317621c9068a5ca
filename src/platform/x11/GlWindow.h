// A window of its own on the X server with a double-buffered GL context:
// unmanaged (no window manager frame or placement), never taking the focus,
// hidden until shown.
//
// Thread contract: a GlWindow is made, used and destroyed on one thread, and
// its context is current on that thread; it opens its own connection to the
// server, so other threads' connections are not touched. A lost connection
// (the server gone) ends the window, never the process: the window then
// reports itself closed and lost and sends nothing more.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {
namespace x11 {

struct WindowEvents {
    bool resized = false;
    int32_t width = 0;
    int32_t height = 0;
    bool closed = false;
    bool lost = false;  // the connection to the server is gone (closed as well)
};

class GlWindow {
public:
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Opens `display` (null: $DISPLAY), makes a window of the given size at
    // (0, 0) and its GL context, current on the calling thread; the window's
    // class (WM_CLASS) is `windowClass` when given. Null, with the reason in
    // `error`, when there is no server or no fitting visual.
    static std::unique_ptr<GlWindow> create(const char* display, int32_t width, int32_t height, std::string& error,
                                            const char* windowClass = nullptr);

    void swapBuffers();
    // Reads every queued event: size changes and the window's end, or its
    // lost connection.
    void pollEvents(WindowEvents& events);
    // Requests go to the server in order; sizes below 1 become 1.
    void setGeometry(int32_t x, int32_t y, int32_t width, int32_t height);
    void show();
    void hide();
    // Sends the queued requests and waits until the server has handled them.
    void sync();

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    unsigned long windowId() const { return window_; }
    // The server's name of the display, as for XOpenDisplay.
    const std::string& displayName() const { return displayName_; }

private:
    GlWindow() = default;
    static void forget(void* display);
    void* display_ = nullptr;
    std::atomic<bool> lost_{false};  // set by the connection's I/O-error exit handler
    unsigned long window_ = 0;
    unsigned long colormap_ = 0;
    void* context_ = nullptr;
    unsigned long deleteAtom_ = 0;
    int32_t width_ = 1;
    int32_t height_ = 1;
    std::string displayName_;
};

// Where X protocol errors are reported (they are never fatal): null gives the
// standard error stream. Set before the first window is made.
using ErrorReporter = void (*)(const char* text);
void setErrorReporter(ErrorReporter reporter);

}  // namespace x11
}  // namespace plat
