// Shows a private-microphone notice (watch, invite, request) naming a player
// once the player's record has arrived.
#pragma once

#include "actions/TransCommon.h"

class IChatOperator;

class CTransPrivateMic : public CTransStep {
public:
    enum Kind { kWatch = 0, kInvite = 1, kRequest = 2 };

    CTransPrivateMic(Net::INet* net, IChatOperator* chatOperator, int userId, int kind,
                     const Net::_tNetPlayerInfo& player);
    // Keys the transaction "PrivateMic_<number>".
    void setKey(int number);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    IChatOperator* chatOperator_;
    int userId_;
    int kind_;
    Net::_tNetPlayerInfo player_;
};
