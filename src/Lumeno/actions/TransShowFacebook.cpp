#include "actions/TransShowFacebook.h"

CTransShowFacebook::CTransShowFacebook(IGiftfx* giftfx, Net::INet* net, int mode, const GiftRecord& gift,
                                       const GiftTexts& texts)
    : giftfx_(giftfx), net_(net), mode_(mode), gift_(gift), texts_(texts) {
    replaceable = true;
    if (gift_.senderId == 0 || mode_ < 0 || mode_ > 2) {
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
    PlayerInfoEvent info;
    if (mode_ != 0) {
        // The sender's reply names the sender's line: the nickname, or
        // "未知玩家" when the query failed.
        if (!readPlayerInfoEventFor(event, gift_.senderId, info))
            return;
        gift_.senderName = info.result == 0 ? info.player().nickName : std::string("未知玩家");
        if (IGiftfx::isPlaceNaming(gift_.giftId))
            queueSteps(true);
        else
            finish();
        return;
    }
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
