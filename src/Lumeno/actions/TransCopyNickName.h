// Copies a player's nickname (or, without one, the user id) to the clipboard.
#pragma once

#include "actions/TransCommon.h"

class IGameMenu;

class CTransCopyNickName : public CTransStep {
public:
    CTransCopyNickName(Net::INet* net, IGameMenu* menu, int value1, int value2, int userId);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    IGameMenu* menu_;
    [[maybe_unused]] int value1_;
    [[maybe_unused]] int value2_;
    int userId_;
};
