/*
 * Holds back a public chat message until the player records of its speaker and addressee have
 * arrived, then shows it through the chat operator. The constructor requests the records; handle
 * collects the answers in either order and finishes once both are known.
 */
#include "store/TransRoomPublicChat.h"

#include "chat/IMOperater.h"

CTransRoomPublicChat::CTransRoomPublicChat(Net::INet* net, CIMOperater* chatOperator, const ChatMessage& message,
                                           const Net::_tNetPlayerInfo& speaker,
                                           const Net::_tNetPlayerInfo& addressee)
    : net_(net), chatOperator_(chatOperator), message_(message), speaker_(speaker), addressee_(addressee) {
    replaceable = true;
    if (message_.speakerId == 0) {
        finish();
        return;
    }
    requestPlayer(net_, message_.speakerId);
    // A message to oneself needs one request, as its answer sets both flags in handle.
    if (message_.targetId != 0 && message_.targetId != message_.speakerId)
        requestPlayer(net_, message_.targetId);
    // Without an addressee there is no second answer to wait for.
    addresseeKnown_ = message_.targetId == 0;
}

void CTransRoomPublicChat::setKey(int number) { key = numberedKey("room_publicchat_", number); }

void CTransRoomPublicChat::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEvent(event, info))
        return;
    if (info.userId == message_.speakerId) {
        speaker_ = info.player();
        speakerKnown_ = true;
    }
    if (message_.targetId != 0 && info.userId == message_.targetId) {
        addressee_ = info.player();
        addresseeKnown_ = true;
    }
    if (!speakerKnown_ || !addresseeKnown_)
        return;
    finish();
    if (chatOperator_)
        chatOperator_->showRoomPunlicChat(message_, speaker_, addressee_);
}
