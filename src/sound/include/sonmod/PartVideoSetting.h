// The local camera for the settings page, as the A/V facade sees it: the
// camera library's devices and its preview, whose frames go straight to the
// facade's sink (video/vidset/IVideoSetting.h).
#pragma once

#include "video/vidset/IVideoSetting.h"

// Thread contract: called from the facade's thread; the sink is called on
// the camera library's capture thread.
class IPartVideoSetting {
public:
    // -1 for a null `out` or no camera object; else the library's result.
    virtual int EnumVideoDevice(void** out) = 0;
    // -1 for an index below 0, a null sink or no camera object; else the library's result.
    virtual int OpenSetupVideo(int deviceIndex, ICameraOutput* sink) = 0;
    virtual void CloseSetupVideo() = 0;

protected:
    ~IPartVideoSetting() = default;
};
