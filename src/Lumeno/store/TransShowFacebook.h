// Queues the effect of a gift announced with a special effect once the
// players it names are known.
#pragma once

#include "chat/Giftfx.h"
#include "store/TransCommon.h"

class CTransShowFacebook : public CTransStep {
public:
    // mode: 0 normal; 1 or 2 for the special gift codes.
    CTransShowFacebook(CGiftfx* giftfx, Net::INet* net, int mode, const GiftRecord& gift, const GiftTexts& texts,
                       int senderId, int receiverId);
    void setKey(int number);
    void handle(CTransactionEvent* event) override;

private:
    CGiftfx* giftfx_;
    Net::INet* net_;
    int mode_;
    GiftRecord gift_;
    GiftTexts texts_;
    int senderId_;
    int receiverId_;
    bool senderKnown_ = false;
    bool receiverKnown_ = false;
};
