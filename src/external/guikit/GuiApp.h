// The root of the headless GUI.
#pragma once

#include "ChatForms.h"
#include "Driver.h"
#include "Forms.h"
#include "RoomForms.h"
#include "Screen.h"
#include "UserForms.h"
#include "guikit/Guikit.h"
#include "platform/Clipboard.h"

#include <map>
#include <memory>
#include <string>

namespace guikit {

// The desktop's clipboard as the headless GUI keeps it: "clipboard" holds
// the text copied last (UTF-8). A test can make it busy (open fails).
class ScreenClipboard : public plat::IClipboard {
public:
    explicit ScreenClipboard(Screen& s) : screen_(s) {}
    // A copy goes open(), empty(), setText(), close(); the two in the middle have no effect unless
    // open() returned true.
    bool open() override;
    void empty() override;
    void setText(const std::string& text) override;
    // Ends the right to write but leaves the copied text on the screen, where a script or test can
    // still read it.
    void close() override { opened_ = false; }
    // Affects later open() calls only; a clipboard that is already open can still be written to
    // until close().
    void setBusy(bool busy) { busy_ = busy; }

private:
    Screen& screen_;
    // Set by a successful open() and cleared by close(); it guards both writing methods.
    bool opened_ = false;
    bool busy_ = false;
};

// Owns the screen, the script driver and the forms, and hands the forms out as plain pointers that
// are valid only while this object lives. DriverHost is a private base, so outside code cannot
// treat the root as a host, while run() can still pass *this to the driver.
class GuiApp : public IGuiApplication, private DriverHost {
public:
    // `out` receives the console lines (null: none).
    explicit GuiApp(std::FILE* out = stdout);
    // Withdraws the clipboard from the platform if it is still this one and closes the GUIKIT_OUT
    // file if one was opened. A stream passed to the constructor is not closed.
    ~GuiApp() override;

    // The script to play inside run(): from the file named by the
    // environment's GUIKIT_SCRIPT or by a program argument
    // "guikit-script=<file>"; GUIKIT_FAST=1 runs the frames without pause;
    // GUIKIT_OUT names a file that the console lines are added to instead
    // (a program started again by another keeps writing where the first
    // one did).
    void configureFromEnvironment();
    // Loads a script straight from memory. The result and error go to the caller, and scriptError_
    // is not touched, so a failure here does not stop run() by itself.
    bool loadScriptText(const std::string& text, std::string& error);
    // Also writes a "script" line with the path before loading, so the output names the file even
    // when loading fails. As with loadScriptText(), the caller has to deal with a failure.
    bool loadScriptFile(const std::string& path, std::string& error);
    // Reports the driver's own state; a load error kept in scriptError_ is not consulted here.
    bool scriptFailed() const { return driver_.failed(); }

    Screen& screen() { return screen_; }
    // Counts over all run() calls of this object, including a frame cut short because onFrame()
    // asked to quit.
    int frameCount() const { return frames_; }
    // Zero or less removes the pause between frames. The loop reads the value in every frame, so a
    // change made during a frame already applies to that frame's pause.
    void setPace(int framesPerSecond) override { pace_ = framesPerSecond; }

    // Blocks the calling thread until quit() is requested. The application listener and the
    // script's steps run on that same thread.
    void run() override;
    // Only sets a flag. run() looks at it before each frame and after onFrame(), so a request made
    // during a script step takes effect after that frame's pause.
    void quit() override;
    // The handle that the window methods below compare with; they refuse others, including the one
    // from getRenderWindow().
    GuiWindow getMainWindow() override;
    GuiWindow getRenderWindow() override;
    // The owner window is ignored here and in the other boxes, since nothing is stacked or
    // blocked; the text simply stays on the screen until the box is hidden.
    void showWaitBox(GuiWindow owner, const char* text, const char* caption) override;
    void hideWaitBox() override;
    int showMessageBox(GuiWindow owner, const char* text, const char* caption, int style, int kind,
                       int last) override;
    void closeMessageBox() override;
    // Kept under "tipbox." names, apart from the message box, so both can be shown at once and
    // each is closed by its own method.
    int showTipBox(GuiWindow owner, const char* text, const char* caption, int style, int kind) override;
    void closeTipBox() override;
    // Unlike the other boxes it has no closing method here; the next notice replaces the text.
    void showNoticeBox(GuiWindow owner, const char* text, const char* caption, int style) override;
    void showFrame(const char* name) override;
    // Does nothing: elapsed time changes no state of the root, and frames are counted in run().
    void update(uint32_t elapsedMs) override;
    // The listener stays the caller's property. Register null for the form before destroying it,
    // or the next frame or script action would call a dead object.
    void registerListener(int formId, IGuiListener* listener) override;
    IGuiLogin* getLogin() override { return &login_; }
    IGuiLobbyList* getLobbyList() override { return &lobbyList_; }
    IGuiFriendList* getFriendList() override { return &friendList_; }
    IGuiMsgBoxConfirm* getMsgBoxConfirm() override { return &confirm_; }
    IGuiNoticeForm* getNoticeForm() override { return &notice_; }
    IGuiLoginFrame* getLoginFrame() override { return &loginFrame_; }
    // One window per private microphone's holder, made on its first
    // opening; closing it takes its items off the screen.
    IGuiPrivateVideo* openPrivateVideo(int userId) override;
    // Pointers from openPrivateVideo() for this user are dead afterwards. A user without a window
    // is ignored, and the screen is then left alone.
    void closePrivateVideo(int userId) override;
    void closeAllPrivateVideos() override;
    IGuiMyInfo* getMyInfo() override { return &myInfo_; }
    IGuiUserInfoBar* getUserInfoBar() override { return &userInfoBar_; }
    IGuiGifts* getGifts() override { return &gifts_; }
    IGuiRoomControl* getRoomControl() override { return &roomControl_; }
    IGuiSpeaker* getSpeaker() override { return &speaker_; }
    IGuiChat* getChat() override { return &chat_; }
    IGuiLobbyChat* getLobbyChat() override { return &lobbyChat_; }
    // "speaker.shown": loudspeaker lines are shown unless a test switches
    // them off.
    bool isSpeakerShown() override { return speakerShown_; }
    void setSpeakerShown(bool shown);
    // This accessor and its neighbours return the concrete form instead of the interface, which
    // gives access to members that the interface does not offer.
    ChatWindowForm& chatWindow() { return chat_; }
    LobbyChatForm& lobbyChatWindow() { return lobbyChat_; }
    SpeakerForm& speakerWindow() { return speaker_; }
    IGuiFrameBar* getFrameBar() override { return &frameBar_; }
    IGuiFloatingForm* getFloatingForm() override { return &floating_; }
    IGuiLobbyTabs* getLobbyTabs() override { return &lobbyTabs_; }
    IGuiRoomList* getRoomList() override { return &roomList_; }
    IGuiGreenRoomList* getGreenRoomList() override { return &greenRoomList_; }
    IGuiPrivateInvite* getPrivateInvite() override { return &privateInvite_; }
    IGuiRoomManager* getRoomManager() override { return &roomManager_; }
    IGuiSetup* getSetup() override { return &setup_; }
    IGuiSetSound* getSetSound() override { return &setSound_; }
    IGuiRecentEnterRoom* getRecentEnterRoom() override { return &recentRooms_; }
    IGuiMasterVideo* getMasterVideo() override { return &masterVideo_; }
    IGuiPlayerVideo* getPlayerVideo() override { return &playerVideo_; }
    IGuiStage* getStage() override { return &stage_; }
    IGuiSongInfoView* getSongInfoView() override { return &songInfoView_; }
    IGuiStampBox* getStampBox() override { return &stampBox_; }
    IGuiGiftPanel* getGiftPanel() override { return &giftPanel_; }
    IGuiRankingList* getRankingList() override { return &rankingList_; }
    IGuiCreateGreenRoom* getCreateGreenRoom() override { return &createGreenRoom_; }
    IGuiRoomPswConfirm* getRoomPswConfirm() override { return &roomPassword_; }
    IGuiGiveGifts* getGiveGifts() override { return &giveGifts_; }
    IGuiRoomHeader* getRoomHeader() override { return &roomHeader_; }
    IGuiRoomExtra* getRoomExtra() override { return &roomExtra_; }
    IGuiSingerGift* getSingerGift() override { return &singerGift_; }
    IGuiRoomNotice* getRoomNotice() override { return &roomNotice_; }
    IGuiFamilyPanel* getFamilyPanel() override { return &familyPanel_; }
    IGuiSpeakerSet* getSpeakerSet() override { return &speakerSet_; }
    IGuiChatSet* getChatSet() override { return &chatSet_; }
    IGuiMenu* getMenu() override { return &menu_; }
    IGuiDeleteFriendMsg* getDeleteFriendMsg() override { return &deleteFriend_; }
    IGuiAddFriendMsg* getAddFriendMsg() override { return &addFriend_; }
    MenuForm& menuWindow() { return menu_; }
    ScreenClipboard& clipboard() { return clipboard_; }
    IGuiSpeakerSend* getSpeakerSend() override { return &speakerSend_; }
    SpeakerSendForm& speakerSendWindow() { return speakerSend_; }
    IGuiTip* getTip() override { return &tip_; }
    IGuiSong* getSong() override { return &song_; }
    // The library and the song view are the same object, so whatever is set through one getter
    // also shows through the other.
    IGuiSong* getSongLibrary() override { return &song_; }
    IGuiResultListSource* getResultListSource() override { return &resultListSource_; }
    IGuiToolTip* getPlayerCard() override { return &playerCard_; }
    IGuiChatInput* getChatInput() override { return &chatInput_; }
    IGuiPhrase* getPhrase() override { return &phrase_; }
    IGuiMyInfoCounters* getMyInfoCounters() override { return &myInfoCounters_; }
    IGuiGiftStat* getGiftStat() override { return &giftStat_; }
    IGuiOffLine* getOffLine() override { return &offLine_; }
    IGuiReplaySong* getReplaySong() override { return &replaySong_; }
    IGuiPlayerList* getPlayerList() override { return &playerList_; }
    // "lyricview" as 1 or 0.
    void showLyricView(bool shown) override { screen_.set("lyricview", shown ? "1" : "0"); }
    // "logoutnotice" once the program announced a forced logout's notice.
    void beforeLogoutNotice(bool on) override { screen_.set("logoutnotice", on ? "1" : "0"); }
    // "switch.mode" and "switch.active" as 1 or 0.
    void setModeSwitch(bool on) override { screen_.set("switch.mode", on ? "1" : "0"); }
    void setActiveSwitch(bool on) override { screen_.set("switch.active", on ? "1" : "0"); }
    // Writes under the "user" prefix directly to the screen; the root keeps no copy of the
    // pointer.
    void setUserInfo(const GuiUserInfo* info) override { showUserInfo(screen_, "user", info); }
    // The main window on a desktop of its own: its rectangle ("window" on
    // the screen, "left,top,right,bottom"), "window.state" once minimised,
    // and a cursor the script places.
    bool getCursorPos(GuiPoint* point) override;
    // Gives false and leaves the rectangle untouched for a null pointer or a handle other than the
    // main window's.
    bool getWindowRect(GuiWindow window, GuiRect* rect) override;
    bool moveWindow(GuiWindow window, int x, int y, int width, int height, bool repaint) override;
    bool postSysCommand(GuiWindow window, int command, intptr_t param) override;
    void setConfigFolder(const char* folder) override;
    void setRegisterInfo(const char* configFolder, const char* userPartial, const char* songUrl,
                         const char* rankingUrl, const char* registerUrl, const char* registUrl) override;
    // Constant: the answer does not depend on the login frame's state.
    bool loginFrameFlag() override { return false; }

    // Null when nothing is registered for the form. Callers cast the result to the interface they
    // need and must check that too.
    IGuiListener* listener(int formId) override;
    void setCursor(int x, int y) override { cursor_ = {x, y}; }
    // Stores the edges as given, without checking their order, and updates the "window" item in
    // the same step so that both agree. moveWindow() ends here as well.
    void setWindowRect(const GuiRect& rect) override;

private:
    // Null unless configureFromEnvironment() opened a file; it is then owned here and closed by
    // the destructor.
    std::FILE* ownOut_ = nullptr;  // GUIKIT_OUT
    // Lets the script finish the program through the same flag as quit().
    void endLoop() override { quit(); }
    // Knows "gift", "luxury" and "other", in exactly this spelling; another name gives false and
    // leaves the tab as it is.
    bool showGiftTab(const std::string& tab) override;
    // "chat" types into the chat window, while "big" and "small" both go to the speaker's send
    // form and differ only in the size passed along. Other names give false.
    bool typeInput(const std::string& input, const std::string& text) override;
    // True means that a fitting listener is registered, not that something was sent: an empty
    // input is only noted in the output.
    bool pressSend(int formId, std::string& error) override;
    bool clickMenu(const std::string& caption, std::string& error) override;
    bool clickLink(const std::string& shown, std::string& error) override;
    bool setField(const std::string& name, const std::string& value) override;

    // Must stay declared before the driver and the forms. Members are built in this order and
    // destroyed in reverse, so each one that holds a reference to the screen finds it alive from
    // its first to its last moment.
    Screen screen_;
    Driver driver_;
    // Filled by configureFromEnvironment() and read by run(); empty means there is nothing to
    // report.
    std::string scriptError_;
    // Borrowed pointers by form id. Null is not stored, because registering null erases the entry.
    std::map<int, IGuiListener*> listeners_;
    LoginForm login_;
    LobbyListForm lobbyList_;
    FriendListForm friendList_;
    MsgBoxConfirmForm confirm_;
    NoticeForm notice_;
    LoginFrameForm loginFrame_;
    MyInfoForm myInfo_;
    UserInfoBarForm userInfoBar_{screen_};
    GiftsForm gifts_;
    RoomControlForm roomControl_;
    SpeakerForm speaker_;
    ChatWindowForm chat_{screen_};
    LobbyChatForm lobbyChat_{screen_};
    ChatSetForm chatSet_{screen_};
    MenuForm menu_{screen_};
    DeleteFriendMsgForm deleteFriend_{screen_};
    AddFriendMsgForm addFriend_{screen_};
    SpeakerSendForm speakerSend_{screen_};
    ScreenClipboard clipboard_{screen_};
    // This is only the starting value; the root writes the "speaker.shown" item when
    // setSpeakerShown() is called, not at construction.
    bool speakerShown_ = true;
    FrameBarForm frameBar_;
    FloatingForm floating_;
    LobbyTabsForm lobbyTabs_;
    RoomListForm roomList_;
    GreenRoomListForm greenRoomList_;
    PrivateInviteForm privateInvite_;
    // Windows by user id, owned here: erasing an entry destroys its window. Declared after
    // screen_, so windows still open at the end go before the screen does.
    std::map<int, std::unique_ptr<PrivateVideoForm>> privateVideos_;
    RoomManagerForm roomManager_;
    SetupForm setup_;
    SetSoundForm setSound_;
    RecentRoomsForm recentRooms_{screen_};
    MasterVideoForm masterVideo_{screen_};
    PlayerVideoForm playerVideo_{screen_};
    StageForm stage_{screen_};
    SongInfoViewForm songInfoView_{screen_};
    StampBoxForm stampBox_{screen_};
    GiftPanelForm giftPanel_{screen_};
    RankingListForm rankingList_{screen_};
    CreateGreenRoomForm createGreenRoom_{screen_};
    RoomPswConfirmForm roomPassword_{screen_};
    GiveGiftsForm giveGifts_{screen_};
    RoomHeaderForm roomHeader_{screen_};
    RoomExtraForm roomExtra_{screen_};
    SingerGiftForm singerGift_{screen_};
    RoomNoticeForm roomNotice_{screen_};
    FamilyPanelForm familyPanel_{screen_};
    SpeakerSetForm speakerSet_{screen_};
    TipForm tip_{screen_};
    SongForm song_{screen_};
    ResultListSourceForm resultListSource_;
    PlayerCardForm playerCard_{screen_};
    ChatInputForm chatInput_{screen_};
    PhraseForm phrase_{screen_};
    MyInfoCountersForm myInfoCounters_{screen_};
    GiftStatForm giftStat_{screen_};
    OffLineForm offLine_{screen_};
    ReplaySongForm replaySong_{screen_};
    PlayerListForm playerList_{screen_};
    GuiPoint cursor_{0, 0};
    // Starts as 800 by 600 at the origin. getWindowRect() reports this at once, but the root
    // writes the "window" item only when the rectangle is first set.
    GuiRect windowRect_{0, 0, 800, 600};
    // Stays set if quit() comes before run(), which then ends without playing a frame; run()
    // clears it on leaving.
    bool quitRequested_ = false;
    // Frames per second.
    int pace_ = 30;
    int frames_ = 0;
    // Only the addresses of these two members matter, as the two window handles; their values are
    // not used. They must remain separate members so that the handles differ.
    char mainWindow_ = 0;
    char renderWindow_ = 0;
};

}  // namespace guikit
