// Updates the host-microphone window's buttons with the current record of
// the user at the host microphone (none for user id 0).
#pragma once

#include "actions/TransCommon.h"

class CTransUpdateVjWndBtnState : public CTransStep {
public:
    CTransUpdateVjWndBtnState(Net::INet* net, int userId);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    int userId_;
};
