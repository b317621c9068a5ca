// Sends a private chat message only while its addressee is still in a room.
#pragma once

#include "machine/ChatServices.h"
#include "actions/TransCommon.h"

class CTransIsOnLine : public CTransStep {
public:
    CTransIsOnLine(Net::INet* net, IChat* chat, int value, const Net::_tNetPlayerInfo& me,
                   const ChatMessage& message);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    IChat* chat_;
    [[maybe_unused]] int value_;
    Net::_tNetPlayerInfo me_;
    ChatMessage message_;
    int userId_;
};
