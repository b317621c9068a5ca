// Shows a public room chat line once the speaker's and the addressee's records
// are current.
#pragma once

#include "chat/Chat.h"
#include "store/TransCommon.h"

class CIMOperater;

class CTransRoomPublicChat : public CTransStep {
public:
    CTransRoomPublicChat(Net::INet* net, CIMOperater* chatOperator, const ChatMessage& message,
                         const Net::_tNetPlayerInfo& speaker, const Net::_tNetPlayerInfo& addressee);
    void setKey(int number);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    CIMOperater* chatOperator_;
    ChatMessage message_;
    Net::_tNetPlayerInfo speaker_;
    Net::_tNetPlayerInfo addressee_;
    bool speakerKnown_ = false;
    bool addresseeKnown_ = false;
};
