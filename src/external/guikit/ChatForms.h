// The chat windows of the headless GUI: the room chat window with its four
// channels, the lobby chat window and the loudspeaker window. Each keeps its
// lines with their pieces and shows them under its prefix ("chat.<channel>",
// "lobbychat", "speaker"):
//   <prefix>.<n>      the line as read, once closed: text as it stands,
//                     images as {name}, links as <shown>, animations as {~name}
//   <prefix>.<n>.<k>  its k-th piece: text|font|colour|text, image|set|name,
//                     link|font|normal|hover|click|shown|value,
//                     anim|set|name
//   <prefix>.<n>.flag the flags it was opened and closed with ("41,41")
//   <prefix>.count    the number of lines; <prefix>.cleared the clears
// Texts are shown in UTF-8.
#pragma once

#include "Screen.h"
#include "guikit/Guikit.h"

#include <string>
#include <vector>

namespace guikit {

struct ChatPiece {
    enum Kind { kText, kImage, kLink, kAnimation };
    Kind kind = kText;
    std::string font;    // text and link
    std::string colour;  // text; a link's normal colour
    std::string hover;   // link
    std::string click;   // link
    std::string text;    // text; a link's shown text
    std::string set;     // image and animation
    std::string image;   // image and animation
    std::string value;   // a link's value; an animation's definition
};

struct ChatLine {
    int beginFlag = 0;
    int endFlag = 0;
    bool closed = false;
    std::vector<ChatPiece> pieces;
};

// The piece as its screen item shows it, and its part of the line's text.
std::string describePiece(const ChatPiece& piece);
std::string readPiece(const ChatPiece& piece);

// One stream of lines. A line opened while one is open is the same line
// (the lobby window is opened twice around one line): it is closed by the
// matching last close.
class ChatLines {
public:
    ChatLines(Screen& s, std::string prefix) : screen_(s), prefix_(std::move(prefix)) {}
    void begin(int flag);
    void append(ChatPiece piece);
    void end(int flag);
    void clear();
    const std::vector<ChatLine>& lines() const { return lines_; }

private:
    std::string key(size_t line) const { return prefix_ + "." + std::to_string(line + 1); }
    ChatLine& current();
    Screen& screen_;
    std::string prefix_;
    std::vector<ChatLine> lines_;
    int depth_ = 0;
    int clears_ = 0;
};

// "chat.0" to "chat.3"; the targets as "chat.target.<id>" (the name) and
// "chat.target.<id>.on"; the resets as "chat.resets"; the selected tab as
// "chat.tab"; the window's modes as "chat.mode" (lobby or room),
// "chat.practice" and "chat.room" (the room row's name and id).
class ChatWindowForm : public IGuiChat {
public:
    static constexpr int kChannels = 4;
    explicit ChatWindowForm(Screen& s);

    void beginLine(int channel, int flag) override;
    void appendLink(int channel, const char* font, const char* normal, const char* hover, const char* click,
                    const char* shown, const char* link) override;
    void appendImage(int channel, const char* set, const char* image) override;
    void appendText(int channel, const char* font, const char* colour, const char* text) override;
    void endLine(int channel, int flag) override;
    void clearChannel(int channel) override;
    // Clicks the link piece that shows `shown` (UTF-8) in the newest line of
    // any channel that has one (channels in order): the listener hears its
    // value (chatLinkClicked) and `result` is its answer. False, with `error`,
    // when no line has such a link.
    bool clickLink(const std::string& shown, IGuiChat::IListener& listener, int& result, std::string& error);
    int getSelectedTab() override { return tab_; }
    void addChatTarget(const int* id, const char* nickname) override;
    void enableChatTarget(const int* id, const bool* on) override;
    void reset() override;
    void setLobbyMode(bool on) override { screen_.set("chat.mode", on ? "lobby" : "room"); }
    void setPracticeRoomMode(bool on) override { screen_.set("chat.practice", on ? "1" : "0"); }
    void setLayout(int layout) override { screen_.set("chat.layout", std::to_string(layout)); }
    void setRoomRow(const CRoomData* row) override;

    // The input: "chat.font" (size label, font and colour of the last
    // setInputFont), "chat.input" (what the input holds), "chat.selected"
    // (id and name of the chosen target), "chat.repeated" (how many times a
    // line was refused as a repeat). Its markup holds the typed text as one
    // text piece in the input colour, each "{name}" as a face of the image
    // set; a face whose name does not start with QQFace is unknown. The
    // input colour is the one the user picked ("chat.colour"), else the
    // program's.
    void setInputFont(const _tChatFontInfo* font) override;
    const char* getInputColour() override { return colour().c_str(); }
    void selectChatTarget(int id, const char* nickname) override;
    bool getInputMessage(char* buffer, int* size) override;
    void getInputText(char* buffer, int* size) override;
    void setInputText(const char* text) override;
    void notifyRepeatedLine(bool on) override;
    // The notice button ("chat.noticeflag": friend requests wait) and the
    // offline messages' flag ("chat.offlineflag"), 1 or 0.
    void setNoticeFlag(bool on) override { screen_.set("chat.noticeflag", on ? "1" : "0"); }
    void setOffLineMsgFlag(bool on) override { screen_.set("chat.offlineflag", on ? "1" : "0"); }

    // The user picks a tab (0 the room, 1 private, 2 family), or a colour
    // for what she types (AARRGGBB; empty: the program's again).
    void selectTab(int tab);
    void pickColour(const std::string& colour);
    // The user picks a target from the window's list (-2: the whole room);
    // false for one the list does not hold.
    bool pickTarget(int id);
    // The user types (code page 936).
    void typeInput(const std::string& text) { setInputText(text.c_str()); }
    const std::string& input() const { return input_; }
    // The send record of what the input holds: the tab's kind, the chosen
    // target (the whole room until one is chosen, again after a reset), the
    // input's markup; false, with nothing filled, while the input is empty.
    bool fillSendRecord(GuiChatSendRecord& record);
    // The lines of a channel; an unknown channel has none.
    const std::vector<ChatLine>& lines(int channel) const;

private:
    ChatLines* channel(int channel);
    Screen& screen_;
    std::vector<ChatLines> channels_;
    int tab_ = 0;
    int resets_ = 0;
    std::string input_;
    const std::string& colour() const { return pickedColour_.empty() ? inputColour_ : pickedColour_; }
    std::string inputColour_ = "FFFFFFFF";
    std::string pickedColour_;
    int repeated_ = 0;
    int targetId_ = kWholeRoom;
    std::string targetName_;
};

// "chatset.public", "chatset.private", "chatset.inroom", "chatset.gift",
// "chatset.auto" (1 or 0) and "chatset.text" as the program shows them.
class ChatSetForm : public IGuiChatSet {
public:
    explicit ChatSetForm(Screen& s) : screen_(s) {}
    void setShowPublic(const bool* on) override { show("public", on); }
    void setShowPrivate(const bool* on) override { show("private", on); }
    void setShowInRoom(const bool* on) override { show("inroom", on); }
    void setShowGift(const bool* on) override { show("gift", on); }
    void setAutoReply(const bool* on) override { show("auto", on); }
    void setAutoReplyText(const char* text) override;

private:
    void show(const char* name, const bool* on);
    Screen& screen_;
};

// The loudspeaker input: "speakersend.text" (what it holds),
// "speakersend.kind" (4 big, 5 small: what the user types for) and
// "speakersend.face.<n>" (the faces inserted, "a|b|c"). Its check refuses a
// text holding "{?}", an image it cannot send.
class SpeakerSendForm : public IGuiSpeakerSend {
public:
    static constexpr int kBig = 4;
    static constexpr int kSmall = 5;
    explicit SpeakerSendForm(Screen& s) : screen_(s) {}
    void insertFace(const char* a, const char* b, const char* c) override;
    bool checkText(const char* text, int* size) override;
    void getText(char* buffer, int* size) override;
    void setText(const char* text) override;
    const std::string& text() const { return text_; }
    // The user types text (code page 936) for a big or a small loudspeaker.
    void typeInput(const std::string& text, int kind);
    // The send record of what the input holds (its kind, its text); false,
    // with nothing filled, while it is empty.
    bool fillSendRecord(GuiChatSendRecord& record) const;

private:
    Screen& screen_;
    std::string text_;
    int kind_ = kSmall;
    int faces_ = 0;
};

// Copies text into buffer (*size the capacity in, the length out), cut to
// the capacity less the terminator.
void copyOut(const std::string& text, char* buffer, int* size);

// "lobbychat"; its state as "lobbychat.state".
class LobbyChatForm : public IGuiLobbyChat {
public:
    explicit LobbyChatForm(Screen& s) : screen_(s), lines_(s, "lobbychat") {}
    void beginLine() override { lines_.begin(0); }
    void appendLink(const char* font, const char* normal, const char* hover, const char* click, const char* shown,
                    const char* link) override;
    void appendImage(const char* set, const char* image) override;
    void appendAnimation(const char* set, const char* image, const char* definition) override;
    void appendText(const char* font, const char* colour, const char* text) override;
    void endLine() override { lines_.end(0); }
    void setState(int state) override { screen_.set("lobbychat.state", std::to_string(state)); }
    const std::vector<ChatLine>& lines() const { return lines_.lines(); }

private:
    Screen& screen_;
    ChatLines lines_;
};

// "speaker"; "speaker.nocrown".
class SpeakerForm : public IGuiSpeaker {
public:
    explicit SpeakerForm(Screen& s) : screen_(s), lines_(s, "speaker") {}
    void setNoCrown(bool noCrown) override { screen_.set("speaker.nocrown", noCrown ? "1" : "0"); }
    void beginLine() override { lines_.begin(0); }
    void appendLink(const char* font, const char* normal, const char* hover, const char* click, const char* shown,
                    const char* link) override;
    void appendImage(const char* set, const char* image) override;
    void appendText(const char* font, const char* colour, const char* text) override;
    void endLine(int flag) override { lines_.end(flag); }
    void clear() override { lines_.clear(); }
    const std::vector<ChatLine>& lines() const { return lines_.lines(); }

private:
    Screen& screen_;
    ChatLines lines_;
};

// Pieces from the program's arguments (code page 936, null as empty).
ChatPiece textPiece(const char* font, const char* colour, const char* text);
ChatPiece imagePiece(const char* set, const char* image);
ChatPiece linkPiece(const char* font, const char* normal, const char* hover, const char* click, const char* shown,
                    const char* link);

// A clicked chat link's value (UTF-8), handed to the chat's listener. The
// private-microphone links go to operations of their own: "watch:ID" to
// onPrivateMicWatch (the owner), "request:Y:ID" and "request:N:ID" to
// onPrivateMicRequest (the requester, 1 for Y), "invite:Y:ID" and
// "invite:N:ID" to onPrivateMicInvite (the owner, 1 for Y); any other value to
// onClickedLink. The listener's result.
int chatLinkClicked(IGuiChat::IListener& listener, const std::string& value);

}  // namespace guikit
