// The renderer library's exports and its one object: the host's side of the
// queues, and the render thread that owns the window and its GL context.
#include "platform/x11/GlWindow.h"
#include "renderer/GlimmerThread.h"
#include "renderer/IRenderer.h"
#include "renderer/Log.h"
#include "renderer/SceneObjects.h"
#include "renderer/X11Surface.h"

#include <future>
#include <mutex>
#include <thread>

namespace glimmer {
namespace {

// The window's class, by which other clients find it.
constexpr char kWindowClass[] = "Glimmer";
// The window's size until the first layout places it.
constexpr int32_t kInitialWidth = 640;
constexpr int32_t kInitialHeight = 480;

void reportXError(const char* text) { log("%s", text); }

// Thread contract: the IRenderer operations come from any thread; start()
// and stop() from the host's thread that creates and destroys the renderer.
class Glimmer final : public IRenderer {
public:
    Glimmer() : thread_(factory_) {}
    ~Glimmer() { stop(); }

    // Starts the render thread, which opens the window; false when it cannot.
    bool start() {
        std::promise<bool> opened;
        std::future<bool> result = opened.get_future();
        worker_ = std::thread([this, &opened] {
            std::string error;
            auto window = plat::x11::GlWindow::create(nullptr, kInitialWidth, kInitialHeight, error, kWindowClass);
            if (!window) {
                log("CreateRenderer: %s", error.c_str());
                thread_.finish();
                opened.set_value(false);
                return;
            }
            X11Surface surface(std::move(window));
            thread_.attach(&surface);
            opened.set_value(true);
            thread_.run();
            thread_.attach(nullptr);
        });
        if (result.get())
            return true;
        worker_.join();
        return false;
    }

    void stop() {
        thread_.stop();
        if (worker_.joinable())
            worker_.join();
    }

    void PostCommand(int32_t type, const void* data1, int32_t len1, const void* data2, int32_t len2) override {
        thread_.post(type, data1, len1, data2, len2);
    }
    bool SendCommand(int32_t type, const void* data1, int32_t len1, const void* data2, int32_t len2) override {
        return thread_.send(type, data1, len1, data2, len2);
    }
    void PushRealtimeGrade(const RealtimeGradeInfo* record) override {
        if (record)
            thread_.pushRealtime(*record);
    }
    void PushSentenceGrade(const SentenceGradeInfo* record) override {
        if (record)
            thread_.pushSentence(*record);
    }
    void PushValue(const int32_t* value) override {
        if (value)
            thread_.pushValue(*value);
    }

private:
    DrawingSceneFactory factory_;
    GlimmerThread thread_;
    std::thread worker_;
};

std::mutex g_currentLock;
Glimmer* g_current = nullptr;

}  // namespace
}  // namespace glimmer

// The window is a top-level window of its own: the host's window handle is
// not an X window here, so `parent` is not used.
extern "C" GLIMMER_API IRenderer* CreateRenderer(void* parent) {
    (void)parent;
    using namespace glimmer;
    std::lock_guard<std::mutex> hold(g_currentLock);
    if (g_current) {
        log("CreateRenderer: a renderer exists already");
        return nullptr;
    }
    plat::x11::setErrorReporter(reportXError);
    auto* renderer = new (std::nothrow) Glimmer;
    if (!renderer)
        return nullptr;
    if (!renderer->start()) {
        delete renderer;
        return nullptr;
    }
    g_current = renderer;
    return renderer;
}

extern "C" GLIMMER_API void DestroyRenderer() {
    using namespace glimmer;
    std::lock_guard<std::mutex> hold(g_currentLock);
    if (!g_current)
        return;
    g_current->stop();
    delete g_current;
    g_current = nullptr;
}
