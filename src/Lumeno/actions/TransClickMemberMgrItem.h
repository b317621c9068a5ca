// Enables the room manager's member choices from the room's member statistics
// and the local user's rights, for the member item clicked (its user and
// role).
#pragma once

#include "actions/TransCommon.h"

class CGameInfo;
class CPermissionManagerEx;
class IGuiActions;

class CTransClickMemberMgrItem : public CTransStep {
public:
    CTransClickMemberMgrItem(Net::INet* net, IGuiActions* gui, CGameInfo* store, int userId, int roleCode,
                             CPermissionManagerEx* permissions);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    IGuiActions* gui_;
    CGameInfo* store_;
    [[maybe_unused]] int userId_;
    int roleCode_;
    CPermissionManagerEx* permissions_;
};
