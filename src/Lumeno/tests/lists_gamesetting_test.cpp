// The A/V setup: the setup file's save and load round trip in a temporary
// folder, the effect file's defaults, the machine flag, the stage switch in
// the configuration file, and the sound-setting form.
#include "gui/GameSetting.h"

#include "app/FrameApp.h"
#include "Netweave/INet.h"

#include "guibridge/FakeRoot.h"
#include "startup_support.h"

#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/tests/FullFolder.h"
#include "common/SavedFiles.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps "\r\n" as it stands, which the exact comparison of the effect file relies on.
// A file that cannot be opened gives an empty string, just like an empty file, so tests that care
// about the difference ask plat::fileExists.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next line runs. The parent folder must exist already; a failed open is not reported here.
void writeAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Turns each call into one line of text, in the order of arrival, so a test can compare a complete
// sequence. Volumes go through std::to_string with six decimals: 0.9f is recorded as "mic
// 0.900000".
struct RecordingAv : Av::IAvSetup {
    std::vector<std::string> calls;
    void setMicCurrentVolume(float v) override { calls.push_back("mic " + std::to_string(v)); }
    void setMusicCurrentVolume(float v) override { calls.push_back("music " + std::to_string(v)); }
    void setMasterCurrentVolume(float v) override { calls.push_back("master " + std::to_string(v)); }
    void setFourthVolume(float v) override { calls.push_back("fourth " + std::to_string(v)); }
    void enableMicMonitor(bool on) override { calls.push_back(std::string("monitor ") + (on ? "on" : "off")); }
    void enableMicEffect(bool on) override { calls.push_back(std::string("effect ") + (on ? "on" : "off")); }
    void enableSoftwareMix(bool on) override { calls.push_back(std::string("mix ") + (on ? "on" : "off")); }
    void setAudioDevice(const std::string& in, const std::string& out) override {
        calls.push_back("devices " + in + "|" + out);
    }
    void setReverb(const std::string& preset, int dry, int reverb) override {
        calls.push_back("reverb " + preset + " " + std::to_string(dry) + " " + std::to_string(reverb));
    }
    void saveSingerSound(const std::string& folder) override { calls.push_back("record " + folder); }
    void setGradeInterval(int v) override { calls.push_back("grade " + std::to_string(v)); }
    // Compares the whole recorded line, so the argument must be spelled as the recorder formats
    // it. Order and repetition play no part.
    bool has(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }
};

// Keeps the two directions apart: saving reads shown, while loading writes given. A load therefore
// does not change what the next save takes from the form.
struct FakeSetup : IGuiSetup {
    GuiAudioSettings given{};  // what the program last showed
    GuiVideoSettings givenVideo{};
    GuiAudioSettings shown{};  // what the form hands out
    GuiVideoSettings shownVideo{};
    // -1 is neither off (0) nor on (1), so a missing setSoftwareMix call cannot pass for either.
    int softwareMix = -1;
    int setCount = 0;
    void setAudioSettings(const GuiAudioSettings* s) override {
        given = *s;
        ++setCount;
    }
    void getAudioSettings(GuiAudioSettings* s) override {
        *s = shown;
        // Set after the copy, which would otherwise overwrite the two pointers with those in
        // shown. Each call allocates new arrays, because each caller releases the ones it got.
        s->inputDevices = new char[8];  // the caller releases the arrays
        s->outputDevices = new char[8];
    }
    bool getVideoSettings(GuiVideoSettings* s) override {
        *s = shownVideo;
        // The struct is filled although the result is false. The round trip still expects
        // /dev/video0 in the file, so saving must not depend on this result.
        return false;
    }
    void setVideoSettings(const GuiVideoSettings* s, int) override { givenVideo = *s; }
    void setSoftwareMix(int on) override { softwareMix = on; }
};

// hide() also clears shown, so a caller that asks isShown() first hides the form once, however
// often it is told to.
struct FakeSetSound : IGuiSetSound {
    bool shown = true;
    int hides = 0;
    bool isShown() override { return shown; }
    void hide() override {
        ++hides;
        shown = false;
    }
};

// A GUI root handing out the test's forms, the setup form while *withSetup.
struct FormsRoot : guibridge_test::FakeRoot {
    IGuiSetup* setupForm = nullptr;
    // Points at the fixture's withForm, so a test can take the form away after the CGameSetting
    // was built. It must be set before getSetup() is called, which reads through it without a
    // check.
    const bool* withSetup = nullptr;
    IGuiSetSound* setSoundForm = nullptr;
    IGuiSetup* getSetup() override { return *withSetup ? setupForm : nullptr; }
    IGuiSetSound* getSetSound() override { return setSoundForm; }
};

// Gives each test its own folder tree, fakes and context. A test that needs other context values
// changes them before make(), which hands the context to the new object.
class GameSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/lists_setting_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // UserData is left out on purpose of the tests: its absence is a case of its own, and
        // tests that save or read the setup file create it themselves.
        plat::makeFolder(dir + "/media");
        plat::makeFolder(dir + "/program");
        context.mediaRoot = dir + "/media";
        context.setupFileName = "SettingVideoAudio.xml";
        context.sceneFileName = "SettingScene.xml";
        context.programFolder = dir + "/program/";
        context.recordFolder = dir + "/records/user";
        context.configFile = dir + "/config.xml";
        context.gradeInterval = [] { return 3; };
        // The flag is static and outlives the CGameSetting objects. Setting it here and again in
        // TearDown makes each test begin with a first load, whatever ran before it.
        CGameSetting::setFirstLoadOfRun(true);
        root.setupForm = &setup;
        root.withSetup = &withForm;
        root.setSoundForm = &setSound;
    }
    void TearDown() override {
        CGameSetting::setFirstLoadOfRun(true);
        std::filesystem::remove_all(dir);
    }
    // The object keeps working with the fixture's av and root, so it must not outlive the test.
    // Several objects made in one test record into the same fakes.
    CGameSetting make() {
        CGameSetting s(&av, &root, nullptr);
        s.setContext(context);
        return s;
    }
    std::string ini() const { return dir + "/program/FxlineEx.ini"; }
    // ASSERT_TRUE needs a void function, and on failure it leaves just this helper; the calling
    // test goes on.
    void effect(const std::string& key, const std::string& value) {
        ASSERT_TRUE(plat::writeProfileString(ini(), "FXLINE", key, value));
    }

    std::string dir;
    GameSettingContext context;
    RecordingAv av;
    FakeSetup setup;
    FakeSetSound setSound;
    bool withForm = true;
    FormsRoot root;
};

}  // namespace

TEST_F(GameSettingTest, SaveWritesBothFilesAndLoadReadsThemBack) {
    // Only UserData is made here. The folder 7 below it comes from the save, as reading
    // UserData/7/SettingScene.xml back shows.
    plat::makeFolder(dir + "/media/UserData");
    GuiAudioSettings& a = setup.shown;
    a.micVolume = 0.9f;
    // 0.25 for the music and 0 for the monitor differ from the defaults of 0.9 and 1, so finding
    // them after the load proves they came from the file.
    a.musicVolume = 0.25f;
    a.micMonitor = 0;
    a.micEffect = 1;
    a.softwareMix = 1;
    std::strcpy(a.inputDevice, "Mic A");
    // Holds the characters that matter inside an XML attribute. They must be escaped in the file,
    // yet reach the A/V object and, after the load, the form as plain text.
    std::strcpy(a.outputDevice, "Out <B> & \"C\"");
    std::strcpy(setup.shownVideo.devicePath, "/dev/video0");
    CGameSetting s = make();
    s.saveSettings(7);
    EXPECT_TRUE(s.saved);
    // The setup file lies directly in UserData and has no user id in its path; the scene file
    // below is the one kept per user. 0.9f is written as 0.899999976 because nine significant
    // digits are enough to read a float back unchanged.
    EXPECT_EQ(readAll(dir + "/media/UserData/SettingVideoAudio.xml"),
              "<?xml version='1.0'?>\n"
              "<SetupConfig>\n"
              "\t<Audio>\n"
              "\t\t<SoundMixing Value=\"0\"/>\n"
              "\t\t<MicVolume Value=\"0.899999976\"/>\n"
              "\t\t<MusicalVolume Value=\"0.25\"/>\n"
              "\t\t<EnableMicEffect Value=\"1\"/>\n"
              "\t\t<EnableSoftwareMix Value=\"1\"/>\n"
              "\t\t<InputDevice Value=\"Mic A\"/>\n"
              // A value holding a quotation mark goes in apostrophes.
              "\t\t<OutputDevice Value='Out &lt;B&gt; &amp; \"C\"'/>\n"
              "\t</Audio>\n"
              "\t<Video>\n"
              "\t\t<DevicePath Value=\"/dev/video0\"/>\n"
              "\t</Video>\n"
              "</SetupConfig>\n\n");
    EXPECT_EQ(readAll(dir + "/media/UserData/7/SettingScene.xml"),
              "<?xml version='1.0'?>\n<SetupConfig>\n\t<Scene/>\n</SetupConfig>\n\n");
    // Saving also applies the values: no load has run yet, so these calls come from saveSettings.
    EXPECT_TRUE(av.has("devices Mic A|Out <B> & \"C\""));
    EXPECT_TRUE(av.has("monitor off"));

    // A new object has none of the first one's members, so the userId and musicVolume checked at
    // the end were set by this load.
    CGameSetting loaded = make();
    ASSERT_TRUE(loaded.loadSettings(7));
    const GuiAudioSettings& g = setup.given;
    EXPECT_FLOAT_EQ(g.micVolume, 0.9f);
    EXPECT_FLOAT_EQ(g.musicVolume, 0.25f);
    EXPECT_EQ(g.micMonitor, 0);
    EXPECT_EQ(g.softwareMix, 1);
    EXPECT_STREQ(g.inputDevice, "Mic A");
    EXPECT_STREQ(g.outputDevice, "Out <B> & \"C\"");
    EXPECT_STREQ(setup.givenVideo.devicePath, "/dev/video0");
    EXPECT_EQ(loaded.userId, 7);
    EXPECT_FLOAT_EQ(loaded.musicVolume, 0.25f);
}

TEST_F(GameSettingTest, WithoutUserDataTheDefaultsApply) {
    CGameSetting s = make();
    ASSERT_TRUE(s.loadSettings(1));
    EXPECT_FLOAT_EQ(setup.given.micVolume, 0.9f);
    EXPECT_FLOAT_EQ(setup.given.musicVolume, 0.9f);
    EXPECT_EQ(setup.given.micMonitor, 1);
    EXPECT_EQ(setup.softwareMix, 1);
    // First load of the run: the effect file is empty, so its defaults apply.
    EXPECT_EQ(setup.given.micEffect, 1);
    EXPECT_EQ(setup.given.reverbPreset, 0);
    EXPECT_EQ(setup.given.dryVolume, 100);
    const std::string record = dir + "/records/user/";
    // Compares the complete sequence, so an added, missing or reordered call fails. The reverb
    // goes first, no device call is made, and 3 is what the context's gradeInterval returns. The
    // record folder gains a closing slash that the context's value does not have.
    EXPECT_EQ(av.calls,
              (std::vector<std::string>{"reverb KTV 100 100", "mic 0.900000", "music 0.900000", "monitor on",
                                        "effect on", "mix on", "record " + record, "grade 3"}));
    // Neither records nor records/user existed, so the load has to create both levels.
    EXPECT_TRUE(plat::folderExists(record));
}

TEST_F(GameSettingTest, MissingSetupFileIsLoggedOnlyWithUserData) {
    startup_test::RecordingLog log;
    CGameSetting s = make();
    s.loadSettings(1);
    EXPECT_TRUE(log.lines.empty());
    plat::makeFolder(dir + "/media/UserData");
    s.loadSettings(1);
    // Comparing the whole list also shows that the second load logged exactly one line. The same
    // missing file was passed over in silence while UserData did not exist.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"error-game  : Load setting xml is error:" + dir +
                                                   "/media/UserData/SettingVideoAudio.xml"}));
    // A setup file that cannot be written is logged and skipped; the scene
    // file is still written and the values still applied.
    plat::makeFolder(dir + "/media/UserData/SettingVideoAudio.xml");
    // Emptied so that the last check sees calls made by the save and not those left from the two
    // loads.
    av.calls.clear();
    s.saveSettings(2);
    EXPECT_EQ(log.count("Save setting xml is error:"), 1);
    EXPECT_TRUE(plat::fileExists(dir + "/media/UserData/2/SettingScene.xml"));
    EXPECT_FALSE(av.calls.empty());
}

TEST_F(GameSettingTest, MalformedSetupFileKeepsTheDefaults) {
    plat::makeFolder(dir + "/media/UserData");
    // The volume of 0.1 is readable before the text breaks off. Expecting 0.9 shows that nothing
    // is taken from a file that does not parse as a whole, while the load itself still succeeds.
    writeAll(dir + "/media/UserData/SettingVideoAudio.xml", "<SetupConfig><Audio><MicVolume Value=\"0.1\"/>");
    CGameSetting s = make();
    ASSERT_TRUE(s.loadSettings(1));
    EXPECT_FLOAT_EQ(setup.given.micVolume, 0.9f);
}

TEST_F(GameSettingTest, EffectFileValuesOnFirstAndLaterLoads) {
    struct Case {
        const char* reverbOn;  // nullptr: key missing
        const char* dry;
        const char* preset;
        // What the first load of a run must show. A dry volume of 250 or 0 is replaced by 100,
        // while 50 is kept. Later loads are checked against the raw text of the file instead.
        int effectFirst, dryFirst, presetIndex;
    } cases[] = {
        {"1", "250", "hifi", 1, 100, 1},
        {"0", "50", "CD", 0, 50, 2},         // an explicit 0 stays off
        {nullptr, "0", "Opera", 1, 100, 0},  // missing: on; unknown preset: 0
    };
    for (const Case& k : cases) {
        // The file has to go between rounds: the second case writes LINE_enableReverb=0, and with
        // that key left behind the third case would no longer test a missing key.
        std::remove(ini().c_str());
        if (k.reverbOn)
            effect("LINE_enableReverb", k.reverbOn);
        effect("LINE_dryVolume", k.dry);
        effect("LINE_reverbVolume", "80");
        effect("LINE_reverbIRSelect", k.preset);
        // The load below uses the flag up, so without this line the second and third case would
        // run as later loads.
        CGameSetting::setFirstLoadOfRun(true);
        CGameSetting s = make();
        s.loadSettings(1);
        EXPECT_EQ(setup.given.micEffect, k.effectFirst) << k.dry;
        EXPECT_EQ(setup.given.dryVolume, k.dryFirst) << k.dry;
        EXPECT_EQ(setup.given.reverbVolume, 80);
        EXPECT_EQ(setup.given.reverbPreset, k.presetIndex) << k.preset;
        // A later load of the run changes nothing and sends no reverb.
        av.calls.clear();
        s.loadSettings(1);
        // Now the file's own number arrives: 250 is shown as 250, where the first load showed 100.
        EXPECT_EQ(setup.given.dryVolume, std::atoi(k.dry));
        // A missing key counts as off here, although the first load took it for on. The pointer is
        // tested first because std::atoi must not be given a null pointer.
        EXPECT_EQ(setup.given.micEffect, k.reverbOn && std::atoi(k.reverbOn) == 1 ? 1 : 0);
        // rfind with position 0 is a test for the beginning of the string. Looking at the front
        // call is enough, since a first load sends the reverb before everything else.
        EXPECT_FALSE(av.calls.front().rfind("reverb", 0) == 0);
    }
}

TEST_F(GameSettingTest, SavingNeedsAUserAndTheSetupForm) {
    plat::makeFolder(dir + "/media/UserData");
    CGameSetting s = make();
    // User id 0 stands for no user and is refused before anything is written, even with the form
    // present.
    s.saveSettings(0);
    EXPECT_FALSE(s.saved);
    // Takes the form away from an object that already exists, so the form has to be asked for at
    // the time of the save.
    withForm = false;
    s.saveSettings(5);
    EXPECT_FALSE(s.saved);
    EXPECT_TRUE(av.calls.empty());
    EXPECT_FALSE(plat::fileExists(dir + "/media/UserData/SettingVideoAudio.xml"));
    EXPECT_FALSE(plat::folderExists(dir + "/media/UserData/5"));
    // Built without make(), so neither object has a context; a missing A/V object or GUI root
    // alone must make the load return false.
    CGameSetting noFacade(nullptr, &root, nullptr);
    EXPECT_FALSE(noFacade.loadSettings(1));
    CGameSetting noRoot(&av, nullptr, nullptr);
    EXPECT_FALSE(noRoot.loadSettings(1));
}

TEST_F(GameSettingTest, MachineFlagKeepsSoftwareMixOffUntilSaved) {
    plat::makeFolder(dir + "/media/UserData");
    // UserData exists but holds no setup file, so the load falls back on defaults. The flag turns
    // the software mix default from 1 into 0.
    context.machineFlag = [] { return true; };
    CGameSetting s = make();
    s.loadSettings(1);
    EXPECT_EQ(setup.softwareMix, 0);
    EXPECT_TRUE(av.has("mix off"));
    setup.shown.softwareMix = 1;
    setup.shown.micVolume = 0.5f;
    // onSave takes no id and uses the 1 that loadSettings(1) stored. Without a stored user the
    // save would be refused as in the test above.
    s.onSave();  // the stored user id
    EXPECT_TRUE(plat::fileExists(dir + "/media/UserData/SettingVideoAudio.xml"));
    // The machine flag still returns true, yet the mix is on now: a value in the setup file takes
    // precedence over the flag.
    s.loadSettings(1);
    EXPECT_EQ(setup.softwareMix, 1);
}

// The flag the setup reads in the program is the plug-in's, through the
// application's network objects.
TEST(GameSettingContext, TheMachineFlagIsThePlugInsOwn) {
    // Only getMachineFlag matters here; the other methods return null or do nothing.
    struct Info : Net::INetGameInfo {
        uint8_t flag = 0;
        uint8_t getMachineFlag() override { return flag; }
        Net::_tNetRoomInfo* getMyRoomInfo() override { return nullptr; }
        void getRoomList(std::vector<Net::_tNetRoomInfo>&) override {}
        Net::_tNetRoomInfo* getRoomInfo(int32_t) override { return nullptr; }
        Net::_tNetPlayerInfo* getMyPlayerInfo() override { return nullptr; }
        Net::_tNetPlayerInfo* getMicPlayerInfo() override { return nullptr; }
        void getRoomStaffList(std::vector<Net::_tNetPlayerInfo>&) override {}
    } info;
    CAppContext* app = CFrameApp::instance();
    // Made before a plug-in is set and used unchanged to the end. Its answers of false, false and
    // true show that machineFlag looks up netGameInfo on each call instead of keeping the pointer
    // it found at first.
    const GameSettingContext context = GameSettingContext::fromApplication();
    ASSERT_TRUE(context.machineFlag);
    EXPECT_FALSE(context.machineFlag()) << "no plug-in yet";
    app->netGameInfo = &info;
    EXPECT_FALSE(context.machineFlag());
    info.flag = 1;
    EXPECT_TRUE(context.machineFlag());
    // info is a local object, so the application must let go of it before it is destroyed and
    // before the test returns.
    app->netGameInfo = nullptr;
    CFrameApp::destroyInstance();
}

TEST_F(GameSettingTest, EffectIniWrites) {
    CGameSetting s = make();
    std::string name = "unchanged";
    // Preset indexes 3 and -1 lie outside the known presets. Both calls must leave the name alone
    // and create no file.
    s.saveLineEffectIni(3, 10, 20, true, name);
    s.saveLineEffectIni(-1, 10, 20, true, name);
    EXPECT_EQ(name, "unchanged");
    EXPECT_FALSE(plat::fileExists(ini()));
    // Index 1 is stored twice, as the name HIFI and as the number 1 in LINE_reverbType, and the
    // name also comes back through the last argument.
    s.saveLineEffectIni(1, 120, 30, false, name);
    EXPECT_EQ(name, "HIFI");
    const LineEffectSettings e = s.loadLineEffectIni();
    // Tells an explicit 0 from a missing key. The difference matters on the first load of a run,
    // which leaves the effect off for the former and turns it on for the latter.
    EXPECT_TRUE(e.enableReverbGiven);
    EXPECT_EQ(e.enableReverb, 0);
    EXPECT_EQ(e.presetName, "HIFI");
    // 120 comes back as written: neither this write nor this read limits the volume.
    EXPECT_EQ(e.dryVolume, 120);
    EXPECT_EQ(e.reverbVolume, 30);
    EXPECT_EQ(plat::readProfileString(ini(), "FXLINE", "LINE_reverbType", ""), "1");
    EXPECT_EQ(readAll(ini()),
              "[FXLINE]\r\nLINE_enableReverb=0\r\nLINE_reverbIRSelect=HIFI\r\nLINE_dryVolume=120\r\n"
              "LINE_reverbVolume=30\r\nLINE_reverbType=1\r\n");
}

TEST_F(GameSettingTest, StageSwitchIsWrittenIntoTheConfiguration) {
    startup_test::RecordingLog log;
    writeAll(
        context.configFile,
        "<?xml version=\"1.0\"?>\n<Config><App><DisableStage Value=\"0\"/><Other Value=\"x\"/></App></Config>\n");
    bool disabled = true;
    // Captures by reference, so the same object sees each change of disabled; the switch is read
    // anew at every save.
    context.stageDisabled = [&] { return disabled; };
    CGameSetting s = make();
    s.saveDisableStage();
    // The searched text stops after the value, so the test does not depend on how the writer
    // closes the tag. The check of Other shows that the rest of the configuration survives.
    EXPECT_NE(readAll(context.configFile).find("<DisableStage Value=\"1\""), std::string::npos);
    EXPECT_NE(readAll(context.configFile).find("<Other Value=\"x\""), std::string::npos);
    disabled = false;
    s.saveDisableStage();
    EXPECT_NE(readAll(context.configFile).find("<DisableStage Value=\"0\""), std::string::npos);
    // The file is replaced whole: when its new text cannot be written, the
    // old file stays as it was.
    const std::string before = readAll(context.configFile);
    ASSERT_TRUE(plat::makeFolder(context.configFile + ".new"));  // the new text has nowhere to go
    disabled = true;
    s.saveDisableStage();
    EXPECT_EQ(readAll(context.configFile), before);
    EXPECT_TRUE(log.has("The configuration file could not be written: "));
    // Clears the way again, so that the next save fails for one reason alone, the missing
    // configuration file.
    std::filesystem::remove(context.configFile + ".new");
    std::remove(context.configFile.c_str());
    s.saveDisableStage();  // a missing file is only logged
    EXPECT_FALSE(plat::fileExists(context.configFile));
}

// Every file the settings write is replaced whole: when its new text
// cannot be written (the place beside it is taken), the old text stays and
// the failure is logged; a half-written text a crash left beside it is
// written over and goes when the file is replaced.
TEST_F(GameSettingTest, EachSettingsFileIsReplacedWhole) {
    plat::makeFolder(dir + "/media/UserData");
    // Needed before the first save here, because the test itself puts an old scene file into this
    // folder.
    plat::makeFolder(dir + "/media/UserData/7");
    context.stageDisabled = [] { return true; };
    std::strcpy(setup.shown.inputDevice, "Mic B");
    setup.shown.micVolume = 0.5f;
    struct Case {
        const char* name;
        std::string path;
        std::string old;      // the file's text before the save
        const char* written;  // a part of the new text
        const char* logLine;  // logged when the new text cannot be written
        // A plain function pointer, so the lambdas below must not capture anything; all they need
        // comes in through the argument.
        void (*save)(CGameSetting&);
    };
    auto saveSettings = [](CGameSetting& s) { s.saveSettings(7); };
    auto saveEffect = [](CGameSetting& s) {
        std::string name;
        s.saveLineEffectIni(1, 80, 90, true, name);
    };
    auto saveStage = [](CGameSetting& s) { s.saveDisableStage(); };
    const std::string oldSetup =
        "<?xml version='1.0'?><SetupConfig><Audio><InputDevice Value=\"Mic A\"/></Audio></SetupConfig>";
    const Case cases[] = {
        {"the A/V setup file", dir + "/media/UserData/SettingVideoAudio.xml", oldSetup,
         "<InputDevice Value=\"Mic B\"/>", "Save setting xml is error:", saveSettings},
        {"the scene file", dir + "/media/UserData/7/SettingScene.xml", "<SetupConfig><Old/></SetupConfig>",
         "<Scene/>", "Save setting xml is error:", saveSettings},
        {"the effect file", ini(), "[FXLINE]\r\nLINE_reverbIRSelect=KTV\r\nLINE_dryVolume=100\r\n",
         "LINE_dryVolume=80", "The effect file could not be written: ", saveEffect},
        {"the configuration file", context.configFile,
         "<?xml version=\"1.0\"?>\n<Config><App><DisableStage Value=\"0\"/></App></Config>\n",
         "<DisableStage Value=\"1\"", "The configuration file could not be written: ", saveStage},
    };
    for (const Case& c : cases) {
        // This must be the name the writers use for their new text. With another name the blocked
        // save would succeed and the comparison with the old text would fail.
        const std::string temp = c.path + ".new";
        writeAll(c.path, c.old);
        CGameSetting s = make();
        {
            startup_test::RecordingLog log;
            ASSERT_TRUE(plat::makeFolder(temp)) << c.name;  // the new text has nowhere to go
            // An entry inside keeps the folder from being deleted by a plain remove or replaced by
            // a rename, so the place stays taken during the save.
            plat::makeFolder(temp + "/taken");
            c.save(s);
            EXPECT_EQ(readAll(c.path), c.old) << c.name;
            // Both XML files log the same words and saveSettings writes both. A count of 1
            // therefore also says that the other file, whose place was free, went through.
            EXPECT_EQ(log.count(c.logLine), 1) << c.name;
            std::filesystem::remove_all(temp);
        }
        writeAll(temp, "<SetupConfig><Aud");  // what a crash in the middle of a save left
        // The same object saves again after its failure, so a failed save must not stop a later
        // one.
        c.save(s);
        EXPECT_NE(readAll(c.path).find(c.written), std::string::npos) << c.name << "\n" << readAll(c.path);
        EXPECT_FALSE(std::filesystem::exists(temp)) << c.name;
        std::remove(c.path.c_str());
    }
}

// A full disk (a small tmpfs filled up) during each save: every file keeps
// what it held, nothing is left beside it, and the user is told once for
// all of them. The folder made read-only afterwards still gives the saved
// settings.
TEST_F(GameSettingTest, AFullDiskKeepsEverySettingsFile) {
    const std::string oldSetup =
        "<?xml version='1.0'?><SetupConfig><Audio><MicVolume Value=\"0.25\"/>"
        "<InputDevice Value=\"Mic A\"/></Audio></SetupConfig>";
    const std::string oldConfig =
        "<?xml version=\"1.0\"?>\n<Config><App><DisableStage Value=\"0\"/></App></Config>\n";
    const std::string oldEffect = "[FXLINE]\r\nLINE_reverbIRSelect=KTV\r\nLINE_dryVolume=100\r\n";
    // The old files go in through this callback, which gets the folder while there is still room;
    // afterwards the folder is full.
    plattest::FullFolder full([&](const std::string& folder) {
        plat::makeFolder(folder + "/media");
        plat::makeFolder(folder + "/media/UserData");
        plat::makeFolder(folder + "/media/UserData/7");
        plat::makeFolder(folder + "/program");
        writeAll(folder + "/media/UserData/SettingVideoAudio.xml", oldSetup);
        writeAll(folder + "/media/UserData/7/SettingScene.xml", "<SetupConfig><Old/></SetupConfig>");
        writeAll(folder + "/config.xml", oldConfig);
        writeAll(folder + "/program/FxlineEx.ini", oldEffect);
    });
    if (!full.ready())
        GTEST_SKIP() << "no full folder here";
    context.mediaRoot = full.file("media");
    context.programFolder = full.file("program") + "/";
    context.configFile = full.file("config.xml");
    context.stageDisabled = [] { return true; };
    std::strcpy(setup.shown.inputDevice, "Mic B");
    setup.shown.micVolume = 0.5f;
    // The notices are counted for the whole program, so earlier tests could spoil the count of 1
    // below. The reset at the end does the same for later tests.
    resetSaveFailureNotices();
    struct Case {
        const char* name;
        std::string path;
        std::string old;
        void (*save)(CGameSetting&);
    };
    const Case cases[] = {
        {"the A/V setup file", full.file("media/UserData/SettingVideoAudio.xml"), oldSetup,
         [](CGameSetting& s) { s.saveSettings(7); }},
        {"the scene file", full.file("media/UserData/7/SettingScene.xml"), "<SetupConfig><Old/></SetupConfig>",
         [](CGameSetting& s) { s.saveSettings(7); }},
        {"the effect file", full.file("program/FxlineEx.ini"), oldEffect,
         [](CGameSetting& s) {
             std::string name;
             s.saveLineEffectIni(1, 80, 90, true, name);
         }},
        {"the configuration file", full.file("config.xml"), oldConfig,
         [](CGameSetting& s) { s.saveDisableStage(); }},
    };
    for (const Case& c : cases) {
        CGameSetting s = make();
        c.save(s);
        EXPECT_EQ(readAll(c.path), c.old) << c.name << " (" << full.how() << ")";
        EXPECT_FALSE(std::filesystem::exists(c.path + ".new")) << c.name;
    }
    // saveSettings(7) runs twice and tries two files each time, and the effect and configuration
    // files add one each. Six failed writes thus lead to one notice.
    EXPECT_EQ(saveFailureNotices(), 1);

    // Read-only: the settings saved before are what the program shows.
    const bool readOnly = ::mount(nullptr, full.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    // A failed remount is accepted when the folder was made full in some other way, but not for
    // the tmpfs, which can be remounted.
    EXPECT_TRUE(readOnly || std::string(full.how()) != "a full tmpfs");
    if (readOnly) {
        CGameSetting s = make();
        ASSERT_TRUE(s.loadSettings(7));
        // 0.25 can only be the old file's value: the form holds 0.5 and the default is 0.9.
        EXPECT_FLOAT_EQ(setup.given.micVolume, 0.25f);
        EXPECT_STREQ(setup.given.inputDevice, "Mic A");
    }
    resetSaveFailureNotices();
}

TEST_F(GameSettingTest, SoundFormVolumesAndLeavingTheRoom) {
    CGameSetting s = make();
    setup.shown.micVolume = 0.1f;
    setup.shown.dryVolume = 77;
    // The order is music, microphone, master, fourth, while the calls go out with the microphone
    // first: values[1] = 0.75 becomes "mic 0.750000" and values[0] = 0.5 becomes "music 0.500000".
    const float values[4] = {0.5f, 0.75f, 0.25f, 1.0f};
    EXPECT_EQ(s.onVolumeChanged(values), 0);
    EXPECT_EQ(av.calls,
              (std::vector<std::string>{"mic 0.750000", "music 0.500000", "master 0.250000", "fourth 1.000000"}));
    EXPECT_FLOAT_EQ(setup.given.micVolume, 0.75f);
    EXPECT_FLOAT_EQ(setup.given.musicVolume, 0.5f);
    // The form is read, the two volumes are replaced and the result is shown again. The form's own
    // 0.1 for the microphone gives way to 0.75, and 77 passes through.
    EXPECT_EQ(setup.given.dryVolume, 77);  // the rest as the form had it
    s.onLeaveRoom();
    // The second call finds the form hidden already and must not hide it again.
    s.onLeaveRoom();
    EXPECT_EQ(setSound.hides, 1);
}

TEST(MakeDirectories, CreatesEveryLevel) {
    char tmpl[] = "/tmp/lists_dirs_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string base = tmpl;
    // Backslashes and slashes both separate levels, also when mixed, and the slash at the end adds
    // no further level.
    makeDirectories(base + "\\a/b\\c/");
    EXPECT_TRUE(plat::folderExists(base + "/a/b/c"));
    makeDirectories(base + "/a/b");  // existing folders are fine
    std::filesystem::remove_all(base);
}
