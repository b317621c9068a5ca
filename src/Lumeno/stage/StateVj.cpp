#include "stage/StateVj.h"

void CStateVj::exit() { GAME_LOG(GAME_TAG, "CStateVj - exit()"); }

void CStateVj::entry() { GAME_LOG(GAME_TAG, "CStateVj - entry()"); }

void CStateVj::init(CHostLinkHelp* channel) {
    if (VjBox* b = box())
        b->channel = channel;
    GAME_LOG(GAME_TAG, "CStateVj - init()");
}

void CStateVj::eventMainStart(const Net::_tNetPlayerInfo&, Net::INet* net, IGuiApplication* gui,
                              CGameInfo* gameInfo, Av::IAv* av, CChat* chat, CPermissionManagerEx* permissions) {
    if (VjBox* b = box()) {
        b->net = net;
        b->gui = gui;
        b->gameInfo = gameInfo;
        b->av = av;
        b->chat = chat;
        b->permissions = permissions;
    }
}

VjMachine* startVjMachine(const GameBox* gameBox, const Net::_tNetPlayerInfo& hostMicHolder) {
    GameBox none;
    const GameBox& g = gameBox ? *gameBox : none;
    VjMachine* machine;
    {
        StateMachine::StartAlias alias = CStateVj::startAlias(g.hostHelp);
        machine = new VjMachine(alias);
    }
    (*machine)->eventMainStart(hostMicHolder, g.net, g.gui, g.gameInfo, g.av, g.chat, g.permissions);
    return machine;
}

void stopVjMachine(VjMachine*& machine) {
    delete machine;
    machine = nullptr;
}
