/*
 * Carries audio and video settings between the setup form, the files on disk and the engine behind
 * IAvSetup. loadSettings lays the XML setup file and the effect INI over built-in defaults and
 * gives the result to the form and the engine; saveSettings goes the other way, from the form to
 * the files and the engine. Folders, file names and flags come from a GameSettingContext filled
 * when the object is constructed. The first load of a run also corrects the effect values and sets
 * the reverb, tracked by a flag that all CGameSetting objects share.
 */
#include "gui/GameSetting.h"
#include "common/SavedFiles.h"

#include "av/IAv.h"

#include "common/AppContext.h"
#include "common/FrameConfig.h"
#include "common/FrameMedia.h"
#include "common/GameLog.h"
#include "base/Utility.h"
#include "platform/Path.h"
#include "platform/Profile.h"

#include "Netweave/INet.h"

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>
#include <tinyxml.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <strings.h>
#include <vector>

namespace {

bool g_firstLoadOfRun = true;

constexpr char kEffectFile[] = "FxlineEx.ini";
constexpr char kEffectSection[] = "FXLINE";
// The position is the preset index used by the form and stored as LINE_reverbType, so reordering
// the names would change what saved indexes mean. The count 3 is repeated in saveLineEffectIni and
// reverbPresetIndex.
const char* const kPresetNames[] = {"KTV", "HIFI", "CD"};

std::string narrow(const std::u16string& text) {
    std::string out;
    CUtility::wc2mbc(text.c_str(), out);
    return out;
}

// An empty folder gives the bare name rather than a path from the root, and a slash already at the
// end is not doubled.
std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Frees the device lists of a settings record, which must come from new[]. Null lists are allowed,
// and clearing the pointers makes a second call harmless.
void releaseArrays(GuiAudioSettings& audio) {
    delete[] audio.inputDevices;
    audio.inputDevices = nullptr;
    delete[] audio.outputDevices;
    audio.outputDevices = nullptr;
}

// The form's text fields have a fixed size and may be full to the last byte, so the length is
// bounded by the field and not left to a terminator.
std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The "Value" attribute of root/group/name, or null.
const char* valueOf(rapidxml::xml_node<>* root, const char* group, const char* name) {
    rapidxml::xml_node<>* g = root->first_node(group);
    rapidxml::xml_node<>* n = g ? g->first_node(name) : nullptr;
    rapidxml::xml_attribute<>* a = n ? n->first_attribute("Value") : nullptr;
    return a ? a->value() : nullptr;
}

}  // namespace

// Overwrites only the settings that the text contains. Missing elements keep the caller's
// defaults, and a text that does not parse changes nothing.
void readAvSetupText(const std::string& text, GuiAudioSettings& audio, GuiVideoSettings& video) {
    // rapidxml parses in place: it writes into this buffer, needs the zero at its end, and the
    // document's names and values point into it. The buffer must therefore outlive the document.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> doc;
    try {
        doc.parse<0>(buffer.data());
    } catch (const rapidxml::parse_error&) {
        return;
    }
    rapidxml::xml_node<>* root = doc.first_node();
    if (!root)
        return;
    if (const char* v = valueOf(root, "Audio", "SoundMixing"))
        audio.micMonitor = std::atoi(v) != 0;
    if (const char* v = valueOf(root, "Audio", "MicVolume"))
        audio.micVolume = static_cast<float>(std::atof(v));
    if (const char* v = valueOf(root, "Audio", "EnableMicEffect"))
        audio.micEffect = std::atoi(v) != 0;
    // Only 1 counts as on here, while SoundMixing and EnableMicEffect accept any nonzero number.
    if (const char* v = valueOf(root, "Audio", "EnableSoftwareMix"))
        audio.softwareMix = std::atoi(v) == 1;
    if (const char* v = valueOf(root, "Audio", "InputDevice"))
        copyGuiText(audio.inputDevice, v);
    if (const char* v = valueOf(root, "Audio", "OutputDevice"))
        copyGuiText(audio.outputDevice, v);
    if (const char* v = valueOf(root, "Audio", "MusicalVolume"))
        audio.musicVolume = static_cast<float>(std::atof(v));
    if (const char* v = valueOf(root, "Video", "DevicePath"))
        copyGuiText(video.devicePath, v);
}

namespace {

// Nine significant digits are enough to read back the same float: 0.9f is written as 0.899999976.
std::string floatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The document text: the declaration, then SetupConfig with the children.
class SetupDocument {
public:
    SetupDocument() {
        doc_.append_node(doc_.allocate_node(rapidxml::node_pi, "xml", "version='1.0'"));
        root_ = doc_.allocate_node(rapidxml::node_element, "SetupConfig");
        doc_.append_node(root_);
    }
    rapidxml::xml_node<>* group(const char* name) {
        rapidxml::xml_node<>* g = doc_.allocate_node(rapidxml::node_element, name);
        root_->append_node(g);
        return g;
    }
    void value(rapidxml::xml_node<>* group, const char* name, const std::string& value) {
        rapidxml::xml_node<>* n = doc_.allocate_node(rapidxml::node_element, name);
        // rapidxml keeps pointers and copies nothing, so the value is first copied into the
        // document's own memory. The names are not copied and must outlive the document, as string
        // literals do.
        n->append_attribute(doc_.allocate_attribute("Value", doc_.allocate_string(value.c_str())));
        group->append_node(n);
    }
    std::string text() const {
        std::string out;
        rapidxml::print(std::back_inserter(out), doc_);
        return out;
    }

private:
    rapidxml::xml_document<> doc_;
    rapidxml::xml_node<>* root_ = nullptr;
};

// Replaces the file whole; a file that cannot be written keeps what it held
// (the user is told once a run).
void writeSetupFile(const std::string& path, const std::string& text) {
    if (!saveProgramFile(path, text))
        GAME_LOG(ERROR_GAME_TAG, "Save setting xml is error:", path);
}

}  // namespace

// Without an application the context is returned as constructed, which is why users of the
// callbacks test them before calling.
GameSettingContext GameSettingContext::fromApplication() {
    GameSettingContext c;
    CAppContext* app = CAppContext::existing();
    if (!app)
        return c;
    const CFrameMedia& m = app->media;
    c.mediaRoot = narrow(m.MediaRoot);
    c.setupFileName = narrow(m.FileUserCfgSettingVideoAudio);
    c.sceneFileName = narrow(m.FileUserCfgSettingScene);
    c.programFolder = narrow(m.ProgramFolder);
    c.recordFolder = narrow(m.DirUserRecord);
    c.configFile = JoinPath(narrow(m.DirConfig), narrow(m.FileCfgConfig));
    // The callbacks look the application up again at each call instead of capturing `app`, so they
    // give the current value and still answer when the application is gone.
    c.stageDisabled = [] {
        CAppContext* a = CAppContext::existing();
        return a && a->config.disableStage;
    };
    c.gradeInterval = [] {
        CAppContext* a = CAppContext::existing();
        return a ? static_cast<int>(a->config.gradeInterval) : 1;
    };
    // The plug-in's machine flag: a flagged machine mixes no software sound
    // until the user saved the setup once.
    c.machineFlag = [] {
        CAppContext* a = CAppContext::existing();
        return a && a->netGameInfo && a->netGameInfo->getMachineFlag() != 0;
    };
    return c;
}

CGameSetting::CGameSetting(Av::IAvSetup* avFacade, IGuiApplication* root, CGameInfo* store)
    : av(avFacade), gui(root), gameInfo(store), context_(GameSettingContext::fromApplication()) {}

// The delegated constructor stores the raw pointer first; moving the unique_ptr into ownedAv_
// afterwards does not change the object's address, so `av` stays valid.
CGameSetting::CGameSetting(std::unique_ptr<Av::IAvSetup> avFacade, IGuiApplication* root, CGameInfo* store)
    : CGameSetting(avFacade.get(), root, store) {
    ownedAv_ = std::move(avFacade);
}

namespace {

// Adapts the full engine facade to the narrower setup interface, turning strings into C strings on
// the way. It does not own the facade, which must outlive it.
class AvSetupOfFacade final : public Av::IAvSetup {
public:
    explicit AvSetupOfFacade(Av::IAv* facade) : av_(facade) {}
    void setMicCurrentVolume(float volume) override { av_->setMicCurrentVolume(volume); }
    void setMusicCurrentVolume(float volume) override { av_->setMusicCurrentVolume(volume); }
    void setMasterCurrentVolume(float volume) override { av_->setMasterCurrentVolume(volume); }
    // The facade has no fourth volume: the operation does nothing.
    void setFourthVolume(float) override {}
    void enableMicMonitor(bool on) override { av_->enableMicMonitor(on); }
    void enableMicEffect(bool on) override { av_->enableMicEffect(on); }
    void enableSoftwareMix(bool on) override { av_->enableSoftwareMix(on); }
    void setAudioDevice(const std::string& input, const std::string& output) override {
        av_->setAudioDevice(input.c_str(), output.c_str());
    }
    void setReverb(const std::string& preset, int dryVolume, int reverbVolume) override {
        av_->setReverb(preset.c_str(), dryVolume, reverbVolume);
    }
    void saveSingerSound(const std::string& folder) override { av_->saveSingerSound(folder.c_str()); }
    void setGradeInterval(int interval) override { av_->setGradeInterval(interval); }

private:
    Av::IAv* av_;
};

}  // namespace

std::unique_ptr<Av::IAvSetup> Av::makeAvSetup(IAv* facade) {
    // A null facade gives a null setup: loadSettings then returns false, and the volume and save
    // paths skip the engine.
    return facade ? std::make_unique<AvSetupOfFacade>(facade) : nullptr;
}

void CGameSetting::setFirstLoadOfRun(bool first) { g_firstLoadOfRun = first; }

// With "/m" as the media root and "av.xml" as the name, this is "/m/UserData/av.xml".
std::string CGameSetting::setupFilePath() const {
    return joined(joined(context_.mediaRoot, "UserData"), context_.setupFileName);
}

std::string CGameSetting::effectFilePath() const { return joined(context_.programFolder, kEffectFile); }

bool CGameSetting::softwareMixBlocked() const { return !saved && context_.machineFlag && context_.machineFlag(); }

int CGameSetting::onVolumeChanged(const float values[4]) {
    // The order of the array is music, microphone, master, fourth, which differs from the order of
    // the engine calls below.
    musicVolume = values[0];
    micVolume = values[1];
    masterVolume = values[2];
    fourthVolume = values[3];
    if (av) {
        av->setMicCurrentVolume(micVolume);
        av->setMusicCurrentVolume(musicVolume);
        av->setMasterCurrentVolume(masterVolume);
        av->setFourthVolume(fourthVolume);
    }
    if (IGuiSetup* setup = setupForm()) {
        GuiAudioSettings audio{};
        // The form takes a whole record, so its current one is read first and only two volumes are
        // changed; a fresh record would reset its other audio settings. The lists are freed after
        // the record has been handed back.
        setup->getAudioSettings(&audio);
        audio.micVolume = micVolume;
        audio.musicVolume = musicVolume;
        setup->setAudioSettings(&audio);
        releaseArrays(audio);
    }
    return 0;
}

int CGameSetting::onSave() {
    saveSettings(userId);
    return 0;
}

// A missing key reads as an empty text and becomes 0. For the reverb switch that would look like
// an explicit "0", so enableReverbGiven records whether the key held anything.
LineEffectSettings CGameSetting::loadLineEffectIni() const {
    const std::string file = effectFilePath();
    auto text = [&](const char* key) { return plat::readProfileString(file, kEffectSection, key, "", 127); };
    LineEffectSettings s;
    s.enableNS = std::atoi(text("LINE_enableNS").c_str());
    const std::string reverbOn = text("LINE_enableReverb");
    s.enableReverbGiven = !reverbOn.empty();
    s.enableReverb = std::atoi(reverbOn.c_str());
    s.enableCompressor = std::atoi(text("LINE_enableCompressor").c_str());
    s.presetName = text("LINE_reverbIRSelect");
    s.dryVolume = std::atoi(text("LINE_dryVolume").c_str());
    s.reverbVolume = std::atoi(text("LINE_reverbVolume").c_str());
    return s;
}

void CGameSetting::saveLineEffectIni(int presetIndex, int dryVolume, int reverbVolume, bool effectOn,
                                     std::string& presetName) const {
    // An index outside 0 to 2 writes nothing and leaves `presetName` alone. Index 1 sets it to
    // "HIFI" and stores type 1; the name is set even if writing then fails.
    if (presetIndex < 0 || presetIndex >= 3)
        return;
    presetName = kPresetNames[presetIndex];
    const std::string file = effectFilePath();
    // Each key replaces the file whole; once one cannot be written, the
    // keys after it are not tried and the file keeps what it holds.
    const bool written =
        plat::writeProfileString(file, kEffectSection, "LINE_enableReverb", effectOn ? "1" : "0") &&
        plat::writeProfileString(file, kEffectSection, "LINE_reverbIRSelect", presetName) &&
        plat::writeProfileString(file, kEffectSection, "LINE_dryVolume", std::to_string(dryVolume)) &&
        plat::writeProfileString(file, kEffectSection, "LINE_reverbVolume", std::to_string(reverbVolume)) &&
        plat::writeProfileString(file, kEffectSection, "LINE_reverbType", std::to_string(presetIndex));
    if (!written) {
        // Copied before the log call, which may change errno.
        const int error = errno;
        GAME_LOG(ERROR_GAME_TAG, "The effect file could not be written: ", file);
        reportSaveFailure(file, error);
    }
}

// Needs both the engine and the GUI root, and returns false before changing anything when one is
// null. A missing setup form is no failure: the engine still gets the settings.
bool CGameSetting::loadSettings(int user) {
    if (!av || !gui)
        return false;
    userId = user;

    // These defaults hold wherever the setup file is missing, unreadable or silent about a value.
    GuiAudioSettings audio{};
    audio.micVolume = 0.9f;
    audio.musicVolume = 0.9f;
    audio.softwareMix = 1;
    audio.micMonitor = 1;
    GuiVideoSettings video{};

    if (plat::folderExists(joined(context_.mediaRoot, "UserData"))) {
        const std::string path = setupFilePath();
        // Opened for reading only: a folder the user may not write to still
        // gives its settings.
        std::ifstream in;
        if (plat::fileExists(path))
            in.open(path, std::ios::binary | std::ios::in);
        if (!in.is_open()) {
            GAME_LOG(ERROR_GAME_TAG, "Load setting xml is error:", path);
        } else {
            std::ostringstream text;
            text << in.rdbuf();
            readAvSetupText(text.str(), audio, video);
        }
    }

    LineEffectSettings effect = loadLineEffectIni();
    if (effect.presetName.empty())
        effect.presetName = "KTV";
    // Runs for one load per process, until setFirstLoadOfRun(true) sets the flag again. Later
    // loads leave the engine's reverb alone and pass the file's volumes to the form without this
    // range check.
    if (g_firstLoadOfRun) {
        g_firstLoadOfRun = false;
        // An explicit 0 (effect off) is kept; only a missing value means on.
        if (!effect.enableReverbGiven)
            effect.enableReverb = 1;
        // A missing key, read as 0, and a value such as 250 both become 100; 1 and 200 are kept.
        if (effect.dryVolume < 1 || effect.dryVolume > 200)
            effect.dryVolume = 100;
        if (effect.reverbVolume < 1 || effect.reverbVolume > 200)
            effect.reverbVolume = 100;
        av->setReverb(effect.presetName, effect.dryVolume, effect.reverbVolume);
    }
    audio.reverbPreset = reverbPresetIndex(effect.presetName);
    audio.dryVolume = effect.dryVolume;
    audio.reverbVolume = effect.reverbVolume;
    // The effect file decides this switch, replacing what the setup file gave for EnableMicEffect.
    audio.micEffect = effect.enableReverb == 1;

    // The block applies to the separate form switch and to the engine; the record given to the
    // form keeps the stored choice.
    const bool softwareMix = softwareMixBlocked() ? false : audio.softwareMix != 0;
    if (IGuiSetup* setup = setupForm()) {
        setup->setAudioSettings(&audio);
        setup->setVideoSettings(&video, 0);
        setup->setSoftwareMix(softwareMix ? 1 : 0);
    }

    micVolume = audio.micVolume;
    musicVolume = audio.musicVolume;
    av->setMicCurrentVolume(audio.micVolume);
    av->setMusicCurrentVolume(audio.musicVolume);
    av->enableMicMonitor(audio.micMonitor != 0);
    av->enableMicEffect(audio.micEffect != 0);
    av->enableSoftwareMix(softwareMix);
    const std::string input = fieldText(audio.inputDevice, sizeof audio.inputDevice);
    const std::string output = fieldText(audio.outputDevice, sizeof audio.outputDevice);
    // The devices are set as a pair. If either name is empty, the engine is not asked to change
    // them.
    if (!input.empty() && !output.empty())
        av->setAudioDevice(input, output);

    std::string record = plat::toNativePath(context_.recordFolder);
    if (record.empty() || record.back() != '/')
        record += '/';
    // The folder is created before the engine is told to save there.
    makeDirectories(record);
    av->saveSingerSound(record);

    av->setGradeInterval(context_.gradeInterval ? context_.gradeInterval() : 1);
    releaseArrays(audio);
    return true;
}

// User 0 saves nothing. The files are written even without an engine; only the last step, applying
// the values, needs one.
void CGameSetting::saveSettings(int user) {
    if (user == 0 || !gui)
        return;
    // Without the setup form there is nothing to save: writing its zeros would
    // mute the audio at the next load.
    IGuiSetup* setup = setupForm();
    if (!setup)
        return;
    // From here on softwareMixBlocked() returns false for this object, so its next load follows
    // the stored choice.
    saved = true;

    const std::string userFolder = joined(joined(context_.mediaRoot, "UserData"), std::to_string(user));
    // Needed before the scene file is written, since that goes into this user's own folder.
    makeDirectories(userFolder);

    GuiAudioSettings audio{};
    GuiVideoSettings video{};
    setup->getAudioSettings(&audio);
    setup->getVideoSettings(&video);

    // The scene file holds an empty Scene group and no values.
    SetupDocument scene;
    scene.group("Scene");
    writeSetupFile(joined(userFolder, context_.sceneFileName), scene.text());

    SetupDocument doc;
    rapidxml::xml_node<>* a = doc.group("Audio");
    doc.value(a, "SoundMixing", std::to_string(audio.micMonitor));
    doc.value(a, "MicVolume", floatText(audio.micVolume));
    doc.value(a, "MusicalVolume", floatText(audio.musicVolume));
    doc.value(a, "EnableMicEffect", std::to_string(audio.micEffect));
    doc.value(a, "EnableSoftwareMix", std::to_string(audio.softwareMix));
    doc.value(a, "InputDevice", fieldText(audio.inputDevice, sizeof audio.inputDevice));
    doc.value(a, "OutputDevice", fieldText(audio.outputDevice, sizeof audio.outputDevice));
    rapidxml::xml_node<>* v = doc.group("Video");
    doc.value(v, "DevicePath", fieldText(video.devicePath, sizeof video.devicePath));
    writeSetupFile(setupFilePath(), doc.text());

    if (av) {
        av->setMicCurrentVolume(audio.micVolume);
        av->setMusicCurrentVolume(audio.musicVolume);
        av->enableMicMonitor(audio.micMonitor != 0);
        av->enableMicEffect(audio.micEffect != 0);
        av->enableSoftwareMix(audio.softwareMix != 0);
        // As in loadSettings, the devices change only when both names are present.
        const std::string input = fieldText(audio.inputDevice, sizeof audio.inputDevice);
        const std::string output = fieldText(audio.outputDevice, sizeof audio.outputDevice);
        if (!input.empty() && !output.empty())
            av->setAudioDevice(input, output);
    }
    releaseArrays(audio);
}

// Loads the whole configuration, changes one attribute and writes it all back, so the other
// settings survive. If Config, App or DisableStage is missing, the file is left alone and the
// element is not created.
void CGameSetting::saveDisableStage() const {
    TiXmlDocument doc;
    if (!loadXmlFile(doc, context_.configFile)) {
        GAME_LOG(ERROR_GAME_TAG, "CFrameApp::_loadConfig() failed");
        return;
    }
    TiXmlElement* config = doc.FirstChildElement("Config");
    TiXmlElement* app = config ? config->FirstChildElement("App") : nullptr;
    TiXmlElement* stage = app ? app->FirstChildElement("DisableStage") : nullptr;
    if (!stage)
        return;
    const bool disabled = context_.stageDisabled && context_.stageDisabled();
    stage->SetAttribute("Value", disabled ? "1" : "0");
    // Replaced whole: a full disk or a program that ends while it writes
    // leaves the old file.
    if (!saveProgramXml(context_.configFile, doc))
        GAME_LOG(ERROR_GAME_TAG, "The configuration file could not be written: ", context_.configFile);
}

// Hides the sound form only if it exists and is showing.
void CGameSetting::onLeaveRoom() {
    if (IGuiSetSound* form = setSoundForm())
        if (form->isShown())
            form->hide();
}

void makeDirectories(const std::string& path) {
    const std::string p = plat::toNativePath(path);
    // Creates the parents from the outside in: "/m/UserData/7" makes "/m", then "/m/UserData", and
    // the full path after the loop. The search starts at 1 so that a leading slash does not yield
    // an empty name. Results are ignored, as most parents usually exist already.
    for (size_t pos = p.find('/', 1); pos != std::string::npos; pos = p.find('/', pos + 1))
        plat::makeFolder(p.substr(0, pos));
    plat::makeFolder(p);
}

// Turns a stored name back into the index that saveLineEffectIni started from, ignoring case:
// "hifi" gives 1. An unknown or empty name gives 0, the same as "KTV".
int reverbPresetIndex(const std::string& name) {
    for (int i = 0; i < 3; ++i)
        if (strcasecmp(name.c_str(), kPresetNames[i]) == 0)
            return i;
    return 0;
}
