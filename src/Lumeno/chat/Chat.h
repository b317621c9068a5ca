// The chat object: the program's one way of telling the user something in
// the chat windows (system prompts, notices, room notices and information,
// players entering and leaving, dice results), the writers of the chat
// markup, and the switches of the room chat window. It owns the markup
// operator that draws its lines (chat/IMOperater.h) and the style pairs read
// from gui_chat.xml. The start-up state creates it; every state reaches it
// through the game box. Main thread only.
#pragma once

#include "chat/ChatMsgInfo.h"
#include "chat/ChatStyles.h"

#include "Netweave/INet.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

class CGameInfo;
class CIMOperater;
class IGuiApplication;

// The block that the chat's send event passes.
struct ChatMessage {
    uint8_t kind = 1;
    int32_t speakerId = 0;
    int32_t targetId = 0;
    std::string text;
};

#define CHAT_PRINTF(format_index) __attribute__((format(printf, format_index, format_index + 1)))

class CChat {
public:
    // Line flags of the prompts and notices (the chat window keeps them
    // with their lines).
    static constexpr int kRoomNoticeFlag = 39;
    static constexpr int kRoomInfoFlag = 40;
    static constexpr int kEnterRoomFlag = 41;
    static constexpr int kLeaveRoomFlag = 42;
    static constexpr int kDiceFlag = 55;
    // The printf-style texts hold at most this many bytes; names and leave
    // texts of the enter and leave lines at most kNameLimit.
    static constexpr size_t kTextLimit = 1023;
    static constexpr size_t kNameLimit = 255;

    CChat(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo);
    virtual ~CChat();

    // Reads the Prompt styles of gui_chat.xml and lets the markup operator
    // read its fonts and the animated faces (nothing when the file does not
    // parse or has no chat element).
    void loadConfig(const std::string& styleFile, const std::string& folder, const std::string& aniFile);

    // ---- markup writers ---------------------------------------------------------

    static void beginMsg(std::string& out);
    static void appendTxt(std::string& out, const std::string& fontId, const std::string& colour,
                          const std::string& text);
    static void appendImg(std::string& out, const std::string& set, const std::string& image);
    // Old plain text (UTF-8) as markup into out, which holds kChatTextSize
    // bytes.
    static void convertPlainTextToMsg(const char* plainText, char* out);

    // ---- prompts and notices --------------------------------------------------

    // "[系统提示] " and the text on the caller's channel and flag; with a
    // player id the line waits for the player's record and shows the
    // player's badges after the word 用户.
    virtual void showPromptInfo(int flag, int playerId, int channel, const char* format, ...) CHAT_PRINTF(5);
    virtual void showPromptInfoWithPlayerInfo(const Net::_tNetPlayerInfo& player, const std::string& text,
                                              int channel, int flag);
    // The prompt as a link to the anti-addiction page.
    virtual void showPromptInfoWithLink(int channel, const char* format, ...) CHAT_PRINTF(3);
    // The prompt as a link to the folder a snapshot was saved in.
    virtual void showSnapshotSavedInfo(const std::string& folder, int channel, const char* format, ...)
        CHAT_PRINTF(4);
    virtual void showRoomNotice(const char* format, ...) CHAT_PRINTF(2);
    // The same line in channels 2, 0 and 1.
    virtual void showRoomColouredInfo(const char* format, ...) CHAT_PRINTF(2);
    virtual void showLobbyPromptInfo(const char* format, ...) CHAT_PRINTF(2);
    virtual void showLobbyPromptInfoWithLink(const char* format, ...) CHAT_PRINTF(2);
    virtual void showLobbyMsg(const std::string& msg);
    // A red notice through the display pipeline (not escaped: callers pass
    // texts of their own).
    virtual void showChatNotice(const char* format, ...) CHAT_PRINTF(2);
    virtual void showPlayerEnterRoomInfo(const Net::_tNetPlayerInfo& player, bool force);
    virtual void showPlayerLeaveRoomInfo(const Net::_tNetPlayerInfo& player, const std::string& leaveText,
                                         bool force);
    // values: `count` dice, each read as a signed 8-bit number.
    virtual void showDiceResult(const Net::_tNetPlayerInfo& player, int count, bool isMe, const int8_t* values);

    // ---- the chat windows ------------------------------------------------------

    virtual void openRoomChannel();
    virtual void closeRoomChannel();
    // Empties the chat windows, then draws the kept system loudspeaker line.
    virtual void resetChatForm();

    // ---- sending -----------------------------------------------------------------

    // The typed line and the private-chat target; this chat object sends
    // nothing and keeps no target.
    virtual void sendChat(const ChatMessage& message) { (void)message; }
    virtual void setChatTarget(const std::string& name, const Net::_tNetPlayerInfo& player) {
        (void)name;
        (void)player;
    }

    // Lines that wait for players and whose wait ran out are drawn; once a
    // frame.
    void update();
    // How long a line waits for its players' records before it is drawn
    // without them (3 s).
    void setPlayerWaitMs(uint32_t ms);

    CIMOperater* imOperater() const { return operator_.get(); }
    const ChatStyle& promptHeadStyle() const { return promptHead_; }
    const ChatStyle& promptContentStyle() const { return promptContent_; }
    const ChatStyle& roomNoticeContentStyle() const { return roomNoticeContent_; }
    const ChatStyle& systemNoticeContentStyle() const { return systemNoticeContent_; }
    const std::string& timestampColour() const { return timestampColour_; }
    // The six other styles of the file, read and kept for the senders.
    const ChatStyle& publicContentStyle() const { return publicContent_; }
    const ChatStyle& privateContentStyle() const { return privateContent_; }
    const ChatStyle& clubContentStyle() const { return clubContent_; }
    const ChatStyle& systemPromptContentStyle() const { return systemPromptContent_; }
    const std::string& lastSentText() const { return lastSentText_; }
    uint32_t lastSendTime() const { return lastSendTime_; }
    uint32_t repeatIntervalMs() const { return repeatIntervalMs_; }

private:
    // The markup of a prompt naming a player: its badges after the word 用户.
    std::string promptWithPlayer(const Net::_tNetPlayerInfo& player, const std::string& text) const;
    // Builds "[系统提示] " + a link showing the text, drawn as a room line
    // (lobby: as a lobby line).
    void showLinkPrompt(const std::string& text, const std::string& target, int channel, bool lobby);
    void showEnterOrLeave(const Net::_tNetPlayerInfo& player, const std::string* leaveText, bool force);
    void appendStyled(std::string& out, const ChatStyle& style, const std::string& text) const;
    std::string antiAddictionAddress() const;

    IGuiApplication* gui_;
    Net::INet* net_;
    CGameInfo* gameInfo_;
    std::unique_ptr<CIMOperater> operator_;
    std::string lastSentText_;
    uint32_t lastSendTime_ = 0;
    uint32_t repeatIntervalMs_ = 30000;
    ChatStyle promptHead_;
    ChatStyle promptContent_;
    ChatStyle publicContent_;
    ChatStyle privateContent_;
    ChatStyle clubContent_;
    ChatStyle systemPromptContent_;
    ChatStyle roomNoticeContent_;
    ChatStyle systemNoticeContent_;
    std::string timestampColour_;
};

// Installs the creators of the chat and loudspeaker objects, with their
// loading, in the initial state's service factory.
void installChatFactories();
