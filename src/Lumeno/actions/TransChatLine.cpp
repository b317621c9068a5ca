#include "actions/TransChatLine.h"

#include "actions/ChatOperator.h"

CTransChatLine::CTransChatLine(Net::INet* net, IChatOperator* chatOperator, int senderId, int receiverId,
                               uint32_t ticket)
    : net_(net), chatOperator_(chatOperator), senderId_(senderId), receiverId_(receiverId), ticket_(ticket) {
    replaceable = true;
    if (senderId_ == 0) {
        finish();
        return;
    }
    requestPlayer(net_, senderId_);
    // A line to oneself needs one reply for both.
    if (receiverId_ != 0 && receiverId_ != senderId_)
        requestPlayer(net_, receiverId_);
    receiverKnown_ = receiverId_ == 0;
}

void CTransChatLine::handle(CTransactionEvent* event) {
    if (ticket_ != 0 && (!chatOperator_ || !chatOperator_->isLineWaiting(ticket_))) {
        finish();
        return;
    }
    PlayerInfoEvent info;
    if (!readPlayerInfoEvent(event, info))
        return;
    const bool isSender = info.userId == senderId_;
    const bool isReceiver = receiverId_ != 0 && info.userId == receiverId_;
    if (!(senderKnown_ || isSender) || !(receiverKnown_ || isReceiver)) {
        // Kept until the other record is in (the received one lives only
        // during this event).
        if (isSender) {
            sender_ = info.player();
            senderKnown_ = true;
        }
        if (isReceiver) {
            receiver_ = info.player();
            receiverKnown_ = true;
        }
        return;
    }
    // The record that completes the line is handed on as it came: the
    // operator takes its own copies at once.
    senderKnown_ = receiverKnown_ = true;
    finish();
    if (chatOperator_)
        chatOperator_->playersKnown(ticket_, isReceiver ? info.player() : receiver_,
                                    isSender ? info.player() : sender_);
}
