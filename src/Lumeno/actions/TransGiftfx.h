// Writes one gift-effect chat line once the sender's (and, where asked, the
// receiver's) current record has arrived.
#pragma once

#include "machine/ChatServices.h"
#include "actions/TransCommon.h"

class CTransGiftfx : public CTransStep {
public:
    // mode: the launcher's display mode. The receiver is asked for unless
    // the id is 0 (a line naming a place has none).
    CTransGiftfx(IGiftfx* giftfx, Net::INet* net, const GiftRecord& gift, const GiftTexts& texts, int mode,
                 int senderId, int receiverId);
    void setKey(int number);
    void handle(CTransactionEvent* event) override;

private:
    IGiftfx* giftfx_;
    Net::INet* net_;
    GiftRecord gift_;
    GiftTexts texts_;
    int mode_;
    int senderId_;
    int receiverId_;
    Net::_tNetPlayerInfo sender_;
    Net::_tNetPlayerInfo receiver_;
    bool senderKnown_ = false;
    bool receiverKnown_ = false;
};
