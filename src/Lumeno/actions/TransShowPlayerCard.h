// Shows the player card of the requested player. The creator sends the
// request itself.
#pragma once

#include "actions/TransCommon.h"

class IGuiActions;

class CTransShowPlayerCard : public CTransStep {
public:
    CTransShowPlayerCard(int value, IGuiActions* gui, int userId);
    void handle(CTransactionEvent* event) override;

private:
    [[maybe_unused]] int value_;
    IGuiActions* gui_;
    int userId_;
};
