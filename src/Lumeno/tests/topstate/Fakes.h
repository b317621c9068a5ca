// Recording fakes for the tests of the top state, the initial, login and
// release states: the GUI root with its login-side forms, the network
// plug-in's command interface, the box services, and a log that keeps the
// game lines. Every call is one line of a shared trace.
#pragma once

#include "store/GuiRows.h"
#include "support/RecordingLog.h"

#include "chat/Chat.h"
#include "chat/ChatSet.h"
#include "chat/SpeakerSend.h"
#include "chat/SpeakerSet.h"
#include "machine/GameServices.h"
#include "net/DownloadUtil.h"
#include "net/Shop.h"
#include "net/Update.h"
#include "net/UploadHttp.h"
#include "stage/AvListener.h"
#include "stage/SongStorage.h"
#include "av/NullAv.h"
#include "renderer/IRenderer.h"
#include "sonmod/PartAvModule.h"
#include "sonmod/SoundModule.h"
#include "chat/Speaker.h"
#include "chat/GameMenu.h"
#include "chat/Giftfx.h"

#include "base/LogMgr.h"
#include "guikit/Guikit.h"
#include "Netweave/INet.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace topfakes {

using Trace = std::vector<std::string>;

// The trace all fakes write to.
inline Trace& trace() {
    // A local static of an inline function is one object for the whole program, so all test
    // sources that include this header share the same trace, built at the first call. Nothing here
    // locks it, so calls are expected from one thread at a time.
    static Trace t;
    return t;
}
// Lines from different fakes land in one sequence in call order, so a test can check not only that
// a call happened but also that, say, a network call came before a form was closed.
inline void note(const std::string& line) { trace().push_back(line); }
// Hands over the lines since the last take() and leaves the trace empty by swapping it with a
// fresh vector. After notes "a" and "b" it returns both, and a second call returns nothing.
// Calling it once after the set-up drops the set-up's lines from what the test compares.
inline Trace take() {
    Trace t;
    t.swap(trace());
    return t;
}

using Log = testsupport::RecordingLog;

// The text arguments are appended to a std::string as they come, so they must be non-null. Numbers
// follow the text: showFailure("bad", 1) becomes "login.showFailure bad 1".
class Login : public IGuiLogin {
public:
    void setVersionState(int32_t state) override { note("login.setVersionState " + std::to_string(state)); }
    void showFailure(const char* text, int flag) override {
        note(std::string("login.showFailure ") + text + " " + std::to_string(flag));
    }
    void setStatusText(const char* text) override { note(std::string("login.setStatusText ") + text); }
    void showNotice(const char* text) override { note(std::string("login.showNotice ") + text); }
    void applyFrameFlag() override { note("login.applyFrameFlag"); }
};

// Items are read during the call and no pointer to them is kept; the item must not be null. An
// item with id 7, name "Hall" and count 12 gives "lobbyList.addItem 7 Hall 12"; its other fields
// do not show in the trace.
class LobbyList : public IGuiLobbyList {
public:
    void addItem(const GuiLobbyItem* item) override {
        note("lobbyList.addItem " + std::to_string(item->lobbyId) + " " + item->lobbyName + " " +
             std::to_string(item->count));
    }
    // Writes the same three fields as addItem but under its own name, so a test can tell a
    // refreshed row from a new one.
    void updateItem(const GuiLobbyItem* item) override {
        note("lobbyList.updateItem " + std::to_string(item->lobbyId) + " " + item->lobbyName + " " +
             std::to_string(item->count));
    }
    void deleteItem(int32_t id) override { note("lobbyList.deleteItem " + std::to_string(id)); }
    void clearLobbies() override { note("lobbyList.clearLobbies"); }
    void setListEnabled(bool on) override { note(std::string("lobbyList.setListEnabled ") + (on ? "1" : "0")); }
    void setButtonsEnabled(bool on) override {
        note(std::string("lobbyList.setButtonsEnabled ") + (on ? "1" : "0"));
    }
};

// Only reset() leaves a line. Filling, adding, inserting and removing friends are silent here, so
// the trace says nothing about the rows themselves.
class FriendList : public IGuiFriendList {
public:
    void fillFriend(const GuiFriendItem*) override {}
    void removeFriend(int) override {}
    void appendFriend(const GuiFriendItem*) override {}
    void insertFriend(int, const GuiFriendItem*) override {}
    void reset() override { note("friendList.reset"); }
};

class Confirm : public IGuiMsgBoxConfirm {
public:
    void close() override { note("confirm.close"); }
    void show(const char* text) override { note(std::string("confirm.show ") + text); }
};

class Notice : public IGuiNoticeForm {
public:
    void addLine(const char* text) override { note(std::string("notice.addLine ") + text); }
    // This call appears as "notice.slot5", not under its method name, so expected lines have to
    // use that spelling.
    void reserved5() override { note("notice.slot5"); }
    void close() override { note("notice.close"); }
};

class LoginFrame : public IGuiLoginFrame {
public:
    void hide() override { note("loginFrame.hide"); }
};

// The lobby's frame bar, floating form and page tabs.
struct FrameBar : IGuiFrameBar {
    // Gives the three mode setters below one spelling for a bool, "1" or "0", so that
    // setRoomMode2(true) reads "frameBar.setRoomMode2 1".
    static std::string flag(bool on) { return on ? "1" : "0"; }
    void setFrameMode(const int& mode) override { note("frameBar.setFrameMode " + std::to_string(mode)); }
    void setLobbyMode(bool on) override { note("frameBar.setLobbyMode " + flag(on)); }
    void setRoomMode(bool on) override { note("frameBar.setRoomMode " + flag(on)); }
    void setRoomMode2(bool on) override { note("frameBar.setRoomMode2 " + flag(on)); }
    void setNetQuality(int qualityClass, const char* text) override {
        note("frameBar.setNetQuality " + std::to_string(qualityClass) + " " + text);
    }
    void showAnnouncement(const char* text) override { note(std::string("frameBar.showAnnouncement ") + text); }
};
// Floating, like FrameBar and Tabs, is not a member of Gui, so Gui's withForms switch does not
// touch it and a test that needs one makes it itself.
struct Floating : IGuiFloatingForm {
    void close() override { note("floating.close"); }
};
struct Tabs : IGuiLobbyTabs {
    void reset() override { note("tabs.reset"); }
    void showGameCenter(bool shown) override { note(std::string("tabs.showGameCenter ") + (shown ? "1" : "0")); }
    void selectPage(int page) override { note("tabs.selectPage " + std::to_string(page)); }
};

// The gift statistics' two lists and my panel's counters.
struct GiftStat : IGuiGiftStat {
    // Builds one line from a list: its name, the count, then id=name for each row. Rows 3 "Rose"
    // and 5 "Car" in the first list give "giftStat.first 2 3=Rose 5=Car". A null list with count 2
    // gives "giftStat.first 2 none", while a non-null list with count 0 ends after the 0.
    static std::string rows(const char* list, const GiftStatRow* first, int count) {
        std::string s = std::string("giftStat.") + list + " " + std::to_string(count);
        // The pointer is tested along with the index, so a null list that comes with a positive
        // count is not read.
        for (int i = 0; first && i < count; ++i)
            s += " " + std::to_string(first[i].id) + "=" + first[i].itemName;
        // The extra word separates a null list from an empty one; both would otherwise read the
        // same when the count is 0.
        return first ? s : s + " none";
    }
    void setFirstList(const GiftStatRow* first, int count) override { note(rows("first", first, count)); }
    void setSecondList(const GiftStatRow* first, int count) override { note(rows("second", first, count)); }
};
struct GiveGifts : IGuiGiveGifts {
    void setFreeGiftCount(int giftId, int count) override {
        note("giveGifts.setFreeGiftCount " + std::to_string(giftId) + " " + std::to_string(count));
    }
};
// The line carries the fake's name without the method's: setCounters(3, 4) is traced as
// "myInfoCounters 3 4".
struct MyInfoCounters : IGuiMyInfoCounters {
    void setCounters(int first, int second) override {
        note("myInfoCounters " + std::to_string(first) + " " + std::to_string(second));
    }
};

// The root owns its form fakes as plain members and its getters hand out their addresses. The
// forms therefore live exactly as long as this object, and code that caches a form pointer must
// not use it after the root is gone.
class Gui : public IGuiApplication {
public:
    // Returns at once, so no message loop runs and a test has to drive updates itself.
    void run() override {}
    void quit() override { note("gui.quit"); }
    // There is no real window; code under test receives a null handle here and from
    // getRenderWindow().
    GuiWindow getMainWindow() override { return nullptr; }
    GuiWindow getRenderWindow() override { return nullptr; }
    // Showing and hiding the wait box leaves no line, so a test cannot use the trace to check that
    // the two are paired.
    void showWaitBox(GuiWindow, const char*, const char*) override {}
    void hideWaitBox() override {}
    // Answers 0 straight away without blocking and without a line; closeMessageBox(), by contrast,
    // is traced.
    int showMessageBox(GuiWindow, const char*, const char*, int, int, int) override { return 0; }
    void closeMessageBox() override { note("gui.closeMessageBox"); }
    int showTipBox(GuiWindow, const char*, const char*, int, int) override { return 0; }
    // The bars keep text and caption apart, since both may hold spaces: text "Disk full", caption
    // "Error", style 2 gives "gui.showNoticeBox Disk full | Error | 2". The window handle is left
    // out.
    void showNoticeBox(GuiWindow, const char* text, const char* caption, int style) override {
        note(std::string("gui.showNoticeBox ") + text + " | " + caption + " | " + std::to_string(style));
    }
    void closeTipBox() override { note("gui.closeTipBox"); }
    void showFrame(const char* name) override { note(std::string("gui.showFrame ") + name); }
    void update(uint32_t ms) override { note("gui.update " + std::to_string(ms)); }
    // Only the form id is recorded. The listener pointer is dropped, so this fake never sends an
    // event back; a test that wants one has to call the listener directly.
    void registerListener(int formId, IGuiListener*) override {
        note("gui.registerListener " + std::to_string(formId));
    }
    // The switch is read on each call, so a test can turn the forms on or off half way through.
    // The getters are silent, which keeps mere lookups out of the trace.
    IGuiLogin* getLogin() override { return withForms ? &login : nullptr; }
    IGuiLobbyList* getLobbyList() override { return withForms ? &lobbyList : nullptr; }
    IGuiFriendList* getFriendList() override { return withForms ? &friendList : nullptr; }
    IGuiMsgBoxConfirm* getMsgBoxConfirm() override { return withForms ? &confirm : nullptr; }
    IGuiNoticeForm* getNoticeForm() override { return withForms ? &notice : nullptr; }
    IGuiLoginFrame* getLoginFrame() override { return withForms ? &loginFrame : nullptr; }
    IGuiGiftStat* getGiftStat() override { return withForms ? &giftStat : nullptr; }
    IGuiMyInfoCounters* getMyInfoCounters() override { return withForms ? &counters : nullptr; }
    IGuiGiveGifts* getGiveGifts() override { return withForms ? &giveGifts : nullptr; }
    void setConfigFolder(const char* folder) override { note(std::string("gui.setConfigFolder ") + folder); }
    // Of the six strings only the fifth goes into the line; a change in the others does not show
    // up in a comparison.
    void setRegisterInfo(const char*, const char*, const char*, const char*, const char* reg,
                         const char*) override {
        note(std::string("gui.setRegisterInfo ") + reg);
    }
    bool loginFrameFlag() override { return frameFlag; }

    // One switch for all nine form getters: false makes each of them return null, which lets a
    // test run the path where the forms do not exist. The form members themselves stay alive and
    // keep their addresses.
    bool withForms = true;
    // What loginFrameFlag() answers. The query leaves no line, so a test sets this before the step
    // that asks.
    bool frameFlag = false;
    Login login;
    LobbyList lobbyList;
    FriendList friendList;
    Confirm confirm;
    Notice notice;
    LoginFrame loginFrame;
    GiftStat giftStat;
    MyInfoCounters counters;
    GiveGifts giveGifts;
};

// The leading :: is needed: inside this namespace and class plain Net means this fake, not the
// plug-in's namespace.
class Net : public ::Net::INet {
public:
    void update(uint32_t ms) override { note("net.update " + std::to_string(ms)); }
    // Writes the three address and port pairs in order, then account, password, channel id and net
    // type. The square brackets make empty values visible: account "u" with no password reads "[u]
    // []".
    void login(const ::Net::_tNetLoginParam& p) override {
        note("net.login " + p.authAddress + ":" + std::to_string(p.authPort) + " " + p.authAddress2 + ":" +
             std::to_string(p.authPort2) + " " + p.lobbyAddress + ":" + std::to_string(p.lobbyPort) + " [" +
             p.account + "] [" + p.password + "] " + std::to_string(p.channelId) + " " +
             std::to_string(p.netType));
    }
    void getLobbyList() override { note("net.getLobbyList"); }
    // Only records the request. No reply is produced, so the test itself has to play the answer
    // that a real lobby login would bring.
    void loginLobby(const char* host, uint16_t port, int32_t id) override {
        note(std::string("net.loginLobby ") + host + " " + std::to_string(port) + " " + std::to_string(id));
    }
    void logoutLobby() override { note("net.logoutLobby"); }
    void logoutRoom() override { note("net.logoutRoom"); }
    // This and the other empty overrides in this class leave no line, so an expected trace does
    // not mention them even when the code under test calls them.
    void addBlack(int32_t) override {}
    void giveupVjMic() override {}
    void kickVjMic() override {}
    void setRoomPlayerPermissions(int32_t, int32_t, int32_t) override {}
    void addRoomBlackListItem(int32_t) override {}
    void getPlayerInfo(int32_t) override {}
    void clearData() override { note("net.clearData"); }
    void getRoomListInGroup() override { note("net.getRoomListInGroup"); }
    void statisticsRoomMember() override {}
    void getRankingListGiftInfo() override { note("net.getRankingListGiftInfo"); }
    void showRoomIncome() override { note("net.showRoomIncome"); }
    void getRoomIncome() override { note("net.getRoomIncome"); }
    void updateSong(int32_t) override {}
    // The argument is written as a number after the name, so calls with different values can be
    // told apart.
    void getKtvRoomInfo(int32_t v) override { note("net.getKtvRoomInfo " + std::to_string(v)); }
};

// Derives from the real chat class and replaces the methods listed here with trace lines; whatever
// is not overridden still runs the base class's code with the pointers given to the constructor.
class Chat : public CChat {
public:
    // With the services, its chat operator draws lines too.
    explicit Chat(IGuiApplication* gui = nullptr, ::Net::INet* net = nullptr, CGameInfo* gameInfo = nullptr)
        : CChat(gui, net, gameInfo) {}
    // The destructor writes a line, as do those of several other services here, so a test can
    // check in which order the owner tears them down.
    ~Chat() override { note("~chat"); }
    // The formatted text goes to the trace while the flag and the user go to the vectors, one
    // entry per call, so index i in each vector belongs to the same prompt. The third number is
    // ignored. take() empties the trace but not these vectors.
    void showPromptInfo(int flag, int user, int, const char* format, ...) override {
        promptFlags.push_back(flag);
        promptUsers.push_back(user);
        promptPlayers.push_back(user);
        va_list a;
        va_start(a, format);
        // vsnprintf writes at most 1023 characters and the closing zero, so a longer prompt is cut
        // in the trace rather than running past the buffer.
        char b[1024];
        std::vsnprintf(b, sizeof b, format, a);
        va_end(a);
        note(std::string("chat.showPromptInfo ") + b);
    }
    void showLobbyPromptInfo(const char* format, ...) override {
        va_list a;
        va_start(a, format);
        // This buffer is smaller than those of the other prompt methods: text beyond 511
        // characters is cut here, where the others keep 1023.
        char b[512];
        std::vsnprintf(b, sizeof b, format, a);
        va_end(a);
        note(std::string("chat.showLobbyPromptInfo ") + b);
    }
    void openRoomChannel() override { note("chat.openRoomChannel"); }
    void resetChatForm() override { note("chat.resetChatForm"); }
    // Folder and channel are written before the formatted text, so a test can check where the
    // saved picture's link points as well as its wording. va_start has to name format, the last
    // fixed parameter.
    void showSnapshotSavedInfo(const std::string& folder, int channel, const char* format, ...) override {
        va_list a;
        va_start(a, format);
        char b[1024];
        std::vsnprintf(b, sizeof b, format, a);
        va_end(a);
        note("chat.showSnapshotSavedInfo " + folder + " " + std::to_string(channel) + " " + b);
    }
    // The channel number stands before the text: channel 2 with "%d coins" and 5 gives
    // "chat.showPromptInfoWithLink 2 5 coins".
    void showPromptInfoWithLink(int channel, const char* format, ...) override {
        va_list a;
        va_start(a, format);
        char b[1024];
        std::vsnprintf(b, sizeof b, format, a);
        va_end(a);
        note("chat.showPromptInfoWithLink " + std::to_string(channel) + " " + b);
    }
    void showRoomColouredInfo(const char* format, ...) override {
        va_list a;
        va_start(a, format);
        char b[1024];
        std::vsnprintf(b, sizeof b, format, a);
        va_end(a);
        note(std::string("chat.showRoomColouredInfo ") + b);
    }
    void showRoomNotice(const char* format, ...) override {
        va_list a;
        va_start(a, format);
        char b[1024];
        std::vsnprintf(b, sizeof b, format, a);
        va_end(a);
        note(std::string("chat.showRoomNotice ") + b);
    }
    void showLobbyPromptInfoWithLink(const char* format, ...) override {
        va_list a;
        va_start(a, format);
        char b[1024];
        std::vsnprintf(b, sizeof b, format, a);
        va_end(a);
        note(std::string("chat.showLobbyPromptInfoWithLink ") + b);
    }
    // The dice values are joined without a gap: player "Ann", three dice 1, 5 and 6 and mine set
    // give "chat.showDiceResult Ann 3 1 156". The array must hold at least count values.
    void showDiceResult(const ::Net::_tNetPlayerInfo& player, int count, bool mine,
                        const int8_t* values) override {
        std::string line = "chat.showDiceResult " + player.nickName + " " + std::to_string(count) + " " +
                           std::to_string(mine) + " ";
        // std::to_string turns each int8_t into digits; appending the value directly would add a
        // raw character instead.
        for (int i = 0; i < count; ++i)
            line += std::to_string(values[i]);
        note(line);
    }
    // The room's people: arrival and departure lines.
    void showPlayerEnterRoomInfo(const ::Net::_tNetPlayerInfo& p, bool force) override {
        // The word " forced" is added only when force is set, so the ordinary line stays short:
        // "chat.enter 12 Ann" against "chat.enter 12 Ann forced".
        note("chat.enter " + std::to_string(p.playerIdx) + " " + p.nickName + (force ? " forced" : ""));
    }
    // The leave text sits between the name and the optional " forced". With an empty text the
    // space after the name remains, so the expected line for an unforced leave then ends in a
    // space.
    void showPlayerLeaveRoomInfo(const ::Net::_tNetPlayerInfo& p, const std::string& text, bool force) override {
        note("chat.leave " + std::to_string(p.playerIdx) + " " + p.nickName + " " + text +
             (force ? " forced" : ""));
    }
    void showChatNotice(const char* format, ...) override {
        va_list a;
        va_start(a, format);
        char b[1024];
        std::vsnprintf(b, sizeof b, format, a);
        va_end(a);
        note(std::string("chat.showChatNotice ") + b);
    }
    // The lobby's data: lines sent and lines that came in.
    void sendChat(const ChatMessage& m) override {
        // Both sendChat overloads write the same form, "chat.sendChat", the target id and the
        // text, so the trace does not tell which of them was called.
        note("chat.sendChat " + std::to_string(m.targetId) + " " + m.text);
    }
    // Nothing is sent: the draft's receiver and text are traced and the caller gets sendAnswer.
    // The player argument is not recorded.
    int sendChat(const ::Net::_tNetPlayerInfo&, const _tChatMsgInfo& draft) override {
        note("chat.sendChat " + std::to_string(draft.receiverId) + " " + draft.text);
        return sendAnswer;
    }
    // The result the draft overload of sendChat returns. Setting another value before the call
    // takes the caller down its path for that result.
    int sendAnswer = 0;
    // Records the receiving player's index first, then the sender's, then name and markup. The
    // chat settings and the last string are left out, so a difference in them does not show.
    void onChat2Room(const ::Net::_tNetPlayerInfo& me, IChatSet*, int sender, const std::string& name,
                     const std::string& markup, const std::string&) override {
        note("chat.onChat2Room " + std::to_string(me.playerIdx) + " " + std::to_string(sender) + " " + name + " " +
             markup);
    }
    // Unlike the room version, this line leaves out the receiving player and starts with the
    // sender's index.
    void onChat2User(const ::Net::_tNetPlayerInfo&, IChatSet*, int sender, const std::string& name,
                     const std::string& markup, const std::string&) override {
        note("chat.onChat2User " + std::to_string(sender) + " " + name + " " + markup);
    }
    void openChatLink(const std::string& link, const ::Net::_tNetPlayerInfo& me) override {
        note("chat.openChatLink " + link + " " + std::to_string(me.playerIdx));
    }
    // The line codes of the prompts and the users they name, in order.
    std::vector<int> promptFlags;
    std::vector<int> promptUsers;
    std::vector<int> promptPlayers;  // the same, for the private-mic tests
};

// Built on the do-nothing A/V class, so operations not overridden here keep that class's
// behaviour. Some overrides only trace, others also keep state or answer from the public members
// that a test sets beforehand.
class Av : public ::Av::NullAv {
public:
    using ::Av::NullAv::setMicValueCallback;
    using ::Av::NullAv::testAvServerSpeed;
    ~Av() override { note("~av"); }
    void update(int ms) override { note("av.update " + std::to_string(ms)); }
    // The listener is not kept, so no microphone value comes back through it. The
    // using-declarations at the top of the class keep NullAv's overloads of this name visible,
    // which an override alone would hide.
    void setMicValueCallback(IMicValueListener*) override { note("av.setMicValueCallback"); }
    int playSoundBG(const char* path, bool, bool, float, float) override {
        note(std::string("av.playSoundBG ") + path);
        return 0;
    }
    bool stopSoundBG() override {
        note("av.stopSoundBG");
        return true;
    }
    void playSoundFile(const char* path) override { note(std::string("av.playSoundFile ") + path); }
    // Hands out the address of the fake's own list, which the caller must not free. A negative
    // cameras.count makes the answer null, while 0 gives a list that exists but is empty, so both
    // cases can be tested.
    void enumVideoDevice(::Av::AvCameraList** list) override {
        note("av.enumVideoDevice");
        *list = cameras.count >= 0 ? &cameras : nullptr;
    }
    void openSetupVideo(int i) override { note("av.openSetupVideo " + std::to_string(i)); }
    void closeSetupVideo() override { note("av.closeSetupVideo"); }
    // The device lists handed out (none while null), and what choosing
    // devices answers.
    int enumAudioInputDevice(::Av::AvDeviceList** out) override {
        // Answers 0 and the test's list, or -1 and null while inputList is not set. The output
        // pointer is written in both cases, so the caller never sees a stale value.
        note("av.enumAudioInputDevice");
        *out = inputList;
        return inputList ? 0 : -1;
    }
    // Depends on outputList alone, so a test can have input devices present and output devices
    // missing, or the other way round.
    int enumAudioOutputDevice(::Av::AvDeviceList** out) override {
        note("av.enumAudioOutputDevice");
        *out = outputList;
        return outputList ? 0 : -1;
    }
    // Both names must be non-null, as they are appended directly. The result is whatever
    // audioDeviceAnswer holds; the choice itself is not remembered.
    int setAudioDevice(const char* in, const char* out) override {
        note(std::string("av.setAudioDevice ") + in + " " + out);
        return audioDeviceAnswer;
    }
    ::Av::AvDeviceList* inputList = nullptr;
    ::Av::AvDeviceList* outputList = nullptr;
    int audioDeviceAnswer = 0;
    void setReverb(const char* preset, int dry, int reverb) override {
        note(std::string("av.setReverb ") + preset + " " + std::to_string(dry) + " " + std::to_string(reverb));
    }
    bool setMicEffectReverbMixValue(float v) override {
        note("av.setMicEffectReverbMixValue " + fmt(v));
        return true;
    }
    // std::to_string of a bool gives "1" or "0", so enabling reads "av.enableMicEffect 1". The
    // other bool setters of this class are written the same way.
    void enableMicEffect(bool v) override { note("av.enableMicEffect " + std::to_string(v)); }
    void enableAutoTone(bool v) override { note("av.enableAutoTone " + std::to_string(v)); }
    int enableSoftwareMix(bool v) override {
        note("av.enableSoftwareMix " + std::to_string(v));
        return 0;
    }
    void enableMicMonitor(bool v) override { note("av.enableMicMonitor " + std::to_string(v)); }
    void micTestStart() override { note("av.micTestStart"); }
    void micTestStop() override { note("av.micTestStop"); }
    void setMicCurrentVolume(float v) override { note("av.setMicCurrentVolume " + fmt(v)); }
    void setMusicCurrentVolume(float v) override { note("av.setMusicCurrentVolume " + fmt(v)); }
    void setMasterCurrentVolume(float v) override { note("av.setMasterCurrentVolume " + fmt(v)); }
    // Lists every server as address:port, then the user. Servers s1 with port 80 and s2 with port
    // 81 for user 5 give "av.testAvServerSpeed s1:80 s2:81 user 5"; an empty list goes straight to
    // "user 5". No measured speed is reported back.
    void testAvServerSpeed(int user, std::vector<::Av::AvServerItem> servers) override {
        std::string line = "av.testAvServerSpeed";
        for (const auto& s : servers)
            line += " " + s.address + ":" + std::to_string(s.port);
        note(line + " user " + std::to_string(user));
    }
    // Answers from the flag that entering and leaving change, without a line, so repeated polling
    // does not fill the trace.
    bool isInRoom() override { return inRoom; }
    void leaveRoom() override {
        note("av.leaveRoom");
        inRoom = false;
    }
    // Stands in for a successful entry: it traces servers, room, user and video value, then picks
    // the server the test chose and marks the room as entered. No field of the result other than
    // bestIndex is written.
    void enterRoomWithAvIpAndPort(::Av::AvEnterResult& result, const std::vector<::Av::AvServerItem>& servers,
                                  const ::Av::AvRoomEntry& entry) override {
        std::string line = "av.enterRoomWithAvIpAndPort";
        for (const auto& s : servers)
            line += " " + s.address + ":" + std::to_string(s.port);
        note(line + " room " + std::to_string(entry.roomId) + " user " + std::to_string(entry.userId) + " video " +
             std::to_string(entry.roomParameter));
        // chosenServer is passed on without a look at the size of the server list, so the test is
        // responsible for an index that fits.
        result.bestIndex = chosenServer;
        inRoom = true;
    }
    // Only traced: unlike enterRoomWithAvIpAndPort it leaves inRoom as it was, so isInRoom() does
    // not change through this call.
    void updateAVIpPortAndEnterRoom(const std::string& address, const short& port, const int& me,
                                    const int& video) override {
        note("av.updateAVIpPortAndEnterRoom " + address + ":" + std::to_string(port) + " user " +
             std::to_string(me) + " video " + std::to_string(video));
    }
    // The port is a signed short, so a value above 32767 is traced as negative: 40000 appears as
    // -25536. The switch changes no state here, and the caller gets switchAnswer.
    bool switchAvServer(const std::string& address, const short& port) override {
        note("av.switchAvServer " + address + ":" + std::to_string(port));
        return switchAnswer;
    }
    void reEnterRoom() override { note("av.reEnterRoom"); }
    // All three outputs are written unconditionally, so the pointers must be valid. The values
    // come from the members the test sets, 0 by default.
    void GetNetRate(int8_t* up, int8_t* down, int16_t* speed) override {
        note("av.GetNetRate");
        *up = upLoss;
        *down = downLoss;
        *speed = netSpeed;
    }
    // Has its own two loss values but shares netSpeed with GetNetRate(), so a test cannot give the
    // two calls different speeds at the same moment.
    void GetVjNetRate(int8_t* up, int8_t* down, int16_t* speed) override {
        note("av.GetVjNetRate");
        *up = vjUpLoss;
        *down = vjDownLoss;
        *speed = netSpeed;
    }
    // Writes the muted flag and then the three blocks in the order main, vj, priv. A null block
    // reads "null", so "av.setVideoSize 0 1/640x480 null null" means only the main picture was
    // given.
    void setVideoSize(bool muted, const int32_t* main, const int32_t* vj, const int32_t* priv) override {
        note("av.setVideoSize " + std::to_string(muted) + " " + block(main) + " " + block(vj) + " " + block(priv));
    }
    void setAvOption(uint8_t option) override { note("av.setAvOption " + std::to_string(option)); }
    void initByCodecType(int codec) override { note("av.initByCodecType " + std::to_string(codec)); }
    void setMyIdx(int index) override { note("av.setMyIdx " + std::to_string(index)); }
    void setListenerOption(int option) override { note("av.setListenerOption " + std::to_string(option)); }
    bool singerStopSong() override {
        note("av.singerStopSong");
        return true;
    }
    void use3rdPlayer(const char* name, int bytes, int use) override {
        note(std::string("av.use3rdPlayer ") + name + " " + std::to_string(bytes) + " " + std::to_string(use));
    }
    // The host and private microphones.
    bool openVj(int user) override {
        note("av.openVj " + std::to_string(user));
        return true;
    }
    bool closeVj(int user) override {
        note("av.closeVj " + std::to_string(user));
        return true;
    }
    void clickBtnVjMute() override { note("av.clickBtnVjMute"); }
    void clickBtnVjVideo() override { note("av.clickBtnVjVideo"); }
    void clickBtnVjTakePic() override { note("av.clickBtnVjTakePic"); }
    // Keeps the user so that isPrivateVj() answers yes afterwards. Adding the same user twice
    // writes two lines but leaves one entry in the set; the position appears only in the trace.
    void addPrivateVj(int user, int position) override {
        note("av.addPrivateVj " + std::to_string(user) + " " + std::to_string(position));
        privateVjs.insert(user);
    }
    // The line is written even for a user who was never added; erasing an absent entry changes
    // nothing.
    void deletePrivateVj(int user) override {
        note("av.deletePrivateVj " + std::to_string(user));
        privateVjs.erase(user);
    }
    // Answers from the set the add, delete and clear calls maintain, so code under test sees the
    // effect of its own earlier calls. A test may also fill the set directly.
    bool isPrivateVj(int user) override { return privateVjs.count(user) != 0; }
    void clearPrivateVj() override {
        note("av.clearPrivateVj");
        privateVjs.clear();
    }
    void clickBtnPrivateVjMute(int user) override { note("av.clickBtnPrivateVjMute " + std::to_string(user)); }
    void clickBtnPrivateVjVideo(int user) override { note("av.clickBtnPrivateVjVideo " + std::to_string(user)); }
    void clickBtnPrivateVjTakePic(int user) override {
        note("av.clickBtnPrivateVjTakePic " + std::to_string(user));
    }
    std::set<int> privateVjs;
    // The stage's song: loaded with its paths, the player value, the range;
    // the length the song reports (0: no decoder) and what loading gives.
    bool loadSong(const std::string& data, const std::string& media, int player, int* length, bool loop,
                  unsigned rangeStart, unsigned rangeEnd) override {
        // Bars separate the two paths, which may hold spaces. Data "a.dat", media "a.mp3", player
        // 1, no loop and the range 0 to 5000 give "av.loadSong a.dat | a.mp3 | 1 0 0 5000".
        note("av.loadSong " + data + " | " + media + " | " + std::to_string(player) + " " + std::to_string(loop) +
             " " + std::to_string(rangeStart) + " " + std::to_string(rangeEnd));
        // The length pointer may be null. When given, it is filled even if loadAnswer is false, so
        // the answer and the length are set independently.
        if (length)
            *length = loadLength;
        return loadAnswer;
    }
    ::SongInfo* getSongInfo() override { return &song; }
    int enableFadeIO(bool on) override {
        note("av.enableFadeIO " + std::to_string(on));
        return 1;
    }
    void clickBtnSingerTakePic() override { note("av.clickBtnSingerTakePic"); }
    // A turn on the stage: the song, the singer's video and buttons, the
    // singer's user data.
    bool singerPlaySong(int, int) override {
        note("av.singerPlaySong");
        return true;
    }
    void clearSongInfo() override { note("av.clearSongInfo"); }
    bool isEnableSoftwareMix() override { return softwareMix; }
    // The video operations that name a user go through noteUser(), which writes the line and
    // returns true; none of them can be made to fail from a test.
    bool singerOpenVideo(int user) override { return noteUser("av.singerOpenVideo", user); }
    bool singerCloseVideo(int user) override { return noteUser("av.singerCloseVideo", user); }
    bool greenerOpenVideo(int user) override { return noteUser("av.greenerOpenVideo", user); }
    bool greenerCloseVideo(int user) override { return noteUser("av.greenerCloseVideo", user); }
    bool openVj1(int user) override { return noteUser("av.openVj1", user); }
    bool closeVj1(int user) override { return noteUser("av.closeVj1", user); }
    void setVideoListenerMode(int user) override { noteUser("av.setVideoListenerMode", user); }
    void clickBtnSingerMute() override { note("av.clickBtnSingerMute"); }
    void resetSingerMute() override { note("av.resetSingerMute"); }
    void clickBtnSingerVideo() override { note("av.clickBtnSingerVideo"); }
    void clickBtnSingerOrigin() override { note("av.clickBtnSingerOrigin"); }
    // Silent, unlike most operations here: it copies userDataValue to the caller, whose pointer
    // must be valid.
    void getUserDataValue(int* out) override { *out = userDataValue; }
    void parseUserData(const int* block, unsigned length, bool* isDuration) override {
        // Only the length goes into the line, not the contents of the block.
        note("av.parseUserData " + std::to_string(length));
        *isDuration = length >= 12 && block[1] == 1000;
    }
    // Null until a test sets sound, usually to a SoundManager it owns; this class neither creates
    // nor deletes it.
    ISoundModuleManager* getSoundModuleManager() override { return sound; }
    bool noteUser(const char* what, int user) {
        note(std::string(what) + " " + std::to_string(user));
        return true;
    }
    bool softwareMix = true;
    int userDataValue = 0;
    ISoundModuleManager* sound = nullptr;
    bool loadAnswer = true;
    int loadLength = 0;
    ::SongInfo song{};
    // The first three words of a block (frame kind, width, height).
    static std::string block(const int32_t* words) {
        // Reads three words, so a non-null block must hold at least that many. The words 1, 640
        // and 480 become "1/640x480".
        return words ? std::to_string(words[0]) + "/" + std::to_string(words[1]) + "x" + std::to_string(words[2])
                     : "null";
    }
    // Set by enterRoomWithAvIpAndPort() and cleared by leaveRoom(). A test may set it first to
    // start as if already in a room.
    bool inRoom = false;
    int32_t chosenServer = 0;
    int8_t upLoss = 0;
    int8_t vjUpLoss = 0;
    int8_t downLoss = 0;
    int8_t vjDownLoss = 0;
    int16_t netSpeed = 0;
    bool switchAnswer = true;
    // One decimal keeps float lines stable and short, but close values become equal: 0.31 and 0.33
    // both read "0.3".
    static std::string fmt(float v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.1f", static_cast<double>(v));
        return b;
    }
    ::Av::AvCameraList cameras;
};

// The lyrics renderer: each command as "renderer.<command> <length1> <length2>".
class Renderer : public IRenderer {
public:
    // The trace shows the command number and the two lengths, not the data. For two commands the
    // first data block is also kept, by pointer or by copy, for the test to look into.
    void PostCommand(int32_t type, const void* data1, int32_t length1, const void*, int32_t length2) override {
        note("renderer." + std::to_string(type) + " " + std::to_string(length1) + " " + std::to_string(length2));
        if (type == RENDERER_CMD_SET_SONG_INFO)
            songInfo = data1;
        // The bytes are copied, so the test can read them after the caller's buffer has gone. A
        // null or zero-length mode command is traced but adds no entry to modes.
        if (type == RENDERER_CMD_SET_MODE && data1 && length1 > 0) {
            const auto* p = static_cast<const uint8_t*>(data1);
            modes.emplace_back(p, p + length1);
        }
    }
    // Always answers false and leaves no line; only posted commands are recorded.
    bool SendCommand(int32_t, const void*, int32_t, const void*, int32_t) override { return false; }
    // Of the grade only the play time is traced. The pointer is read at once and must not be null.
    void PushRealtimeGrade(const RealtimeGradeInfo* r) override {
        note("renderer.pushRealtimeGrade " + std::to_string(r->playTime));
    }
    void PushSentenceGrade(const SentenceGradeInfo* r) override {
        note("renderer.pushSentenceGrade " + std::to_string(r->sentenceIndex));
    }
    void PushValue(const int32_t*) override {}
    // The caller's own pointer from the latest song-info command, not a copy, so it may be read
    // only while the caller's data still exists. Null until the first such command.
    const void* songInfo = nullptr;
    // One entry for each mode command that carried data, oldest first, so the last entry is the
    // mode now in force.
    std::vector<std::vector<uint8_t>> modes;
};

// The sound module as the stage reaches it: its A/V part, whose outbound
// user data is kept (every other operation does nothing).
class PartAv : public IPartAvModule {
public:
    // Copies the block, replacing the one before, and writes no trace line. A call with length 0
    // leaves outbound empty but still counts.
    int SetOutboundData(int, const void* data, int length) override {
        const auto* p = static_cast<const uint8_t*>(data);
        outbound.assign(p, p + length);
        ++sets;
        return 0;
    }
    void SwitchServer(const void*) override {}
    void SetParamA(int) override {}
    void SetParamB(int) override {}
    int GetNetRate() override { return 0; }
    bool InstertInput() override { return false; }
    bool SetWaveIn(int) override { return false; }
    bool DeleteInput() override { return false; }
    bool InstertOutput(int) override { return false; }
    bool DeleteOutput(int) override { return false; }
    void EnableInputVideo(int) override {}
    void EnableInputAudio(int) override {}
    void EnableOutputVideo(int, int) override {}
    void EnableOutputAudio(int, int) override {}
    void SetOption(uint8_t) override {}
    IAvlink* CreateRoomTestObject(const void*) override { return nullptr; }
    void DeleteRoomTestObject(IAvlink*) override {}
    int GetRoomTestObjectNetRate(IAvlink*) override { return 0; }
    int EnterRoom(const void*, const void*, const void*) override { return -1; }
    void LeaveRoom() override {}
    void CloseRoom() override {}
    const void* GetRoomRecord() override { return nullptr; }
    const void* GetVideoBlock() override { return nullptr; }
    const void* GetAudioBlock() override { return nullptr; }
    std::vector<uint8_t> outbound;
    // Counts the calls to SetOutboundData(). As outbound holds only the last block, this is what
    // shows that the same data was set twice or not at all.
    int sets = 0;
};
// Only the A/V part exists; the getters of the other parts return null. init(), release() and
// InitByCodecType() answer 0, while the calls that would bring up a further module answer -1.
class SoundManager : public ISoundModuleManager {
public:
    IPartAvModule* GetPartAvModule() override { return &part; }
    int init() override { return 0; }
    int release() override { return 0; }
    int InitByCodecType(int) override { return 0; }
    IPartBaseFunc* GetPartBaseFunc() override { return nullptr; }
    IPartAudio* GetPartAudio() override { return nullptr; }
    IPartPlayerBase* GetPartPlayerBase() override { return nullptr; }
    IPartPlayerAdv* GetPartPlayerAdv() override { return nullptr; }
    int InitVideoSettingModule() override { return -1; }
    void UnInitVideoSettingModule() override {}
    IPartVideoSetting* GetPartVideoSetting() override { return nullptr; }
    int InitVCSoundInputModule() override { return -1; }
    void UnInitVCSoundInputModule() override {}
    IPartVCSoundInput* GetPartVCSoundInput() override { return nullptr; }
    int InitAvModule(IAvStatusListener*) override { return -1; }
    void UnInitAvModule() override {}
    // Answers -1 and does not write the output pointer, so a caller has to check the result before
    // using it.
    int CreateAvModule(IPartAvModule**, IAvStatusListener*) override { return -1; }
    void DestroyAvModule(IPartAvModule*) override {}
    // Refuses the data and does not pass it to part, so outbound and sets change only through the
    // part's own SetOutboundData().
    int SendOutboundData(int, const void*, int) override { return -1; }
    int InitGradeModule(IAvGradeListener*, const char*) override { return -1; }
    void UnInitGradeModule() override {}
    IPartGrade* GetPartGrade() override { return nullptr; }
    int InitSoftMixOutputModule() override { return -1; }
    void UnInitSoftMixOutputModule() override {}
    IPartSoftMixOutput* GetPartSoftMixOutput() override { return nullptr; }
    int InitMixerModule() override { return -1; }
    void UnInitMixerModule() override {}
    IPartMixer* GetPartMixer() override { return nullptr; }
    void OpenPlayerSharedMemory(const char*, int, int) override {}
    // Held by value: the pointer from GetPartAvModule() stays good only while this manager lives.
    PartAv part;
};

// Requests are traced and not carried out: loading a catalogue reads no file and fills no map.
// What the find methods return comes only from the three maps a test fills.
class Shop : public CShop {
public:
    ~Shop() override { note("~shop"); }
    void processFinishedTasks() override { note("shop.processFinishedTasks"); }
    void setWebConfig(const std::string& f) override { note("shop.setWebConfig " + f); }
    void loadGifts(const std::string& p) override { note("shop.loadGifts " + p); }
    void loadProps(const std::string& p) override { note("shop.loadProps " + p); }
    void loadLuxuries(const std::string& p) override { note("shop.loadLuxuries " + p); }
    void loadStamps(const std::string& p) override { note("shop.loadStamps " + p); }
    void setLoginData(const std::string& id) override { note("shop.setLoginData " + id); }
    void refreshRoomGifts() override { note("shop.refreshRoomGifts"); }
    void eventGuiShopOnGiftSearch() override { note("shop.eventGuiShopOnGiftSearch"); }
    void searchProps() override { note("shop.searchProps"); }
    void eventGuiShopOnLuxurySearch() override { note("shop.eventGuiShopOnLuxurySearch"); }
    void notifyCurrentState() override { note("shop.notifyCurrentState"); }
    void changePassword(const std::string& o, const std::string& n) override {
        note("shop.changePassword " + o + " " + n);
    }
    void loginPay(const std::string& password) override { note("shop.loginPay " + password); }
    // Returns a pointer into the map, or null for an unknown id, without a line. It stays valid
    // while that entry exists, even when other entries are added.
    const _tShopGift* findGift(int32_t id) override { return find(gifts, id); }
    const _tShopProp* findProp(int32_t id) override { return find(props, id); }
    const _tShopStamp* findStamp(int32_t id) override { return find(stamps, id); }
    // The map key decides which item a lookup finds. For example gifts[7] = Shop::gift("Rose", 10)
    // makes findGift(7) answer and findGift(8) return null.
    std::map<int32_t, _tShopGift> gifts;
    std::map<int32_t, _tShopProp> props;
    std::map<int32_t, _tShopStamp> stamps;

    // Catalogue items with a name (a prop's title) and a coin price.
    static _tShopGift gift(const std::string& name, int32_t coin) {
        // Only the name and the price are filled in here; a test that depends on another field has
        // to set it on the returned item.
        _tShopGift g;
        g.name = name;
        g.coin = coin;
        return g;
    }
    static _tShopProp prop(const std::string& title, int32_t coin) {
        _tShopProp p;
        p.title = title;
        p.coin = coin;
        return p;
    }
    static _tShopStamp stamp(const std::string& name) {
        _tShopStamp s;
        s.name = name;
        return s;
    }

private:
    template <class T>
    static const T* find(const std::map<int32_t, T>& list, int32_t id) {
        // find() leaves the map unchanged for an unknown id. operator[] would insert an empty
        // item, and it cannot be used on a const map.
        auto it = list.find(id);
        return it != list.end() ? &it->second : nullptr;
    }
};

class GuiMgr : public CGuiMgr {
public:
    ~GuiMgr() override { note("~guiMgr"); }
    // Traces the call and registers nothing with the root it is given, so no
    // "gui.registerListener" lines follow from it.
    void registerListeners(IGuiApplication*) override { note("guiMgr.registerListeners"); }
    void removeMessageHandlers() override { note("guiMgr.removeMessageHandlers"); }
    // Reads the dragging flag without a line; a test sets the flag to reach the code that runs
    // while the window is being dragged.
    bool systemMenuDragging() override { return dragging; }
    void dragMainWindow() override { note("guiMgr.dragMainWindow"); }
    // Always reports true after tracing the elapsed milliseconds.
    bool songSelectOnDrag(uint32_t ms) override {
        note("guiMgr.songSelectOnDrag " + std::to_string(ms));
        return true;
    }
    bool dragging = false;
};

struct GuiSong : CGuiSong {
    // Destroying this fake leaves no line, unlike ~chat or ~shop, so it is absent from an expected
    // tear-down order.
    ~GuiSong() override = default;
    void update(uint32_t ms) override { note("guiSong.update " + std::to_string(ms)); }
    // The three values follow in order with the bool as 1 or 0: 4, 2 and true give
    // "guiSong.setQueueRequest 4 2 1".
    void setQueueRequest(int32_t a, int16_t b, bool c) override {
        note("guiSong.setQueueRequest " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    IGuiApplication* guiRoot() const override { return root; }
    // What guiRoot() returns, null until a test sets it. The root is borrowed, so it must outlive
    // its use through this object.
    IGuiApplication* root = nullptr;
};
struct Update : CUpdate {
    void processFinished() override { note("update.processFinished"); }
    void requestUpdate(int item) override { note("update.requestUpdate " + std::to_string(item)); }
};
struct SongReplay : CSongReplay {
    ~SongReplay() override { note("~songReplay"); }
    void update() override { note("songReplay.update"); }
    // The folder is only traced, no disk is read. The caller's list is replaced as a whole by a
    // copy of recordings, so old rows in it disappear and an empty recordings empties it.
    void refreshList(const std::string& folder, std::vector<RecordingInfo>& out) override {
        note("songReplay.refreshList " + folder);
        out = recordings;
    }
    void playRecording(const std::string& f, int row) override {
        note("songReplay.play " + f + " " + std::to_string(row));
    }
    // Does not remove the row from recordings, so a later refreshList() still returns it unless
    // the test takes it out. The line reads "songReplay.delete", shorter than the method name.
    void deleteRecording(const std::string& f, int row) override {
        note("songReplay.delete " + f + " " + std::to_string(row));
    }
    void openFolder(const std::string& f, int row) override {
        note("songReplay.openFolder " + f + " " + std::to_string(row));
    }
    std::vector<RecordingInfo> recordings;
    // No file is converted. The line gives the folder and the wav name first, then the details in
    // brackets, such as "[Song|Singer|03:20|88]", where the bars show which field is empty.
    void convertToMp3(const std::string& folder, const RecordingInfo& r, const std::string& wav) override {
        note("songReplay.convertToMp3 " + folder + " " + wav + " [" + r.songName + "|" + r.singerName + "|" +
             r.timeText + "|" + std::to_string(r.score) + "]");
    }
};
struct UploadHttp : CUploadHttp {
    void processResult() override { note("upload.processResult"); }
};
struct DownloadUtil : CDownloadUtil {
    void processCompletions() override { note("download.processCompletions"); }
};

// Adds nothing to the interface; it only gives FriendListService a listener object with a real
// address.
class GuiListener : public IGuiListener {};

// This is the service, while FriendList above is the form. Their lines are close: "~friendList"
// comes from this destructor and "friendList.reset" from the form.
struct FriendListService : CFriendList {
    ~FriendListService() override { note("~friendList"); }
    // Returns the address of a member, so the listener lives exactly as long as the service and is
    // the same one on each call.
    IGuiListener* guiListener() override { return &listener; }
    GuiListener listener;
};
struct ChatSet : CChatSet {
    ~ChatSet() override { note("~chatSet"); }
    void loadUserPartial(const std::string& p) override { note("chatSet.loadUserPartial " + p); }
    // Answered from a plain flag, on by default. loadUserPartial() and saveUserPartial() do not
    // change it, so only the test does.
    bool showGift() const override { return gift; }
    bool gift = true;
    bool showInRoom() const override { return inRoom; }
    bool inRoom = true;
    // The five flags are written as one block in parameter order: public, private, in room, gift,
    // auto reply. True, false, true, true, false with content "hi" gives "chatSet.saveUserPartial
    // 10110 hi".
    int saveUserPartial(bool showPublic, bool showPrivate, bool showInRoom, bool showGift, bool autoReply,
                        const std::string& content) override {
        note("chatSet.saveUserPartial " + std::to_string(showPublic) + std::to_string(showPrivate) +
             std::to_string(showInRoom) + std::to_string(showGift) + std::to_string(autoReply) + " " + content);
        return 0;
    }
};
struct SpeakerSet : CSpeakerSet {
    ~SpeakerSet() override { note("~speakerSet"); }
    void loadUserPartial(const std::string& p) override { note("speakerSet.loadUserPartial " + p); }
    // Silent and answered from voice, on by default; loading the settings file is only traced and
    // does not change it.
    bool voiceOn() const override { return voice; }
    bool voice = true;
};
// The real face operation, into the GUI's loudspeaker input.
struct SpeakerSend : CSpeakerSend {
    explicit SpeakerSend(IGuiApplication* gui = nullptr) : CSpeakerSend(gui) {}
    ~SpeakerSend() override { note("~speakerSend"); }
};
// A game menu whose menus show nothing.
struct GameMenu : CGameMenu {
    void showFriendMenu(const ::Net::_tNetPlayerInfo&) override {}
    void showFriendMenu2(const ::Net::_tNetPlayerInfo&) override {}
    void showHundredPlayerMenu(const ::Net::_tNetPlayerInfo&) override {}
    void showHundredListMenu(const ::Net::_tNetPlayerInfo&) override {}
    void showGreenPlayerMenu(const ::Net::_tNetPlayerInfo&) override {}
    void showGreenListMenu(const ::Net::_tNetPlayerInfo&) override {}
    void showSingerVideoMenu(const ::Net::_tNetPlayerInfo&) override {}
    void showPrivateVideoMenu(const ::Net::_tNetPlayerInfo&) override {}
    void copyToClipboard(const std::string&) override {}
    // The one menu here that leaves a line, and it names the player by index only.
    void showPrivateMicMenu(const ::Net::_tNetPlayerInfo& me) override {
        note("menu.showPrivateMicMenu " + std::to_string(me.playerIdx));
    }
};
struct Speaker : CSpeaker {
    // The base is built with three null pointers, so the overrides below trace and answer by
    // themselves and do not call the base versions.
    Speaker() : CSpeaker(nullptr, nullptr, nullptr) {}
    ~Speaker() override { note("~speaker"); }
    // Records the lobby and the draft's kind but not its text, then returns sendAnswer.
    int sendSpeaker(int lobby, const _tChatMsgInfo& draft) override {
        note("speaker.sendSpeaker " + std::to_string(lobby) + " " + std::to_string(draft.kind));
        return sendAnswer;
    }
    void onChat2All(int sender, const std::string& name, const std::string& m, ISpeakerSet*) override {
        note("speaker.onChat2All " + std::to_string(sender) + " " + name + " " + m);
    }
    // The name comes last here, after the value and the text, whereas onChat2All() puts it before
    // the text. Sender 5, name "Ann", value 2 and text "hi" give "speaker.onChat2Lobby 5 2 hi
    // Ann".
    void onChat2Lobby(int sender, const std::string& name, int value, const std::string& m,
                      ISpeakerSet*) override {
        note("speaker.onChat2Lobby " + std::to_string(sender) + " " + std::to_string(value) + " " + m + " " +
             name);
    }
    void showSystemSpeaker(const std::string& t, ISpeakerSet*) override { note("speaker.showSystemSpeaker " + t); }
    int openSpeakerLink(const std::string& link, const ::Net::_tNetPlayerInfo& me) override {
        note("speaker.openSpeakerLink " + link + " " + std::to_string(me.playerIdx));
        return 0;
    }
    void onSystemSpeakLuck(const std::string& t, const ::Net::_tNetPlayerInfo&) override {
        note("speaker.onSystemSpeakLuck " + t);
    }
    // What sendSpeaker() returns. It is separate from the member of the same name in Chat, so the
    // two sends can be given different results.
    int sendAnswer = 0;
};

}  // namespace topfakes
