// Shows the lucky-gift broadcast line once the player's record is current.
#pragma once

#include "actions/TransCommon.h"

class ISpeaker;

class CTransSystemSpeakLuck : public CTransStep {
public:
    CTransSystemSpeakLuck(Net::INet* net, ISpeaker* speaker, const std::string& text, int userId,
                          const Net::_tNetPlayerInfo& player);
    void setKey(int number);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    ISpeaker* speaker_;
    std::string text_;
    int userId_;
    Net::_tNetPlayerInfo player_;
};
