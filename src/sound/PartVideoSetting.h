// The video-setting part: libVidset.so's camera object for the settings
// page; its frames go straight to the caller's sink.
//
// Thread contract: every call on the facade's thread.
#pragma once

#include "Parts.h"
#include "platform/Library.h"
#include "sonmod/PartVideoSetting.h"

namespace sonmod {

class CPartVideoSetting final : public VideoSettingPart, public IPartVideoSetting {
public:
    ~CPartVideoSetting() override;
    IPartVideoSetting* face() override { return this; }
    // Loads the library once and makes the camera object once: 0 when it exists.
    int Init() override;

    int EnumVideoDevice(void** out) override;
    int OpenSetupVideo(int deviceIndex, ICameraOutput* sink) override;
    void CloseSetupVideo() override;

private:
    plat::Library lib_;
    CreateVideoSettingObjectFn create_ = nullptr;
    IVideoSetting* camera_ = nullptr;
};

}  // namespace sonmod
