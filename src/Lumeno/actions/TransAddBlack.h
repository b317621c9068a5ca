// Puts a user on the local user's black list once the server knows the user.
#pragma once

#include "actions/TransCommon.h"

class CChat;

class TransAddBlack : public CTransStep {
public:
    TransAddBlack(int userId, Net::INet* net, CChat* chat);
    void handle(CTransactionEvent* event) override;

private:
    int userId_;
    Net::INet* net_;
    CChat* chat_;
};
