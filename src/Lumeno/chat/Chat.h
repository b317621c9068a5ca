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
};
