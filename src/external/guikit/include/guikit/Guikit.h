// The GUI library: its root object, the forms it hands out and the listener
// interfaces through which it reports user actions to the program.
//
// The program loads libGuikit.so by name and resolves "createGui" and
// "destroyGui". Everything is called on the thread that runs the main loop.
// Texts are narrow strings in the program's code page (936).
//
// Slot order matters: the program and the library are built from this one
// declaration. Operations the program does not call yet hold their place as
// reserved slots; a later user gives the slot its name and arguments.
#pragma once

#include <cstdint>

#define GUIKIT_API __attribute__((visibility("default")))

// The interfaces keep default visibility, so that their type information is
// one and the same on both sides of the library boundary.
#pragma GCC visibility push(default)
// The do-nothing bodies name parameters they do not use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// A window of the GUI, opaque to the program (owner of boxes, parent of the
// renderer's window).
typedef struct GuiWindowObject* GuiWindow;

// Screen coordinates.
struct GuiPoint {
    int32_t x;
    int32_t y;
};
struct GuiRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
// The system command that minimises a window.
constexpr int GUI_SC_MINIMIZE = 0xF020;

// Base of every listener the program registers with the root.
class IGuiListener {
public:
    virtual ~IGuiListener() = default;
};

// The application's own listener, registered under form id 71.
class IGuiApplicationListener : public IGuiListener {
public:
    // Once per frame, from inside IGuiApplication::run.
    virtual void onFrame() = 0;
    // The main window became active.
    virtual void onActivate() = 0;
    // The user asked to close the main window.
    virtual void onExitRequest() = 0;
};

// One row of the lobby list (268 bytes).
struct GuiLobbyItem {
    int32_t lobbyId;
    char lobbyName[260];
    int32_t count;
};
static_assert(sizeof(GuiLobbyItem) == 268, "lobby row layout");

// Form 1: the login window.
class IGuiLogin {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClickedLogin(const char* account, const char* password, int* line, uint8_t* guest) = 0;
        virtual int onClickedExit() = 0;
        virtual int onClicked3() = 0;
        virtual int onClicked4() = 0;
        virtual int onClickedRegister() = 0;
        virtual int onOpenUrl() = 0;
        virtual int onSaveAccounts(const char* account, const char* password, int a, int b) = 0;
        // Fills the buffers (sizes in and out) and the two values.
        virtual int onLoadAccounts(char* account, int* accountSize, char* password, int* passwordSize, int* a,
                                   int* b) = 0;
        virtual int onPlaySound(const char* first, const char* second) = 0;
        virtual int onCheckVersion() = 0;
    };

    virtual ~IGuiLogin() = default;
    virtual void reserved1() {}
    virtual void setVersionState(int32_t state) = 0;  // slot 2
    virtual void reserved3() {}
    virtual void showFailure(const char* text, int flag) = 0;  // slot 4
    virtual void setStatusText(const char* text) = 0;          // slot 5
    virtual void showNotice(const char* text) = 0;             // slot 6
    virtual void reserved7() {}
    virtual void applyFrameFlag() = 0;  // slot 8
};

// Form 2: the list of lobbies.
class IGuiLobbyList {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onEnterLobby(int lobbyId) = 0;
        virtual int onReturnLogin() = 0;
    };

    virtual ~IGuiLobbyList() = default;
    virtual void addItem(const GuiLobbyItem* item) = 0;     // slot 1
    virtual void updateItem(const GuiLobbyItem* item) = 0;  // slot 2
    virtual void deleteItem(int32_t lobbyId) = 0;           // slot 3
    virtual void clearLobbies() = 0;                        // slot 4
    // While a lobby login runs the list and its buttons are switched off.
    virtual void setListEnabled(bool enabled) = 0;     // slot 5
    virtual void setButtonsEnabled(bool enabled) = 0;  // slot 6
};

// The bar above the main frame: which screen it frames (1 the lobby list,
// 3 a lobby) and its lobby and room switches.
class IGuiFrameBar {
public:
    virtual ~IGuiFrameBar() = default;
    virtual void setFrameMode(const int& mode) = 0;  // slot 1
    virtual void setLobbyMode(bool on) = 0;          // slot 2
    virtual void setRoomMode(bool on) = 0;           // slot 3
    virtual void setRoomMode2(bool on) = 0;          // slot 4
    // The network's quality class (0 none, 1 poor, 2 fair, 3 good) and its text.
    virtual void setNetQuality(int qualityClass, const char* text) {}  // slot 5
    // The system announcement.
    virtual void showAnnouncement(const char* text) {}
};

// A small window floating over the main frame.
class IGuiFloatingForm {
public:
    virtual ~IGuiFloatingForm() = default;
    virtual void close() = 0;  // slot 1
};

// The lobby's page tabs.
class IGuiLobbyTabs {
public:
    virtual ~IGuiLobbyTabs() = default;
    virtual void reset() = 0;                     // slot 1: the first page again
    virtual void showGameCenter(bool shown) = 0;  // slot 2
    virtual void selectPage(int page) {}          // slot 3
};

// The confirmation box.
class IGuiMsgBoxConfirm {
public:
    // Form 17's listener.
    class IListener : public IGuiListener {
    public:
        virtual int onClickBtnOK() = 0;
        virtual int onClickBtnCancel() = 0;
    };

    virtual ~IGuiMsgBoxConfirm() = default;
    virtual void close() = 0;                 // slot 1
    virtual void show(const char* text) = 0;  // slot 2
};

// The notice window.
class IGuiNoticeForm {
public:
    virtual ~IGuiNoticeForm() = default;
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual void addLine(const char* text) = 0;  // slot 3
    // A status line with its two numbers (what they do is the form's).
    virtual void showStatus(const char* text, int a, int b) {}  // slot 4
    virtual void reserved5() {}
    virtual void reserved6() {}
    virtual void reserved7() {}
    virtual void reserved8() {}
    virtual void reserved9() {}
    virtual void reserved10() {}
    virtual void reserved11() {}
    virtual void close() = 0;  // slot 12
};

// The frame around the login window.
class IGuiLoginFrame {
public:
    virtual ~IGuiLoginFrame() = default;
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual void hide() = 0;  // slot 3: the login screen is left
};

// Form 66: answers to the boxes of showMessageBox and showTipBox, with the
// kind the box was shown with.
class IGuiMessageBoxForm {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClickBtnOK(int kind) = 0;
        virtual int onClickBtn2(int kind) = 0;
        virtual int onClickBtnCancel(int kind) = 0;
    };
};

#include "guikit/GuikitForms.h"

// The root of the GUI. Getters return a form or null; callers skip the step
// when there is none.
class IGuiApplication {
public:
    virtual ~IGuiApplication() = default;  // 0
    virtual void reserved1() {}            // 1
    // Runs the main loop on the calling thread: form 71's listener gets
    // onFrame once a frame. Returns after quit().
    virtual void run() = 0;                                                                // 2
    virtual void quit() = 0;                                                               // 3
    virtual GuiWindow getMainWindow() = 0;                                                 // 4
    virtual GuiWindow getRenderWindow() = 0;                                               // 5
    virtual void showWaitBox(GuiWindow owner, const char* text, const char* caption) = 0;  // 6
    virtual void hideWaitBox() = 0;                                                        // 7
    virtual void setModeSwitch(bool on) {}                                                 // 8
    virtual void setActiveSwitch(bool on) {}                                               // 9
    virtual void reserved10() {}
    // style: message-box bits (1 OK/Cancel, 16 error, 36 question Yes/No,
    // 64 information); kind: the caller's number, returned with the answer.
    virtual int showMessageBox(GuiWindow owner, const char* text, const char* caption, int style, int kind,
                               int last) = 0;  // 11
    virtual void closeMessageBox() = 0;        // 12
    // kind 1000 and above
    virtual int showTipBox(GuiWindow owner, const char* text, const char* caption, int style,
                           int kind) = 0;  // 13
    virtual void closeTipBox() = 0;        // 14
    virtual void reserved15() {}
    virtual void showFrame(const char* name) = 0;  // 16
    virtual void update(uint32_t elapsedMs) = 0;   // 17
    virtual void reserved18() {}
    virtual void reserved19() {}
    virtual void reserved20() {}
    virtual void reserved21() {}
    virtual void reserved22() {}
    virtual void registerListener(int formId, IGuiListener* listener) = 0;  // 23
    virtual void reserved24() {}
    virtual IGuiLogin* getLogin() = 0;                                     // 25
    virtual IGuiLobbyList* getLobbyList() = 0;                             // 26
    virtual IGuiFriendList* getFriendList() = 0;                           // 27
    virtual IGuiMyInfo* getMyInfo() { return nullptr; }                    // 28
    virtual IGuiRecentEnterRoom* getRecentEnterRoom() { return nullptr; }  // 29
    virtual IGuiChat* getChat() { return nullptr; }                        // 30
    virtual IGuiSpeaker* getSpeaker() { return nullptr; }                  // 31
    virtual IGuiRoomList* getRoomList() { return nullptr; }                // 32
    virtual IGuiCreateGreenRoom* getCreateGreenRoom() { return nullptr; }  // 33
    virtual IGuiFrameBar* getFrameBar() { return nullptr; }                // 34
    virtual IGuiFloatingForm* getFloatingForm() { return nullptr; }        // 35
    virtual IGuiLobbyTabs* getLobbyTabs() { return nullptr; }              // 36
    virtual IGuiLobbyChat* getLobbyChat() { return nullptr; }              // 37
    virtual IGuiMenu* getMenu() { return nullptr; }                        // 38
    virtual IGuiDeleteFriendMsg* getDeleteFriendMsg() { return nullptr; }  // 39
    virtual void reserved40() {}
    virtual IGuiMsgBoxConfirm* getMsgBoxConfirm() = 0;             // 41
    virtual IGuiOffLine* getOffLine() { return nullptr; }          // 42
    virtual IGuiMasterVideo* getMasterVideo() { return nullptr; }  // 43
    virtual IGuiStage* getStage() { return nullptr; }              // 44
    virtual IGuiNoticeForm* getNoticeForm() = 0;                   // 45
    virtual IGuiRoomControl* getRoomControl() { return nullptr; }  // 46
    virtual IGuiPlayerVideo* getPlayerVideo() { return nullptr; }  // 47
    virtual IGuiSetSound* getSetSound() { return nullptr; }        // 48
    virtual IGuiGifts* getGifts() { return nullptr; }              // 49
    virtual IGuiPhrase* getPhrase() { return nullptr; }            // 50
    virtual void reserved51() {}
    virtual void reserved52() {}
    virtual IGuiChatInput* getChatInput() { return nullptr; }  // 53
    virtual void reserved54() {}
    virtual IGuiSong* getSong() { return nullptr; }                          // 55
    virtual IGuiToolTip* getPlayerCard() { return nullptr; }                 // 56
    virtual IGuiSpeakerSend* getSpeakerSend() { return nullptr; }            // 57
    virtual IGuiChatSet* getChatSet() { return nullptr; }                    // 58
    virtual IGuiTip* getTip() { return nullptr; }                            // 59
    virtual IGuiRoomManager* getRoomManager() { return nullptr; }            // 60
    virtual IGuiMyInfoCounters* getMyInfoCounters() { return nullptr; }      // 61
    virtual IGuiGiftPanel* getGiftPanel() { return nullptr; }                // 62
    virtual IGuiGreenRoomList* getGreenRoomList() { return nullptr; }        // 63
    virtual IGuiRankingList* getRankingList() { return nullptr; }            // 64
    virtual IGuiResultListSource* getResultListSource() { return nullptr; }  // 65
    // The private microphones' video windows: opens the window of a user's
    // private microphone and returns it (or null), closing one, closing all
    // (slot 70).
    virtual IGuiPrivateVideo* openPrivateVideo(int userId) {  // 66
        return nullptr;
    }
    virtual void closePrivateVideo(int userId) {}  // 67
    virtual void reserved68() {}
    virtual IGuiLoginFrame* getLoginFrame() = 0;  // 69
    virtual void closeAllPrivateVideos() {}       // 70
    virtual void reserved71() {}
    virtual void reserved72() {}
    virtual void reserved73() {}
    virtual void reserved74() {}
    virtual void reserved75() {}
    virtual IGuiSetup* getSetup() { return nullptr; }                  // 76
    virtual IGuiPlayerList* getPlayerList() { return nullptr; }        // 77
    virtual IGuiGiftStat* getGiftStat() { return nullptr; }            // 78
    virtual IGuiStampBox* getStampBox() { return nullptr; }            // 79
    virtual IGuiPrivateInvite* getPrivateInvite() { return nullptr; }  // 80
    virtual IGuiReplaySong* getReplaySong() { return nullptr; }        // 81
    virtual void reserved82() {}
    virtual void setConfigFolder(const char* folder) = 0;  // 83
    virtual void setRegisterInfo(const char* configFolder, const char* userPartial, const char* songUrl,
                                 const char* rankingUrl, const char* registerUrl,
                                 const char* registUrl) = 0;  // 84
    virtual void setUserInfo(const GuiUserInfo* info) {}      // 85
    // The desktop's window calls on the GUI's windows: the cursor position,
    // a window's screen rectangle, moving it, and posting it a system
    // command (GUI_SC_MINIMIZE). False when the window is unknown.
    virtual bool getCursorPos(GuiPoint* point) { return false; }   // 86
    virtual bool getWindowRect(GuiWindow window, GuiRect* rect) {  // 87
        return false;
    }
    virtual bool moveWindow(GuiWindow window, int x, int y, int width, int height,
                            bool repaint) {  // 88
        return false;
    }
    virtual bool postSysCommand(GuiWindow window, int command, intptr_t param) {  // 89
        return false;
    }
    virtual IGuiRoomPswConfirm* getRoomPswConfirm() { return nullptr; }  // 90
    virtual IGuiGiveGifts* getGiveGifts() { return nullptr; }            // 91
    virtual IGuiRoomHeader* getRoomHeader() { return nullptr; }          // 92
    virtual IGuiRoomExtra* getRoomExtra() { return nullptr; }            // 93
    virtual IGuiSingerGift* getSingerGift() { return nullptr; }          // 94
    virtual IGuiRoomNotice* getRoomNotice() { return nullptr; }          // 95
    virtual IGuiFamilyPanel* getFamilyPanel() { return nullptr; }        // 96
    virtual IGuiSpeakerSet* getSpeakerSet() { return nullptr; }          // 97
    // Before the notice of a logout forced by the server.
    virtual void beforeLogoutNotice(bool on) {}                          // 98
    virtual IGuiUserInfoBar* getUserInfoBar() { return nullptr; }        // 99
    virtual IGuiSong* getSongLibrary() { return nullptr; }               // 100
    virtual IGuiSongSelect* getSongSelect() { return nullptr; }          // 101
    virtual IGuiFormGameSeaBet* getFormGameSeaBet() { return nullptr; }  // 102
    virtual IDicingView* getDicingView() { return nullptr; }             // 103
    // The private-microphone window of a user.
    virtual IGuiPrivateVideo* getPrivateVideo(int userId) {  // 104
        return nullptr;
    }
    // The root's own coin display.
    virtual void setCoins(int gold, int silver) {}                   // 105
    virtual IGuiSongInfoView* getSongInfoView() { return nullptr; }  // 106
    virtual void reserved107() {}
    // The lyric view shown (a song handed to the lyrics renderer) or put away.
    virtual void showLyricView(bool shown) {}  // 108
    virtual void reserved109() {}
    // False suppresses every loudspeaker line.
    virtual bool isSpeakerShown() { return true; }  // 110
    // True when the login form is to take its remembered account at once
    // (login form slot 8).
    virtual bool loginFrameFlag() = 0;  // 111
    // A notice box over `owner` (style 1: OK only); it answers nobody.
    virtual void showNoticeBox(GuiWindow owner, const char* text, const char* caption, int style) {}  // 112
    virtual IGuiAddFriendMsg* getAddFriendMsg() { return nullptr; }                                   // 113
};

// Form ids the root knows listeners by. A GUI script names a form by its
// number or by its name here in any case ("act room_control ...").
#define GUIKIT_FORMS(X) \
    X(LOGIN, 1) \
    X(LOBBY_LIST, 2) \
    X(FRIEND_LIST, 3) \
    X(MESSAGE_BOX, 66) \
    X(APPLICATION, 71) \
    X(MY_INFO, 4) \
    X(CHAT, 5) \
    X(CHAT_SET, 7) \
    X(ROOM_LIST, 8) \
    X(RECENT_ENTER_ROOM, 9) \
    X(FAMILY_ROOM_LIST, 10) \
    X(SPEAKER, 11) \
    X(SPEAKER_SET, 12) \
    X(SPEAKER_SEND, 13) \
    X(GAME_MENU, 14) \
    X(TIP, 15) \
    X(MSG_BOX, 16) \
    X(MSG_BOX_CONFIRM, 17) \
    X(MASTER_VIDEO, 18) \
    X(STAGE, 19) \
    X(SYSTEM_MENU, 20) \
    X(LOBBY_FORM, 21) \
    X(LOBBY_CTRL, 22) \
    X(ROOM_CONTROL, 23) \
    X(ROOM_MANAGER, 24) \
    X(FACES, 26) \
    X(FONT_COLOR, 27) \
    X(PLAYER_VIDEO, 28) \
    X(SONG_SELECT, 29) \
    X(SONG, 30) \
    X(SET_SOUND, 31) \
    X(GIFTS, 32) \
    X(PLAYER_CARD, 33) \
    X(PHRASE, 34) \
    X(GIVE_GIFTS, 37) \
    X(ADD_FRIEND_MSG, 38) \
    X(DELETE_FRIEND_MSG, 39) \
    X(ROOM_PSW_CONFIRM, 41) \
    X(TIPS_LOGIN, 44) \
    X(TIPS_LOGOUT, 45) \
    X(TIPS_REINVITE_VJ_MIC, 46) \
    X(TIPS_LOGIN_ELSEWHERE, 47) \
    X(TIPS_SPEAKER_PAID, 48) \
    X(GREEN_ROOM_LIST, 49) \
    X(CREATE_GREEN_ROOM, 50) \
    X(SETUP, 51) \
    X(STAMP_BOX, 52) \
    X(RANKING_LIST, 53) \
    X(GIFT_STAT, 54) \
    X(TIPS_GET_BACK, 55) \
    X(TIPS_DELETE_FRIEND, 59) \
    X(TIPS_REINVITE_JOIN_ROOM, 62) \
    X(OFF_LINE, 63) \
    X(INVITE_JOIN_ROOM_MSG, 65) \
    X(PRIVATE_VIDEO, 67) \
    X(PRIVATE_INVITE, 68) \
    X(REPLAY_SONG, 69) \
    X(PLAYER_LIST, 70) \
    X(ROOM_INFO, 72) \
    X(GAME_SEA_BET, 73) \
    X(DICING_VIEW, 75)
enum GuiFormId {
#define GUIKIT_FORM_ID(name, id) GUI_FORM_##name = id,
    GUIKIT_FORMS(GUIKIT_FORM_ID)
#undef GUIKIT_FORM_ID
};

extern "C" {
// The root; one per process. Null when one exists already.
GUIKIT_API IGuiApplication* createGui();
GUIKIT_API void destroyGui();
}

typedef IGuiApplication* (*CreateGuiFn)();
typedef void (*DestroyGuiFn)();

#pragma GCC diagnostic pop
#pragma GCC visibility pop
