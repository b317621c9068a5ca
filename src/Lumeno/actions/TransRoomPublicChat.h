// Waits for the players of a chat or notice line of the display pipeline
// (key "room_publicchat_<n>").
#pragma once

#include "actions/TransChatLine.h"

class CTransRoomPublicChat : public CTransChatLine {
public:
    using CTransChatLine::CTransChatLine;
    void setKey(int number) { key = numberedKey("room_publicchat_", number); }
};
