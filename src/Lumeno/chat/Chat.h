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
#include <functional>
#include <memory>
#include <string>

class CChatSet;
class CGameInfo;
struct GuiChatSendRecord;
class CIMOperater;
class CWordFilter;
class IGuiApplication;

// A line to send as the transactions keep it: the channel's kind, the
// chosen target (-2 the whole room or family) and its name.
struct ChatMessage {
    uint8_t kind = 1;
    int32_t speakerId = 0;
    int32_t targetId = 0;
    std::string text;
    std::string targetName;
};

// The draft record that the senders take for a line the input handed over:
// flag 1, its kind, speaker, target, target name and text (the senders send
// what their windows hold).
std::unique_ptr<_tChatMsgInfo> chatDraftOf(const ChatMessage& message);
// The line a chat or loudspeaker input's send record holds: its kind (one
// beyond a byte is none, 0), sender, target, target name and text, each
// text read within its field.
ChatMessage chatMessageOf(const GuiChatSendRecord& record);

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

    // ---- sending and receiving (ChatSend.cpp) ------------------------------------

    // Line flags of the refusals.
    static constexpr int kUnknownImageFlag = 44;
    static constexpr int kBlackListFlag = 45;
    static constexpr int kPrivateToRoomFlag = 46;
    static constexpr int kNoFamilyFlag = 47;
    // The typed text and the window's markup are fetched into this many bytes.
    static constexpr int kInputSize = 1048576;
    // Received messages and automatic replies keep at most this many bytes.
    static constexpr size_t kReceivedTextLimit = 8192;
    static constexpr size_t kAutoReplyLimit = 4095;

    // Sends what the room chat window holds for the draft's channel (kind)
    // and target (receiver id, -2 the whole room or family): 0 when a
    // request went out, 1 when it was refused or not sent.
    virtual int sendChat(const Net::_tNetPlayerInfo& me, const _tChatMsgInfo& draft);
    // The same for a line a transaction kept, with my record from the store.
    virtual void sendChat(const ChatMessage& message);
    // The user becomes the chat window's current target.
    virtual void setChatTarget(const std::string& name, const Net::_tNetPlayerInfo& player);
    // A link clicked in the room chat window: "user:" links choose the user
    // and report the click; "link:" links open web addresses and the user
    // photo folder; anything else does nothing.
    virtual void openChatLink(const std::string& link, const Net::_tNetPlayerInfo& me);

    // The server's lines (markup, or old plain text), drawn with the time
    // text appended. settings may be null (every switch on, no reply).
    virtual void onSpeek2User(const Net::_tNetPlayerInfo& me, CChatSet* settings, int otherId,
                              const std::string& otherName, const std::string& timeText,
                              const std::string& markup);
    virtual void onChat2User(const Net::_tNetPlayerInfo& me, CChatSet* settings, int senderId,
                             const std::string& senderName, const std::string& markup,
                             const std::string& timeText);
    virtual void onChat2Club(const std::string& senderName, int senderId, const std::string& markup,
                             const std::string& timeText);
    virtual void onChat2Room(const Net::_tNetPlayerInfo& me, CChatSet* settings, int senderId,
                             const std::string& senderName, const std::string& markup,
                             const std::string& timeText);
    // The automatic reply to a received private message (never to a reply).
    virtual void sendAutoReply(CChatSet* settings, const _tChatMsgInfo& received);

    // The markup with the time text inserted before its last "</msg>" in the
    // timestamp colour (unchanged without "</msg>"), cut to whole characters
    // of at most kReceivedTextLimit bytes.
    std::string withTimeStamp(const std::string& markup, const std::string& timeText) const;

    // The repeat guard's clock (milliseconds, wrapping at 2^32), the word
    // filter (null: the program's) and the folder that snapshot links may
    // open (empty: the media configuration's user photo folder).
    void setTickSource(std::function<uint32_t()> tick) { tick_ = std::move(tick); }
    void setWordFilter(const CWordFilter* filter) { filter_ = filter; }
    void setPhotoFolder(const std::string& folder) { photoFolder_ = folder; }

    // The elements of a line naming a player after the word 用户: the text up
    // to and including 用户, the player's rank, wealth and singer images, a
    // blank and the rest, the texts in the prompt-content style (without
    // 用户 the images come first and the whole text after them).
    void appendPlayerWordElements(std::string& out, const Net::_tNetPlayerInfo& player,
                                  const std::string& text) const;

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
    // Sending: false (the refusal shown) when the target is on my black list.
    bool targetBlackListed(const _tChatMsgInfo& draft);
    // Receiving: drawn through the pipeline.
    void showReceived(int kind, int senderId, const std::string& senderName, int receiverId,
                      const std::string& receiverName, const std::string& markup, const std::string& timeText,
                      _tChatMsgInfo& record);
    bool blackListed(int userId) const;
    void maskText(char* text, size_t size) const;
    std::string photoFolder() const;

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
    std::function<uint32_t()> tick_;
    const CWordFilter* filter_ = nullptr;
    std::string photoFolder_;
};

// Installs the creators of the chat and loudspeaker objects, with their
// loading, in the initial state's service factory.
void installChatFactories();
