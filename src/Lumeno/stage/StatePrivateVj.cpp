#include "stage/StatePrivateVj.h"

void CStatePrivateVj::exit() { GAME_LOG(GAME_TAG, "CStatePrivateVj - exit()"); }

void CStatePrivateVj::entry() { GAME_LOG(GAME_TAG, "CStatePrivateVj - entry()"); }

void CStatePrivateVj::init() { GAME_LOG(GAME_TAG, "CStatePrivateVj - init()"); }

void CStatePrivateVj::eventMainStart(Net::INet* net, IGuiApplication* gui, CGameInfo* gameInfo, Av::IAv* av,
                                     CChat* chat, CGameMenu* gameMenu, CPermissionManagerEx* permissions) {
    if (PrivateVjBox* b = box()) {
        b->net = net;
        b->gui = gui;
        b->gameInfo = gameInfo;
        b->av = av;
        b->chat = chat;
        b->gameMenu = gameMenu;
        b->permissions = permissions;
    }
}

PrivateVjMachine* startPrivateVjMachine(const GameBox* gameBox) {
    GameBox none;
    const GameBox& g = gameBox ? *gameBox : none;
    PrivateVjMachine* machine;
    {
        StateMachine::StartAlias alias = CStatePrivateVj::startAlias();
        machine = new PrivateVjMachine(alias);
    }
    (*machine)->eventMainStart(g.net, g.gui, g.gameInfo, g.av, g.chat, g.gameMenu, g.permissions);
    return machine;
}

void stopPrivateVjMachine(PrivateVjMachine*& machine) {
    delete machine;
    machine = nullptr;
}
