/*
 * Forwards each mixer call to one of two backends, of which Init builds at most one over the
 * device it has opened. usesPaths_ and the two pointers route the calls; before Init and after
 * Uninit they lead nowhere and the operations return false. On the raw side a call passes through
 * xp() first, which delivers waiting change notifications on the calling thread, so a listener can
 * be called from inside an ordinary read or write.
 */
#include "Mixer.h"

#include "platform/DebugOutput.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace mixkit {

namespace {
constexpr int kNoBackend = 3;
}

// The lambda opens the device at each Init, not at construction.
CMixer::CMixer() : CMixer([] { return plat::audio::openMixerDevice(nullptr); }) {}

CMixer::CMixer(DeviceOpener opener) : opener_(std::move(opener)) {}

CMixer::~CMixer() { Uninit(); }

// One line with hasDb is enough for Paths. With the capture default at -1 and the playback default
// at 1, card 1 decides; an index past the end, such as 2 of two cards, gives Raw.
Backend CMixer::choose(MixerDevice& device) {
    const auto cards = device.cards();
    int card = device.defaultCard(MixerSide::Capture);
    if (card < 0)
        card = device.defaultCard(MixerSide::Playback);
    if (card < 0 || card >= static_cast<int>(cards.size()))
        return Backend::Raw;
    for (const MixerLine& l : cards[static_cast<size_t>(card)].lines)
        if (l.hasDb)
            return Backend::Paths;
    return Backend::Raw;
}

int CMixer::Init() {
    Uninit();
    device_ = opener_();
    if (!device_)
        return kNoBackend;
    Backend backend = choose(*device_);
    // Only these two exact spellings override the choice; other text leaves it as it is.
    if (const char* setting = std::getenv("LUMENO_MIXER_BACKEND")) {
        if (std::strcmp(setting, "paths") == 0)
            backend = Backend::Paths;
        else if (std::strcmp(setting, "raw") == 0)
            backend = Backend::Raw;
    }
    usesPaths_ = backend == Backend::Paths;
    if (usesPaths_) {
        win7_ = std::make_unique<CMixerWin7>(*device_);
        return win7_->Init();
    }
    xp_ = std::make_unique<CMixerXp>(*device_);
    return xp_->Init();
}

int CMixer::Uninit() {
    // The backends hold a reference to the device and their watcher threads wait on it, so they
    // must be gone before it is freed.
    win7_.reset();
    xp_.reset();
    device_.reset();
    usesPaths_ = false;
    return 0;
}

void CMixer::Release() { delete this; }

bool CMixer::xp() {
    if (usesPaths_ || !xp_)
        return false;
    xp_->DispatchNotifications();
    return true;
}

bool CMixer::SetVolumeChangeCB(IVolumeChangeCB* listener) {
    if (!listener)
        return false;
    if (usesPaths_)
        return win7_ && win7_->SetVolumeChangeCB(listener);
    if (!xp() || !xp_->HasNotificationTarget())
        return false;
    // The raw target is one per process, so a second mixer's listener replaces the first's.
    CMixerXp::SetNotificationTarget(listener);
    return true;
}

bool CMixer::GetMicVolume(float* volume) {
    if (usesPaths_)
        return win7_ && win7_->GetRecordMicVolume(volume);
    if (!xp())
        return false;
    xp_->RefreshMixer();
    // False when no control could be read: a made-up value would look real.
    return xp_->GetRecordMicVolume(volume) || xp_->GetInputMainVolume(volume);
}

bool CMixer::SetMicVolume(float volume) {
    if (usesPaths_) {
        if (!win7_)
            return false;
        // The result is dropped, so a card without a playback microphone path still succeeds by
        // its recording side.
        win7_->SetPlayMicVolume(volume);
        return win7_->SetRecordMicVolume(volume);
    }
    if (!xp())
        return false;
    xp_->RefreshMixer();
    xp_->SetOutputMicVolume(volume);
    // The main capture volume is written only when the microphone line was not found or could not
    // be written.
    return xp_->SetRecordMicVolume(volume) || xp_->SetInputMainVolume(volume);
}

bool CMixer::GetRecordMicMute(bool* muted) {
    if (usesPaths_)
        return win7_ && win7_->GetRecordMicMute(muted);
    if (!xp())
        return false;
    xp_->RefreshMixer();
    return xp_->GetSourceMute(CMixerXp::kMicrophone, muted);
}

bool CMixer::SetRecordMicMute(bool mute) {
    if (usesPaths_) {
        if (!win7_)
            return false;
        win7_->SetPlayMicMute(mute);
        return win7_->SetRecordMicMute(mute);
    }
    if (!xp())
        return false;
    xp_->RefreshMixer();
    xp_->SetOutputMicMute(mute);
    return xp_->SetSourceMute(CMixerXp::kMicrophone, mute);
}

// Hands back the playback microphone's mute flag, so true means the monitor is silent;
// EnableMicMonitor takes the opposite sense and writes the inverse.
bool CMixer::IsMicMonitorEnable(bool* muted) {
    if (usesPaths_)
        return win7_ && win7_->GetPlayMicMute(muted);
    if (!xp())
        return false;
    xp_->RefreshMixer();
    return xp_->GetOutputMicMute(muted);
}

bool CMixer::EnableMicMonitor(bool enable) {
    if (usesPaths_)
        return win7_ && win7_->SetPlayMicMute(!enable);
    if (!xp())
        return false;
    xp_->RefreshMixer();
    return xp_->SetOutputMicMute(!enable);
}

bool CMixer::IsMixerMatchGrade(const char* captureDeviceName) {
    if (usesPaths_)
        return win7_ && win7_->IsMixerMatchGrade(captureDeviceName);
    return xp() && xp_->IsMixerMatchGrade();
}

bool CMixer::IsStereoMixSelected(const char* captureDeviceName) {
    if (usesPaths_)
        return win7_ && win7_->IsStereoMixSelected(captureDeviceName);
    return xp() && xp_->IsStereoMixSelected();
}

bool CMixer::SetMixerGradeFirst(const char* inputName, MicInputList** list, int* selectedIndex,
                                bool* singleSelect) {
    if (usesPaths_)
        return win7_ && win7_->SetMixerGradeFirst();
    return xp() && xp_->SetMixerGradeFirst(inputName, list, selectedIndex, singleSelect);
}

bool CMixer::SetMixerSingingFirst(bool* noStereoMix) {
    // Checked here for both backends, which write through the pointer without a test of their own.
    if (!noStereoMix)
        return false;
    if (usesPaths_)
        return win7_ && win7_->SetMixerSingingFirst(noStereoMix);
    return xp() && xp_->SetMixerSingingFirst(noStereoMix);
}

bool CMixer::RecoverUserSetting() {
    if (usesPaths_)
        return win7_ && win7_->RecoverUserSetting();
    if (!xp())
        return false;
    plat::debugOutput("WinX: 调用CMixerXp::RecoverUserSetting\n");
    return xp_->RecoverUserSetting();
}

}  // namespace mixkit

// Gives null when the memory cannot be had. The caller ends the object's life with Release, which
// pairs with this new.
extern "C" __attribute__((visibility("default"))) IMixer* CreateMixerObject() {
    return new (std::nothrow) mixkit::CMixer();
}
