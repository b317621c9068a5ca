// The sound card's own mixer for karaoke use: the microphone's recording
// volume and mute, its monitor (the microphone heard through the speakers),
// the recorded input (the microphone to grade, or the stereo mix to sing
// over), a check of the recording set-up, and putting back what the user had.
//
// Load libMixkit.so by name, call "CreateMixerObject" once, Init, and free the
// object with Release (slot 2), never with delete.
#pragma once

#include <cstdint>

// The listener for volume changes. Thread contract: slot 0 is called on the
// mixer's watcher thread; slot 1 on the thread that ran Init, when it next
// calls the mixer.
class IVolumeChangeCB {
public:
    // The master volume of the default capture device changed (0.0 to 1.0).
    virtual void OnRecordVolumeChange(float masterVolume) = 0;
    // A volume of the speaker output or of a microphone input changed: its
    // whole percentage, or -1.0 when it cannot be read.
    virtual void OnLineVolumeChange(float percent) = 0;

protected:
    ~IVolumeChangeCB() = default;
};

// The microphone inputs slot 12 hands out; owned by the mixer.
struct MicInputList {
    char** names;  // `count` zero-terminated names in code page 936 (a 32-bit
                   // address in the original layout, pointer-sized here)
    int32_t count;
};

// Thread contract: every slot runs on the thread that created the object.
// Slots 3 to 14 return false, and leave their outputs alone, before Init.
class IMixer {
public:
    // 0 when the volumes of both default devices were found, 1 only the
    // capture device's, 2 only the playback device's, 3 neither (or no mixer).
    virtual int Init() = 0;
    virtual int Uninit() = 0;
    virtual void Release() = 0;
    virtual bool SetVolumeChangeCB(IVolumeChangeCB* listener) = 0;
    // The microphone's recording volume, 0.0 to 1.0.
    virtual bool GetMicVolume(float* volume) = 0;
    // Sets the recording volume and the monitor's to `volume`.
    virtual bool SetMicVolume(float volume) = 0;
    virtual bool GetRecordMicMute(bool* muted) = 0;
    // Mutes or unmutes the microphone for recording and its monitor.
    virtual bool SetRecordMicMute(bool mute) = 0;
    // Whether the monitor is muted.
    virtual bool IsMicMonitorEnable(bool* muted) = 0;
    virtual bool EnableMicMonitor(bool enable) = 0;
    // Whether the microphone is the recorded input, unmuted.
    virtual bool IsMixerMatchGrade(const char* captureDeviceName) = 0;
    // Whether the stereo mix is the recorded input, unmuted.
    virtual bool IsStereoMixSelected(const char* captureDeviceName) = 0;
    // Makes the microphone the recorded input.
    virtual bool SetMixerGradeFirst(const char* inputName, MicInputList** list, int* selectedIndex,
                                    bool* singleSelect) = 0;
    // Makes the stereo mix the recorded input; `noStereoMix` says the card has none.
    virtual bool SetMixerSingingFirst(bool* noStereoMix) = 0;
    virtual bool RecoverUserSetting() = 0;

protected:
    ~IMixer() = default;
};

extern "C" IMixer* CreateMixerObject();
using CreateMixerObjectFn = IMixer* (*)();
