// The camera preview library as its users see it: it lists the cameras, opens
// one at 320 x 240 and 15 frames per second and hands every frame, converted
// to 24-bit pixels, to a sink the caller supplies.
//
// Thread contract: every IVideoSetting slot is called on the caller's thread;
// ICameraOutput::OnCameraFrame is called on the library's capture thread, and
// never again once CloseSetupVideo, a new OpenSetupVideo or Release returned.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

// One preview frame, in blue, green, red order, the bottom row first.
constexpr int32_t kCameraWidth = 320;
constexpr int32_t kCameraHeight = 240;
constexpr int32_t kCameraFrameBytes = kCameraWidth * kCameraHeight * 3;  // 230400

// Implemented by the caller.
class ICameraOutput {
public:
    // `data` holds kCameraFrameBytes bytes and is valid only during the call.
    virtual void OnCameraFrame(const unsigned char* data, int32_t size) = 0;
    // Never called by the library.
    virtual ~ICameraOutput() = default;
};

// The device list handed out by EnumVideoDevice; owned by the object and valid
// until the next EnumVideoDevice or Release. Names are zero-terminated text in
// the program's code page.
struct VideoDeviceList {
    char** names;
    int32_t count;
};

class IVideoSetting {
public:
    // 0 and *out set to the object's list, or -1 and *out null when there is
    // no device.
    virtual int32_t EnumVideoDevice(VideoDeviceList** out) = 0;
    // Opens the device at `device` (an index into the list) and starts its
    // frames towards `sink`: 0 when it runs, else -1.
    virtual int32_t OpenSetupVideo(int32_t device, ICameraOutput* sink) = 0;
    // Stops and closes the open device; harmless when none is open.
    virtual void CloseSetupVideo() = 0;
    // Closes, then destroys the object.
    virtual void Release() = 0;

protected:
    virtual ~IVideoSetting() = default;
};

// Export of the library, looked up by name: "CreateVideoSettingObject".
// Returns null when the object cannot be made.
typedef IVideoSetting* (*CreateVideoSettingObjectFn)();

#pragma GCC visibility pop
