#include "stage/StateStage.h"

#include "stage/StateStageIdle.h"

#include "app/AppContext.h"
#include "guikit/Guikit.h"

void CStateStage::exit() { GAME_LOG(GAME_TAG, "CStateStage - exit()"); }

void CStateStage::entry() { GAME_LOG(GAME_TAG, "CStateStage - entry()"); }

void CStateStage::init(CHostLinkHelp* channel) {
    GAME_LOG(GAME_TAG, "CStateStage - init()");
    if (StageBox* b = box())
        b->channel = channel;
}

void CStateStage::eventMainStart(Net::INet* net, IGuiApplication* gui, CGameInfo* gameInfo, CGuiSong* guiSong,
                                 Av::IAv* av, CChat* chat, CGiftfx* giftfx, CPermissionManagerEx* permissions) {
    if (StageBox* b = box()) {
        b->net = net;
        b->gui = gui;
        b->gameInfo = gameInfo;
        b->guiSong = guiSong;
        b->av = av;
        b->chat = chat;
        b->giftfx = giftfx;
        b->permissions = permissions;
    }
    setState<CStateStageIdle>();
}

void CStateStage::eventMainQuit() { setState<CStateStageIdle>(); }

namespace {
void closeApplicationMessageBox() {
    if (CAppContext* app = CAppContext::existing())
        if (app->gui)
            app->gui->closeMessageBox();
}
}  // namespace

void CStateStage::eventGuiMessageBoxOnClickBtnOK(int) { closeApplicationMessageBox(); }

void CStateStage::eventGuiMessageBoxOnClickBtnCancel(int) { closeApplicationMessageBox(); }

StageMachine* startStageMachine(const GameBox* gameBox) {
    GameBox none;
    const GameBox& g = gameBox ? *gameBox : none;
    StageMachine* machine;
    {
        StateMachine::StartAlias alias = CStateStage::startAlias(g.hostHelp);
        machine = new StageMachine(alias);
    }
    (*machine)->eventMainStart(g.net, g.gui, g.gameInfo, g.guiSong, g.av, g.chat, g.giftfx, g.permissions);
    return machine;
}

void stopStageMachine(StageMachine*& machine) {
    if (!machine)
        return;
    (*machine)->eventMainQuit();
    delete machine;
    machine = nullptr;
}
