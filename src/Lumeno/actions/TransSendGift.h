// Waits for the sender and the receiver of a gift line (key "SendGift_<n>").
#pragma once

#include "actions/TransChatLine.h"

class CTransSendGift : public CTransChatLine {
public:
    using CTransChatLine::CTransChatLine;
    void setKey(int number) { key = numberedKey("SendGift_", number); }
};
