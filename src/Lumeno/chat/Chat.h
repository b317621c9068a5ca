// The chat operations that the transactions use; the chat itself implements
// them.
#pragma once

#include "Netweave/INet.h"

#include <cstdint>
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
    virtual void showRoomColouredInfo(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void showRoomNotice(const std::string& text) = 0;
    // Markup pieces: the message's head, then a text run in a font and a
    // colour (the text escaped inside the run).
    virtual void beginMsg(std::string& markup) = 0;
    virtual void appendTxt(std::string& markup, const std::string& fontId, const std::string& colour,
                           const std::string& text) = 0;

    // ---- the room's people ----
    // An image run of an image set; the prompt head's font id and colour of
    // the chat settings.
    virtual void appendImg(std::string& markup, const std::string& set, const std::string& image) {
        (void)markup;
        (void)set;
        (void)image;
    }
    virtual std::string promptHeadFont() const { return "1"; }
    virtual std::string promptHeadColour() const { return "ffffffff"; }
    // The player's rank image (empty when none); may change the colour.
    virtual std::string getRankImage(const Net::_tNetPlayerInfo& player, std::string& colour) {
        (void)player;
        (void)colour;
        return std::string();
    }
    // Renders a finished markup line into the channel.
    virtual void renderMsg(const std::string& markup, int channel) {
        (void)markup;
        (void)channel;
    }
    // A printf-style system prompt in the room chat whose line carries the
    // message code.
    virtual void showCodedPromptInfo(int code, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        (void)code;
        (void)format;
    }
};
