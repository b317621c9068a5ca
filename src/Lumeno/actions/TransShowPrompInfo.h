// Waits for the player a system prompt names (key
// "showPromptInfoWithPlayerInfo_<n>"); the chat's markup operator then draws
// the prompt with the player's badges.
#pragma once

#include "actions/TransChatLine.h"

class CTransShowPrompInfo : public CTransChatLine {
public:
    // The player is the line's sender; a prompt has no receiver.
    CTransShowPrompInfo(Net::INet* net, IChatOperator* chatOperator, int playerId, uint32_t ticket)
        : CTransChatLine(net, chatOperator, playerId, 0, ticket) {}
    void setKey(int number) { key = numberedKey("showPromptInfoWithPlayerInfo_", number); }
};
