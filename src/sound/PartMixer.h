// The mixer part: libMixkit.so's mixer, slot by slot.
//
// Thread contract: every call on the facade's thread.
#pragma once

#include "Parts.h"
#include "platform/Library.h"
#include "sonmod/PartMixer.h"

namespace sonmod {

class CPartMixer final : public MixerPart, public IPartMixer {
public:
    ~CPartMixer() override;
    IPartMixer* face() override { return this; }
    // Loads the library once, makes the mixer once and initialises it: 0
    // when both default devices' volumes were found, else -1.
    int Init() override;

    bool GetMicVolume(float* out) override;
    bool SetMicVolume(float volume) override;
    bool GetRecordMicMute(bool* muted) override;
    bool SetRecordMicMute(bool mute) override;
    bool IsMicMonitorEnable(bool* muted) override;
    bool EnableMicMonitor(bool enable) override;
    bool IsMixerMatchGrade(const char* captureDeviceName) override;
    bool IsStereoMixSelected(const char* captureDeviceName) override;
    bool SetMixerGradeFirst(const char* inputName, MicInputList** list, int* selectedIndex,
                            bool* singleSelect) override;
    bool SetMixerSingingFirst(bool* noStereoMix) override;
    bool RecoverUserSetting() override;
    bool MixerSlot11(int) override { return false; }
    bool MixerSlot12(int) override { return false; }

private:
    plat::Library lib_;
    CreateMixerObjectFn create_ = nullptr;
    IMixer* mixer_ = nullptr;
};

}  // namespace sonmod
