// Enables the room manager's member choices from the room's member statistics
// and the local user's rights.
#pragma once

#include "actions/TransCommon.h"

class CGameInfo;
class CPermissionManagerEx;
class IGuiActions;

class CTransClickMemberMgrItem : public CTransStep {
public:
    CTransClickMemberMgrItem(Net::INet* net, IGuiActions* gui, CGameInfo* store, int roomId,
                             CPermissionManagerEx* permissions);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    IGuiActions* gui_;
    CGameInfo* store_;
    [[maybe_unused]] int roomId_;
    CPermissionManagerEx* permissions_;
};
