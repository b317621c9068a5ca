// Shows a system prompt naming a player once the player's record is current.
#pragma once

#include "store/TransCommon.h"

class CChat;

class CTransShowPrompInfo : public CTransStep {
public:
    CTransShowPrompInfo(Net::INet* net, CChat* chat, int userId, const std::string& text,
                        const Net::_tNetPlayerInfo& player);
    void setKey(int number);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    CChat* chat_;
    int userId_;
    std::string text_;
    Net::_tNetPlayerInfo player_;
};
