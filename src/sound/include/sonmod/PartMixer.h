// The sound card's mixer as the A/V facade sees it: each slot forwards to
// the mixer of libMixkit.so (mixkit/IMixer.h tells what they mean).
#pragma once

#include "mixkit/IMixer.h"

// Thread contract: called from the facade's thread. Every slot is false
// without a mixer.
class IPartMixer {
public:
    virtual bool GetMicVolume(float* out) = 0;
    virtual bool SetMicVolume(float volume) = 0;
    virtual bool GetRecordMicMute(bool* muted) = 0;
    virtual bool SetRecordMicMute(bool mute) = 0;
    virtual bool IsMicMonitorEnable(bool* muted) = 0;
    virtual bool EnableMicMonitor(bool enable) = 0;
    virtual bool IsMixerMatchGrade(const char* captureDeviceName) = 0;
    virtual bool IsStereoMixSelected(const char* captureDeviceName) = 0;
    virtual bool SetMixerGradeFirst(const char* inputName, MicInputList** list, int* selectedIndex,
                                    bool* singleSelect) = 0;
    virtual bool SetMixerSingingFirst(bool* noStereoMix) = 0;
    virtual bool RecoverUserSetting() = 0;
    // Kept for their place; the mixer has nothing behind them: false.
    virtual bool MixerSlot11(int) = 0;
    virtual bool MixerSlot12(int) = 0;

protected:
    ~IPartMixer() = default;
};
