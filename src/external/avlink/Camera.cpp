/*
 * Opens the process's camera when the first sink attaches and closes it when the last one
 * detaches. Frames come in through Output, which hands them to the attached sinks under
 * sinksLock_. attach and detach take openLock_ first and sinksLock_ inside it, and the camera is
 * opened and closed with openLock_ alone.
 */
#include "Camera.h"

#include "Log.h"
#include "video/vidset/IVideoSetting.h"

#include <algorithm>
#include <chrono>

namespace avlink {

namespace {

int64_t steadyUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

static_assert(kCameraWidth == ::kCameraWidth && kCameraHeight == ::kCameraHeight, "the camera library's frame");

class Camera::Output final : public ICameraOutput {
public:
    explicit Output(Camera& camera) : camera_(camera) {}
    void OnCameraFrame(const unsigned char* data, int32_t size) override {
        // A frame of another size is dropped, so a sink may read kCameraFrameBytes without a
        // check.
        if (!data || size != kCameraFrameBytes)
            return;
        // Taken before the lock, so waiting for it does not shift the time, and the sinks of one
        // frame get the same value.
        const int64_t now = steadyUs();
        // Held through the callbacks: detach waits for a running one, and a sink must not attach
        // or detach from inside it.
        std::lock_guard<std::mutex> g(camera_.sinksLock_);
        for (CameraSink* sink : camera_.sinks_)
            sink->onCameraFrame(data, now);
    }

private:
    Camera& camera_;
};

Camera::Camera(std::string folder) : folder_(std::move(folder)), output_(new Output(*this)) {}

Camera::~Camera() {
    std::lock_guard<std::mutex> g(openLock_);
    close();
    if (camera_)
        camera_->Release();
    camera_ = nullptr;
}

Camera& Camera::shared() {
    static Camera camera;
    return camera;
}

bool Camera::open(int device) {
    // The library and the object outlive close(), so a later open starts at the device list.
    if (!camera_) {
        if (!lib_.isOpen() && !lib_.open("Vidset", folder_.empty() ? moduleFolder() : folder_))
            return false;
        auto create = lib_.function<CreateVideoSettingObjectFn>("CreateVideoSettingObject");
        camera_ = create ? create() : nullptr;
        if (!camera_)
            return false;
    }
    VideoDeviceList* devices = nullptr;
    if (camera_->EnumVideoDevice(&devices) != 0 || !devices || devices->count < 1)
        return false;
    // With two devices, 2 or -1 becomes 0.
    if (device < 0 || device >= devices->count)
        device = 0;
    if (camera_->OpenSetupVideo(device, output_.get()) != 0) {
        logLine("the camera \"%s\" did not open",
                devices->names && devices->names[device] ? devices->names[device] : "");
        return false;
    }
    open_ = true;
    return true;
}

void Camera::close() {
    if (open_ && camera_)
        camera_->CloseSetupVideo();
    open_ = false;
}

bool Camera::attach(CameraSink* sink, int device) {
    std::lock_guard<std::mutex> g(openLock_);
    if (!open_ && !open(device))
        return false;
    std::lock_guard<std::mutex> s(sinksLock_);
    if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end())
        sinks_.push_back(sink);
    return true;
}

void Camera::detach(CameraSink* sink) {
    std::lock_guard<std::mutex> g(openLock_);
    bool none = false;
    {
        std::lock_guard<std::mutex> s(sinksLock_);
        sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
        none = sinks_.empty();
    }
    // Outside sinksLock_, which a frame in delivery needs in order to finish.
    if (none)
        close();
}

}  // namespace avlink
