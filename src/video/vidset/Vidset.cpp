// Export of the camera preview library.
#include "CaptureVideo.h"

#include <new>

extern "C" __attribute__((visibility("default"))) IVideoSetting* CreateVideoSettingObject() {
    try {
        return new vidset::CCaptureVideo(vidset::makeLibV4l2(), vidset::steadyMs);
    } catch (...) {
        return nullptr;
    }
}
