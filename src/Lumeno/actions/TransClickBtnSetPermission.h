// Gives a user a room role after the rights check and, for the counted roles,
// the room's member statistics.
#pragma once

#include "actions/TransCommon.h"

class CGameInfo;
class CPermissionManagerEx;
class IGuiActions;

class CTransClickBtnSetPermission : public CTransStep {
public:
    CTransClickBtnSetPermission(Net::INet* net, IGuiActions* gui, CGameInfo* store, int userId, int newRole,
                                CPermissionManagerEx* permissions, const Net::_tNetPlayerInfo& target);
    void handle(CTransactionEvent* event) override;

private:
    bool allowed(int option) const;
    void apply();

    Net::INet* net_;
    IGuiActions* gui_;
    CGameInfo* store_;
    int userId_;
    int newRole_;
    CPermissionManagerEx* permissions_;
    Net::_tNetPlayerInfo target_;
    bool waitingForCounts_ = false;
};
