// Selects a player in the player list, optionally as the chat target and in
// the chat input.
#pragma once

#include "actions/TransCommon.h"

class IChat;
class IGuiActions;

class CTransSelectPlayer : public CTransStep {
public:
    CTransSelectPlayer(Net::INet* net, IGuiActions* gui, IChat* chat, int userId, bool makeChatTarget,
                       bool putIntoChatInput);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    IGuiActions* gui_;
    IChat* chat_;
    int userId_;
    bool makeChatTarget_;
    bool putIntoChatInput_;
};
