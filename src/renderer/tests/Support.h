// What the renderer's tests share: a captured log, a clock that moves only
// when told, and a window that records what it is asked.
#pragma once

#include "renderer/FrameTimer.h"
#include "renderer/Log.h"
#include "renderer/Surface.h"

#include <mutex>
#include <string>
#include <vector>

namespace glimmer_test {

// Takes the renderer's log lines while it lives.
class LogCapture {
public:
    LogCapture() { glimmer::setLogSink(&LogCapture::sink, this); }
    ~LogCapture() { glimmer::setLogSink(nullptr, nullptr); }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> hold(lock_);
        return lines_;
    }
    // The lines that contain `text`, in order.
    std::vector<std::string> matching(const std::string& text) const {
        std::vector<std::string> out;
        for (const std::string& l : lines())
            if (l.find(text) != std::string::npos)
                out.push_back(l);
        return out;
    }
    bool has(const std::string& text) const { return !matching(text).empty(); }
    void clear() {
        std::lock_guard<std::mutex> hold(lock_);
        lines_.clear();
    }

private:
    static void sink(const char* line, void* user) {
        auto* self = static_cast<LogCapture*>(user);
        std::lock_guard<std::mutex> hold(self->lock_);
        self->lines_.emplace_back(line);
    }
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

// Time moves only by sleep() and advance().
class FakeClock final : public glimmer::FrameClock {
public:
    explicit FakeClock(uint32_t start = 1000) : now_(start) {}
    uint32_t now() override { return now_; }
    void sleep(uint32_t ms) override {
        now_ += ms;
        slept_ += ms;
    }
    void advance(uint32_t ms) { now_ += ms; }
    void set(uint32_t t) { now_ = t; }
    uint64_t slept() const { return slept_; }

private:
    uint32_t now_;
    uint64_t slept_ = 0;
};

// A window without GL that keeps its requests as text: "geometry x y w h",
// "show", "hide"; and counts swaps.
class FakeSurface final : public glimmer::RenderSurface {
public:
    bool hasGl() const override { return false; }
    int32_t width() const override { return 800; }
    int32_t height() const override { return 200; }
    void swapBuffers() override { ++swaps; }
    void pollEvents(glimmer::SurfaceEvents& events) override {
        events = pending;
        pending = {};
    }
    void setGeometry(int32_t x, int32_t y, int32_t w, int32_t h) override {
        requests.push_back("geometry " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                           " " + std::to_string(h));
    }
    void show() override { requests.push_back("show"); }
    void hide() override { requests.push_back("hide"); }

    glimmer::SurfaceEvents pending;
    std::vector<std::string> requests;
    int swaps = 0;
};

}  // namespace glimmer_test
