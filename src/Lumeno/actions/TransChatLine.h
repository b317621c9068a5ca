// The wait of a chat line for the records of the players it names: asks for
// the sender and, when there is one, the receiver, and hands both to the
// markup operator's waiting line once they are in. A sender id of 0 ends it
// at once; a line drawn meanwhile (its wait ran out) ends it at the next
// event. Main thread only.
#pragma once

#include "actions/TransCommon.h"

#include <cstdint>

class IChatOperator;

class CTransChatLine : public CTransStep {
public:
    // ticket: the operator's waiting line (0: the records are fetched, and
    // nothing is drawn).
    CTransChatLine(Net::INet* net, IChatOperator* chatOperator, int senderId, int receiverId, uint32_t ticket);
    void handle(CTransactionEvent* event) override;

    uint32_t ticket() const { return ticket_; }

private:
    Net::INet* net_;
    IChatOperator* chatOperator_;
    int senderId_;
    int receiverId_;
    uint32_t ticket_;
    Net::_tNetPlayerInfo sender_;
    Net::_tNetPlayerInfo receiver_;
    bool senderKnown_ = false;
    bool receiverKnown_ = false;
};
