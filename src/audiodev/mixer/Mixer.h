// The mixer object behind IMixer: a facade over the backend that fits the
// card. A card whose lines report decibel ranges is driven path by path in
// decibels (CMixerWin7); any other through the raw ranges of its default
// cards' controls (CMixerXp). LUMENO_MIXER_BACKEND=paths or raw overrides.
#pragma once

#include "MixerWin7.h"
#include "MixerXp.h"

#include <functional>
#include <memory>

namespace mixkit {

enum class Backend { Paths, Raw };

// Thread contract: as IMixer's.
class CMixer final : public IMixer {
public:
    using DeviceOpener = std::function<std::unique_ptr<MixerDevice>()>;
    // The mixer device the environment names (openMixerDevice).
    CMixer();
    explicit CMixer(DeviceOpener opener);
    ~CMixer();

    int Init() override;
    int Uninit() override;
    void Release() override;
    bool SetVolumeChangeCB(IVolumeChangeCB* listener) override;
    bool GetMicVolume(float* volume) override;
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

    // The backend the last Init chose; tests look at it.
    bool usesPaths() const { return usesPaths_; }
    // What a device offers decides the backend (before the setting overrides it).
    static Backend choose(MixerDevice& device);

private:
    // Hands the raw backend's waiting notifications to the listener; true
    // when the raw backend is there.
    bool xp();

    DeviceOpener opener_;
    std::unique_ptr<MixerDevice> device_;
    std::unique_ptr<CMixerWin7> win7_;
    std::unique_ptr<CMixerXp> xp_;
    bool usesPaths_ = false;
};

}  // namespace mixkit
