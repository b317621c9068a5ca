// The forms of the headless GUI and the user actions a script can perform on
// the listeners the program registered.
//
// A form keeps what it shows in the Screen under keys that start with its
// name ("login.status", "lobbylist.3"). Adding a form: a class implementing
// its interface that writes to the Screen, a getter in GuiApp, and, when the
// form has a listener, its operations in Actions (Forms.cpp).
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

    std::map<int, std::map<std::string, Entry>> entries_;
};

// A script number: its leading decimal integer, 0 when there is none.
int toInt(const std::string& text);

}  // namespace guikit
