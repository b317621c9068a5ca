#include "actions/TransUpdateVjWndBtnState.h"

#include "machine/GameMachineLink.h"

CTransUpdateVjWndBtnState::CTransUpdateVjWndBtnState(Net::INet* net, int userId) : net_(net), userId_(userId) {
    key = "update_vjwndbtnstate";
    replaceable = true;
    if (userId_ != 0) {
        requestPlayer(net_, userId_);
        return;
    }
    finish();
    if (IGameMachineLink* machine = IGameMachineLink::get())
        machine->eventMainUpdateVjWndBtnState(Net::_tNetPlayerInfo());
}

void CTransUpdateVjWndBtnState::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    finish();
    if (IGameMachineLink* machine = IGameMachineLink::get())
        machine->eventMainUpdateVjWndBtnState(info.player());
}
