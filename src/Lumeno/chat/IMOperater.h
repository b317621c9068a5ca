// The chat operator's lines that wait for the players they name.
#pragma once

#include "chat/Chat.h"

#include "Netweave/INet.h"

#include <cstdint>
#include <string>

// The data of one gift line, carried unchanged to the chat operator.
struct GiftLineData {
    int32_t giftId = 0;
    int32_t count = 0;
    std::string text;
};

class CIMOperater {
public:
    virtual ~CIMOperater() = default;

    virtual void showWatchPrivateMic(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showInvitePrivateMic(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showRequestPrivateMic(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showSendGift(const GiftLineData& line, const Net::_tNetPlayerInfo& sender,
                              const Net::_tNetPlayerInfo& receiver) = 0;
    virtual void showRoomPunlicChat(const ChatMessage& message, const Net::_tNetPlayerInfo& speaker,
                                    const Net::_tNetPlayerInfo& addressee) = 0;
};
