// The user's audio and video setup: microphone and music volumes, microphone
// monitoring, the microphone effect and its reverb preset, software mixing,
// the audio devices and the camera. Kept in the A/V setup file under UserData
// (shared by every user of the installation), the effect file "FxlineEx.ini"
// beside the program, and an empty per-user scene file; handed to the setup
// form and applied to the A/V facade. Also the listener of the small
// sound-setting form. Main thread only.
#pragma once

#include "machine/GameServices.h"
#include "store/GuiRows.h"
#include "guikit/Guikit.h"

#include <functional>
#include <memory>
#include <string>

class CGameInfo;
class IGuiApplication;

namespace Av {
class IAv;
// The A/V facade's operations that the setup applies (makeAvSetup puts them
// on the facade).
class IAvSetup {
public:
    virtual ~IAvSetup() = default;
    virtual void setMicCurrentVolume(float volume) = 0;
    virtual void setMusicCurrentVolume(float volume) = 0;
    virtual void setMasterCurrentVolume(float volume) = 0;
    virtual void setFourthVolume(float volume) = 0;
    virtual void enableMicMonitor(bool on) = 0;
    virtual void enableMicEffect(bool on) = 0;
    virtual void enableSoftwareMix(bool on) = 0;
    virtual void setAudioDevice(const std::string& input, const std::string& output) = 0;
    virtual void setReverb(const std::string& preset, int dryVolume, int reverbVolume) = 0;
    virtual void saveSingerSound(const std::string& folder) = 0;
    virtual void setGradeInterval(int interval) = 0;
};
// The setup's operations on `facade` (borrowed; it outlives the result).
std::unique_ptr<IAvSetup> makeAvSetup(IAv* facade);
}  // namespace Av

// Where the setup lives and what it reads of the application.
struct GameSettingContext {
    std::string mediaRoot;                // the media root folder
    std::string setupFileName;            // media list entry FileUserCfgSettingVideoAudio
    std::string sceneFileName;            // media list entry FileUserCfgSettingScene
    std::string programFolder;            // holds FxlineEx.ini
    std::string recordFolder;             // DirUserRecord
    std::string configFile;               // DirConfig joined with FileCfgConfig
    std::function<bool()> stageDisabled;  // the application's DisableStage switch
    std::function<int()> gradeInterval;   // the application's GradeInterval
    // The network plug-in's machine flag (software mixing stays off while it
    // is set, until the user has saved once in the run).
    std::function<bool()> machineFlag;

    // Everything from the application object, when one exists.
    static GameSettingContext fromApplication();
};

// The effect file's values.
struct LineEffectSettings {
    int enableReverb = 0;
    bool enableReverbGiven = false;  // the key is present with a value
    int enableCompressor = 0;
    std::string presetName;
    int enableNS = 0;
    int dryVolume = 0;
    int reverbVolume = 0;
};

class CGameSetting : public IGameSetting {
public:
    CGameSetting(Av::IAvSetup* av, IGuiApplication* gui, CGameInfo* gameInfo);
    // The same over operations it keeps (null: no facade).
    CGameSetting(std::unique_ptr<Av::IAvSetup> av, IGuiApplication* gui, CGameInfo* gameInfo);
    ~CGameSetting() override = default;
    CGameSetting(CGameSetting&&) = default;

    // The sound-setting form.
    int onVolumeChanged(const float values[4]) override;
    int onSave() override;

    bool loadSettings(int userId) override;
    void saveSettings(int userId) override;
    LineEffectSettings loadLineEffectIni() const;
    void saveLineEffectIni(int presetIndex, int dryVolume, int reverbVolume, bool effectOn,
                           std::string& presetName) const override;
    // The configuration file is replaced whole (written beside it, then
    // renamed).
    void saveDisableStage() const override;
    void onLeaveRoom() override;

    // The first load of a program run applies the effect defaults.
    static void setFirstLoadOfRun(bool first);

    void setContext(const GameSettingContext& context) { context_ = context; }
    const GameSettingContext& context() const { return context_; }

    // Members, in order.
    Av::IAvSetup* av;
    IGuiApplication* gui;
    float musicVolume = -1.0f;
    float micVolume = -1.0f;
    float masterVolume = -1.0f;
    float fourthVolume = -1.0f;
    int32_t userId = 0;
    CGameInfo* gameInfo;
    bool saved = false;

private:
    std::string setupFilePath() const;
    std::string effectFilePath() const;
    bool softwareMixBlocked() const;
    // The root's forms; null without a root or a form.
    IGuiSetup* setupForm() const { return gui ? gui->getSetup() : nullptr; }
    IGuiSetSound* setSoundForm() const { return gui ? gui->getSetSound() : nullptr; }

    GameSettingContext context_;
    std::unique_ptr<Av::IAvSetup> ownedAv_;
};

// Takes the values that the A/V setup file's text holds into the records;
// a missing element or attribute leaves the field, a malformed text leaves
// every field.
void readAvSetupText(const std::string& text, GuiAudioSettings& audio, GuiVideoSettings& video);

// Creates every missing folder on the path ('\' and '/' both separate);
// errors, existing folders included, are ignored.
void makeDirectories(const std::string& path);

// The reverb preset index of a name, without regard to case ("KTV" 0,
// "HIFI" 1, "CD" 2); 0 for any other name.
int reverbPresetIndex(const std::string& name);
