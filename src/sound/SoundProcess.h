// The sound module's manager: the configuration, the audio and player parts
// it embeds, the parts it makes on demand, the processing thread's start and
// stop, and the basic audio controls.
//
// Thread contract: the slots of both interfaces on the facade's thread (and
// GetPartAvModule on the speed test's worker). The processing and capture
// threads reach the manager through g_pSoundProcess; the parts they use
// (audio, player, grade, soft-mix) are read through accessors that stay
// valid until the manager has made sure the processing thread no longer
// uses a part it removes.
#pragma once

#include "PartAudio.h"
#include "PartAvModule.h"
#include "PartSoftMixOutput.h"
#include "Parts.h"
#include "PcmFunctions.h"
#include "SoundFile.h"
#include "sonmod/SoundModule.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace sonmod {

class CSoundProcessThread;

class CSoundProcess final : public ISoundModuleManager, public IPartBaseFunc {
public:
    explicit CSoundProcess(PartMakers makers = defaultPartMakers());
    ~CSoundProcess();

    // ISoundModuleManager
    int init() override;
    int release() override;
    int InitByCodecType(int codecType) override;
    IPartBaseFunc* GetPartBaseFunc() override { return this; }
    IPartAudio* GetPartAudio() override { return &audio_; }
    IPartPlayerBase* GetPartPlayerBase() override { return player_->base(); }
    IPartPlayerAdv* GetPartPlayerAdv() override { return player_->adv(); }
    int InitVideoSettingModule() override;
    void UnInitVideoSettingModule() override;
    IPartVideoSetting* GetPartVideoSetting() override;
    int InitVCSoundInputModule() override;
    void UnInitVCSoundInputModule() override;
    IPartVCSoundInput* GetPartVCSoundInput() override;
    int InitAvModule(IAvStatusListener* listener) override;
    void UnInitAvModule() override;
    IPartAvModule* GetPartAvModule() override { return avModule_.get(); }
    int CreateAvModule(IPartAvModule** out, IAvStatusListener* listener) override;
    void DestroyAvModule(IPartAvModule* module) override;
    int SendOutboundData(int unused, const void* data, int length) override;
    int InitGradeModule(IAvGradeListener* listener, const char* programFolder) override;
    void UnInitGradeModule() override;
    IPartGrade* GetPartGrade() override;
    int InitSoftMixOutputModule() override;
    void UnInitSoftMixOutputModule() override;
    IPartSoftMixOutput* GetPartSoftMixOutput() override { return softMix_.load(); }
    int InitMixerModule() override;
    void UnInitMixerModule() override;
    IPartMixer* GetPartMixer() override;
    void OpenPlayerSharedMemory(const char* mappingName, int mappingSize, int use) override;

    // IPartBaseFunc
    int SetAudioDevice(const char* inputName, const char* outputName) override;
    void PlaySoundFile(const char* path) override;
    const char* GetVolumeSpectrum() override;
    void SetWaveSavePath(const char* folder) override;
    bool IsEnableSoftwareMix() override;
    int EnableSoftwareMix(bool on) override;
    int startSend(int micUse) override;
    int StartOutput() override;
    void ResetSend() override;
    int StopInput() override;
    int StopOutput() override;
    int StopSend() override;
    int GetMicUse(int* out) override;

    // The end of the song (its end of play or a stop): the grade part's
    // total, when a song is loaded.
    void DoPlayEnd();

    // What the other threads use.
    CPartAudio& audio() { return audio_; }
    SoundFilePlayer& soundFile() { return soundFile_; }
    PlayerPart& player() { return *player_; }
    GradePart* grade() { return grade_.load(std::memory_order_acquire); }
    CPartSoftMixOutput* softMix() { return softMix_.load(std::memory_order_acquire); }
    LevelWindow& levels() { return levels_; }
    const std::string& renderDevice() const { return renderDevice_; }

private:
    // Returns once the processing thread is past any frame that may still
    // use a part being removed.
    void syncWithThread();
    int gradeBufferLength() const;

    PartMakers makers_;
    std::unique_ptr<PlayerPart> player_;
    CPartAudio audio_;
    std::unique_ptr<VideoSettingPart> videoSetting_;
    std::unique_ptr<VCSoundInputPart> vcSoundInput_;
    std::unique_ptr<CPartAvModule> avModule_;
    std::vector<std::unique_ptr<CPartAvModule>> extraAvModules_;
    std::atomic<GradePart*> grade_{nullptr};             // owned
    std::atomic<CPartSoftMixOutput*> softMix_{nullptr};  // owned
    std::unique_ptr<MixerPart> mixer_;
    std::string renderDevice_;
    LevelWindow levels_;
    uint8_t spectrum_[LevelWindow::kSize + 1] = {};  // the copy GetVolumeSpectrum hands out
    bool m_bInit = false;
    CSoundProcessThread* thread_;
    SoundFilePlayer soundFile_;
};

// The manager that is initialised, or null.
extern std::atomic<CSoundProcess*> g_pSoundProcess;

// The render device's name for the players: "Default DirectSound Device" for
// a null or empty name or the primary driver's, else "DirectSound: " + name.
std::string renderDeviceName(const char* outputName);
// The device library's name of a render device name: "DirectSound: <name>"
// is <name>, the default render device the default device (empty).
std::string deviceNameOfRenderDevice(const std::string& renderDevice);

}  // namespace sonmod
