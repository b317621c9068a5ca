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
#include "machine/ChatServices.h"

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

// The draft record that the senders take for a line the input handed over:
// flag 1, its kind, speaker, target, target name and text (the senders send
// what their windows hold).
std::unique_ptr<_tChatMsgInfo> chatDraftOf(const ChatMessage& message);
// The line a chat or loudspeaker input's send record holds: its kind (one
// beyond a byte is none, 0), sender, target, target name and text, each
// text read within its field.
ChatMessage chatMessageOf(const GuiChatSendRecord& record);

class CChat : public IChat {
public:
    // The operations of IChat are described in machine/ChatServices.h.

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
    ~CChat() override;

    void loadConfig(const std::string& styleFile, const std::string& folder, const std::string& aniFile) override;

    // ---- markup writers ---------------------------------------------------------

    static void beginMsg(std::string& out);
    static void appendTxt(std::string& out, const std::string& fontId, const std::string& colour,
                          const std::string& text);
    static void appendImg(std::string& out, const std::string& set, const std::string& image);
    // Old plain text (UTF-8) as markup into out, which holds kChatTextSize
    // bytes.
    static void convertPlainTextToMsg(const char* plainText, char* out);

    // ---- prompts and notices --------------------------------------------------

    void showPromptInfo(int flag, int playerId, int channel, const char* format, ...) override CHAT_PRINTF(5);
    void showPromptInfoWithPlayerInfo(const Net::_tNetPlayerInfo& player, const std::string& text, int channel,
                                      int flag) override;
    void showPromptInfoWithLink(int channel, const char* format, ...) override CHAT_PRINTF(3);
    void showSnapshotSavedInfo(const std::string& folder, int channel, const char* format, ...) override
        CHAT_PRINTF(4);
    void showRoomNotice(const char* format, ...) override CHAT_PRINTF(2);
    void showRoomColouredInfo(const char* format, ...) override CHAT_PRINTF(2);
    void showLobbyPromptInfo(const char* format, ...) override CHAT_PRINTF(2);
    void showLobbyPromptInfoWithLink(const char* format, ...) override CHAT_PRINTF(2);
    void showLobbyMsg(const std::string& msg) override;
    void showChatNotice(const char* format, ...) override CHAT_PRINTF(2);
    void showPlayerEnterRoomInfo(const Net::_tNetPlayerInfo& player, bool force) override;
    void showPlayerLeaveRoomInfo(const Net::_tNetPlayerInfo& player, const std::string& leaveText,
                                 bool force) override;
    void showDiceResult(const Net::_tNetPlayerInfo& player, int count, bool isMe, const int8_t* values) override;

    // ---- the chat windows ------------------------------------------------------

    void openRoomChannel() override;
    void closeRoomChannel() override;
    void resetChatForm() override;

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

    int sendChat(const Net::_tNetPlayerInfo& me, const _tChatMsgInfo& draft) override;
    void sendChat(const ChatMessage& message) override;
    void setChatTarget(const std::string& name, const Net::_tNetPlayerInfo& player) override;
    void openChatLink(const std::string& link, const Net::_tNetPlayerInfo& me) override;

    void onSpeek2User(const Net::_tNetPlayerInfo& me, IChatSet* settings, int otherId,
                      const std::string& otherName, const std::string& timeText,
                      const std::string& markup) override;
    void onChat2User(const Net::_tNetPlayerInfo& me, IChatSet* settings, int senderId,
                     const std::string& senderName, const std::string& markup,
                     const std::string& timeText) override;
    void onChat2Club(const std::string& senderName, int senderId, const std::string& markup,
                     const std::string& timeText) override;
    void onChat2Room(const Net::_tNetPlayerInfo& me, IChatSet* settings, int senderId,
                     const std::string& senderName, const std::string& markup,
                     const std::string& timeText) override;
    void sendAutoReply(IChatSet* settings, const _tChatMsgInfo& received) override;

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

    void appendPlayerWordElements(std::string& out, const Net::_tNetPlayerInfo& player,
                                  const std::string& text) const override;

    void update() override;
    // How long a line waits for its players' records before it is drawn
    // without them (3 s).
    void setPlayerWaitMs(uint32_t ms);

    CIMOperater* imOperater() const override { return operator_.get(); }
    const ChatStyle& promptHeadStyle() const override { return promptHead_; }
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
