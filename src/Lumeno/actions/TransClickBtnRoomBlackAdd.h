// Puts a user on the room's black list after the rights check and the user's
// confirmation.
#pragma once

#include "actions/TransCommon.h"

class CGameInfo;
class CPermissionManagerEx;
class IGuiActions;

class CTransClickBtnRoomBlackAdd : public CTransStep {
public:
    CTransClickBtnRoomBlackAdd(Net::INet* net, CGameInfo* store, IGuiActions* gui, int userId,
                               CPermissionManagerEx* permissions);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    CGameInfo* store_;
    IGuiActions* gui_;
    int userId_;
    CPermissionManagerEx* permissions_;
    bool asked_ = false;
};
