// The own camera, once per process: the camera library (libVidset.so, by
// name, from the transport's folder) opens its first device, and every
// frame goes to the sinks attached: the video senders of the objects whose
// own video is on. With no camera there (and no test pattern,
// VIDSET_TEST_PATTERN) nothing opens and no sink is attached.
//
// Thread contract: attach and detach from any thread (one at a time is
// kept by a lock); sinks are called on the camera library's capture thread,
// never again for a sink once detach returned.
#pragma once

#include "platform/Library.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IVideoSetting;

namespace avlink {

// The camera's frames are kCameraWidth x kCameraHeight bitmaps (Pictures.h).
constexpr int kCameraWidth = 320;
constexpr int kCameraHeight = 240;

class CameraSink {
public:
    // `bitmap` is valid during the call only; `captureUs` is the steady
    // clock's time of its arrival.
    virtual void onCameraFrame(const uint8_t* bitmap, int64_t captureUs) = 0;

protected:
    ~CameraSink() = default;
};

class Camera {
public:
    // The camera library from `folder`; empty: the transport's own folder.
    explicit Camera(std::string folder = std::string());
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // The process's camera.
    static Camera& shared();

    // Adds the sink, opening the camera at `device` in the camera library's
    // list (the first one when the list is shorter) for the first sink; later
    // sinks share the camera that is open. False (and the sink not added)
    // when there is no camera to open.
    bool attach(CameraSink* sink, int device = 0);
    void detach(CameraSink* sink);

private:
    class Output;
    bool open(int device);
    void close();

    std::string folder_;
    std::mutex openLock_;  // the library, the object and the open state; held through attach and detach
    plat::Library lib_;
    IVideoSetting* camera_ = nullptr;
    bool open_ = false;
    std::unique_ptr<Output> output_;
    std::mutex sinksLock_;  // the sinks; the capture thread takes it alone
    std::vector<CameraSink*> sinks_;
};

}  // namespace avlink
