#include "PartVideoSetting.h"

#include "Config.h"

namespace sonmod {

namespace {
constexpr const char* kVidsetLibrary = "Vidset";
constexpr const char* kCreateVideoSettingObject = "CreateVideoSettingObject";
}  // namespace

CPartVideoSetting::~CPartVideoSetting() {
    if (camera_)
        camera_->Release();
    camera_ = nullptr;
    lib_.close();
}

int CPartVideoSetting::Init() {
    if (!create_) {
        if (!lib_.isOpen() && !lib_.open(kVidsetLibrary, programFolder()))
            return -1;
        create_ = lib_.function<CreateVideoSettingObjectFn>(kCreateVideoSettingObject);
        if (!create_)
            return -1;
    }
    if (!camera_)
        camera_ = create_();
    return camera_ ? 0 : -1;
}

int CPartVideoSetting::EnumVideoDevice(void** out) {
    if (!out || !camera_)
        return -1;
    return camera_->EnumVideoDevice(reinterpret_cast<VideoDeviceList**>(out));
}

int CPartVideoSetting::OpenSetupVideo(int deviceIndex, ICameraOutput* sink) {
    if (deviceIndex < 0 || !sink || !camera_)
        return -1;
    return camera_->OpenSetupVideo(deviceIndex, sink);
}

void CPartVideoSetting::CloseSetupVideo() {
    if (camera_)
        camera_->CloseSetupVideo();
}

}  // namespace sonmod
