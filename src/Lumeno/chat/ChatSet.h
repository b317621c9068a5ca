// The user's chat switches (other users' room lines, private lines, the
// arrival and departure lines, gift counting), the automatic reply and its
// text: read once from user_partial.xml's "chat" part at start-up, shown in
// the chat settings window and written back when the user saves it. The
// start-up state creates it; the chat, the rooms and the gift lines read the
// switches. Main thread only.
#pragma once

#include "machine/ChatServices.h"

#include <string>

class IGuiApplication;

class CChatSet : public IChatSet {
public:
    explicit CChatSet(IGuiApplication* gui = nullptr) : gui_(gui) {}
    ~CChatSet() override = default;

    void loadUserPartial(const std::string& path) override;
    int saveUserPartial(bool showPublic, bool showPrivate, bool showInRoom, bool showGift, bool autoReply,
                        const std::string& content) override;
    std::string getAutoReplyText() override;

    bool showPublic() const override { return showPublic_; }
    bool showPrivate() const override { return showPrivate_; }
    bool showInRoom() const override { return showInRoom_; }
    bool showGift() const override { return showGift_; }
    bool autoReply() const override { return auto_; }
    const std::string& path() const { return path_; }

private:
    void show();

    IGuiApplication* gui_;
    bool showPublic_ = true;
    bool showPrivate_ = true;
    bool showInRoom_ = true;
    bool showGift_ = true;
    bool auto_ = false;
    std::string content_;  // code page 936
    std::string path_;
};
