/*
 * Carries out a logout step by step, paced by the game machine's state changes. advance() runs
 * once in the constructor and again on each state-change event, doing at most one step per call.
 */
#include "actions/TransLogoutGame.h"

#include "common/GameLog.h"
#include "machine/GameMachineLink.h"
#include "actions/GuiActions.h"

TransLogoutGame::TransLogoutGame(Net::INet* net, IGuiActions* gui, int firstStep, int lastStep,
                                 const std::string& text)
    : step_(firstStep), lastStep_(lastStep), net_(net), gui_(gui), text_(text) {
    advance();
}

void TransLogoutGame::add(Net::INet* net, IGuiActions* gui, int firstStep, int lastStep) {
    GAME_LOG(GAME_TAG, "enter TransLogoutGame - add ", firstStep, " ", lastStep);
    auto* t = new TransLogoutGame(net, gui, firstStep, lastStep);
    // The constructor has already tried the first step, so deleting the object here gives up only
    // what remains.
    if (CTransactionMgr* mgr = CTransactionMgr::instance())
        mgr->add(t);
    else
        delete t;
}

void TransLogoutGame::addWithText(Net::INet* net, IGuiActions* gui, const std::string& text) {
    auto* t = new TransLogoutGame(net, gui, kRoom, kLobby, text);
    if (CTransactionMgr* mgr = CTransactionMgr::instance())
        mgr->add(t);
    else
        delete t;
}

int TransLogoutGame::stateLevel(const std::string& name) {
    if (name == "CStateRoomHundredNew" || name == "CStateRoomGreenNew")
        return 1;
    if (name == "CStateLobbyNew" || name == "CStateCreateAvatarNew" || name == "CStateShop")
        return 2;
    if (name == "CStateLoginNew" || name == "CStateTokenNew")
        return 3;
    return 4;
}

void TransLogoutGame::handle(CTransactionEvent* event) {
    if (event->name == TRANS_EVT_STATE_CHANGE)
        advance();
}

void TransLogoutGame::advance() {
    IGameMachineLink* machine = IGameMachineLink::get();
    // After addWithText() has left room and lobby, step_ is 3 and lastStep_ 2, so the next state
    // change ends it and passes the text on. A run through kQuit leaves step_ at 4, which skips
    // the text.
    if (step_ > lastStep_) {
        finish();
        if (!text_.empty() && step_ == kQuit && machine)
            machine->eventMainLogoutGame(text_, true);
        return;
    }
    // The level must equal the step: with step_ 1 in a lobby state (level 2), no request goes out
    // and step_ stays 1.
    if (!machine || stateLevel(machine->currentStateName()) != step_)
        return;
    switch (step_) {
        case kRoom:
            if (net_)
                net_->logoutRoom();
            break;
        case kLobby:
            if (net_)
                net_->logoutLobby();
            break;
        case kQuit:
            if (gui_)
                gui_->quit();
            break;
        default: break;
    }
    // Moves on right after the request, so the next state change is tested against the following
    // step instead of repeating this one.
    ++step_;
    // Each step done gives the next one a full time-out of its own.
    if (CTransactionMgr* mgr = CTransactionMgr::instance())
        addedAt = mgr->now();
}
