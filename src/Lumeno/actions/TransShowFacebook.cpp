#include "actions/TransShowFacebook.h"

CTransShowFacebook::CTransShowFacebook(IGiftfx* giftfx, Net::INet* net, int mode, const GiftRecord& gift,
                                       const GiftTexts& texts)
    : giftfx_(giftfx), net_(net), mode_(mode), gift_(gift), texts_(texts) {
    replaceable = true;
    const bool waits = mode_ == 0 || ((mode_ == 1 || mode_ == 2) && IGiftfx::isPlaceNaming(gift_.giftId));
    if (gift_.senderId == 0 || !waits) {
        finish();
        return;
    }
    requestPlayer(net_, gift_.senderId);
    if (mode_ == 0 && gift_.receiverId != 0 && gift_.receiverId != gift_.senderId)
        requestPlayer(net_, gift_.receiverId);
    else
        receiverKnown_ = true;
}

void CTransShowFacebook::setKey(int number) { key = numberedKey("ShowFacebook_", number); }

void CTransShowFacebook::queueSteps(bool placeNaming) {
    finish();
    if (!giftfx_)
        return;
    if (giftfx_->takeFirstGiftInRoom()) {
        placeNaming ? giftfx_->queueGiftfxSingleForCode(gift_, texts_) : giftfx_->queueGiftfxSingle(gift_, texts_);
    } else if (placeNaming) {
        giftfx_->queueGiftfxFirstForCode(gift_, texts_);
        giftfx_->queueGiftfxSecondForCode(gift_, texts_);
    } else {
        giftfx_->queueGiftfxFirst(gift_, texts_);
        giftfx_->queueGiftfxSecond(gift_, texts_);
    }
}

void CTransShowFacebook::handle(CTransactionEvent* event) {
    if (finished)
        return;
    if (mode_ != 0) {
        // The sender's record is asked for but not waited for.
        queueSteps(true);
        return;
    }
    PlayerInfoEvent info;
    if (!readPlayerInfoEvent(event, info) || !info.record)
        return;
    const int32_t id = info.record->playerIdx;
    if (id == gift_.senderId)
        senderKnown_ = true;
    if (id == gift_.receiverId)
        receiverKnown_ = true;
    if (senderKnown_ && receiverKnown_)
        queueSteps(false);
}
