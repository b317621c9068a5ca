// Listeners of the room, setup, stage, song, loudspeaker, stamp, tip,
// ranking, recording and video forms, and of the system menu (title bar).
// Beyond handing actions to the game machine (GuiEvents.h) they drag and
// minimise the main window, place and show the lyrics renderer's window,
// turn the room list's filter into containers and remember its kind.
#pragma once

#include "gui/GuiListeners.h"

#include <functional>

// The desktop's window calls that dragging and minimising use. By default
// they go to the application's GUI root; tests replace them.
struct WindowCalls {
    // Writes the position into its argument. This and the other members may be empty: the drag and
    // minimise code tests each one before calling it.
    std::function<bool(GuiPoint&)> cursorPos;
    // Gives the four edges of the window, whereas moveWindow takes a corner and a size;
    // MainWindowDrag::follow converts between the two.
    std::function<bool(GuiWindow, GuiRect&)> windowRect;
    std::function<bool(GuiWindow, int x, int y, int width, int height, bool repaint)> moveWindow;
    std::function<bool(GuiWindow, int command, intptr_t param)> postSysCommand;
};
// One set serves the whole program, so a test that replaces a member must put the old one back, or
// later users get the replacement too.
WindowCalls& windowCalls();
// The calls over the application's GUI root (what windowCalls() starts with).
WindowCalls rootWindowCalls();

// The drag of the main window shared by the system menu and song selection.
struct MainWindowDrag {
    // The cursor at the start. Only its difference from the present cursor is used, which gives
    // the distance the window has to move.
    GuiPoint dragStart{0, 0};
    // The window's edges at the start. They supply the size as well as the position, so a change
    // of size during the drag is undone by the next step.
    GuiRect dragRect{0, 0, 0, 0};
    // Set by begin() and cleared by the listeners that own the drag. follow() does not look at it,
    // so the caller has to test it first.
    bool dragging = false;

    // Nothing in full screen; else notes the cursor and the window's rectangle.
    void begin();
    // Moves the window by the cursor's way since the start.
    void follow() const;
};

// The window a drag moves: the application's main window.
GuiWindow mainWindow();

class CGuiRankingList : public IGuiRankingList::IListener {
public:
    int onRequest() override { return guibridge::fire(&GameEv::eventGuiRankingListOnClicked1); }
    int onRequest2(const char* a, const char* b, int c) override {
        // The named strings keep the characters alive until fire returns. The event gets bare
        // pointers into them, so a handler that needs the text later has to copy it.
        std::string sa = guibridge::text(a), sb = guibridge::text(b);
        return guibridge::fire(&GameEv::eventGuiRankingListOnClicked2, sa.c_str(), sb.c_str(), c);
    }
};

// The item number goes on exactly as the form gave it; no range is checked here, so that is left
// to the event's handler.
class CGuiReplaySong : public IGuiReplaySong::IListener {
public:
    int onPlay(int item) override { return guibridge::fire(&GameEv::eventGuiReplaySongOnPlay, item); }
    int onDelete(int item) override { return guibridge::fire(&GameEv::eventGuiReplaySongOnDelete, item); }
    int onOpenFolder(int item) override { return guibridge::fire(&GameEv::eventGuiReplaySongOnOpenFolder, item); }
};

// Works in two directions: form actions go out as events, and messages from the message center
// come in through onMessage. It is therefore known to both the GUI and the center, and has to be
// taken out of the center before it is deleted.
class CGuiRoomControl : public IGuiRoomControl::IListener, public CMsgHandler {
public:
    // Runs while the registry itself is still being constructed, so the pointer may only be stored
    // here, not used.
    explicit CGuiRoomControl(CGuiFormRegistry* registry) : registry_(registry) {}
    int onJoinMicOrder(int value) override {
        return guibridge::fire(&GameEv::eventGuiRoomControlOnJoinMicOrder, value);
    }
    int onSearchPlayer(const char* t) override {
        std::string s = guibridge::text(t);
        // The string is a named local so that it lives through the whole fire call that TextRef is
        // passed to.
        return guibridge::fire(&GameEv::eventGuiRoomControlOnClicked2, guibridge::TextRef{s});
    }
    int onManage() override { return guibridge::fire(&GameEv::eventGuiRoomControlOnClicked3); }
    int onPlayerMenu(int value) override {
        return guibridge::fire(&GameEv::eventGuiRoomControlOnPlayerMenu, value);
    }
    int onMicOrderMenu(int value) override {
        return guibridge::fire(&GameEv::eventGuiRoomControlOnMicOrderMenu, value);
    }
    int onManagerMenu(int value) override {
        return guibridge::fire(&GameEv::eventGuiRoomControlOnManagerMenu, value);
    }
    // Ends here: no event is fired, and the form gets 0.
    int onClicked7(int) override { return 0; }
    int onMicOrderItem(int value) override {
        return guibridge::fire(&GameEv::eventGuiRoomControlOnMicOrderItem, value);
    }
    int onLeaveMicOrder() override { return guibridge::fire(&GameEv::eventGuiRoomControlOnLeaveMicOrder); }
    int onClicked10() override { return guibridge::fire(&GameEv::eventGuiRoomControlOnClicked10); }
    int onSearch() override { return guibridge::fire(&GameEv::eventGuiRoomControlOnClicked11); }
    int onClearSearch() override { return guibridge::fire(&GameEv::eventGuiRoomControlOnClicked12); }
    int onPrivateMic() override { return guibridge::fire(&GameEv::eventGuiRoomControlOnPrivateMic); }
    // The event bears the chat form's name, so its handler is to be looked for there and not among
    // the room control's.
    int onPrivateMicWatch(int value) override {
        return guibridge::fire(&GameEv::eventGuiChatOnPrivateMicWatch, value);
    }
    int onPerformMicMenu() override { return guibridge::fire(&GameEv::eventGuiRoomControlOnPerformMicMenu); }
    int onSetInvisible(bool invisible) override {
        return guibridge::fire(&GameEv::eventGuiRoomControlOnSetInvisible, invisible);
    }
    // Reached through the message center once registerListeners has added this object. It looks up
    // the form at each message, so a form that is not there yet is simply passed over.
    void onMessage(int id, CDataPack* data) override;

private:
    // Not owned. The registry deletes this listener, so the pointer stays good for the listener's
    // whole life.
    CGuiFormRegistry* registry_;
};

class CGuiRoomInfo : public IGuiRoomInfo::IListener {
public:
    // Fires the same event as the system menu's onQuitMember, so a change to its handler affects
    // both forms.
    int onQuitMember() override { return guibridge::fire(&GameEv::eventGuiRoomInfoOnQuitMember); }
};

class CGuiRoomList : public IGuiRoomList::IListener {
public:
    int onEnterRoom(int roomId) override { return guibridge::fire(&GameEv::eventGuiRoomListOnEnterRoom, roomId); }
    // The event gets the address of value, so a handler can write to the caller's variable while
    // the call runs. Null for texts or items is allowed and yields an empty container, whatever
    // the count says.
    int onUpdateRoomPictures(int& value, const char* const* texts, int textCount, const GuiRoomGroupItem* items,
                             int itemCount) override;
    // Method and event names part ways here: refresh goes out as number 3 and the three sorts as
    // 7, 8 and 9. Search for the event, not the method, to find what happens.
    int onRefresh() override { return guibridge::fire(&GameEv::eventGuiRoomListOnClicked3); }
    int onClicked4() override { return guibridge::fire(&GameEv::eventGuiRoomListOnClicked4); }
    // Only stores the kind in the value selectedRoomKind() refers to. No event is fired, so
    // nothing is reloaded by this call itself.
    int onSelectKind(int kind) override;
    // Uses an event named after the green room list, unlike its neighbours.
    int onSearch(int a, int b) override { return guibridge::fire(&GameEv::eventGuiGreenRoomListOnClicked6, a, b); }
    int onSort(int value) override { return guibridge::fire(&GameEv::eventGuiRoomListOnClicked7, value); }
    int onSort2(int a, int b) override { return guibridge::fire(&GameEv::eventGuiRoomListOnClicked8, a, b); }
    int onSort3(int value) override { return guibridge::fire(&GameEv::eventGuiRoomListOnClicked9, value); }
    int onClicked10(int a, int b) override { return guibridge::fire(&GameEv::eventGuiRoomListOnClicked10, a, b); }
    int onClicked11() override { return guibridge::fire(&GameEv::eventGuiRoomListOnClicked11); }
    int onClicked12(int value) override { return guibridge::fire(&GameEv::eventGuiRoomListOnClicked12, value); }
};

// The password form: the event gets the address, the port, the room id and
// the password.
class CGuiRoomPswConfirm : public IGuiRoomPswConfirm::IListener {
public:
    int onOK(const char* address, int port, int roomId, const char* password) override {
        const std::string a = guibridge::text(address), p = guibridge::text(password);
        // Keeps the low 16 bits: 8080 stays 8080, but 70000 would become 4464. The form has to
        // supply a number from 0 to 65535.
        const uint16_t serverPort = static_cast<uint16_t>(port);
        return guibridge::fire(&GameEv::eventGuiRoomPswConfirmOnOK, a, serverPort, roomId, p);
    }
    // No event is fired for this one; only a confirmed password reaches the game machine.
    int onClicked2() override { return 0; }
};

// Nothing is stored or checked here: each choice becomes an event at once, and the arguments are
// at most converted in type. Most events bear the setup form's name, but the stage volumes use the
// stage's own.
class CGuiSetup : public IGuiSetup::IListener {
public:
    int onRequestUserInfo() override { return guibridge::fire(&GameEv::eventGuiSetupOnRequestMyInfo); }
    int onOpenVideoPreview() override { return guibridge::fire(&GameEv::eventGuiSetupOnOpenVideoPreview); }
    int onEnumAudioDevices() override { return guibridge::fire(&GameEv::eventGuiSetupOnEnumAudioDevices); }
    int onClose() override { return guibridge::fire(&GameEv::eventGuiSetupOnClose); }
    // The flag stays a bool here, whereas the four onEnable methods below turn theirs into an int.
    int onChangeDevice(bool stageDevice) override {
        return guibridge::fire(&GameEv::eventGuiSetupOnChangeDevice, stageDevice);
    }
    int onLoadSettings() override { return guibridge::fire(&GameEv::eventGuiSetupOnLoadSettings); }
    int onChangeVideoDevice(int camera) override {
        return guibridge::fire(&GameEv::eventGuiSetupOnChangeVideoDevice, camera);
    }
    int onSetAudioDevice(const char* input, const char* output) override {
        std::string i = guibridge::text(input), o = guibridge::text(output);
        // Both pointers reach into the local strings and are good only until this method returns.
        return guibridge::fire(&GameEv::eventGuiSetupOnSetAudioDevice, i.c_str(), o.c_str());
    }
    int onSetReverb(int preset) override { return guibridge::fire(&GameEv::eventGuiSetupOnSetReverb, preset); }
    int onChangeReverbMix(int value) override {
        // The conversion wraps negative numbers, so -1 would arrive as 4294967295; the slider's
        // value has to be zero or more.
        return guibridge::fire(&GameEv::eventGuiSetupOnChangeReverbMix, static_cast<uint32_t>(value));
    }
    int onEnableMicEffect(bool on) override {
        // The event takes a number, so true goes out as 1 and false as 0. The three switches below
        // do the same.
        return guibridge::fire(&GameEv::eventGuiSetupOnEnableMicEffect, on ? 1 : 0);
    }
    int onEnableMicMonitor(bool on) override {
        return guibridge::fire(&GameEv::eventGuiSetupOnEnableMicMonitor, on ? 1 : 0);
    }
    int onEnableAutoTone(bool on) override {
        return guibridge::fire(&GameEv::eventGuiSetupOnEnableAutoTone, on ? 1 : 0);
    }
    int onEnableSoftwareMix(bool on) override {
        return guibridge::fire(&GameEv::eventGuiSetupOnEnableSoftwareMix, on ? 1 : 0);
    }
    int onMicTestStart() override { return guibridge::fire(&GameEv::eventGuiSetupOnMicTestStart); }
    int onMicTestStop() override { return guibridge::fire(&GameEv::eventGuiSetupOnMicTestStop); }
    int onChangePassword(const char* oldPassword, const char* newPassword) override {
        // The texts are temporaries that last until the end of the return statement, and so
        // through the whole fire call.
        return guibridge::fire(&GameEv::eventGuiSetupOnChangePassword, guibridge::text(oldPassword),
                               guibridge::text(newPassword));
    }
    int onChangeNickname(const char* nickname) override {
        return guibridge::fire(&GameEv::eventGuiSetupOnChangeNickname, guibridge::text(nickname));
    }
    // The int is passed as it is and not reduced to 0 or 1, unlike the switches above.
    int onSetDefaultHide(int value) override {
        return guibridge::fire(&GameEv::eventGuiSetupOnSetDefaultHidden, value);
    }
    int onChangeAvatar(const char* path) override {
        return guibridge::fire(&GameEv::eventGuiSetupOnChangeAvatar, guibridge::text(path));
    }
    int onChangeSingSetting() override { return guibridge::fire(&GameEv::eventGuiSetupOnChangeSingSetting); }
    int onSetDisableStage(bool disable) override {
        return guibridge::fire(&GameEv::eventGuiSetupOnSetDisableStage, disable);
    }
    int onRequestDisableStage() override { return guibridge::fire(&GameEv::eventGuiSetupOnQueryDisableStage); }
    // This and the next method share the stage's events, so they are separate from onSetMicVolume
    // and onSetMasterVolume below. None of the volumes is clamped here.
    int onSetStageMicVolume(float v) override { return guibridge::fire(&GameEv::eventGuiStageOnSetMicVolume, v); }
    int onSetStageMasterVolume(float v) override {
        return guibridge::fire(&GameEv::eventGuiStageOnSetMasterVolume, v);
    }
    int onSetMicVolume(float v) override { return guibridge::fire(&GameEv::eventGuiSetupOnSetMicVolume, v); }
    int onSetMusicVolume(float v) override { return guibridge::fire(&GameEv::eventGuiSetupOnSetMusicVolume, v); }
    int onSetMasterVolume(float v) override { return guibridge::fire(&GameEv::eventGuiSetupOnSetMasterVolume, v); }
    // A second way to set the mix, with a float and an event of its own. It is not converted to or
    // from the integer of onChangeReverbMix, so the two scales must not be confused.
    int onSetReverbMixValue(float v) override {
        return guibridge::fire(&GameEv::eventGuiSetupOnSetReverbMixValue, v);
    }
};

// Passes song actions on and also moves the main window. A drag runs from onBeginDrag through any
// number of onDrag calls to onEndDrag, with the state kept in drag between them.
class CGuiSongSelect : public IGuiSongSelect::IListener {
public:
    int onRequestList(int a, int b, int c) override {
        // The second number is narrowed to 16 bits, so only -32768 to 32767 survives. The third is
        // a switch: 0 gives false, and 1, 2 or -1 give true.
        return guibridge::fire(&GameEv::eventGuiSongSelectOnRequestList, a, static_cast<int16_t>(b), c != 0);
    }
    int onQueueSong(int a, int b, int c) override {
        return guibridge::fire(&GameEv::eventGuiSongSelectOnQueueSong, a, b, c != 0);
    }
    int onBeginDrag() override;
    int onEndDrag() override {
        // Only clears the flag; the window stays where the last step put it, and the old snapshot
        // remains until the next begin().
        drag.dragging = false;
        return 0;
    }
    int onClicked5(int value) override { return guibridge::fire(&GameEv::eventGuiSongSelectOnClicked5, value); }
    // The argument is not used, because the position is read afresh from the cursor;
    // CGuiFormRegistry::songSelectOnDrag passes 0.
    void onDrag(int) override {
        // Calls may come with no drag under way, for instance after begin() declined in full
        // screen. Without this test the window would jump to a stale rectangle.
        if (drag.dragging)
            drag.follow();
    }

    // Separate from the system menu's drag: starting or ending one leaves the other alone.
    MainWindowDrag drag;
};

// Sends loudspeaker messages out as events and takes user records in, by which it keeps the form's
// crown setting in step with the user's level.
class CGuiSpeaker : public IGuiSpeaker::IListener, public CMsgHandler {
public:
    explicit CGuiSpeaker(CGuiFormRegistry* registry) : registry_(registry) {}
    int onClickedLink(const char* link) override {
        std::string s = guibridge::text(link);
        return guibridge::fire(&GameEv::eventGuiSpeakerOnClickedLink, guibridge::TextRef{s});
    }
    int onSend(const GuiChatSendRecord* message) override {
        // The record is not copied: its address travels as an integer and the handler has to turn
        // it back into a pointer of the same type. The record must stay valid while the handler
        // uses it.
        return guibridge::fire(&GameEv::eventGuiSpeakerOnSend, reinterpret_cast<intptr_t>(message));
    }
    void onMessage(int id, CDataPack* data) override;

private:
    CGuiFormRegistry* registry_;
};

class CGuiSpeakerSend : public IGuiSpeakerSend::IListener {
public:
    int onSend(const GuiChatSendRecord* message) override {
        // The same event, with the same kind of address, as CGuiSpeaker::onSend, so one handler
        // serves both forms.
        return guibridge::fire(&GameEv::eventGuiSpeakerOnSend, reinterpret_cast<intptr_t>(message));
    }
    int onOpenFaces() override { return guibridge::fire(&GameEv::eventGuiSpeakerSendOnOpenFaces); }
    int onOpenPhrase() override { return guibridge::fire(&GameEv::eventGuiSpeakerSendOnClicked3); }
    // Shares the chat form's event and passes a fixed 0, since this form has no value of its own
    // to give.
    int onCrownFace() override { return guibridge::fire(&GameEv::eventGuiChatOnCrownFace, 0); }
};

class CGuiSpeakerSet : public IGuiSpeakerSet::IListener {
public:
    int onChange(int value) override { return guibridge::fire(&GameEv::eventGuiSpeakerSetOnClicked1, value); }
    int onSave(int value) override { return guibridge::fire(&GameEv::eventGuiSpeakerSetOnSave, value); }
};

class CGuiStage : public IGuiStage::IListener {
public:
    int onClicked1() override { return guibridge::fire(&GameEv::eventGuiStageOnClicked1); }
    int onClickedOrigin() override { return guibridge::fire(&GameEv::eventGuiStageOnClickedOrigin); }
    int onClicked3() override { return guibridge::fire(&GameEv::eventGuiStageOnClicked3); }
    int onClicked4() override { return guibridge::fire(&GameEv::eventGuiStageOnClicked4); }
    int onClicked5() override { return guibridge::fire(&GameEv::eventGuiStageOnClicked5); }
    int onClicked6() override { return guibridge::fire(&GameEv::eventGuiStageOnClicked6); }
    int onClicked7(int a, int b, int c) override {
        return guibridge::fire(&GameEv::eventGuiStageOnClicked7, a, b, c);
    }
    // Answered directly from the setting and not by an event, as the form needs the result as the
    // return value.
    bool isStageDisabled() override { return stageDisabledSetting(); }
    int onConvertRecording(const char* name, int value) override {
        // The number becomes unsigned, so a negative one would turn into a very large value.
        return guibridge::fire(&GameEv::eventGuiStageOnConvertRecording, guibridge::text(name),
                               static_cast<uint32_t>(value));
    }
    int onAvServItemClicked(int value) override {
        return guibridge::fire(&GameEv::eventGuiOnAvServItemClicked, value);
    }
};

class CGuiStamp : public IGuiStampBox::IListener {
public:
    int onSend(int a, int b) override { return guibridge::fire(&GameEv::eventGuiStampOnSend, a, b); }
    int onClose() override { return guibridge::fire(&GameEv::eventGuiStampOnClicked2); }
};

// Title bar actions go out as events, except for those on windows: dragging, minimising and the
// lyrics window are handled here. While dragging() is true, the frame loop is expected to call
// dragMainWindow().
class CGuiSystemMenu : public IGuiSystemMenu::IListener {
public:
    int onClicked1() override { return guibridge::fire(&GameEv::eventGuiSystemMenuOnClicked1); }
    int onClicked2() override { return guibridge::fire(&GameEv::eventGuiSystemMenuOnClicked2); }
    int onClicked3() override { return guibridge::fire(&GameEv::eventGuiSystemMenuOnClicked3); }
    int onOpenSongLibrary() override { return guibridge::fire(&GameEv::eventGuiSystemMenuOnOpenSongLibrary); }
    int onOpenSetup() override { return guibridge::fire(&GameEv::eventGuiSystemMenuOnOpenSetup); }
    int onLeave() override { return guibridge::fire(&GameEv::eventGuiSystemMenuOnLeave); }
    int onExitGame() override { return guibridge::fire(&GameEv::eventGuiSystemMenuOnExitGame); }
    int onOpenReplay() override { return guibridge::fire(&GameEv::eventGuiSystemMenuOnOpenReplay); }
    int onBeginDrag() override {
        drag.begin();
        return 0;
    }
    // No last step is made, so cursor movement since the previous frame is not applied.
    int onEndDrag() override {
        drag.dragging = false;
        return 0;
    }
    int onMinimize() override;
    // A position without a size is ignored; the renderer's window is placed by onRenderRect, which
    // has both.
    int onRenderPos(int, int) override { return 0; }
    int onRenderRect(int x, int y, int width, int height) override;
    int onRenderShow(bool show) override;
    int onQuitMember() override { return guibridge::fire(&GameEv::eventGuiRoomInfoOnQuitMember); }

    // Once a frame while dragging: the window follows the cursor.
    void dragMainWindow() const { drag.follow(); }
    // To be tested before dragMainWindow(), which moves the window whether or not a drag is under
    // way.
    bool dragging() const { return drag.dragging; }

    MainWindowDrag drag;
};

class CGuiTip : public IGuiTip::IListener {
public:
    // Accepts the click with 0 and tells nobody.
    int onClicked1(int) override { return 0; }
};

class CGuiVideoPlayer : public IGuiPlayerVideo::IListener {
public:
    // The plain number hides the meaning: the event is the one for taking the microphone, the
    // counterpart of onClickedDownMic.
    int onClicked1() override { return guibridge::fire(&GameEv::eventGuiVideoPlayerOnClickedUpMic); }
    int onClickedDownMic() override { return guibridge::fire(&GameEv::eventGuiVideoPlayerOnClickedDownMic); }
    int onClickedMute() override { return guibridge::fire(&GameEv::eventGuiVideoPlayerOnClickedMute); }
    int onClickedTakePic() override { return guibridge::fire(&GameEv::eventGuiVideoPlayerOnClickedTakePic); }
    int onClickedVideo() override { return guibridge::fire(&GameEv::eventGuiVideoPlayerOnClickedVideo); }
    int onClicked6(int value) override { return guibridge::fire(&GameEv::eventGuiVideoPlayerOnClicked6, value); }
    int onMenu(int value) override { return guibridge::fire(&GameEv::eventGuiVideoPlayerOnMenu, value); }
};

// The same buttons as CGuiVideoPlayer, but each passes on the form's value and has its own event.
// onClicked6 is the exception and uses the player's event.
class CGuiVideoPrivate : public IGuiPrivateVideo::IListener {
public:
    int onClicked1(int value) override {
        return guibridge::fire(&GameEv::eventGuiVideoPrivateOnClickedUpMic, value);
    }
    int onClicked2(int value) override {
        return guibridge::fire(&GameEv::eventGuiVideoPrivateOnClickedDownMic, value);
    }
    int onClicked3(int value) override {
        return guibridge::fire(&GameEv::eventGuiVideoPrivateOnClickedMute, value);
    }
    int onClicked4(int value) override {
        return guibridge::fire(&GameEv::eventGuiVideoPrivateOnClickedTakePic, value);
    }
    int onClicked5(int value) override {
        return guibridge::fire(&GameEv::eventGuiVideoPrivateOnClickedVideo, value);
    }
    int onClicked6(int value) override { return guibridge::fire(&GameEv::eventGuiVideoPlayerOnClicked6, value); }
    int onMenu(int value) override { return guibridge::fire(&GameEv::eventGuiVideoPrivateOnMenu, value); }
};

// The buttons have events of their own, while onClicked6 and onMenu use the player's. A handler
// for those two cannot tell from the event alone which form sent it.
class CGuiVideoVj : public IGuiMasterVideo::IListener {
public:
    int onClickedUpMic() override { return guibridge::fire(&GameEv::eventGuiVideoVjOnClickedUpMic); }
    int onClickedDownMic() override { return guibridge::fire(&GameEv::eventGuiVideoVjOnClickedDownMic); }
    int onClicked3() override { return guibridge::fire(&GameEv::eventGuiVideoVjOnClickedMute); }
    int onClicked4() override { return guibridge::fire(&GameEv::eventGuiVideoVjOnClickedTakePic); }
    int onClicked5() override { return guibridge::fire(&GameEv::eventGuiVideoVjOnClickedVideo); }
    int onClicked6(int value) override { return guibridge::fire(&GameEv::eventGuiVideoPlayerOnClicked6, value); }
    int onMenu(int value) override { return guibridge::fire(&GameEv::eventGuiVideoPlayerOnMenu, value); }
};
