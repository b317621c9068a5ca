/*
 * Waits for the players a gift names and then queues its effect in CGiftfx. Mode 0 needs an answer
 * for the sender and for a distinct, non-zero receiver; the other modes need the sender alone,
 * whose nickname is written into the gift record. Both paths share mFirstGiftInRoom: while it is
 * set, a gift clears it and is queued as a single effect, otherwise as a first and a second part.
 */
#include "store/TransShowFacebook.h"

CTransShowFacebook::CTransShowFacebook(CGiftfx* giftfx, Net::INet* net, int mode, const GiftRecord& gift,
                                       const GiftTexts& texts, int senderId, int receiverId)
    : giftfx_(giftfx),
      net_(net),
      mode_(mode),
      gift_(gift),
      texts_(texts),
      senderId_(senderId),
      receiverId_(receiverId) {
    replaceable = true;
    if (senderId_ == 0) {
        finish();
        return;
    }
    requestPlayer(net_, senderId_);
    if (mode_ == 0 && receiverId_ != 0 && receiverId_ != senderId_)
        requestPlayer(net_, receiverId_);
    else
        receiverKnown_ = true;
}

void CTransShowFacebook::setKey(int number) { key = numberedKey("ShowFacebook_", number); }

void CTransShowFacebook::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEvent(event, info))
        return;
    if (mode_ == 0) {
        if (info.userId == senderId_)
            senderKnown_ = true;
        if (info.userId == receiverId_)
            receiverKnown_ = true;
        if (!senderKnown_ || !receiverKnown_)
            return;
        finish();
        if (!giftfx_)
            return;
        if (giftfx_->mFirstGiftInRoom) {
            giftfx_->mFirstGiftInRoom = false;
            giftfx_->queueGiftfxSingle(gift_, texts_);
        } else {
            giftfx_->queueGiftfxFirst(gift_, texts_);
            giftfx_->queueGiftfxSecond(gift_, texts_);
        }
        return;
    }
    if (info.userId != senderId_)
        return;
    // A non-zero result does not stop the step: the gift goes on under a name meaning "unknown
    // player".
    gift_.senderName = info.result == 0 ? info.player().nickName : std::string("未知玩家");
    finish();
    // The step is already finished here, so a gift with another id ends without an effect.
    if (!giftfx_ || (gift_.giftId != CGiftfx::kSpecialGift1 && gift_.giftId != CGiftfx::kSpecialGift2))
        return;
    if (giftfx_->mFirstGiftInRoom) {
        giftfx_->mFirstGiftInRoom = false;
        giftfx_->queueGiftfxSingleForCode(gift_, texts_);
    } else {
        giftfx_->queueGiftfxFirstForCode(gift_, texts_);
        giftfx_->queueGiftfxSecondForCode(gift_, texts_);
    }
}
