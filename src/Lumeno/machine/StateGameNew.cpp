/*
 * Holds the default event handling that the game machine's states fall back on, and ties the
 * machine to the transactions through a forwarding link. createGameMachine records the newest
 * machine and installs the link; the state's exit takes both back while that machine is still the
 * newest. Handlers start from the game box and check the services they are about to use, so a
 * service missing from the box means its step is skipped. The per-frame update drives the services
 * in a fixed order. Network and form events reach the shop, the facade, the forms or helper
 * programs, often through small local functions that several handlers share.
 */
#include "machine/StateGameNew.h"
#include "common/SavedFiles.h"

#include "common/AppContext.h"
#include "common/FrameConfig.h"
#include "common/HostExchange.h"
#include "common/ProgramLaunch.h"
#include "common/TextFormat.h"
#include "machine/BoxGui.h"
#include "machine/FramePolls.h"
#include "machine/GameMachineLink.h"
#include "machine/GameServiceFactory.h"
#include "machine/StateInit.h"
#include "machine/StateReleaseNew.h"
#include "machine/TransactionEvent.h"
#include "store/ShopCatalogues.h"

#include "base/Utility.h"
#include "platform/Profile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Static, so the states share one running total: a transition in the middle of a drag neither
// restarts nor loses the time gathered so far.
uint32_t CStateGameNew::s_dragAccumulatorMs = 0;

namespace {

// The newest game machine: the transactions raise their events on it.
GameMachine* g_gameMachine = nullptr;

// Forwards to whichever machine g_gameMachine names at the moment of the call. Nothing about the
// machine is kept in the link itself, so it can stay installed while machines come and go, and its
// events are dropped while there is none.
class GameMachineLink : public IGameMachineLink {
public:
    // Needs both a machine and a current state; if either is missing the name is empty.
    std::string currentStateName() override {
        return g_gameMachine && g_gameMachine->current() ? g_gameMachine->current()->name() : "";
    }
    void eventMainLogoutGame(const std::string& text, bool flag) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainLogoutGame(text, flag);
    }
    void eventMainUpdateVjWndBtnState(const Net::_tNetPlayerInfo& player) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainUpdateVjWndBtnState(player);
    }
    void eventMainGetSingerMicState4GetMic(const Net::_tNetSingerMicInfo& mic) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainGetSingerMicState4GetMic(mic);
    }
    void eventMainGetSingerMicState4LoadSong(const Net::_tNetSingerMicInfo& mic) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainGetSingerMicState4LoadSong(mic);
    }
    void eventMainGetSingerMicState4Sing(const Net::_tNetSingerMicInfo& mic) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainGetSingerMicState4Sing(mic);
    }
    void eventMainGetSingerMicState4Score(const Net::_tNetSingerMicInfo& mic,
                                          const Net::_tNetSingScore& score) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainGetSingerMicState4Score(mic, score);
    }
    void eventMainGetSingerMicState4OffMic(const Net::_tNetSingerMicInfo& mic, int32_t value1, int32_t value2,
                                           const Net::_tNetSingScore& score) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainGetSingerMicState4OffMic(mic, value1, value2, score);
    }
};

// Installed by address and never owned by the interface. exit() compares against this same address
// to tell its own link from one that somebody else installed.
GameMachineLink g_link;

}  // namespace

void CStateGameNew::exit() {
    GAME_LOG(GAME_TAG, "CStateGame - exit()");
    // A newer machine may already have replaced this one in g_gameMachine. The comparison keeps
    // the exit of the older machine from cutting the newer one off from the transactions.
    if (g_gameMachine == &stateMachine()) {
        g_gameMachine = nullptr;
        // A link installed from elsewhere is left in place; createGameMachine does not overwrite
        // such a link either.
        if (IGameMachineLink::get() == &g_link)
            IGameMachineLink::set(nullptr);
    }
}

void CStateGameNew::entry() { GAME_LOG(GAME_TAG, "CStateGame - entry()"); }

void CStateGameNew::init() {
    GAME_LOG(GAME_TAG, "CStateGame - init() ");
    CAppContext* app = CAppContext::existing();
    GameBox* b = box();
    // The box takes over the application's network objects here, so handlers can reach them
    // through the box alone. Without an application or a box the fields stay as they were.
    if (app && b) {
        b->netMgr = app->netMgr;
        b->net = app->net;
    }
}

// Tells the waiting transactions that the machine has finished a transition,
// before the next pending one starts.
void CStateGameNew::onStateChanged() {
    GAME_LOG(GAME_TAG, "state change");
    // Creating the object is the whole notification; nothing is done with it afterwards.
    CTransactionEventEx changed(TRANS_EVT_STATE_CHANGE);
}

// Walks box, game info and network game info, and gives 0 as soon as one of them or the own record
// is missing. Callers pass that 0 on as "no user", and saveSettings, for example, writes nothing
// for it.
int32_t CStateGameNew::myUserId() const {
    const GameBox* b = box();
    if (!b || !b->gameInfo || !b->gameInfo->netGameInfo)
        return 0;
    const Net::_tNetPlayerInfo* me = b->gameInfo->netGameInfo->getMyPlayerInfo();
    return me ? me->playerIdx : 0;
}

void CStateGameNew::eventMainStart() { setState<CStateInit>(); }

void CStateGameNew::eventMainQuit() {
    GameBox* b = box();
    if (b && b->av)
        b->av->setMicValueCallback();
    StateMachine::_MachineBase& machine = stateMachine();
    // The request is refused while another transition is pending. The result therefore has to be
    // checked: the release state would never be entered in that case, and the services would not
    // be emptied.
    if (!machine.request(CStateReleaseNew::obtainInstance(machine), &StateMachine::defaultInitializer())) {
        // Another transition is pending and the machine goes away after this
        // event: the services are released here all the same.
        GAME_LOG(GAME_TAG, "quit while a transition is pending");
        CStateReleaseNew::releaseServices(*this);
    }
}

// Runs once per frame and gives each service in the box its turn. Every service is tested on its
// own, so a box that is still being filled, or that lacks one service, updates the rest.
void CStateGameNew::eventMainUpdate(uint32_t elapsedMs) {
    GameBox* b = box();
    if (!b)
        return;
    // Finished shop tasks are reported before the GUI update below, so what they change is already
    // there when the forms are updated in the same frame.
    if (b->shop)
        b->shop->processFinishedTasks();
    if (b->guiMgr) {
        if (b->guiMgr->systemMenuDragging())
            b->guiMgr->dragMainWindow();
        // The song window's drag step is throttled to about five a second. With frames of 16 ms
        // the total is 192 after twelve frames and 208 after the thirteenth, so the step then runs
        // with 208 and the count restarts at 0; the extra 8 ms are passed on in the argument and
        // not carried over.
        s_dragAccumulatorMs += elapsedMs;
        if (s_dragAccumulatorMs >= 200) {
            b->guiMgr->songSelectOnDrag(s_dragAccumulatorMs);
            s_dragAccumulatorMs = 0;
        }
    }
    if (b->gui)
        b->gui->update(elapsedMs);
    if (b->guiSong)
        b->guiSong->update(elapsedMs);
    if (b->av)
        b->av->update(elapsedMs);
    // Reloads at most one finished item per frame, which spreads several finished downloads over
    // several frames.
    if (b->update)
        b->update->processFinished();
    if (b->net)
        b->net->update(elapsedMs);
    if (b->songReplay)
        b->songReplay->update();
    // Chat lines whose wait for their players ran out.
    if (b->chat)
        b->chat->update();
    if (b->speaker)
        b->speaker->update();
    // The web helpers' results.
    pollFrameHelpers();
}

// The caller receives the machine as a plain pointer from new. It becomes the newest machine at
// once, before it has processed an event, so that transactions already find it.
GameMachine* createGameMachine() {
    StateMachine::StartAlias alias = CStateGameNew::startAlias();
    auto* machine = new GameMachine(alias);
    g_gameMachine = machine;
    // A link that is already installed, such as a recorder, keeps its place; the machine is then
    // not reached through g_link.
    if (!IGameMachineLink::get())
        IGameMachineLink::set(&g_link);
    return machine;
}

// The application's own machine goes first. The newest created machine is the fallback for the
// time when there is no application context or it does not name a machine yet.
GameMachine* currentGameMachine() {
    if (CAppContext* app = CAppContext::existing())
        if (app->machine)
            return app->machine;
    return g_gameMachine;
}

// ---------------------------------------------------------------------------
// Default bodies of the events that do something when no state below
// overrides them: boxes, quitting, sounds, the setup dialog, notices, uploads,
// host messages and the network configuration rewrite.

namespace {

std::string narrowOf(const std::u16string& text) {
    std::string out;
    CUtility::wc2mbc(text.c_str(), out);
    return out;
}

// Accepts a null box and gives null when the box, the GUI root or the form is missing, so callers
// need a single test.
IGuiNoticeForm* noticeForm(const GameBox* box) {
    IGuiApplication* gui = box ? box->gui : nullptr;
    return gui ? gui->getNoticeForm() : nullptr;
}

// Fills a fixed-size field and always ends it with a zero byte. A field of 32 bytes takes at most
// 31 bytes of text, and longer text is cut. The size must be at least 1, because size - 1 would
// wrap around for 0.
void copyText(char* field, size_t size, const std::string& text) {
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace

// ---------------------------------------------------------------------------
// Quitting and boxes.

bool CStateGameNew::eventReserved14(intptr_t, intptr_t value2, intptr_t, intptr_t) {
    GameBox* b = box();
    // Value 8 is the one case acted on. The result is false either way.
    if (b && b->gui && value2 == 8)
        if (IGuiNoticeForm* form = b->gui->getNoticeForm())
            form->reserved5();
    return false;
}

void CStateGameNew::eventMainConfirmQuit() {
    GameBox* b = box();
    if (b && b->gui)
        if (IGuiMsgBoxConfirm* confirm = b->gui->getMsgBoxConfirm())
            confirm->show("是否确认退出游戏");
}

// The one way out through the GUI: the system menu comes here directly, and the OK button of the
// quit question calls it too, so a state that overrides this event changes both.
void CStateGameNew::eventGuiSystemMenuOnExitGame() {
    if (IGuiApplication* gui = boxgui::appGui(box()))
        gui->quit();
}

void CStateGameNew::eventGuiMsgBoxConfirmOnClickBtnOK() { eventGuiSystemMenuOnExitGame(); }

void CStateGameNew::eventGuiMsgBoxConfirmOnClickBtnCancel() {
    GameBox* b = box();
    if (b && b->gui)
        if (IGuiMsgBoxConfirm* confirm = b->gui->getMsgBoxConfirm())
            confirm->close();
}

void CStateGameNew::eventReserved97() { eventGuiMsgBoxConfirmOnClickBtnCancel(); }

void CStateGameNew::eventGuiMsgBoxLoginElsewhereOnClickBtn() {
    toLoginState(*this);
    GameBox* b = box();
    if (b && b->net) {
        b->net->getRoomListInGroup();
        b->net->clearData();
    }
}

void CStateGameNew::eventGuiMsgBoxSpeakerPaidOnClickBtn() {
    // Goes through raise instead of a direct call, so the event is handled by the state that raise
    // hands to the function.
    raise([](CStateGameNew& state) { state.eventGuiGiveGiftsOnOpenWeb(); });
}

// The kind decides which box is closed. Kinds from 1000 up belong to the tip box and return early;
// lower kinds close the message box after their own action, if they have one. So 1000 closes just
// the tip box, while 11 closes the notice form and then the message box.
void CStateGameNew::eventGuiMessageBoxOnClickBtnOK(int kind) {
    GameBox* b = box();
    IGuiApplication* gui = boxgui::appGui(b);
    if (kind == 11) {
        if (IGuiNoticeForm* form = noticeForm(b))
            form->close();
    } else if (kind == 14) {
        raise([](CStateGameNew& state) { state.eventGuiGuestShowRegister(); });
    } else if (kind >= 1000) {
        if (gui)
            gui->closeTipBox();
        return;
    }
    if (gui)
        gui->closeMessageBox();
}

void CStateGameNew::eventGuiMessageBoxOnClickBtnCancel(int kind) {
    IGuiApplication* gui = boxgui::appGui(box());
    if (!gui)
        return;
    // Uses the same border at 1000 as the OK button. The two must agree, or one of the buttons
    // would close the wrong box.
    if (kind >= 1000)
        gui->closeTipBox();
    else
        gui->closeMessageBox();
}

// ---------------------------------------------------------------------------
// Sounds.

namespace {

// The media folder's "Sound" folder followed by the file.
// The name's backslashes become '/' in its wide form: the second byte of a
// code page 936 character may be 0x5C too, and stays as it is.
std::string soundPath(const std::string& fileName) {
    std::string folder = mediaFolder(&CFrameMedia::MediaRoot);
    std::u16string wide;
    CUtility::mbc2wc(fileName.c_str(), wide);
    std::replace(wide.begin(), wide.end(), u'\\', u'/');
    std::string file;
    CUtility::wc2mbc(wide.c_str(), file);
    // A name such as "ui\click.wav" arrives here as "ui/click.wav" and is looked for below the
    // "Sound" folder, so names written with either separator find the same file.
    return JoinPath(JoinPath(folder, "Sound"), file);
}

// Read from the configuration at each call, so a changed setting counts from the next sound on.
// Without an application context sounds count as switched off.
bool soundEffectsOn() {
    CAppContext* app = CAppContext::existing();
    return app && app->config.openSoundEffect;
}

}  // namespace

void CStateGameNew::eventMainPlayBgMusic(bool play) {
    GameBox* b = box();
    if (!soundEffectsOn() || !b || !b->av)
        return;
    if (!play) {
        b->av->stopSoundBG();
        return;
    }
    b->av->playSoundBG(soundPath("bgm.ogg").c_str(), 1, 1, 0.0f, 0.0f);
}

void CStateGameNew::eventMainPlaySound(const char* fileName, intptr_t, intptr_t, intptr_t) {
    GameBox* b = box();
    if (!soundEffectsOn() || !b || !b->av)
        return;
    b->av->playSoundFile(soundPath(fileName ? fileName : "").c_str());
}

void CStateGameNew::eventGuiLoginOnPlaySound(const char* fileName, intptr_t value) {
    eventMainPlaySound(fileName, value, 0, 0);
}

// ---------------------------------------------------------------------------
// Setup dialog.

namespace {

// A non-null result also proves that the box and its GUI root exist. The helpers below rely on
// this and use the box without testing it again.
IGuiSetup* setupForm(const GameBox* b) { return b && b->gui ? b->gui->getSetup() : nullptr; }

// My own record, copied (a fresh record when the plug-in knows none).
Net::_tNetPlayerInfo myRecord(const GameBox* b) {
    const Net::_tNetPlayerInfo* mine =
        b && b->gameInfo && b->gameInfo->netGameInfo ? b->gameInfo->netGameInfo->getMyPlayerInfo() : nullptr;
    // Returned by value, so callers can go on using the record while they call services that may
    // change the plug-in's own data.
    return mine ? *mine : Net::_tNetPlayerInfo();
}

// Copies of the names of the facade's audio device lists, taken now
// (empty without a facade or a list).
struct AudioDevices {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};

std::vector<std::string> namesOf(const Av::AvDeviceList* list) {
    std::vector<std::string> names;
    // Covers a null list, a null name array and a count of 0 in one condition. A null name becomes
    // an empty string instead of being skipped, so positions in the result match those in the
    // facade's list.
    for (int32_t i = 0; list && list->names && i < list->count; ++i)
        names.emplace_back(list->names[i] ? list->names[i] : "");
    return names;
}

AudioDevices audioDevices(const GameBox* b) {
    // Both pointers start as null and stay so without a facade; namesOf turns that into empty
    // lists.
    Av::AvDeviceList* input = nullptr;
    Av::AvDeviceList* output = nullptr;
    if (b && b->av) {
        b->av->enumAudioInputDevice(&input);
        b->av->enumAudioOutputDevice(&output);
    }
    return {namesOf(input), namesOf(output)};
}

// Hands the lists to the setup form (null and 0 for an empty one); the
// form copies the names.
void showAudioDevices(const GameBox* b, const AudioDevices& devices) {
    IGuiSetup* setup = setupForm(b);
    if (!setup)
        return;
    // Takes the names by reference on purpose: the collected pointers lead into the caller's
    // strings. A copy made for the lambda would be gone when it returns, and the pointers would
    // dangle before the form reads them.
    auto textsOf = [](const std::vector<std::string>& names) {
        std::vector<const char*> texts;
        for (const std::string& n : names)
            texts.push_back(n.c_str());
        return texts;
    };
    const std::vector<const char*> inputs = textsOf(devices.inputs);
    const std::vector<const char*> outputs = textsOf(devices.outputs);
    setup->setAudioDevices(inputs.empty() ? nullptr : inputs.data(), static_cast<int>(inputs.size()),
                           outputs.empty() ? nullptr : outputs.data(), static_cast<int>(outputs.size()));
}

constexpr const char* kReverbPresets[] = {"KTV", "HIFI", "CD"};

// The setup form's reverb values, kept in the effect file and applied
// with the preset `presetName` (empty: the preset stays as it is). Without
// the form there are no values: nothing is written or applied.
void applyReverb(const GameBox* b, const std::string& presetName) {
    IGuiSetup* setup = setupForm(b);
    if (!setup)
        return;
    // Starting values for the case that the form leaves one of them unset.
    int presetIndex = 0;
    uint8_t effectOn = 0;
    int dryVolume = 0;
    int reverbVolume = 0;
    setup->getReverbSettings(&presetIndex, &effectOn, &dryVolume, &reverbVolume);
    // The index written to the file comes from the form, not from presetName. A negative index
    // means there is no preset to save under, yet the volumes are still applied below. The name
    // that comes back in `saved` is not needed here.
    if (presetIndex >= 0 && b->gameSetting) {
        std::string saved;
        b->gameSetting->saveLineEffectIni(presetIndex, dryVolume, reverbVolume, effectOn != 0, saved);
    }
    if (b->av)
        b->av->setReverb(presetName.c_str(), dryVolume, reverbVolume);
}

}  // namespace

void CStateGameNew::eventGuiSetupOnRequestMyInfo() {
    GameBox* b = box();
    IGuiSetup* setup = setupForm(b);
    if (!setup)
        return;
    const Net::_tNetPlayerInfo me = myRecord(b);
    // The id's text is a temporary that lasts until this call ends, so the form has to take its
    // copy during the call.
    setup->setMyInfo(me.userText.c_str(), std::to_string(me.playerIdx).c_str(), me.nickName.c_str(),
                     me.isMale ? "男" : "女", me.userByte, me.extraBlock3);
}

void CStateGameNew::eventGuiSetupOnOpenVideoPreview() {
    GameBox* b = box();
    if (!b)
        return;
    // The cameras are enumerated once and the list is kept in the box; later openings of the
    // preview use the kept list.
    if (!b->cameraList && b->av) {
        Av::AvCameraList* list = nullptr;
        b->av->enumVideoDevice(&list);
        b->cameraList = list;
    }
    auto* cameras = static_cast<Av::AvCameraList*>(b->cameraList);
    if (!cameras)
        return;
    IGuiSetup* setup = setupForm(b);
    // The form gets its list before its choice is read, and it gets the list even when that is
    // empty. The return further down then skips just the preview.
    if (setup)
        setup->setCameraList(cameras->names, cameras->count);
    // With no form the camera choice stays the zeroed record: camera 0.
    GuiVideoSettings choice{};
    if (setup)
        setup->getVideoSettings(&choice);
    if (cameras->count < 1)
        return;
    if (b->av)
        b->av->openSetupVideo(choice.cameraIndex);
    // Hands the form the same choice that the preview was opened with.
    if (setup)
        setup->setVideoSettings(&choice, 1);
}

// Enumerates again at each request, unlike the camera list, so devices plugged in or removed since
// the last time show up.
void CStateGameNew::eventGuiSetupOnEnumAudioDevices() { showAudioDevices(box(), audioDevices(box())); }

void CStateGameNew::eventGuiSetupOnClose() {
    GameBox* b = box();
    // The preview is closed even if the form cannot be found, so that the camera does not stay
    // open.
    if (b && b->av)
        b->av->closeSetupVideo();
    if (IGuiSetup* setup = setupForm(b))
        setup->close();
}

// Saves what the setup form holds and tells the user which changes wait until the room is entered
// again. The steps run in order: stage switch, camera check, settings files, reverb, then the
// camera notice.
void CStateGameNew::eventGuiSetupOnChangeDevice(bool stageDeviceChanged) {
    GameBox* b = box();
    if (!b)
        return;
    if (b->gameSetting)
        b->gameSetting->saveDisableStage();
    if (stageDeviceChanged && b->chat)
        b->chat->showPromptInfo(2, 0, 2, "%s", "你更改了舞台设备,更改将在重新进入房间后生效！");
    GuiVideoSettings camera{};
    IGuiSetup* setup = setupForm(b);
    // Asked before saveSettings below takes over the form's values, since the answer is needed for
    // the notice at the end. Without the form the camera counts as unchanged.
    const bool cameraChanged = setup && setup->getVideoSettings(&camera);
    const Net::_tNetPlayerInfo me = myRecord(b);
    const int32_t roomId = b->gameInfo ? b->gameInfo->getMyRoomInfo().roomIdx : 0;
    if (b->gameSetting)
        b->gameSetting->saveSettings(me.playerIdx);
    // The empty name leaves the facade's preset as it is; just the volumes are applied.
    applyReverb(b, "");
    // The notice speaks of entering the room again, so it is shown only to a known user who is in
    // a room; room 0 or user 0 means neither applies.
    if (cameraChanged && roomId != 0 && me.playerIdx != 0 && b->chat)
        b->chat->showPromptInfo(3, 0, 2, "%s", "你更改了视频设备,更改将在重新进入房间后生效！");
}

void CStateGameNew::eventGuiSetupOnLoadSettings() {
    GameBox* b = box();
    if (b && b->gameSetting)
        b->gameSetting->loadSettings(myUserId());
}

void CStateGameNew::eventGuiSetupOnChangeVideoDevice(int cameraIndex) {
    GameBox* b = box();
    if (!b || !b->av)
        return;
    // The running preview is closed first, then the chosen camera is opened in its place.
    b->av->closeSetupVideo();
    b->av->openSetupVideo(cameraIndex);
}

void CStateGameNew::eventGuiSetupOnSetAudioDevice(const char* input, const char* output) {
    GameBox* b = box();
    // Both names are needed, because the facade sets input and output in one call. A null or empty
    // one means no complete choice, and nothing changes.
    if (!b || !b->av || !input || !*input || !output || !*output)
        return;
    if (b->av->setAudioDevice(input, output) != kDeviceNotListed)
        return;
    // The device went between the listing and the choice: the devices in
    // use stay, and the form lists what is there now.
    GAME_LOG(ERROR_GAME_TAG, "setAudioDevice: the device is no longer there: ", input, " / ", output);
    if (b->chat)
        b->chat->showPromptInfo(2, 0, 2, "%s", "你选择的音频设备已不存在，仍使用原来的设备。");
    showAudioDevices(b, audioDevices(b));
}

void CStateGameNew::eventGuiSetupOnSetReverb(int preset) {
    // Checked before the table is read, which has three entries. Preset 1 gives "HIFI"; -1 or 3
    // gives the empty name, so the volumes are applied and the preset is kept.
    const bool named = preset >= 0 && preset < 3;
    applyReverb(box(), named ? kReverbPresets[preset] : "");
}

void CStateGameNew::eventGuiSetupOnChangeReverbMix(uint32_t value) {
    GameBox* b = box();
    if (b && b->av)
        b->av->setMicEffectReverbMixValue(Av::effectGainOfPercent(value));  // the slider: percent
}

// Each use defines one event that passes its value to the facade unchanged, and does nothing
// without a box or facade. The setup form and the stage share the setters for microphone and
// master volume, so the last slider moved decides. The reverb mix value arrives as the facade's
// own gain here, while eventGuiSetupOnChangeReverbMix converts from percent first.
#define FORWARD_TO_AV(event, type, operation) \
    void CStateGameNew::event(type value) { \
        GameBox* b = box(); \
        if (b && b->av) \
            b->av->operation(value); \
    }
FORWARD_TO_AV(eventGuiSetupOnEnableMicEffect, int, enableMicEffect)
FORWARD_TO_AV(eventGuiSetupOnEnableAutoTone, int, enableAutoTone)
FORWARD_TO_AV(eventGuiSetupOnEnableSoftwareMix, int, enableSoftwareMix)
FORWARD_TO_AV(eventGuiSetupOnEnableMicMonitor, int, enableMicMonitor)
FORWARD_TO_AV(eventGuiSetupOnSetMicVolume, float, setMicCurrentVolume)
FORWARD_TO_AV(eventGuiStageOnSetMicVolume, float, setMicCurrentVolume)
FORWARD_TO_AV(eventGuiSetupOnSetMusicVolume, float, setMusicCurrentVolume)
FORWARD_TO_AV(eventGuiSetupOnSetMasterVolume, float, setMasterCurrentVolume)
FORWARD_TO_AV(eventGuiStageOnSetMasterVolume, float, setMasterCurrentVolume)
FORWARD_TO_AV(eventGuiSetupOnSetReverbMixValue, float, setMicEffectReverbMixValue)
#undef FORWARD_TO_AV

void CStateGameNew::eventGuiSetupOnMicTestStart() {
    GameBox* b = box();
    if (b && b->av)
        b->av->micTestStart();
}

void CStateGameNew::eventGuiSetupOnMicTestStop() {
    GameBox* b = box();
    if (b && b->av)
        b->av->micTestStop();
}

// ---------------------------------------------------------------------------
// Lists and rooms.

void CStateGameNew::eventGuiRankingListOnClicked1() {
    GameBox* b = box();
    if (b && b->net)
        b->net->getRankingListGiftInfo();
}

void CStateGameNew::eventGuiRankingListOnClicked2(const char* key, const char* name, int value) {
    GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    std::string entry = name ? name : "";
    // Keeps at most 259 bytes of the name: one of 300 bytes loses its last 41. Null texts are
    // stored as empty ones.
    if (entry.size() > 259)
        entry.resize(259);
    b->gameInfo->setRankingEntry(key ? key : "", entry, value);
}

void CStateGameNew::eventGuiRoomManagerOnShowIncome() {
    GameBox* b = box();
    if (b && b->net)
        b->net->showRoomIncome();
}

void CStateGameNew::eventGuiRoomManagerOnGetIncome() {
    GameBox* b = box();
    if (b && b->net)
        b->net->getRoomIncome();
}

void CStateGameNew::eventGuiFormGameSeaBetOnClicked2(int32_t* result) {
    // Answers through the pointer. The caller gets 0 when the own user is not known.
    if (result)
        *result = myUserId();
}

// ---------------------------------------------------------------------------
// Notices, uploads and host messages.

void CStateGameNew::eventReserved15(const std::vector<std::string>* texts) {
    // Exactly three texts are expected: the second names the kind of message and the third is the
    // announcement. The size is tested first, as the two indexes depend on it.
    if (texts && texts->size() == 3 && (*texts)[1] == "system_announcement")
        eventNetSystemAnnouncement(0, &(*texts)[2]);
}

void CStateGameNew::eventIpcOpenPrivateVideo() {
    // Fetched before raising and captured by value, so the function carries the id with it and
    // need not look it up in the state it is given.
    int32_t me = myUserId();
    raise([me](CStateGameNew& state) { state.eventGuiVideoPrivateOnClickedVideo(me); });
}

void CStateGameNew::eventIpcGetKtvRoomInfo(int32_t value) {
    GameBox* b = box();
    if (b && b->net)
        b->net->getKtvRoomInfo(value);
}

void CStateGameNew::eventNetOnReceiveSystemNotice(const char* text, intptr_t) {
    if (IGuiNoticeForm* form = noticeForm(box()))
        form->addLine(text ? text : "");
}

// Builds one line for the notice form from the winner, the room, the gift and the prize. Whatever
// cannot be looked up stays empty or 0, and the line is shown all the same.
void CStateGameNew::eventNetOnReceiveSystemNotice2(const char* nickName, int32_t userId, int32_t roomId,
                                                   int32_t giftId, int32_t multiple) {
    GameBox* b = box();
    if (!b)
        return;
    std::string text = "恭喜! ";
    text += nickName ? nickName : "";
    std::string roomName;
    if (b->gameInfo)
        roomName = b->gameInfo->getRoomInfo(roomId).roomName;
    std::string giftName;
    int32_t price = 0;
    // A gift's name and coin price, else a prop's title and coin price.
    if (b->shop) {
        // Gifts are searched before props, so a gift wins if both know the id. The shop's pointers
        // are used at once and not kept, since they are valid only until the catalogue is loaded
        // again.
        if (const _tShopGift* gift = b->shop->findGift(giftId)) {
            giftName = gift->name;
            price = gift->coin;
        } else if (const _tShopProp* prop = b->shop->findProp(giftId)) {
            giftName = prop->title;
            price = prop->coin;
        }
    }
    // The line after the name holds at most 255 bytes; a long room or gift
    // name is cut before a whole character, never through one.
    const std::string line =
        formatText(4096, "(%d)在%s(%d)房间送出%s后，得到%d倍奖金共%d金币。送出幸运礼品，礼金翻倍来！", userId,
                   roomName.c_str(), roomId, giftName.c_str(), multiple,
                   static_cast<int32_t>(static_cast<int64_t>(price) * multiple));
    // The greeting and the nickname already in `text` do not count towards the 255 bytes.
    text += cutWholeCharacters(line, 255);
    if (IGuiNoticeForm* form = noticeForm(b))
        form->addLine(text.c_str());
}

void CStateGameNew::eventNetUploadLogRecord(const char* host, const uint16_t* port) {
    // Without a host or with port 0 there is nowhere to send the log, so the helper program is not
    // started.
    if (!host || !*host || !port || *port == 0)
        return;
    std::string programFolder = mediaFolder(&CFrameMedia::ProgramFolder);
    std::string record =
        logUploadRecord(host, *port, myUserId(), programFolder, mediaFolder(&CFrameMedia::DirUserLog));
    startHelperProgram(programFolder, kLogUploaderProgram, {record});
}

void CStateGameNew::eventNetOnUploadToken(const char* token) {
    GameBox* b = box();
    // A null token clears the stored one, so an old token is not used further.
    if (b && b->gameInfo)
        b->gameInfo->webToken = token ? token : "";
}

// Makes one row per entry, in the same order. An id whose number range or catalogue gives no item,
// or a missing shop, still makes a row, with an empty item name.
std::vector<GiftStatRow> makeGiftStatRows(const std::vector<GiftStatEntry>& entries, IShop* shop) {
    std::vector<GiftStatRow> rows(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        GiftStatRow& row = rows[i];
        // Zeroes the whole row, which leaves itemName an empty text when no name is found below.
        // This requires the row to stay a plain structure: a member such as std::string would be
        // destroyed by it.
        std::memset(&row, 0, sizeof row);
        const GiftStatEntry& entry = entries[i];
        row.id = entry.id;
        row.first = entry.first;
        copyText(row.text, sizeof row.text, entry.text);
        row.second = entry.second;
        // The item's name: a gift's or a stamp's name, a prop's title.
        const std::string* name = nullptr;
        if (shop) {
            int32_t id = entry.id;
            // The number range picks the catalogue: 100001 to 200000 and 400001 to 500000 go to
            // findGift, 200001 to 300000 to the props, 300001 to 400000 to the stamps. So 250000
            // gets a prop's title, while 100000 lies in no range and gets no name.
            if ((id >= 100001 && id <= 200000) || (id >= 400001 && id <= 500000)) {
                if (const _tShopGift* gift = shop->findGift(id))
                    name = &gift->name;
            } else if (id >= 200001 && id <= 300000) {
                if (const _tShopProp* prop = shop->findProp(id))
                    name = &prop->title;
            } else if (id >= 300001 && id <= 400000) {
                if (const _tShopStamp* stamp = shop->findStamp(id))
                    name = &stamp->name;
            }
        }
        // `name` points into the shop's catalogue, so the text is copied within the same pass and
        // the pointer is not kept.
        if (name)
            copyText(row.itemName, sizeof row.itemName, *name);
    }
    return rows;
}

namespace {

// The list's rows go to the form's first (1) or second list; an empty list
// is handed over as no rows.
void showGiftStatList(GameBox* b, const std::vector<GiftStatEntry>* entries, int list) {
    if (!b || !entries)
        return;
    const std::vector<GiftStatRow> rows = makeGiftStatRows(*entries, b->shop.get());
    IGuiGiftStat* form = b->gui ? b->gui->getGiftStat() : nullptr;
    if (!form)
        return;
    // The rows belong to this function and are gone when it returns, so the form must take what it
    // needs during the call.
    const GiftStatRow* first = rows.empty() ? nullptr : rows.data();
    const int count = static_cast<int>(rows.size());
    if (list == 1)
        form->setFirstList(first, count);
    else
        form->setSecondList(first, count);
}

}  // namespace

void CStateGameNew::eventNetGiftStatList1(const std::vector<GiftStatEntry>* entries) {
    showGiftStatList(box(), entries, 1);
}

void CStateGameNew::eventNetGiftStatList2(const std::vector<GiftStatEntry>* entries) {
    showGiftStatList(box(), entries, 2);
}

void CStateGameNew::eventNetTestSpeedAvServer(int count, const AvServerEntry* entries) {
    GameBox* b = box();
    if (!b || !b->av || !entries || count <= 0)
        return;
    std::vector<Av::AvServerItem> items;
    for (int i = 0; i < count; ++i) {
        Av::AvServerItem item;
        // strnlen stops at the end of the field, so an address that fills it without a closing
        // zero byte is still read within its bounds.
        item.address.assign(entries[i].address, strnlen(entries[i].address, sizeof entries[i].address));
        item.port = entries[i].port;
        items.push_back(item);
    }
    b->av->testAvServerSpeed(items, myUserId());
}

// Replaces host names in the network configuration by those the server sent, and returns true if
// the document changed. authHosts is one block of `count` entries of `entrySize` bytes each.
// Missing arguments or sizes of 0 or less end it before the file is opened. Elements or attributes
// the file lacks are not added.
bool rewriteNetConfig(const std::string& path, const char* lobbyListHost, const char* authHosts, int entrySize,
                      int count) {
    if (!lobbyListHost || !authHosts || count <= 0 || entrySize <= 0)
        return false;
    TiXmlDocument doc;
    if (!loadXmlFile(doc, path)) {
        GAME_LOG(ERROR_GAME_TAG, "CFrameApp::_loadNetConfig() failed");
        return false;
    }
    // Entry 2 of a block with 64-byte entries starts at byte 128. The index is widened before
    // multiplying, so the offset is not worked out in int.
    auto host = [&](int i) { return authHosts + static_cast<size_t>(i) * entrySize; };
    // An entry may fill its bytes completely without a closing zero, so its length is bounded by
    // the entry size.
    auto hostText = [&](int i) { return std::string(host(i), strnlen(host(i), static_cast<size_t>(entrySize))); };
    // True when the name matches any of the sent hosts, without regard to case. A file that
    // already names one of them is kept, whatever its place in the list: with hosts "a" and "b",
    // "B" stays, and "c" is replaced.
    auto knownHost = [&](const char* value) {
        for (int i = 0; i < count; ++i)
            if (strcasecmp(value, hostText(i).c_str()) == 0)
                return true;
        return false;
    };
    bool changed = false;
    TiXmlElement* root = doc.FirstChildElement("Config");
    TiXmlElement* net = root ? root->FirstChildElement("Net") : nullptr;
    if (net) {
        // A host the server left empty never replaces a name in the file.
        if (TiXmlElement* auth = net->FirstChildElement("Auth")) {
            const char* value = auth->Attribute("hostname");
            if (value && !knownHost(value) && !hostText(0).empty()) {
                auth->SetAttribute("hostname", hostText(0).c_str());
                changed = true;
            }
        }
        if (TiXmlElement* bak = net->FirstChildElement("AuthBak")) {
            const char* value = bak->Attribute("hostname");
            // The backup takes the second host, so it needs at least two entries; with a single
            // one hostText(1) would read past the block.
            if (count >= 2 && value && !knownHost(value) && !hostText(1).empty()) {
                bak->SetAttribute("hostname", hostText(1).c_str());
                changed = true;
            }
        }
        if (TiXmlElement* list = net->FirstChildElement("Lobbylist")) {
            const char* value = list->Attribute("hostname");
            // There is a single lobby host, so it is compared directly instead of through the
            // list.
            if (value && *lobbyListHost && strcasecmp(value, lobbyListHost) != 0) {
                list->SetAttribute("hostname", lobbyListHost);
                changed = true;
            }
        }
    }
    // The file is written only when a name was replaced, so the usual answer with known hosts
    // leaves it untouched.
    if (changed)
        saveProgramXml(path, doc);
    return changed;
}

void CStateGameNew::eventNetOnRecvDomain(const char* lobbyListHost, const char* authHosts, int entrySize,
                                         int count) {
    CAppContext* app = CAppContext::existing();
    if (!app)
        return;
    // Changes the file alone; the host names the program already holds in memory are not touched
    // here.
    rewriteNetConfig(JoinPath(narrowOf(app->media.DirConfig), narrowOf(app->media.FileCfgNetConfig)),
                     lobbyListHost, authHosts, entrySize, count);
}

void CStateGameNew::eventNetRefreshUserInfo(int32_t value) {
    GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    // The value is stored even when no counters are on show, so a form that is opened later can
    // read it. Silver is not part of this event and is shown as last known.
    b->gameInfo->gold = value;
    if (IGuiMyInfoCounters* counters = b->gui ? b->gui->getMyInfoCounters() : nullptr)
        counters->setCounters(b->gameInfo->silver, value);
}

LastSong readLastSong(const std::string& ini) {
    LastSong song;
    // The empty default doubles as the sign for "no song": eventNetUpdateSong stops on an empty
    // name. The score is read as text, and atoi makes 0 of anything that does not begin with a
    // number.
    song.name = plat::readProfileString(ini, "LASTSONG", "NAME", "", 1023);
    song.score = std::atoi(plat::readProfileString(ini, "LASTSONG", "SCORE", "0").c_str());
    return song;
}

void CStateGameNew::eventNetUpdateSong() {
    std::string recordFolder = mediaFolder(&CFrameMedia::DirUserRecord);
    const LastSong song = readLastSong(JoinPath(recordFolder, "update_song.ini"));
    if (song.name.empty())
        return;
    // The upload record separates its fields with ';': a name holding one
    // (or a line end) would shift them.
    if (song.name.find_first_of(";\r\n") != std::string::npos) {
        GAME_LOG(ERROR_GAME_TAG, "update song error: the song name holds a separator");
        return;
    }
    std::string record = songUploadRecord(kSongLogHost, myUserId(), recordFolder, song.name, song.score);
    // A negative result means the helper did not start; the error number is logged and the song is
    // not tried again here.
    if (startHelperProgram(mediaFolder(&CFrameMedia::ProgramFolder), kLogUploaderProgram, {record}) < 0)
        GAME_LOG(ERROR_GAME_TAG, "update song error:", errno);
}

void CStateGameNew::eventMainActivate() {
    GameBox* b = box();
    if (b)
        postHostMessage(b->hostHelp.get(), HOST_MSG_ACTIVATED, nullptr);
}

void CStateGameNew::eventNetLobby173(int32_t value) {
    GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->lobbyCounter = value;
}

void CStateGameNew::eventNetRecvKtvRoomInfo(int32_t roomIndex, int32_t userCount, uint8_t vjState) {
    // This variant only logs. The state byte is cast to int because a stream would print a uint8_t
    // as a character.
    GAME_LOG(GAME_TAG, "CStateGameNew::eventNetRecvKtvRoomInfo room_idx=", roomIndex, " usernum=", userCount,
             " vjstate=", static_cast<int>(vjState));
}

void CStateGameNew::eventNetRecvKtvRoomInfo2(int32_t value, const char* text, int32_t length, uint8_t flag) {
    GameBox* b = box();
    if (!b || !b->hostHelp)
        return;
    HostRoomInfo record = makeHostRoomInfo(value, text, length, flag);
    // The record is a local variable handed over by address, so it is valid only while this call
    // runs.
    postHostMessage(b->hostHelp.get(), HOST_MSG_ROOM_INFO, &record);
}
