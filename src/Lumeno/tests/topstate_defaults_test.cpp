// The top state's defaults: boxes and quitting, sounds, the setup forwards,
// the ranking list, notices, the gift statistics, the log uploads and the
// network configuration rewrite.
#include "store/GameInfo.h"
#include "common/ProgramLaunch.h"
#include "machine/StateGameNew.h"
#include "lobby/StateLobbyListNew.h"

#include "topstate/GameFixture.h"

#include "Forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using topfakes::take;
using topfakes::Trace;

// Static because the program starter is a plain function and cannot carry a test's own list. The
// list therefore outlives a test and has to be cleared before the next.
std::vector<std::vector<std::string>>& started() {
    static std::vector<std::vector<std::string>> s;
    return s;
}
// Stands in for launching a program: it keeps the argument list and answers with a made-up process
// number, so no process is started.
int recordStart(const std::vector<std::string>& argv) {
    started().push_back(argv);
    return 4242;
}

// The plug-in's query side with the user's own record.
class NetGameInfo : public Net::INetGameInfo {
public:
    // Hands out the address of a member, so a test can change the room or the player at any time
    // and the code under test sees it at once. getRoomInfo() ignores its index and gives the same
    // room.
    Net::_tNetRoomInfo* getMyRoomInfo() override { return &room; }
    void getRoomList(std::vector<Net::_tNetRoomInfo>&) override {}
    Net::_tNetRoomInfo* getRoomInfo(int32_t) override { return &room; }
    Net::_tNetPlayerInfo* getMyPlayerInfo() override { return &me; }
    Net::_tNetPlayerInfo* getMicPlayerInfo() override { return nullptr; }
    void getRoomStaffList(std::vector<Net::_tNetPlayerInfo>&) override {}
    Net::_tNetRoomInfo room;
    Net::_tNetPlayerInfo me;
};

// Replaces the program starter for the length of a test, and offers a start with the services that
// most of the top state's events need.
class TopDefaultsTest : public topfakes::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        started().clear();
        setProgramStarter(&recordStart);
    }
    void TearDown() override {
        // The recorder is taken out before the base class tears down, so it does not stay
        // installed for tests of other fixtures.
        setProgramStarter(nullptr);
        GameFixture::TearDown();
    }
    // Started with an A/V facade and the user 77.
    void startWithServices() {
        // The start has to come first because it creates the box's game info, which the lines
        // below fill in. The closing take() drops its trace, so tests see just their own calls.
        start();
        box()->av = new topfakes::Av;
        me.me.playerIdx = 77;
        box()->gameInfo->netGameInfo = &me;
        take();
    }
    NetGameInfo me;
};

// Kinds below 1000 belong to the message box and those from 1000 on to the tip box. OK on kind 11
// closes the notice first, while Cancel on the same kind leaves the notice alone.
TEST_F(TopDefaultsTest, MessageBoxAnswersCloseTheRightBox) {
    struct Case {
        bool ok;
        int kind;
        Trace calls;
    };
    // clang-format off
    const Case cases[] = {
        {true, 0, {"gui.closeMessageBox"}},
        {true, 11, {"notice.close", "gui.closeMessageBox"}},
        {true, 14, {"gui.closeMessageBox"}},  // after raising the guest registration
        {true, 999, {"gui.closeMessageBox"}},
        {true, 1000, {"gui.closeTipBox"}},
        {false, 11, {"gui.closeMessageBox"}},
        {false, 999, {"gui.closeMessageBox"}},
        {false, 1000, {"gui.closeTipBox"}},
        {false, 5000, {"gui.closeTipBox"}},
    };
    // clang-format on
    start();
    // One game serves all the cases, since no answer may leave the login state; that is checked
    // once at the end.
    take();
    for (const Case& c : cases) {
        if (c.ok)
            (*game)->eventGuiMessageBoxOnClickBtnOK(c.kind);
        else
            (*game)->eventGuiMessageBoxOnClickBtnCancel(c.kind);
        EXPECT_EQ(take(), c.calls) << c.ok << " " << c.kind;
    }
    EXPECT_EQ(current(), "CStateLoginNew");
}

TEST_F(TopDefaultsTest, QuittingAndTheConfirmBox) {
    start();
    take();
    (*game)->eventMainConfirmQuit();
    (*game)->eventGuiMsgBoxConfirmOnClickBtnCancel();
    (*game)->eventReserved97();
    (*game)->eventGuiMsgBoxConfirmOnClickBtnOK();
    (*game)->eventGuiSystemMenuOnExitGame();
    // Both calls return false, whatever the second argument; the trace nevertheless ends with a
    // single notice.slot5.
    EXPECT_FALSE((*game)->eventReserved14(0, 8, 0, 0));
    EXPECT_FALSE((*game)->eventReserved14(0, 7, 0, 0));
    EXPECT_EQ(take(), (Trace{"confirm.show 是否确认退出游戏", "confirm.close", "confirm.close", "gui.quit",
                             "gui.quit", "notice.slot5"}));
}

TEST_F(TopDefaultsTest, LoginElsewhereReturnsToTheLoginState) {
    start();
    game->state()->setState<CStateLobbyListNew>();
    // setState() merely asks for the change. The lobby list has to be entered before the event
    // arrives, otherwise the test would start from the login state it expects to end in.
    game->rattleOn();
    take();
    (*game)->eventGuiMsgBoxLoginElsewhereOnClickBtn();
    Trace seen = take();
    EXPECT_EQ(current(), "CStateLoginNew");
    // Entering the login state may note more calls, so just the first two are compared. The size
    // check stops the test before it would index past the end of a short trace.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ((Trace{seen[0], seen[1]}), (Trace{"net.getRoomListInGroup", "net.clearData"}));
}

TEST_F(TopDefaultsTest, SetupEventsReachTheFacade) {
    startWithServices();
    CStateGameNew* s = game->state();
    // The percent is divided by 100: 4294967295 becomes 42949672.95, which a float holds as
    // 42949672. The next event passes its value on unscaled.
    s->eventGuiSetupOnChangeReverbMix(4294967295u);  // the slider's percent, as a gain
    s->eventGuiSetupOnSetReverbMixValue(0.5f);
    s->eventGuiSetupOnEnableMicEffect(1);
    s->eventGuiSetupOnEnableAutoTone(0);
    s->eventGuiSetupOnEnableSoftwareMix(1);
    s->eventGuiSetupOnEnableMicMonitor(1);
    s->eventGuiSetupOnMicTestStart();
    s->eventGuiSetupOnMicTestStop();
    s->eventGuiSetupOnSetMicVolume(1.5f);
    s->eventGuiStageOnSetMicVolume(2.5f);
    s->eventGuiSetupOnSetMusicVolume(3.5f);
    s->eventGuiSetupOnSetMasterVolume(4.5f);
    s->eventGuiStageOnSetMasterVolume(5.5f);
    // A choice with either name empty is not passed on, so these three calls leave one
    // setAudioDevice entry, the one with both names.
    s->eventGuiSetupOnSetAudioDevice("mic", "");
    s->eventGuiSetupOnSetAudioDevice("", "out");
    s->eventGuiSetupOnSetAudioDevice("mic", "out");
    // Changing the camera closes the running preview before it opens the new one, so the trace
    // holds one closeSetupVideo from here and a second from the close of the dialog.
    s->eventGuiSetupOnChangeVideoDevice(2);
    s->eventGuiSetupOnClose();
    EXPECT_EQ(
        take(),
        (Trace{"av.setMicEffectReverbMixValue 42949672.0", "av.setMicEffectReverbMixValue 0.5",
               "av.enableMicEffect 1", "av.enableAutoTone 0", "av.enableSoftwareMix 1", "av.enableMicMonitor 1",
               "av.micTestStart", "av.micTestStop", "av.setMicCurrentVolume 1.5", "av.setMicCurrentVolume 2.5",
               "av.setMusicCurrentVolume 3.5", "av.setMasterCurrentVolume 4.5", "av.setMasterCurrentVolume 5.5",
               "av.setAudioDevice mic out", "av.closeSetupVideo", "av.openSetupVideo 2", "av.closeSetupVideo"}));
}

// A camera list, once received, is kept in the box, even an empty one: with no cameras the second
// request does nothing at all. If the facade gave no list, nothing is kept and the next request
// asks again.
TEST_F(TopDefaultsTest, VideoPreviewAsksForTheCamerasOnce) {
    struct Case {
        int32_t cameras;
        Trace first, second;
    };
    // clang-format off
    const Case cases[] = {
        {2, {"av.enumVideoDevice", "av.openSetupVideo 0"}, {"av.openSetupVideo 0"}},
        {0, {"av.enumVideoDevice"}, {}},
        {-1, {"av.enumVideoDevice"}, {"av.enumVideoDevice"}},  // the facade hands back no list
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case needs a game of its own, because the kept list would otherwise carry over and
        // hide the first enumeration.
        startWithServices();
        static_cast<topfakes::Av*>(box()->av)->cameras.count = c.cameras;
        (*game)->eventGuiSetupOnOpenVideoPreview();
        EXPECT_EQ(take(), c.first) << c.cameras;
        (*game)->eventGuiSetupOnOpenVideoPreview();
        EXPECT_EQ(take(), c.second) << c.cameras;
        // Cleared while the facade that supplied the list still exists; the quit that follows
        // deletes the facade.
        box()->cameraList = nullptr;
        (*game)->eventMainQuit();
        delete game;
        game = nullptr;
    }
}

// The settings object as the setup dialog's Algorithms call it.
struct RecordingSetting : IGameSetting {
    // The calls that the dialog's steps should reach are noted, while the remaining ones do
    // nothing, so an unexpected entry in the trace always means a real call.
    int onVolumeChanged(const float*) override { return 0; }
    int onSave() override { return 0; }
    bool loadSettings(int id) override {
        topfakes::note("setting.loadSettings " + std::to_string(id));
        return true;
    }
    void saveSettings(int id) override { topfakes::note("setting.saveSettings " + std::to_string(id)); }
    // Hands back a name of its own through the last parameter. The expected setReverb entries
    // carry "HIFI" or no name, so a caller that passed this one on would be noticed.
    void saveLineEffectIni(int preset, int dry, int reverb, bool on, std::string& name) const override {
        topfakes::note("setting.saveLineEffectIni " + std::to_string(preset) + " " + std::to_string(dry) + " " +
                       std::to_string(reverb) + " " + std::to_string(on));
        name = "named";
    }
    void saveDisableStage() const override { topfakes::note("setting.saveDisableStage"); }
    void onLeaveRoom() override {}
};

// The GUI root of the top-state tests with the headless GUI's setup dialog.
struct SetupRoot : topfakes::Gui {
    // A null form stands for a GUI without a setup dialog; the events must then still reach the
    // facade and the settings.
    IGuiSetup* getSetup() override { return withSetup ? &setup : nullptr; }
    // Declared before the form, which is built with a reference to it: members are constructed in
    // this order and destroyed in reverse.
    guikit::Screen screen{nullptr};
    guikit::SetupForm setup{screen};
    bool withSetup = true;
};

// The setup dialog's steps as the GUI takes the user through them: the
// personal page, the device lists, the camera preview (with another camera
// picked where the case says), a reverb preset, a device choice, the OK
// button and the close; against the headless dialog, a recording facade
// and a recording settings object, in each of the Algorithms' branches.
TEST_F(TopDefaultsTest, SetupDialogStepsInEachBranch) {
    using Shown = std::map<std::string, std::string>;
    const std::string videoPrompt = "chat.showPromptInfo 你更改了视频设备,更改将在重新进入房间后生效！";
    const std::string stagePrompt = "chat.showPromptInfo 你更改了舞台设备,更改将在重新进入房间后生效！";
    const std::string gonePrompt = "chat.showPromptInfo 你选择的音频设备已不存在，仍使用原来的设备。";
    const Trace enumAudio = {"av.enumAudioInputDevice", "av.enumAudioOutputDevice"};
    // One run of the whole dialog, with a single condition changed against the first case. The
    // calls are compared in full; shown lists just the fields worth checking, so an empty map
    // checks none.
    struct Case {
        const char* name;
        bool form, facade;
        // Zero and -1 are different cases: an empty list that was received, and no list at all.
        int devices;  // listed inputs (Mic A, Mic B); -1: the facade hands out no list
        int cameras;  // -1: the facade hands out no camera list
        int roomId;
        bool pickCamera, stageChanged;
        int deviceAnswer;
        Trace calls;
        Shown shown;
    };
    // Strings the steps' traces together in order, so that a case reads as the list of its steps
    // and a missing step is simply left out.
    auto join = [](std::initializer_list<Trace> parts) {
        Trace all;
        for (const Trace& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // Picking the preset saves the line effect and hands it to the facade under the preset's name.
    // The OK button repeats both calls, but with an empty name, hence the two spaces in
    // saveReverb.
    const Trace reverb = {"setting.saveLineEffectIni 1 100 100 1", "av.setReverb HIFI 100 100"};
    const Trace save = {"setting.saveDisableStage", "setting.saveSettings 77"};
    const Trace saveReverb = {"setting.saveLineEffectIni 1 100 100 1", "av.setReverb  100 100"};
    const Trace choose = {"av.setAudioDevice Mic B Speakers"};
    // The preview starts with camera 0. In the cases without a camera, or without a camera list,
    // just the enumeration is expected.
    const Trace preview = {"av.enumVideoDevice", "av.openSetupVideo 0"};
    // clang-format off
    const Case cases[] = {
        {"everything there", true, true, 2, 2, 0, false, false, 0,
         join({enumAudio, preview, reverb, choose, save, saveReverb, {"av.closeSetupVideo"}}),
         {{"setup.myinfo", u8"singer01 | 77 | Singer | 男 | 3 | 5"}, {"setup.inputs", "Mic A|Mic B"},
          {"setup.outputs", "Speakers"}, {"setup.cameras", "Cam 0|Cam 1"}, {"setup.camera", "Cam 0"}}},
        {"no setup form", false, true, 2, 2, 0, false, false, 0,
         join({enumAudio, preview, choose, save, {"av.closeSetupVideo"}}), {}},
        {"no facade", true, false, 2, 2, 0, false, false, 0,
         join({{"setting.saveLineEffectIni 1 100 100 1"}, save, {"setting.saveLineEffectIni 1 100 100 1"}}),
         {{"setup.inputs", ""}, {"setup.outputs", ""}}},
        {"no device lists", true, true, -1, 2, 0, false, false, 0,
         join({enumAudio, preview, reverb, choose, save, saveReverb, {"av.closeSetupVideo"}}),
         {{"setup.inputs", ""}, {"setup.outputs", "Speakers"}}},
        {"empty device lists", true, true, 0, 2, 0, false, false, 0,
         join({enumAudio, preview, reverb, choose, save, saveReverb, {"av.closeSetupVideo"}}),
         {{"setup.inputs", ""}}},
        {"no camera", true, true, 2, 0, 0, false, false, 0,
         join({enumAudio, {"av.enumVideoDevice"}, reverb, choose, save, saveReverb, {"av.closeSetupVideo"}}),
         {{"setup.cameras", ""}}},
        {"no camera list", true, true, 2, -1, 0, false, false, 0,
         join({enumAudio, {"av.enumVideoDevice"}, reverb, choose, save, saveReverb, {"av.closeSetupVideo"}}), {}},
        {"camera changed while in a room", true, true, 2, 2, 9, true, false, 0,
         join({enumAudio, preview, reverb, choose, save, saveReverb, {videoPrompt, "av.closeSetupVideo"}}),
         {{"setup.camera", "Cam 1"}}},
        {"camera changed in the lobby", true, true, 2, 2, 0, true, false, 0,
         join({enumAudio, preview, reverb, choose, save, saveReverb, {"av.closeSetupVideo"}}),
         {{"setup.camera", "Cam 1"}}},
        {"stage device changed", true, true, 2, 2, 9, false, true, 0,
         join({enumAudio, preview, reverb, choose, {"setting.saveDisableStage", stagePrompt,
               "setting.saveSettings 77"}, saveReverb, {"av.closeSetupVideo"}}), {}},
        {"the chosen device went", true, true, 2, 2, 0, false, false, kDeviceNotListed,
         join({enumAudio, preview, reverb, choose, {gonePrompt}, enumAudio, save, saveReverb,
               {"av.closeSetupVideo"}}), {{"setup.inputs", "Mic A|Mic B"}}},
    };
    // clang-format on
    char micA[] = "Mic A";
    char micB[] = "Mic B";
    char speakers[] = "Speakers";
    // The device lists take pointers to writable characters, so the names are arrays and not
    // string literals.
    char* inputNames[] = {micA, micB};
    char* outputNames[] = {speakers};
    char cam0[] = "Cam 0";
    char cam1[] = "Cam 1";
    char* cameraNames[] = {cam0, cam1};
    for (const Case& c : cases) {
        // The box will point to this object on the stack. The game is therefore quit and deleted
        // at the end of the loop body, before root goes out of scope.
        SetupRoot root;
        root.withSetup = c.form;
        start();
        // Swapped in after the start, so the starting steps still run against the fixture's own
        // GUI and the dialog's steps against this one.
        box()->gui = &root;
        auto* av = new topfakes::Av;
        // The count is kept from going negative. A case with -1 is expressed by the null pointer
        // set two lines further on, not by the list's length.
        Av::AvDeviceList inputs{inputNames, std::max(c.devices, 0)};
        Av::AvDeviceList outputs{outputNames, 1};
        av->inputList = c.devices >= 0 ? &inputs : nullptr;
        av->outputList = &outputs;
        // Here the count of -1 is passed on as it is; the fake facade takes it as the sign to hand
        // out no list.
        av->cameras = {cameraNames, c.cameras};
        av->audioDeviceAnswer = c.deviceAnswer;
        // Either the box takes over the facade or it is deleted here, so it is not leaked in the
        // case that runs without one.
        if (c.facade)
            box()->av = av;
        else
            delete av;
        box()->gameSetting = std::make_unique<RecordingSetting>();
        me.me.playerIdx = 77;
        me.me.userText = "singer01";
        me.me.nickName = "Singer";
        me.me.userByte = 3;
        me.me.extraBlock3 = 5;
        // Index 0 means that the user is in no room. A changed camera then needs no prompt, as the
        // pair of cases with rooms 9 and 0 shows.
        me.room.roomIdx = c.roomId;
        box()->gameInfo->netGameInfo = &me;
        // The page the settings were loaded with: preset 0, levels 100, the
        // effect on; the user then picks the HIFI preset.
        GuiAudioSettings loaded{};
        loaded.dryVolume = 100;
        loaded.reverbVolume = 100;
        loaded.micEffect = 1;
        root.setup.setAudioSettings(&loaded);
        // Has to follow the loading of the settings, which would otherwise put the preset back to
        // 0. The saved line effect "1 100 100 1" is this preset with the loaded levels and switch.
        root.setup.setField("reverb", "1");
        take();

        // From here the steps run in the order a user would cause them, and the expected calls
        // follow that order.
        CStateGameNew* s = game->state();
        s->eventGuiSetupOnRequestMyInfo();
        s->eventGuiSetupOnEnumAudioDevices();
        s->eventGuiSetupOnOpenVideoPreview();
        // The camera is picked after the preview was opened, because opening it is what fills the
        // form's list of cameras.
        if (c.pickCamera) {
            EXPECT_TRUE(root.setup.setField("camera", "1")) << c.name;
        }
        s->eventGuiSetupOnSetReverb(1);
        s->eventGuiSetupOnSetAudioDevice("Mic B", "Speakers");
        // This is the OK button. With a changed stage device the prompt comes between
        // saveDisableStage and saveSettings; the line effect is saved last.
        s->eventGuiSetupOnChangeDevice(c.stageChanged);
        s->eventGuiSetupOnClose();
        Trace calls = take();
        // Destructor notes begin with "~" and say nothing about the dialog's steps, so they are
        // taken out before the comparison.
        calls.erase(
            std::remove_if(calls.begin(), calls.end(), [](const std::string& l) { return l.rfind("~", 0) == 0; }),
            calls.end());
        EXPECT_EQ(calls, c.calls) << c.name;
        for (const auto& [key, value] : c.shown) {
            // An empty field and a missing one could look alike when read, so the presence is
            // checked first; several cases expect a list that is shown but empty.
            EXPECT_TRUE(root.screen.has(key)) << c.name << ": " << key;
            EXPECT_EQ(root.screen.get(key), value) << c.name << ": " << key;
        }
        EXPECT_FALSE(root.screen.has("setup")) << c.name << ": the dialog closed";
        // The video prompt is the last one given in this case, so its flag is at the back of the
        // list. The emptiness check guards the call of back().
        if (c.pickCamera && c.roomId) {
            auto* chat = static_cast<topfakes::Chat*>(box()->chat.get());
            ASSERT_FALSE(chat->promptFlags.empty()) << c.name;
            EXPECT_EQ(chat->promptFlags.back(), 3) << c.name;
        }
        box()->cameraList = nullptr;
        (*game)->eventMainQuit();
        delete game;
        game = nullptr;
    }
}

TEST_F(TopDefaultsTest, SoundsNeedTheSwitchAndTheFacade) {
    CFrameApp* a = app();
    // Set before the start, like the other folders; every sound path in the expected trace begins
    // with it.
    a->media.MediaRoot = u"/media/";
    startWithServices();
    (*game)->eventMainPlayBgMusic(true);
    (*game)->eventMainPlayBgMusic(false);
    (*game)->eventGuiLoginOnPlaySound("click.wav", 1);
    // The facade is there but the sound switch is still off, so the three calls above must leave
    // nothing. The same calls are repeated once the switch is on.
    EXPECT_EQ(take(), Trace{});
    a->config.openSoundEffect = true;
    (*game)->eventMainPlayBgMusic(true);
    (*game)->eventMainPlayBgMusic(false);
    (*game)->eventGuiLoginOnPlaySound("ui\\click.wav", 1);
    (*game)->eventMainPlaySound("ding.wav", 0, 0, 0);
    // 誠 is D5 5C in code page 936: its second byte is no separator.
    (*game)->eventMainPlaySound("ui\\誠.wav", 0, 0, 0);
    // File names are taken relative to the Sound folder, and a backslash in them becomes a slash,
    // as "ui\click.wav" shows.
    EXPECT_EQ(take(),
              (Trace{"av.playSoundBG /media/Sound/bgm.ogg", "av.stopSoundBG",
                     "av.playSoundFile /media/Sound/ui/click.wav", "av.playSoundFile /media/Sound/ding.wav",
                     "av.playSoundFile /media/Sound/ui/誠.wav"}));
}

TEST_F(TopDefaultsTest, RankingIncomeAndUserValues) {
    startWithServices();
    (*game)->eventGuiRankingListOnClicked1();
    (*game)->eventGuiRoomManagerOnShowIncome();
    (*game)->eventGuiRoomManagerOnGetIncome();
    (*game)->eventIpcGetKtvRoomInfo(31);
    EXPECT_EQ(take(), (Trace{"net.getRankingListGiftInfo", "net.showRoomIncome", "net.getRoomIncome",
                             "net.getKtvRoomInfo 31"}));
    (*game)->eventGuiRankingListOnClicked2("k", std::string(300, 'n').c_str(), 5);
    // The name is far longer than a usual one, to show that it does not stop the entry from being
    // stored under its key.
    ASSERT_EQ(box()->gameInfo->rankings.count("k"), 1u);
    // The event answers through the pointer: it writes the user's own index, 77 in this fixture.
    int32_t result = 0;
    (*game)->eventGuiFormGameSeaBetOnClicked2(&result);
    EXPECT_EQ(result, 77);
    (*game)->eventNetOnUploadToken("tok");
    // The refresh event brings just the new gold value. The silver shown beside it comes from the
    // game info, so 30 is stored first and "30 500" expected.
    box()->gameInfo->silver = 30;
    (*game)->eventNetRefreshUserInfo(500);
    EXPECT_EQ(take(), (Trace{"myInfoCounters 30 500"})) << "the second counter, then the value";
    (*game)->eventNetLobby173(9);
    EXPECT_EQ(box()->gameInfo->webToken, "tok");
    EXPECT_EQ(box()->gameInfo->gold, 500);
    EXPECT_EQ(box()->gameInfo->lobbyCounter, 9);
    (*game)->eventNetRecvKtvRoomInfo(3, 40, 1);
    EXPECT_TRUE(log.has("CStateGameNew::eventNetRecvKtvRoomInfo room_idx=3 usernum=40 vjstate=1"));
    // Three servers are prepared but a count of 2 is passed, so the third must not appear in the
    // trace. The count, not the array, sets the limit.
    std::vector<AvServerEntry> servers(3);
    for (int i = 0; i < 3; ++i) {
        std::snprintf(servers[i].address, sizeof servers[i].address, "10.1.1.%d", i);
        servers[i].port = static_cast<uint16_t>(7000 + i);
    }
    (*game)->eventNetTestSpeedAvServer(2, servers.data());
    EXPECT_EQ(take(), (Trace{"av.testAvServerSpeed 10.1.1.0:7000 10.1.1.1:7001 user 77"}));
}

TEST_F(TopDefaultsTest, NoticesAndTheLuckyGiftLine) {
    startWithServices();
    auto* shop = static_cast<topfakes::Shop*>(box()->shop.get());
    // The price decides the amount in the line: 10 times the factor 3 gives 30 gold. Gift 999 is
    // not in the shop, so its name stays empty and 2 times nothing gives 0.
    shop->props[301] = topfakes::Shop::prop("Rose", 10);
    me.room.roomName = "Hall";
    (*game)->eventNetOnReceiveSystemNotice("hello", 0);
    (*game)->eventNetOnReceiveSystemNotice2("Ann", 5, 12, 301, 3);
    (*game)->eventNetOnReceiveSystemNotice2("Bob", 6, 12, 999, 2);
    Trace seen = take();
    // Stops the test before the entries are read by index, should a notice be missing.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "notice.addLine hello");
    EXPECT_EQ(
        seen[1],
        "notice.addLine 恭喜! Ann(5)在Hall(12)房间送出Rose后，得到3倍奖金共30金币。送出幸运礼品，礼金翻倍来！");
    EXPECT_EQ(seen[2],
              "notice.addLine 恭喜! Bob(6)在Hall(12)房间送出后，得到2倍奖金共0金币。送出幸运礼品，礼金翻倍来！");
}

TEST_F(TopDefaultsTest, TheLuckyGiftLineIsCutBeforeAWholeCharacter) {
    startWithServices();
    // After "(5)在x" (6 bytes) the room's name of two-byte characters meets the
    // 255-byte bound halfway through one: that one is left out whole.
    me.room.roomName = "x";
    // 200 characters of two bytes make 400 bytes, well past the bound, so the end of the line is
    // certain to be cut off.
    for (int i = 0; i < 200; ++i)
        me.room.roomName += "房";
    (*game)->eventNetOnReceiveSystemNotice2("Ann", 5, 12, 301, 3);
    std::string want = "notice.addLine 恭喜! Ann(5)在x";
    // After the 6 bytes in front, 249 remain of the 255. That is room for 124 characters of two
    // bytes, 248 in all, and the odd byte stays unused.
    for (int i = 0; i < 124; ++i)
        want += "房";
    EXPECT_EQ(take(), Trace({want}));
}

// The range of the id decides which of the shop's lists is searched. 600000 lies in none of the
// ranges, and 150001 lies in the gifts' range without being listed; both rows are kept, with an
// empty name.
TEST_F(TopDefaultsTest, GiftStatisticsRowsTakeTheirNamesByIdRange) {
    topfakes::Shop shop;
    shop.gifts = {{150000, shop.gift("Gift", 1)}, {450000, shop.gift("Gift2", 1)}};
    shop.props = {{250000, shop.prop("Prop", 1)}};
    shop.stamps = {{350000, shop.stamp("Stamp")}};
    std::vector<GiftStatEntry> entries;
    // The text of 300 characters is longer than a row can take; 259 of them are expected to
    // arrive.
    for (int32_t id : {150000, 450000, 250000, 350000, 600000, 150001})
        entries.push_back({id, 1, std::string(300, 't'), 2});
    std::vector<GiftStatRow> rows = makeGiftStatRows(entries, &shop);
    const char* names[] = {"Gift", "Gift2", "Prop", "Stamp", "", ""};
    ASSERT_EQ(rows.size(), 6u);
    // Rows must come in the order of the entries, since they are matched by position and not by
    // id.
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_STREQ(rows[i].itemName, names[i]) << i;
        EXPECT_EQ(rows[i].id, entries[i].id);
        EXPECT_EQ(rows[i].first, 1);
        EXPECT_EQ(rows[i].second, 2);
        EXPECT_EQ(std::string(rows[i].text), std::string(259, 't'));
    }
}

TEST_F(TopDefaultsTest, GiftStatisticsListsReachTheFormsTwoLists) {
    startWithServices();
    auto* shop = static_cast<topfakes::Shop*>(box()->shop.get());
    shop->gifts = {{150000, shop->gift("Gift", 1)}};
    // The second entry has an id without a name, so a list reaches the form even when one of its
    // items is unknown to the shop.
    const std::vector<GiftStatEntry> entries = {{150000, 1, "a", 2}, {600000, 3, "b", 4}};
    const std::vector<GiftStatEntry> none;
    (*game)->eventNetGiftStatList1(&entries);
    (*game)->eventNetGiftStatList2(&none);
    (*game)->eventNetGiftStatList2(&entries);
    EXPECT_EQ(take(), (Trace{"giftStat.first 2 150000=Gift 600000=", "giftStat.second 0 none",
                             "giftStat.second 2 150000=Gift 600000="}));
    // Without the forms the events must still do their other work: nothing is shown, but the gold
    // value below is updated.
    gui.withForms = false;
    (*game)->eventNetGiftStatList1(&entries);
    (*game)->eventNetRefreshUserInfo(7);
    EXPECT_EQ(take(), Trace{}) << "without the forms nothing is shown";
    EXPECT_EQ(box()->gameInfo->gold, 7);
}

TEST_F(TopDefaultsTest, LogUploaderRecords) {
    EXPECT_EQ(logUploadRecord("logs.host", 8000, 77, "/prog/", "/logs/"), "1;logs.host;8000;77;/prog/;/logs/;");
    // The port is written as a signed 16-bit number, so 40000 becomes 40000 - 65536 = -25536. The
    // reader of the record has to expect that.
    EXPECT_EQ(logUploadRecord("logs.host", 40000, 0, "/p/", "/l/"), "1;logs.host;-25536;0;/p/;/l/;");
    // The last field is the song's name with its score directly behind it, "abc" and 95 giving
    // "abc95".
    EXPECT_EQ(songUploadRecord("rec.host", 77, "/rec/", "abc", 95), "2;rec.host;19500;77;/rec/;Grade.wav;abc95;");
    // A record is cut at 1023 characters, however long its parts are.
    EXPECT_EQ(logUploadRecord(std::string(2000, 'h'), 1, 1, "/p/", "/l/").size(), 1023u);
}

TEST_F(TopDefaultsTest, LogUploadStartsTheUploaderWithItsRecordAlone) {
    CFrameApp* a = app();
    a->media.ProgramFolder = u"/prog/";
    a->media.DirUserLog = u"/logs/";
    startWithServices();
    // Port 0, an empty host, a null host and a null port pointer each have to be refused without
    // starting anything; the valid call comes after the check for that.
    uint16_t port = 0;
    (*game)->eventNetUploadLogRecord("logs.host", &port);
    port = 8000;
    (*game)->eventNetUploadLogRecord("", &port);
    (*game)->eventNetUploadLogRecord(nullptr, &port);
    (*game)->eventNetUploadLogRecord("logs.host", nullptr);
    EXPECT_TRUE(started().empty());
    (*game)->eventNetUploadLogRecord("logs.host", &port);
    // The program gets one argument, the entire record. Its fields are separated by semicolons and
    // not passed as arguments of their own.
    EXPECT_EQ(started(),
              (std::vector<std::vector<std::string>>{{"/prog/Logship", "1;logs.host;8000;77;/prog/;/logs/;"}}));
}

TEST_F(TopDefaultsTest, LastSongUploadReadsUpdateSongIni) {
    CFrameApp* a = app();
    std::string rec = folder();
    a->media.ProgramFolder = u"/prog/";
    // Widens the path byte by byte, which is correct as long as the test's folder has a plain
    // ASCII name.
    a->media.DirUserRecord = std::u16string(rec.begin(), rec.end());
    startWithServices();
    // Without a name nothing is uploaded, and a name with a semicolon is refused because it would
    // split the record's field in two. A score that is not a number counts as 0 and gives "abc0".
    struct Case {
        const char* ini;
        std::vector<std::vector<std::string>> started;
    };
    // clang-format off
    const Case cases[] = {
        {"[LASTSONG]\nSCORE=95\n", {}},
        {"[LASTSONG]\nNAME=abc\nSCORE=95\n",
         {{"/prog/Logship", "2;" + std::string(kSongLogHost) + ";19500;77;" + rec + ";Grade.wav;abc95;"}}},
        {"[LASTSONG]\nNAME=a;b\nSCORE=95\n", {}},
        {"[LASTSONG]\nNAME=abc\nSCORE=loud\n",
         {{"/prog/Logship", "2;" + std::string(kSongLogHost) + ";19500;77;" + rec + ";Grade.wav;abc0;"}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The recorder keeps adding to its list, so a start from the case before would otherwise
        // be counted again.
        started().clear();
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the event reads it.
        std::ofstream(rec + "update_song.ini") << c.ini;
        (*game)->eventNetUpdateSong();
        EXPECT_EQ(started(), c.started) << c.ini;
    }
}

class NetConfigRewrite : public topfakes::GameFixture {
protected:
    // Uses the same file name each time, so a second call replaces the earlier content and an old
    // path then names the new file.
    std::string write(const std::string& xml) {
        std::string path = folder() + "net.xml";
        std::ofstream(path) << xml;
        return path;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Names are compared without regard to case, and one that already matches keeps its spelling in
// the file. The server's "old.bak" therefore leaves "OLD.bak" as it is, while "new.auth" replaces
// "old.auth".
TEST_F(NetConfigRewrite, ReplacesOnlyHostsTheServerDoesNotName) {
    const std::string xml =
        "<Config><Net><Auth hostname=\"old.auth\"/><AuthBak hostname=\"OLD.bak\"/>"
        "<Lobbylist hostname=\"old.list\"/></Net></Config>";
    // A table of rows of 32 bytes. The function gets the first row, the row size and the number of
    // rows, so 32 has to match the declaration.
    char hosts[2][32] = {"new.auth", "old.bak"};
    struct Case {
        const char* name;
        const char* list;
        int count;
        bool changed;
        std::vector<std::string> present;
    };
    // clang-format off
    const Case cases[] = {
        {"two hosts", "new.list", 2, true, {"\"new.auth\"", "\"OLD.bak\"", "\"new.list\""}},
        {"one host never touches the backup", "OLD.LIST", 1, true, {"\"new.auth\"", "\"OLD.bak\"", "\"old.list\""}},
        {"no hosts", "new.list", 0, false, {"\"old.auth\""}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Writes the file afresh for each case, because the case before may have changed it.
        std::string path = write(xml);
        EXPECT_EQ(rewriteNetConfig(path, c.list, hosts[0], 32, c.count), c.changed) << c.name;
        std::string after = read(path);
        for (const std::string& p : c.present)
            EXPECT_NE(after.find(p), std::string::npos) << c.name << " " << p << "\n" << after;
    }
    // Domain lists that name no host (the server sent empty ones) leave the
    // file's names as they are.
    char none[2][32] = {"", ""};
    std::string untouched = write(xml);
    // Two rows are announced but both are empty. An empty name must not replace a real one, so the
    // result is false and the file stays the same byte for byte.
    EXPECT_FALSE(rewriteNetConfig(untouched, "", none[0], 32, 2));
    EXPECT_EQ(read(untouched), xml);
    // Hosts that differ only in case leave the file as it was.
    std::string path =
        write("<Config><Net><Auth hostname=\"NEW.AUTH\"/><Lobbylist hostname=\"L\"/></Net></Config>");
    EXPECT_FALSE(rewriteNetConfig(path, "l", hosts[0], 32, 1));
    EXPECT_EQ(read(path), "<Config><Net><Auth hostname=\"NEW.AUTH\"/><Lobbylist hostname=\"L\"/></Net></Config>");
    // A file that cannot be loaded gives false, like an unchanged one; just the log line tells the
    // two apart.
    EXPECT_FALSE(rewriteNetConfig(folder() + "missing.xml", "l", hosts[0], 32, 1));
    EXPECT_TRUE(log.has("CFrameApp::_loadNetConfig() failed"));
}

}  // namespace
