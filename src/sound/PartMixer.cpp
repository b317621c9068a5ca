/*
 * Loads the mixer library on demand, gets its factory function, makes one mixer and passes the
 * part's calls on to it. Init has to get as far as making the mixer before the other calls reach
 * anything; until then they return false and leave their output arguments untouched.
 */
#include "PartMixer.h"

#include "Config.h"
#include "ModuleLog.h"

namespace sonmod {

namespace {
constexpr const char* kMixkitLibrary = "Mixkit";
constexpr const char* kCreateMixerObject = "CreateMixerObject";
}  // namespace

// The mixer's code lives in the loaded library, so the mixer has to be released before the library
// is closed.
CPartMixer::~CPartMixer() {
    if (mixer_)
        mixer_->Release();
    mixer_ = nullptr;
    lib_.close();
}

int CPartMixer::Init() {
    // Each step is kept once it has worked, so a repeated call takes up where the last one failed.
    // The mixer's own Init runs again every time, and a mixer whose Init failed stays in place and
    // goes on receiving calls.
    if (!create_) {
        if (!lib_.isOpen() && !lib_.open(kMixkitLibrary, programFolder()))
            return -1;
        create_ = lib_.function<CreateMixerObjectFn>(kCreateMixerObject);
        if (!create_)
            return -1;
    }
    if (!mixer_)
        mixer_ = create_();
    if (!mixer_)
        return -1;
    const int r = mixer_->Init();
    if (r == 0)
        return 0;
    SONLOG(LOG_ERROR, "Sonmod.dll m_pIMixer->Init() Error。InitResult:%d.", r);
    return -1;
}

bool CPartMixer::GetMicVolume(float* out) { return mixer_ && mixer_->GetMicVolume(out); }
bool CPartMixer::SetMicVolume(float volume) { return mixer_ && mixer_->SetMicVolume(volume); }
bool CPartMixer::GetRecordMicMute(bool* muted) { return mixer_ && mixer_->GetRecordMicMute(muted); }
bool CPartMixer::SetRecordMicMute(bool mute) { return mixer_ && mixer_->SetRecordMicMute(mute); }
bool CPartMixer::IsMicMonitorEnable(bool* muted) { return mixer_ && mixer_->IsMicMonitorEnable(muted); }
bool CPartMixer::EnableMicMonitor(bool enable) { return mixer_ && mixer_->EnableMicMonitor(enable); }
bool CPartMixer::IsMixerMatchGrade(const char* name) { return mixer_ && mixer_->IsMixerMatchGrade(name); }
bool CPartMixer::IsStereoMixSelected(const char* name) { return mixer_ && mixer_->IsStereoMixSelected(name); }
bool CPartMixer::SetMixerGradeFirst(const char* inputName, MicInputList** list, int* selectedIndex,
                                    bool* singleSelect) {
    return mixer_ && mixer_->SetMixerGradeFirst(inputName, list, selectedIndex, singleSelect);
}
bool CPartMixer::SetMixerSingingFirst(bool* noStereoMix) {
    return mixer_ && mixer_->SetMixerSingingFirst(noStereoMix);
}
bool CPartMixer::RecoverUserSetting() { return mixer_ && mixer_->RecoverUserSetting(); }

}  // namespace sonmod
