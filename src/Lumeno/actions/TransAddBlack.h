// Puts a user on the local user's black list once the server knows the user.
#pragma once

#include "actions/TransCommon.h"

class IChat;

class TransAddBlack : public CTransStep {
public:
    TransAddBlack(int userId, Net::INet* net, IChat* chat);
    void handle(CTransactionEvent* event) override;

private:
    int userId_;
    Net::INet* net_;
    IChat* chat_;
};
