// Shows the notice line of a gift given with a special effect once the
// players it names are known.
#pragma once

#include "actions/TransCommon.h"

class IGuiActions;

class CTransStageNotice2 : public CTransStep {
public:
    // kind 0: given to a user; 1 and 2: given out without a receiver.
    CTransStageNotice2(Net::INet* net, IGuiActions* gui, int senderId, int receiverId, int count,
                       const std::string& roomName, const std::string& giftName, const std::string& unit,
                       const std::string& extra, int kind);
    void setKey(int number);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    IGuiActions* gui_;
    int senderId_;
    int receiverId_;
    int count_;
    std::string roomName_;
    std::string giftName_;
    std::string unit_;
    std::string extra_;
    int kind_;
    Net::_tNetPlayerInfo sender_;
    Net::_tNetPlayerInfo receiver_;
    bool senderKnown_ = false;
    bool receiverKnown_ = false;
};
