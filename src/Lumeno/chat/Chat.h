// The chat operations that the transactions use; the chat itself implements
// them.
#pragma once

#include "Netweave/INet.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

// The block that the chat's send event and the chat operator pass.
struct ChatMessage {
    uint8_t kind = 1;
    int32_t speakerId = 0;
    int32_t targetId = 0;
    std::string text;
};

class CChat {
public:
    virtual ~CChat() = default;

    // printf-style system prompts in the room chat, the lobby chat and the
    // private-chat window.
    virtual void showPromptInfo(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // The system prompt on a channel of the room chat (2 the room's, 0 the
    // game summaries) with its line code; with a player id the line names
    // that player once the player's record has arrived. The text is the
    // first form's.
    virtual void showPromptInfo(int lineCode, int playerId, int channel, const char* format, ...)
        __attribute__((format(printf, 5, 6))) {
        (void)lineCode;
        (void)playerId;
        (void)channel;
        char text[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        showPromptInfo("%s", text);
    }
    virtual void showLobbyPromptInfo(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void showPrivatePromptInfo(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void showPromptInfoWithPlayerInfo(const std::string& text, const Net::_tNetPlayerInfo& player) = 0;
    virtual void sendChat(const ChatMessage& message) = 0;
    virtual void setChatTarget(const std::string& name, const Net::_tNetPlayerInfo& player) = 0;

    // The room's chat: its channel opened and the form reset at room entry;
    // a prompt followed by the application's link (the text is shown as it
    // stands); the owner's whisper (printf-style) and the room notice.
    virtual void openRoomChannel() = 0;
    virtual void resetChatForm() = 0;
    virtual void showPromptInfoWithLink(int channel, const std::string& text) = 0;
    // The same in the lobby chat.
    virtual void showLobbyPromptInfoWithLink(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        (void)format;
    }
    // A user's arrival and departure lines in the room chat (hidden users
    // only when forced), and the dice a user threw (`count` values).
    virtual void showPlayerEnterRoomInfo(const Net::_tNetPlayerInfo& player, bool force) {
        (void)player;
        (void)force;
    }
    virtual void showPlayerLeaveRoomInfo(const Net::_tNetPlayerInfo& player, const std::string& leaveText,
                                         bool force) {
        (void)player;
        (void)leaveText;
        (void)force;
    }
    virtual void showDiceResult(const Net::_tNetPlayerInfo& player, int count, bool isMe, const uint8_t* values) {
        (void)player;
        (void)count;
        (void)isMe;
        (void)values;
    }
    virtual void showRoomColouredInfo(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void showRoomNotice(const std::string& text) = 0;
    // Markup pieces: the message's head, then a text run in a font and a
    // colour (the text escaped inside the run).
    virtual void beginMsg(std::string& markup) = 0;
    virtual void appendTxt(std::string& markup, const std::string& fontId, const std::string& colour,
                           const std::string& text) = 0;
};
