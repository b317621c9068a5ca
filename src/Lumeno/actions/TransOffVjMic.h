// Takes a user off the host microphone: the local user gives it up, anybody
// else needs the right to do it.
#pragma once

#include "actions/TransCommon.h"

class IChat;
class CGameInfo;
class CPermissionManagerEx;

class CTransOffVjMic : public CTransStep {
public:
    CTransOffVjMic(Net::INet* net, CGameInfo* store, IChat* chat, int userId, CPermissionManagerEx* permissions);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    CGameInfo* store_;
    IChat* chat_;
    int userId_;
    CPermissionManagerEx* permissions_;
};
