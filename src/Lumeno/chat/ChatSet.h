// The user's chat switches (other users' room lines, private lines, the
// arrival and departure lines, gift counting), the automatic reply and its
// text: read once from user_partial.xml's "chat" part at start-up, shown in
// the chat settings window and written back when the user saves it. The
// start-up state creates it; the chat, the rooms and the gift lines read the
// switches. Main thread only.
#pragma once

#include <string>

class IGuiApplication;

class CChatSet {
public:
    explicit CChatSet(IGuiApplication* gui = nullptr) : gui_(gui) {}
    virtual ~CChatSet() = default;

    // Remembers the path, reads the chat part (whatever is missing keeps its
    // value) and shows the values in the chat settings window.
    virtual void loadUserPartial(const std::string& path);
    // Stores the six values, then writes the chat part, keeping the rest of
    // the file: 0, or -1 (logged) when the file could not be written; the
    // values stay in effect either way.
    virtual int saveUserPartial(bool showPublic, bool showPrivate, bool showInRoom, bool showGift, bool autoReply,
                                const std::string& content);
    // The automatic reply's text (shown in the window again when not empty).
    virtual std::string getAutoReplyText();

    virtual bool showPublic() const { return showPublic_; }
    virtual bool showPrivate() const { return showPrivate_; }
    // Users coming and going are shown in the chat.
    virtual bool showInRoom() const { return showInRoom_; }
    virtual bool showGift() const { return showGift_; }
    virtual bool autoReply() const { return auto_; }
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
