// The special-effect chain of a gift: waits for the players it names, then
// queues the effect's line steps on the launcher.
#pragma once

#include "machine/ChatServices.h"
#include "actions/TransCommon.h"

class CTransShowFacebook : public CTransStep {
public:
    // mode 0: both players are waited for; modes 1 and 2: the sender's reply
    // names the sender, then the steps of a place-naming prop run (another
    // gift ends without steps). Any other mode ends at once.
    CTransShowFacebook(IGiftfx* giftfx, Net::INet* net, int mode, const GiftRecord& gift, const GiftTexts& texts);
    void setKey(int number);
    void handle(CTransactionEvent* event) override;

private:
    void queueSteps(bool placeNaming);

    IGiftfx* giftfx_;
    Net::INet* net_;
    int mode_;
    GiftRecord gift_;
    GiftTexts texts_;
    bool senderKnown_ = false;
    bool receiverKnown_ = false;
};
