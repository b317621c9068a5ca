// Uploads the last sung recording when the user answers the question with OK.
#pragma once

#include "actions/TransCommon.h"

class TransUpdateSong : public CTransStep {
public:
    TransUpdateSong(Net::INet* net, int value);
    void handle(CTransactionEvent* event) override;

private:
    int value_;
    Net::INet* net_;
};
