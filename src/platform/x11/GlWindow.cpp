/*
 * Gives each window its own X connection and GL context and turns its X events into WindowEvents.
 * The first create installs process-wide error handlers; each create then enters its connection in
 * g_own and ties the connection's exit handler to the window's lost_ flag. The methods that talk
 * to the server test that flag first and do nothing once it is set, while pollEvents reports the
 * loss to the caller. The destructor releases whatever create had stored so far, so create can
 * simply return null halfway.
 */
#include "platform/x11/GlWindow.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

namespace plat {
namespace x11 {
namespace {

// Atomic because Xlib may call the error handlers on any thread that uses a connection.
std::atomic<ErrorReporter> g_reporter{nullptr};

void report(const char* text) {
    // Loaded once, so the pointer tested is the pointer called.
    if (ErrorReporter r = g_reporter.load())
        r(text);
    else
        std::fprintf(stderr, "%s\n", text);
}

// Protocol errors of any connection in the process are logged and let pass.
int onXError(Display* display, XErrorEvent* e) {
    char what[256] = "";
    // Xlib forbids sending requests on the display from inside an error handler; this call only
    // looks up text.
    XGetErrorText(display, e->error_code, what, sizeof what);
    char line[512];
    std::snprintf(line, sizeof line, "X error: %s (request %u.%u, resource 0x%lx)", what,
                  static_cast<unsigned>(e->request_code), static_cast<unsigned>(e->minor_code), e->resourceid);
    report(line);
    // Xlib ignores the value. Returning at all is what keeps the process alive, as the default
    // handler would exit.
    return 0;
}

// The connections of our windows. Xlib's I/O-error road ends the process
// (its exit handler calls exit) unless a connection has an exit handler of
// its own: ours mark the window lost and return, so that only the thread
// that draws into it ends; other connections keep the handler they had.
std::mutex g_ownLock;
// Shared by the threads of all windows; read and changed only under g_ownLock.
std::set<Display*> g_own;
XIOErrorHandler g_previousIoHandler = nullptr;

bool isOwn(Display* d) {
    std::lock_guard<std::mutex> hold(g_ownLock);
    return g_own.count(d) != 0;
}

int onXIoError(Display* display) {
    // Connections opened by other code go to the handler that was installed before ours.
    if (!isOwn(display))
        return g_previousIoHandler ? g_previousIoHandler(display) : 0;
    char line[512];
    std::snprintf(line, sizeof line, "X connection to %s lost: the window ends", DisplayString(display));
    report(line);
    return 0;
}

// Xlib calls this after onXIoError returns. The argument is the address of the window's lost_, so
// the window has to stay in place while its connection is open.
void onOwnIoErrorExit(Display*, void* lost) { static_cast<std::atomic<bool>*>(lost)->store(true); }

std::once_flag g_handlerOnce;

Display* dpy(void* d) { return static_cast<Display*>(d); }

// X rejects a width or height of 0, and a negative one would turn huge in the cast to unsigned.
int32_t atLeastOne(int32_t v) { return v < 1 ? 1 : v; }

}  // namespace

void setErrorReporter(ErrorReporter reporter) { g_reporter.store(reporter); }

std::unique_ptr<GlWindow> GlWindow::create(const char* displayName, int32_t width, int32_t height,
                                           std::string& error, const char* windowClass) {
    // Once only: a second round would store onXIoError as its own predecessor, and a foreign
    // connection's failure would then call it without end.
    std::call_once(g_handlerOnce, [] {
        XSetErrorHandler(onXError);
        g_previousIoHandler = XSetIOErrorHandler(onXIoError);
    });
    Display* d = XOpenDisplay(displayName);
    if (!d) {
        const char* name = displayName ? displayName : XDisplayName(nullptr);
        error = std::string("cannot open display \"") + (name ? name : "") + "\"";
        return nullptr;
    }
    std::unique_ptr<GlWindow> w(new GlWindow);
    // Stored at once, so that every early return below closes the connection through the
    // destructor.
    w->display_ = d;
    {
        std::lock_guard<std::mutex> hold(g_ownLock);
        g_own.insert(d);
    }
    XSetIOErrorExitHandler(d, onOwnIoErrorExit, &w->lost_);
    w->displayName_ = DisplayString(d);
    // GLX_RGBA and GLX_DOUBLEBUFFER stand alone, the sizes are name and minimum pairs, and None
    // ends the list.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
                        8,        GLX_DEPTH_SIZE,   16,           None};
    XVisualInfo* visual = glXChooseVisual(d, DefaultScreen(d), attributes);
    if (!visual) {
        error = "no double-buffered GL visual";
        return nullptr;
    }
    Window root = RootWindow(d, visual->screen);
    // The chosen visual may differ from the root window's. Such a window needs a colormap of that
    // visual and an explicit border pixel, or the server answers BadMatch.
    w->colormap_ = XCreateColormap(d, root, visual->visual, AllocNone);
    XSetWindowAttributes set{};
    set.colormap = w->colormap_;
    set.override_redirect = True;  // unmanaged: placed and sized as asked
    set.background_pixmap = None;
    set.border_pixel = 0;
    // Brings the ConfigureNotify and DestroyNotify events pollEvents looks for; client messages
    // arrive without a mask.
    set.event_mask = StructureNotifyMask;
    w->width_ = atLeastOne(width);
    w->height_ = atLeastOne(height);
    w->window_ = XCreateWindow(d, root, 0, 0, static_cast<unsigned>(w->width_), static_cast<unsigned>(w->height_),
                               0, visual->depth, InputOutput, visual->visual,
                               CWColormap | CWOverrideRedirect | CWBackPixmap | CWBorderPixel | CWEventMask, &set);
    // Never the input focus.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(d, w->window_, &hints);
    if (windowClass) {
        // Other clients (screenshot tools) find the window by its class.
        std::string name(windowClass), cls(windowClass);
        XClassHint classHint{&name[0], &cls[0]};
        XSetClassHint(d, w->window_, &classHint);
    }
    Atom deleteAtom = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w->window_, &deleteAtom, 1);
    w->deleteAtom_ = deleteAtom;
    GLXContext context = glXCreateContext(d, visual, nullptr, True);
    // Freed before the result is tested, so both outcomes release it.
    XFree(visual);
    if (!context) {
        error = "cannot create a GL context";
        return nullptr;
    }
    // Stored before it is made current, so that the destructor also destroys it when that fails.
    w->context_ = context;
    if (!glXMakeCurrent(d, w->window_, context)) {
        error = "cannot make the GL context current";
        return nullptr;
    }
    // Brings out protocol errors of the requests above before the window is handed over; False
    // keeps the queued events.
    XSync(d, False);
    return w;
}

GlWindow::~GlWindow() {
    Display* d = dpy(display_);
    if (!d)
        return;
    if (lost_.load()) {
        // Nothing more goes to the server; the connection's memory is freed.
        XCloseDisplay(d);
        // Removed only after closing: if the connection fails during XCloseDisplay, onXIoError
        // must still know it as ours.
        forget(d);
        return;
    }
    if (context_) {
        // A context that is still current is not destroyed until it is released, so it is released
        // first.
        glXMakeCurrent(d, None, nullptr);
        glXDestroyContext(d, static_cast<GLXContext>(context_));
    }
    if (window_)
        XDestroyWindow(d, window_);
    if (colormap_)
        XFreeColormap(d, colormap_);
    XCloseDisplay(d);
    forget(d);
}

void GlWindow::forget(void* display) {
    std::lock_guard<std::mutex> hold(g_ownLock);
    g_own.erase(dpy(display));
}

void GlWindow::swapBuffers() {
    if (!lost_.load())
        glXSwapBuffers(dpy(display_), window_);
}

void GlWindow::pollEvents(WindowEvents& events) {
    Display* d = dpy(display_);
    // lost_ is tested on each turn because the Xlib calls in the loop can set it themselves.
    // XPending keeps XNextEvent from blocking.
    while (!lost_.load() && XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == ConfigureNotify && e.xconfigure.window == window_) {
            // A mere move also sends ConfigureNotify, so only a different size counts. After
            // several resizes in one call the last one stands.
            if (e.xconfigure.width != width_ || e.xconfigure.height != height_) {
                width_ = e.xconfigure.width;
                height_ = e.xconfigure.height;
                events.resized = true;
                events.width = width_;
                events.height = height_;
            }
        } else if (e.type == DestroyNotify && e.xdestroywindow.window == window_) {
            events.closed = true;
        } else if (e.type == ClientMessage && e.xclient.window == window_ &&
                   static_cast<unsigned long>(e.xclient.data.l[0]) == deleteAtom_) {
            events.closed = true;
        }
    }
    // Tested after the loop, so a loss during this very call is reported at once. Flags are only
    // set here, never cleared, so the caller clears them between calls.
    if (lost_.load())
        events.closed = events.lost = true;
}

void GlWindow::setGeometry(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (lost_.load())
        return;
    // width_ and height_ stay as they are until pollEvents reads the server's ConfigureNotify.
    XMoveResizeWindow(dpy(display_), window_, x, y, static_cast<unsigned>(atLeastOne(width)),
                      static_cast<unsigned>(atLeastOne(height)));
    // Xlib buffers requests; without the flush this one could wait until some later call sends it.
    XFlush(dpy(display_));
}

void GlWindow::show() {
    if (lost_.load())
        return;
    XMapRaised(dpy(display_), window_);
    XFlush(dpy(display_));
}

void GlWindow::hide() {
    if (lost_.load())
        return;
    XUnmapWindow(dpy(display_), window_);
    XFlush(dpy(display_));
}

void GlWindow::sync() {
    if (!lost_.load())
        XSync(dpy(display_), False);
}

}  // namespace x11
}  // namespace plat
