// The render thread's window on an X server: a GlWindow seen as the thread's
// surface. Made, used and destroyed on the render thread.
#pragma once

#include "platform/x11/GlWindow.h"
#include "renderer/Surface.h"

#include <memory>

namespace glimmer {

class X11Surface final : public RenderSurface {
public:
    explicit X11Surface(std::unique_ptr<plat::x11::GlWindow> window) : window_(std::move(window)) {}
    bool hasGl() const override { return true; }
    int32_t width() const override { return window_->width(); }
    int32_t height() const override { return window_->height(); }
    void swapBuffers() override { window_->swapBuffers(); }
    void pollEvents(SurfaceEvents& events) override {
        plat::x11::WindowEvents e;
        window_->pollEvents(e);
        events.resized = e.resized;
        events.width = e.width;
        events.height = e.height;
        events.closed = e.closed;
        events.lost = e.lost;
    }
    void setGeometry(int32_t x, int32_t y, int32_t width, int32_t height) override {
        window_->setGeometry(x, y, width, height);
    }
    void show() override { window_->show(); }
    void hide() override { window_->hide(); }

private:
    std::unique_ptr<plat::x11::GlWindow> window_;
};

}  // namespace glimmer
