// The A/V facade as its users see it: the command interface the main program
// drives for all audio and video work, and the listener through which the
// facade reports back. The facade's library builds here; until then the main
// program carries a stand-in of destroyAv.
//
// Thread contract: every call of IAv, and every report to IAvListener, runs on
// the main thread (the facade drains its own threads' queues in update()).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Av {

// A device list the facade hands back: an array of narrow texts and its count.
struct AvDeviceList {
    char** names = nullptr;
    int32_t count = 0;
};

// The camera list the facade hands back (the count is its second field).
struct AvCameraList {
    void* cameras = nullptr;
    int32_t count = 0;
};

// One A/V server to measure.
struct AvServerItem {
    std::string address;
    uint16_t port = 0;
};

class IAv {
public:
    virtual ~IAv() = default;
    virtual void update(uint32_t elapsedMs) = 0;
    // Without arguments: no microphone level is reported any more.
    virtual void setMicValueCallback() = 0;
    virtual void playSoundBG(const char* path, int loop, int fade, float start, float end) = 0;
    virtual void stopSoundBG() = 0;
    virtual void playSoundFile(const char* path) = 0;
    virtual void enumVideoDevice(AvCameraList** list) = 0;
    virtual void openSetupVideo(int cameraIndex) = 0;
    virtual void closeSetupVideo() = 0;
    virtual void enumAudioInputDevice(AvDeviceList** list) = 0;
    virtual void enumAudioOutputDevice(AvDeviceList** list) = 0;
    virtual void setAudioDevice(const char* input, const char* output) = 0;
    virtual void setReverb(const char* preset, int level1, int level2) = 0;
    virtual void setMicEffectReverbMixValue(float value) = 0;
    virtual void enableMicEffect(int value) = 0;
    virtual void enableAutoTone(int value) = 0;
    virtual void enableSoftwareMix(int value) = 0;
    virtual void enableMicMonitor(int value) = 0;
    virtual void micTestStart() = 0;
    virtual void micTestStop() = 0;
    virtual void setMicCurrentVolume(float value) = 0;
    virtual void setMusicCurrentVolume(float value) = 0;
    virtual void setMasterCurrentVolume(float value) = 0;
    virtual void testAvServerSpeed(std::vector<AvServerItem> servers, int32_t userId) = 0;
};

// The main program's listener handed to the facade (its reports come with
// the facade itself).
class IAvListener {
public:
    virtual ~IAvListener() = default;
};

// Destroys a facade the A/V library created.
void destroyAv(IAv* av);

}  // namespace Av
