/*
 * Holds a gift line back until a player-info answer has come for the sender and, when one is
 * named, for the receiver, then hands the line and both records to the chat operator. The
 * constructor asks for the records, handle() takes the answers in either order, and the two known
 * flags decide when the step finishes.
 */
#include "store/TransSendGift.h"

CTransSendGift::CTransSendGift(Net::INet* net, CIMOperater* chatOperator, const GiftLineData& line, int senderId,
                               int receiverId, const Net::_tNetPlayerInfo& sender,
                               const Net::_tNetPlayerInfo& receiver)
    : net_(net),
      chatOperator_(chatOperator),
      line_(line),
      senderId_(senderId),
      receiverId_(receiverId),
      sender_(sender),
      receiver_(receiver) {
    replaceable = true;
    if (senderId_ == 0) {
        finish();
        return;
    }
    requestPlayer(net_, senderId_);
    // A gift to oneself makes one request; its single answer sets both flags in handle().
    if (receiverId_ != 0 && receiverId_ != senderId_)
        requestPlayer(net_, receiverId_);
    receiverKnown_ = receiverId_ == 0;
}

void CTransSendGift::setKey(int number) { key = numberedKey("SendGift_", number); }

void CTransSendGift::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEvent(event, info))
        return;
    if (info.userId == senderId_) {
        sender_ = info.player();
        senderKnown_ = true;
    }
    if (receiverId_ != 0 && info.userId == receiverId_) {
        receiver_ = info.player();
        receiverKnown_ = true;
    }
    if (!senderKnown_ || !receiverKnown_)
        return;
    finish();
    if (chatOperator_)
        chatOperator_->showSendGift(line_, sender_, receiver_);
}
