// The renderer on a real X server (a private Xvfb, Mesa's software GL): the
// library loaded by name drives its own window as the commands say, and image
// drawing reaches the screen with the artwork's colours.
#include "platform/Library.h"
#include "platform/x11/GlWindow.h"
#include "renderer/IRenderer.h"
#include "renderer/Imageset.h"
#include "renderer/VertexBatch.h"

#include "WindowShot.h"
#include "Xvfb.h"

#include <gtest/gtest.h>
// After the test framework: Xlib defines macros such as None and Bool.
#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <unistd.h>

namespace {

// Both end in a slash so that file names can be appended, as with renderer.imageset below; the
// player test cuts it off again for its link targets.
const std::string kArt = std::string(LUMENO_BINARY_DIR) + "/art/";
const std::string kLayouts = std::string(LUMENO_SOURCE_DIR) + "/src/Lumeno/dist/Media/config/";

// The test's own connection to the server.
class Server : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (glimmer_test::testDisplay(&error).empty())
            GTEST_SKIP() << error;
        // A null name makes Xlib read DISPLAY, which testDisplay() has just pointed at the private
        // server, so that call has to come first.
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        // Still null when SetUp skipped the test or could not connect.
        if (display)
            XCloseDisplay(display);
    }
    // The top-level windows other clients made.
    std::vector<Window> windows() {
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        std::vector<Window> out;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n)) {
            // The list is Xlib's allocation: copied out, then released with XFree. A failed query
            // gives an empty vector too, the same answer as a server without windows.
            out.assign(children, children + n);
            XFree(children);
        }
        return out;
    }
    // Waits up to two seconds for `holds`.
    static bool eventually(const std::function<bool()>& holds) {
        // 200 tries with pauses of 10 ms make the two seconds; the time `holds` itself takes comes
        // on top.
        for (int i = 0; i < 200; ++i) {
            if (holds())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One more look, for a condition that came true during the last pause.
        return holds();
    }
    struct Geometry {
        int x, y;
        unsigned w, h;
        bool viewable;
        bool unmanaged;
    };
    // The window must still exist, since Xlib's default error handler ends the process on a bad
    // window id. The position is relative to the parent, which for the top-level windows here is
    // the root, so x and y are screen coordinates.
    Geometry geometry(Window w) {
        XWindowAttributes a;
        XGetWindowAttributes(display, w, &a);
        return Geometry{
            a.x, a.y, unsigned(a.width), unsigned(a.height), a.map_state == IsViewable, a.override_redirect != 0};
    }
    // The pixel's 0xRRGGBB, read from the server.
    uint32_t pixel(Window w, int x, int y) {
        // A round trip for a single pixel. The window has to be viewable, or the server answers
        // with an error instead of an image; the tests wait for that before they read.
        XImage* image = XGetImage(display, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xFFFFFFFF;
        // The mask leaves 24 bits, so a pixel that was read never equals the 0xFFFFFFFF returned
        // for a failed read.
        uint32_t v = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return v;
    }
    // Saves the window's picture as a PNG for a person to look at.
    void save(Window w, const std::string& name) {
        std::string path = ::testing::TempDir() + name;
        if (glimmer_shots::saveWindowPng(display, w, path))
            RecordProperty("picture", path);
    }
    // A connection apart from the one the window under test uses: what happens on that one shows
    // here only after the server has handled it, which is why the tests poll with eventually().
    Display* display = nullptr;
};

// The library, as the main program loads it.
struct Renderer {
    // Nothing is checked here: a library or function that was not found shows as a null pointer,
    // and the tests assert on `create` before they use it.
    Renderer() {
        lib.open("Glimmer");
        create = lib.function<CreateRendererFn>("CreateRenderer");
        destroy = lib.function<DestroyRendererFn>("DestroyRenderer");
    }
    plat::Library lib;
    CreateRendererFn create = nullptr;
    DestroyRendererFn destroy = nullptr;
};

RendererInitInfo initInfo(int32_t mode) {
    // Zeroed first, so that the fields not set below are 0; snprintf cuts a path that is too long
    // and still terminates it.
    RendererInitInfo info;
    std::memset(&info, 0, sizeof info);
    std::snprintf(info.baseFolder, sizeof info.baseFolder, "%s", kArt.c_str());
    std::snprintf(info.configFolder, sizeof info.configFolder, "%s", kLayouts.c_str());
    info.mode = mode;
    return info;
}

TEST_F(Server, WithoutADisplayThereIsNoRenderer) {
    Renderer r;
    ASSERT_NE(r.create, nullptr) << r.lib.error();
    // Copied, because the pointer from getenv may go stale once setenv replaces the value. The old
    // value has to come back, since later tests in this process connect through DISPLAY.
    std::string saved = std::getenv("DISPLAY");
    ::setenv("DISPLAY", ":65000", 1);
    EXPECT_EQ(r.create(nullptr), nullptr);
    ::setenv("DISPLAY", saved.c_str(), 1);
    r.destroy();  // nothing to destroy
}

TEST_F(Server, TheWindowFollowsTheCommands) {
    Renderer r;
    ASSERT_NE(r.create, nullptr) << r.lib.error();
    IRenderer* renderer = r.create(nullptr);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(r.create(nullptr), nullptr) << "one renderer at a time";

    RendererInitInfo info = initInfo(0);  // ktv.xml: 800 by 200, anchored left, right and bottom
    // Sent, not posted: the result is needed before the window is examined. The posted commands
    // further down return no result to the test, so their effects are waited for with
    // eventually().
    ASSERT_TRUE(renderer->SendCommand(RENDERER_CMD_INIT, &info, sizeof info, nullptr, 0));
    std::vector<Window> ours = windows();
    ASSERT_EQ(ours.size(), 1u);
    Window w = ours[0];
    ASSERT_TRUE(eventually([&] { return geometry(w).w == 800 && geometry(w).h == 200; }));
    EXPECT_TRUE(geometry(w).unmanaged);
    EXPECT_FALSE(geometry(w).viewable) << "hidden until shown and enabled";

    renderer->PostCommand(RENDERER_CMD_SHOW, nullptr, 0, nullptr, 0);
    // The switch travels in the pointer value itself, 1 for on and 0 for off, and is not an
    // address to read from.
    renderer->PostCommand(RENDERER_CMD_ENABLE, reinterpret_cast<const void*>(intptr_t{1}), -1, nullptr, 0);
    renderer->PostCommand(RENDERER_CMD_CREATE_TIMER, nullptr, 0, nullptr, 0);
    ASSERT_TRUE(eventually([&] { return geometry(w).viewable; }));
    // Frames clear to the layout's background, 0x424242.
    EXPECT_TRUE(eventually([&] { return pixel(w, 400, 100) == 0x424242; })) << std::hex << pixel(w, 400, 100);
    save(w, "glimmer_window.png");
    Window focus;
    int revert;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_NE(focus, w) << "the window never takes the focus";

    // Anchored left, right and bottom, the window takes the parent's full width and keeps its
    // height of 200: y = 700 - 200 = 500, width 1000.
    const RendererRect parent{0, 0, 1000, 700};
    renderer->PostCommand(RENDERER_CMD_SET_RECT, &parent, sizeof parent, nullptr, 0);
    EXPECT_TRUE(eventually([&] {
        Geometry g = geometry(w);
        return g.x == 0 && g.y == 500 && g.w == 1000 && g.h == 200;
    }));

    // The lobby's end of a song, then the menu's switch.
    renderer->PostCommand(RENDERER_CMD_DELETE_TIMER, nullptr, 0, nullptr, 0);
    // Shown and enabled are separate conditions. Hiding takes the window away while it stays
    // enabled, so SHOW alone brings it back; disabling then takes it away although it is still
    // shown.
    renderer->PostCommand(RENDERER_CMD_HIDE, nullptr, 0, nullptr, 0);
    EXPECT_TRUE(eventually([&] { return !geometry(w).viewable; }));
    renderer->PostCommand(RENDERER_CMD_SHOW, nullptr, 0, nullptr, 0);
    EXPECT_TRUE(eventually([&] { return geometry(w).viewable; }));
    renderer->PostCommand(RENDERER_CMD_ENABLE, reinterpret_cast<const void*>(intptr_t{0}), -1, nullptr, 0);
    EXPECT_TRUE(eventually([&] { return !geometry(w).viewable; }));

    renderer->PostCommand(RENDERER_CMD_DESTROY, nullptr, 0, nullptr, 0);
    r.destroy();
    EXPECT_TRUE(eventually([&] { return windows().empty(); })) << "the window goes with the renderer";
    r.destroy();  // a second call does nothing
    IRenderer* again = r.create(nullptr);
    EXPECT_NE(again, nullptr) << "a new renderer after the last one was destroyed";
    r.destroy();
}

// The renderer's X server goes away while frames are drawn: the render
// thread ends and the program goes on without its window (Xlib's own
// handling of a lost connection ends the process); destroying the renderer
// then sends nothing more.
TEST_F(Server, ALostXServerEndsTheRenderThreadNotTheProgram) {
    // A second server, so that killing it leaves the shared one, and this test's own connection to
    // it, running.
    glimmer_test::XvfbServer doomed;
    ASSERT_FALSE(doomed.display().empty()) << doomed.error();
    Renderer r;
    const std::string saved = std::getenv("DISPLAY");
    ::setenv("DISPLAY", doomed.display().c_str(), 1);
    // DISPLAY names the doomed server only around this call, in which the renderer connects; it is
    // restored before anything can fail and leave the test.
    IRenderer* renderer = r.create(nullptr);
    ::setenv("DISPLAY", saved.c_str(), 1);
    ASSERT_NE(renderer, nullptr);
    RendererInitInfo info = initInfo(1);
    ASSERT_TRUE(renderer->SendCommand(RENDERER_CMD_INIT, &info, sizeof info, nullptr, 0));
    renderer->PostCommand(RENDERER_CMD_SHOW, nullptr, 0, nullptr, 0);
    renderer->PostCommand(RENDERER_CMD_ENABLE, reinterpret_cast<const void*>(intptr_t{1}), -1, nullptr, 0);
    // Sent for its reply: the render thread is known to be answering before its server is killed.
    ASSERT_TRUE(renderer->SendCommand(RENDERER_CMD_CREATE_TIMER, nullptr, 0, nullptr, 0));

    doomed.kill();
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        // The command serves only as a probe: SendCommand returns true while the render thread
        // answers and false once it has ended. 1000 tries 10 ms apart give it 10 s.
        ended = !renderer->SendCommand(RENDERER_CMD_NONE_3, nullptr, 0, nullptr, 0);
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended) << "the render thread did not end within 10 s of its server's end";
    renderer->PostCommand(RENDERER_CMD_HIDE, nullptr, 0, nullptr, 0);  // queued, never run
    r.destroy();
    // This server's clients are untouched.
    EXPECT_NE(XSync(display, False), 0);
}

TEST_F(Server, ASongPlaysThroughTheLibraryAndEndsCleanly) {
    Renderer r;
    IRenderer* renderer = r.create(nullptr);
    ASSERT_NE(renderer, nullptr);
    RendererInitInfo info = initInfo(1);
    renderer->PostCommand(RENDERER_CMD_INIT, &info, sizeof info, nullptr, 0);
    // Static, so the pointers from song to sentence to word stay valid for as long as the render
    // thread may follow them.
    static SongWord words[1] = {{1000, 2000, u"la", 2}};
    static SongSentence sentences[1] = {{1000, 2000, words, 1, nullptr, 0}};
    static SongInfo song{80, 40, 1000, 2000, 3, sentences, 1};
    const char16_t title[] = u"Title";
    // The title's size is in bytes and includes the terminator: six char16_t make 12.
    renderer->PostCommand(RENDERER_CMD_SET_SONG_INFO, &song, -1, title, sizeof title);
    renderer->PostCommand(RENDERER_CMD_SHOW, nullptr, 0, nullptr, 0);
    // Forty grades, 50 apart, with first fields from 1000 to 2950. They are pushed without waiting
    // for the render thread.
    for (uint32_t t = 0; t < 40; ++t) {
        RealtimeGradeInfo g{1000 + 50 * t, 60, 0, 0, 0, 0, 0};
        renderer->PushRealtimeGrade(&g);
    }
    SentenceGradeInfo s{0, 80, SENTENCE_GRADE_GREAT, 0, 0, 0, 50, 2};
    renderer->PushSentenceGrade(&s);
    int32_t value = 1;
    renderer->PushValue(&value);
    renderer->PushRealtimeGrade(nullptr);  // ignored
    // A true reply shows that the render thread still answers after all that was posted and pushed
    // before.
    EXPECT_TRUE(renderer->SendCommand(RENDERER_CMD_PAUSE, nullptr, 0, nullptr, 0));
    EXPECT_TRUE(renderer->SendCommand(RENDERER_CMD_CREATE_TIMER, nullptr, 0, nullptr, 0));
    EXPECT_TRUE(renderer->SendCommand(RENDERER_CMD_DELETE_TIMER, nullptr, 0, nullptr, 0));
    renderer->PostCommand(RENDERER_CMD_DESTROY, nullptr, 0, nullptr, 0);
    r.destroy();
}

// What the server tells the window: another client's resize and the
// window manager's close request.
TEST_F(Server, TheWindowReportsAResizeAndACloseRequest) {
    std::string error;
    auto window = plat::x11::GlWindow::create(nullptr, 200, 120, error);
    ASSERT_NE(window, nullptr) << error;
    const Window w = window->windowId();
    // Each try starts from a fresh WindowEvents, so `seen` judges what a single pollEvents() call
    // reported and not a sum over several.
    auto poll = [&](const std::function<bool(const plat::x11::WindowEvents&)>& seen) {
        return eventually([&] {
            plat::x11::WindowEvents e;
            window->pollEvents(e);
            return seen(e);
        });
    };
    XResizeWindow(display, w, 320, 150);
    // Without this the request could stay in Xlib's output buffer, as the polling below uses only
    // the window's own connection.
    XSync(display, False);
    EXPECT_TRUE(poll([](const plat::x11::WindowEvents& e) {
        return e.resized && e.width == 320 && e.height == 150;
    })) << "the resize within 2 s";
    // The window's own size follows the resize once its events have been polled.
    EXPECT_EQ(window->width(), 320);
    EXPECT_EQ(window->height(), 150);

    XEvent close{};
    // The message a window manager sends for its close button: type WM_PROTOCOLS, with the
    // WM_DELETE_WINDOW atom in the first of the 32-bit items.
    close.xclient.type = ClientMessage;
    close.xclient.window = w;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, w, False, NoEventMask, &close);
    XSync(display, False);
    EXPECT_TRUE(poll([](const plat::x11::WindowEvents& e) { return e.closed && !e.lost; }))
        << "the close request within 2 s";
}

// Closing the renderer's window ends its render thread; the library is
// destroyed as usual afterwards.
TEST_F(Server, ClosingTheRenderersWindowEndsItsThread) {
    Renderer r;
    IRenderer* renderer = r.create(nullptr);
    ASSERT_NE(renderer, nullptr);
    // The window is there as soon as the renderer is created, before any INIT command.
    std::vector<Window> ours = windows();
    ASSERT_EQ(ours.size(), 1u);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = ours[0];
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, ours[0], False, NoEventMask, &close);
    XSync(display, False);
    // The same probe as for the lost server: a false return means that the thread has ended.
    EXPECT_TRUE(eventually([&] { return !renderer->SendCommand(RENDERER_CMD_NONE_3, nullptr, 0, nullptr, 0); }))
        << "the render thread ended within 2 s of the close";
    r.destroy();
    EXPECT_TRUE(eventually([&] { return windows().empty(); }));
}

// Image drawing with the shipped artwork, straight through GL.
TEST_F(Server, ImagesReachTheScreenWithTheirColours) {
    std::string error;
    auto window = plat::x11::GlWindow::create(nullptr, 200, 120, error);
    ASSERT_NE(window, nullptr) << error;
    // Drawn into a shown window: an unmapped one keeps no pixels.
    window->show();
    window->sync();
    Window w = window->windowId();
    ASSERT_TRUE(eventually([&] { return geometry(w).viewable; }));
    glViewport(0, 0, 200, 120);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with y running from 0 at the top to -120 at the bottom: screen row 30
    // lies at y = -30.
    glOrtho(0, 200, -120, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    {
        // Registry and batch live in this inner scope, so they are destroyed while the window and
        // its GL context still exist.
        glimmer::ImagesetRegistry registry;
        ASSERT_TRUE(registry.loadImagesetFile((kArt + "renderer.imageset").c_str()));
        glimmer::Imageset* set = registry.findImageset("Renderer");
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->width(), 512);
        glimmer::VertexBatch batch;
        // The assertion returns from the lambda only: a missing image fails the test, yet the
        // remaining images are still drawn.
        auto draw = [&](const char* name, const glimmer::Rect& d, const glimmer::Rect* clip = nullptr,
                        const glimmer::ColourQuad& q = glimmer::whiteQuad()) {
            glimmer::Image* image = set->findImage(name);
            ASSERT_NE(image, nullptr) << name;
            glimmer::drawImage(batch, q, *set, image->source, d, clip);
        };
        // Ten across and 12 wide puts the inclusive corners at 10 and 21. The quad ends at 21 and
        // so fills columns 10 to 20, which the probes at 20 and 21 check.
        draw("Slider", glimmer::rectOf(10, 10, 12, 40));
        draw("CursorGreen", glimmer::rectOf(100, 20, 64, 64));  // stretched four times
        // The bar covers rows 96 to 103 and the clip ends at 100, so the probe at row 98 finds its
        // colour and the one at 101 the background.
        const glimmer::Rect clip = glimmer::rectOf(0, 0, 200, 100);
        draw("ProgressForeground", glimmer::rectOf(40, 96, 32, 8), &clip);  // its lower half cut off
        // The tint multiplies each channel: the microphone's 0xE0E0E0 becomes 0x00E000.
        draw("ImageMic", glimmer::rectOf(40, 60, 16, 16), nullptr, glimmer::greenQuad());
        // Clearing here loses nothing, as the calls above only filled the batch; batch.draw() is
        // what sends it to GL.
        glClear(GL_COLOR_BUFFER_BIT);
        batch.draw();
        window->swapBuffers();
        glFinish();
    }
    struct Probe {
        const char* what;
        int x, y;
        uint32_t want;
    };
    const Probe probes[] = {
        {"Slider, inside", 15, 30, 0xFF8000},
        {"Slider, the column before its right corner", 20, 48, 0xFF8000},
        // The corners are the positions: the quad ends at the inclusive corner.
        {"Slider's right corner column", 21, 30, 0x000000},
        {"right of the slider", 23, 30, 0x000000},
        {"CursorGreen stretched", 130, 50, 0x20E040},
        {"ProgressForeground above the clip edge", 50, 98, 0x30A0FF},
        {"ProgressForeground below the clip edge", 50, 101, 0x000000},
        {"ImageMic tinted green", 48, 68, 0x00E000},
        {"background", 190, 110, 0x000000},
    };
    // Drawn pixels appear after the swap; re-swap until the server shows them.
    ASSERT_TRUE(eventually([&] { return pixel(w, 15, 30) == 0xFF8000; })) << std::hex << pixel(w, 15, 30);
    // The wait above has seen the frame arrive, so these pixels are read once each, without
    // polling.
    for (const Probe& p : probes)
        EXPECT_EQ(pixel(w, p.x, p.y), p.want) << p.what << std::hex << " got " << pixel(w, p.x, p.y);
    save(w, "glimmer_images.png");
}

}  // namespace

namespace {

TEST_F(Server, ThePlayerToolPlaysItsSongAndEndsCleanly) {
    // A media folder of the artwork and the shipped layouts.
    std::string media = ::testing::TempDir() + "glimmerplay_media_" + std::to_string(::getpid());
    // Without their trailing slashes the paths serve as link targets; the process id in the
    // folder's name keeps parallel runs apart.
    std::string art = kArt.substr(0, kArt.size() - 1), layouts = kLayouts.substr(0, kLayouts.size() - 1);
    ASSERT_EQ(std::system(("mkdir -p '" + media + "' && ln -sfn '" + art + "' '" + media + "/ui' && ln -sfn '" +
                           layouts + "' '" + media + "/config'")
                              .c_str()),
              0);
    std::string out = media + "/out.txt";
    // The player is a program of its own, which this one's default sanitizer options do not reach,
    // so leak checking is turned off through its environment.
    int rc = std::system(("LSAN_OPTIONS=detect_leaks=0 '" + std::string(LUMENO_BINARY_DIR) +
                          "/bin/glimmerplay' --media '" + media + "' --shots '" + media + "' --speed 20 >'" + out +
                          "' 2>/dev/null")
                             .c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Expectations rather than assertions from here on, so that the media folder is removed after
    // a failure too. The output file lies inside it and has been read by now.
    EXPECT_EQ(rc, 0) << text;
    EXPECT_NE(text.find("4 sentence grades"), std::string::npos) << text;
    EXPECT_NE(text.find("glimmerplay: done"), std::string::npos) << text;
    std::system(("rm -rf '" + media + "'").c_str());
}

}  // namespace
