// The microphone side of the sound module, as the A/V facade sees it.
#pragma once

#include "soundport/DeviceNames.h"

// The longest text value of a voice-effect parameter, terminator included.
constexpr int kSoundParaTextBytes = 256;

// Called on the sound module's processing thread, under the lock of the
// listener pointer (so a listener may be cleared while reports arrive).
class IMicValueListener {
public:
    virtual void OnMicValue(int level) = 0;  // 0..100; 2, 3 and 4 are not reported
    virtual ~IMicValueListener() = default;
};

// Called on the processing thread, under the lock of the listener pointer.
class IRecordingMuteListener {
public:
    // 1: the microphone could not be opened or started.
    virtual void OnRecordingMute(int state) = 0;
    virtual ~IRecordingMuteListener() = default;
};

// Thread contract: called from the facade's thread only.
class IPartAudio {
public:
    // The capture (or render) devices; 0 and the list, which stays owned by
    // the device library; the first name becomes the device in use.
    virtual int EnumInputDevice(DeviceNames** out) = 0;
    virtual int EnumOutputDevice(DeviceNames** out) = 0;
    virtual void SetRecordingMuteListener(IRecordingMuteListener* listener) = 0;
    virtual void SetMicValueListener(IMicValueListener* listener) = 0;
    virtual int SetMicTestMode(int on) = 0;
    virtual bool IsMicReverbEnable() = 0;
    virtual void EnableMicReverb(bool on) = 0;
    // Loads the voice effects afresh; the result of the load.
    virtual int ResetFxline() = 0;
    // Voice-effect parameters by name ("LINE_dryVolume" ...); -1 on failure.
    virtual int setParaFloat(const char* name, float value) = 0;
    virtual int setParaChar(const char* name, const char* value) = 0;
    virtual float getParaFloat(const char* name) = 0;
    // `out` must hold kSoundParaTextBytes bytes; -1 on failure.
    virtual int getParaChar(const char* name, char* out) = 0;
    virtual bool IsMCAutoSetMusicVolEnable() = 0;
    virtual void EnableMCAutoSetMusicVol(bool on) = 0;
    virtual void SetMCAutoSetMusicVolThreshold(int level) = 0;
    virtual int GetMCAutoSetMusicVolThreshold() = 0;

protected:
    ~IPartAudio() = default;
};
