// The forms of the headless GUI and the user actions a script can perform on
// the listeners the program registered.
//
// A form keeps what it shows in the Screen under keys that start with its
// name ("login.status", "lobbylist.3"). Adding a form: a class implementing
// its interface that writes to the Screen, a getter in GuiApp, and, when the
// form has a listener, its operations in Actions (ListenerOps.cpp takes any
// operation by its member pointer; Forms.cpp has those that show results).
#pragma once

#include "Screen.h"
#include "guikit/Guikit.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace guikit {

using Args = std::vector<std::string>;  // as the script typed them (UTF-8)

class LoginForm : public IGuiLogin {
public:
    explicit LoginForm(Screen& s) : screen_(s) {}
    void setVersionState(int32_t state) override;
    void showFailure(const char* text, int flag) override;
    void setStatusText(const char* text) override;
    void showNotice(const char* text) override;
    void applyFrameFlag() override;

private:
    Screen& screen_;
};

class LobbyListForm : public IGuiLobbyList {
public:
    explicit LobbyListForm(Screen& s) : screen_(s) {}
    void addItem(const GuiLobbyItem* item) override;
    void updateItem(const GuiLobbyItem* item) override;
    void deleteItem(int32_t lobbyId) override;
    void clearLobbies() override;
    void setListEnabled(bool enabled) override;
    void setButtonsEnabled(bool enabled) override;

private:
    void showCount();
    Screen& screen_;
    std::map<int32_t, GuiLobbyItem> rows_;
};

class FriendListForm : public IGuiFriendList {
public:
    explicit FriendListForm(Screen& s) : screen_(s) {}
    void reset() override;

private:
    Screen& screen_;
    int resets_ = 0;
};

class MsgBoxConfirmForm : public IGuiMsgBoxConfirm {
public:
    explicit MsgBoxConfirmForm(Screen& s) : screen_(s) {}
    void close() override { screen_.erase("confirm"); }
    void show(const char* text) override { screen_.set("confirm", toUtf8(text)); }

private:
    Screen& screen_;
};

class NoticeForm : public IGuiNoticeForm {
public:
    explicit NoticeForm(Screen& s) : screen_(s) {}
    void addLine(const char* text) override;
    void close() override;

private:
    Screen& screen_;
    int lines_ = 0;
};

class LoginFrameForm : public IGuiLoginFrame {
public:
    explicit LoginFrameForm(Screen& s) : screen_(s) {}
    void hide() override { screen_.set("loginframe", "hidden"); }

private:
    Screen& screen_;
};

// "<prefix>.id" and "<prefix>.name" from a user-information record.
void showUserInfo(Screen& screen, const std::string& prefix, const GuiUserInfo* info);

class MyInfoForm : public IGuiMyInfo {
public:
    explicit MyInfoForm(Screen& s) : screen_(s) {}
    void setCoins(int gold, int silver) override {
        screen_.set("myinfo.coins", std::to_string(gold) + "," + std::to_string(silver));
    }
    void updateUserInfo(const GuiUserInfo* info) override { showUserInfo(screen_, "myinfo", info); }

private:
    Screen& screen_;
};

// "framebar.mode", and "framebar.lobby", "framebar.room", "framebar.room2"
// as 1 or 0.
class FrameBarForm : public IGuiFrameBar {
public:
    explicit FrameBarForm(Screen& s) : screen_(s) {}
    void setFrameMode(const int& mode) override { screen_.set("framebar.mode", std::to_string(mode)); }
    void setLobbyMode(bool on) override { screen_.set("framebar.lobby", on ? "1" : "0"); }
    void setRoomMode(bool on) override { screen_.set("framebar.room", on ? "1" : "0"); }
    void setRoomMode2(bool on) override { screen_.set("framebar.room2", on ? "1" : "0"); }

private:
    Screen& screen_;
};

// Shown until it is closed; "floating" counts the closes.
class FloatingForm : public IGuiFloatingForm {
public:
    explicit FloatingForm(Screen& s) : screen_(s) {}
    void close() override { screen_.set("floating.closed", std::to_string(++closes_)); }

private:
    Screen& screen_;
    int closes_ = 0;
};

class LobbyTabsForm : public IGuiLobbyTabs {
public:
    explicit LobbyTabsForm(Screen& s) : screen_(s) {}
    void reset() override { screen_.set("lobbytabs.page", "1"); }
    void showGameCenter(bool shown) override { screen_.set("lobbytabs.gamecenter", shown ? "1" : "0"); }

private:
    Screen& screen_;
};

class GiftsForm : public IGuiGifts {
public:
    explicit GiftsForm(Screen& s) : screen_(s) {}
    void updateUserInfo(const GuiUserInfo* info) override { showUserInfo(screen_, "gifts", info); }

private:
    Screen& screen_;
};

// Shows the user the three updates were about, and how many came.
class RoomControlForm : public IGuiRoomControl {
public:
    explicit RoomControlForm(Screen& s) : screen_(s) {}
    void updateUserInfo1(const GuiUserInfo* info) override { update(1, info); }
    void updateUserInfo2(const GuiUserInfo* info) override { update(2, info); }
    void updateUserInfo3(const GuiUserInfo* info) override { update(3, info); }

private:
    void update(int which, const GuiUserInfo* info);
    Screen& screen_;
};

class SpeakerForm : public IGuiSpeaker {
public:
    explicit SpeakerForm(Screen& s) : screen_(s) {}
    void setNoCrown(bool noCrown) override { screen_.set("speaker.nocrown", noCrown ? "1" : "0"); }

private:
    Screen& screen_;
};

// The operations of the registered listeners, by form id and name.
class Actions {
public:
    using Call = std::function<void(IGuiListener&, const Args&, Screen&)>;

    static const Actions& table();

    // False with `error` set when the form has no listener of the right kind,
    // the operation is unknown or the arguments do not match.
    bool perform(int formId, const std::string& op, IGuiListener* listener, const Args& args,
                 Screen& screen, std::string& error) const;

private:
    Actions();
    struct Entry {
        size_t argCount;
        std::function<bool(IGuiListener&)> accepts;
        Call call;
    };
    template <class L>
    void add(int formId, const char* op, size_t argCount,
             std::function<void(L&, const Args&, Screen&)> call);
    // An operation whose arguments convert from the script's words by type.
    template <class L, class R, class... P>
    void op(int formId, const char* name, R (L::*fn)(P...));
    // The operations of every other form's listener (ListenerOps.cpp).
    void addListenerOperations();

    std::map<int, std::map<std::string, Entry>> entries_;
};

template <class L>
void Actions::add(int formId, const char* op, size_t argCount,
                  std::function<void(L&, const Args&, Screen&)> call) {
    Entry e;
    e.argCount = argCount;
    e.accepts = [](IGuiListener& l) { return dynamic_cast<L*>(&l) != nullptr; };
    e.call = [call](IGuiListener& l, const Args& a, Screen& s) { call(dynamic_cast<L&>(l), a, s); };
    entries_[formId][op] = std::move(e);
}

// A script number: its leading decimal integer, 0 when there is none.
int toInt(const std::string& text);

}  // namespace guikit
