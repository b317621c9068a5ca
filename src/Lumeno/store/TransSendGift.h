// Shows a gift line once the sender's and the receiver's records are current.
#pragma once

#include "chat/IMOperater.h"
#include "store/TransCommon.h"

class CTransSendGift : public CTransStep {
public:
    CTransSendGift(Net::INet* net, CIMOperater* chatOperator, const GiftLineData& line, int senderId,
                   int receiverId, const Net::_tNetPlayerInfo& sender, const Net::_tNetPlayerInfo& receiver);
    void setKey(int number);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    CIMOperater* chatOperator_;
    GiftLineData line_;
    // 0 means no sender; the step then finishes in the constructor without a request.
    int senderId_;
    // 0 means no receiver, which counts as known from the start.
    int receiverId_;
    // The caller's record until handle() replaces it with the answered one.
    Net::_tNetPlayerInfo sender_;
    Net::_tNetPlayerInfo receiver_;
    bool senderKnown_ = false;
    bool receiverKnown_ = false;
};
