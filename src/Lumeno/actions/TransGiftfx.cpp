/*
 * Holds a gift line back until the records it needs are in, then passes them to the effect writer
 * in one call. The constructor sends the requests, and handle() gathers the replies in whichever
 * order they come.
 */
#include "actions/TransGiftfx.h"

#include "common/GameLog.h"

namespace {
// Slots start empty (user id 0), so that a receiver id of 0 matches.
Net::_tNetPlayerInfo emptySlot() {
    Net::_tNetPlayerInfo p;
    p.playerIdx = 0;
    return p;
}
}  // namespace

CTransGiftfx::CTransGiftfx(IGiftfx* giftfx, Net::INet* net, const GiftRecord& gift, const GiftTexts& texts,
                           int mode, int senderId, int receiverId)
    : giftfx_(giftfx),
      net_(net),
      gift_(gift),
      texts_(texts),
      mode_(mode),
      senderId_(senderId),
      receiverId_(receiverId),
      sender_(emptySlot()),
      receiver_(emptySlot()) {
    replaceable = true;
    if (senderId_ == 0 || !net_) {
        GAME_LOG(ERROR_GUI_TAG, "CTransGiftfx data error ", senderId_);
        finish();
        return;
    }
    const bool placeNaming = !texts_[kGiftPlace].empty();
    if (placeNaming && receiverId_ != 0) {
        // A line that names a place has no receiver: this one could never
        // be written.
        finish();
        return;
    }
    requestPlayer(net_, senderId_);
    // One request serves a gift to oneself: with both ids 42, the single reply fills both slots in
    // handle(). Receiver 0 gets no reply, so it counts as known from the start.
    if (receiverId_ != 0 && receiverId_ != senderId_)
        requestPlayer(net_, receiverId_);
    else if (receiverId_ == 0)
        receiverKnown_ = true;
}

void CTransGiftfx::setKey(int number) { key = numberedKey("Giftfx_", number); }

void CTransGiftfx::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEvent(event, info))
        return;
    if (info.userId == senderId_) {
        sender_ = info.player();
        senderKnown_ = true;
    }
    if (info.userId == receiverId_ && receiverId_ != 0) {
        receiver_ = info.player();
        receiverKnown_ = true;
    }
    // The ids inside the records must match too, so a reply for user 42 whose record carries
    // another id writes nothing, and a later reply can still replace it. Receiver 0 matches the
    // empty slot.
    if (senderKnown_ && receiverKnown_ && sender_.playerIdx == senderId_ && receiver_.playerIdx == receiverId_) {
        finish();
        if (giftfx_)
            giftfx_->addUserInfoAddWealthAndSinger(gift_, sender_, receiver_, mode_, texts_);
    }
}
