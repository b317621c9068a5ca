// The window the render thread draws into, seen from the render thread: it is
// made, used and destroyed on that thread alone, with its GL context current
// there for its whole life.
#pragma once

#include <cstdint>

namespace glimmer {

// What the window's events told since the last look.
struct SurfaceEvents {
    bool resized = false;
    int32_t width = 0;
    int32_t height = 0;
    bool closed = false;
    bool lost = false;  // the window's server is gone (closed as well)
};

class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    // Whether a GL context is current for this surface (false: GL is skipped).
    virtual bool hasGl() const = 0;
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    virtual void swapBuffers() = 0;
    virtual void pollEvents(SurfaceEvents& events) = 0;
    // Requests in order; sizes below 1 become 1.
    virtual void setGeometry(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

}  // namespace glimmer
