// The camera preview object behind IVideoSetting.
#pragma once

#include "CaptureSource.h"
#include "SampleGrabber.h"
#include "V4l2Api.h"
#include "video/vidset/IVideoSetting.h"

#include <memory>
#include <string>
#include <vector>

namespace vidset {

// Thread contract: every slot on the caller's thread; the open device's
// capture thread runs the grabber and the sink until the device is closed.
class CCaptureVideo final : public IVideoSetting {
public:
    // `api` reaches the cameras; `clock` paces the frames.
    CCaptureVideo(std::unique_ptr<V4l2Api> api, MsClock clock);
    ~CCaptureVideo() override;

    int32_t EnumVideoDevice(VideoDeviceList** out) override;
    int32_t OpenSetupVideo(int32_t device, ICameraOutput* sink) override;
    void CloseSetupVideo() override;
    void Release() override;

private:
    std::vector<DeviceEntry> devices();
    bool buildGraph(int32_t device, ICameraOutput* sink);

    std::unique_ptr<V4l2Api> api_;
    CSampleGrabberCB grabber_;
    std::unique_ptr<CaptureSource> source_;  // the open device
    bool graphBuilt_ = false;

    std::vector<std::string> names_;  // of the last enumeration
    std::vector<char*> namePointers_;
    VideoDeviceList list_{nullptr, 0};
};

}  // namespace vidset
