/*
 * Holds the default bodies of the game events and the link through which transactions reach the
 * running game machine. createGameMachine() records the new machine and installs the link, and
 * exit() of the top state undoes both. From then on eventMainStart moves to the init state,
 * eventMainUpdate gives each service in the box its time slice, and eventMainQuit leads to the
 * release of those services. The services are optional, so each pointer is tested before use.
 */
#include "StateGameNew.h"

#include "FrameApp.h"
#include "GameInfo.h"
#include "GameMachineLink.h"
#include "GameServices.h"
#include "StateInit.h"
#include "StateReleaseNew.h"
#include "TransactionEvent.h"

uint32_t CStateGameNew::s_dragAccumulatorMs = 0;

namespace {

// The newest game machine: the transactions raise their events on it.
GameMachine* g_gameMachine = nullptr;

// Forwards each event to the newest machine. The pointer is read at every call, so one static link
// serves successive machines, and events raised while there is none are dropped.
class GameMachineLink : public IGameMachineLink {
public:
    std::string currentStateName() override {
        // An empty name means that there is no machine or that it has no current state.
        return g_gameMachine && g_gameMachine->current() ? g_gameMachine->current()->name() : "";
    }
    void eventMainLogoutGame(const std::string& text, bool flag) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainLogoutGame(text, flag);
    }
    void eventMainUpdateVjWndBtnState(const Net::_tNetPlayerInfo& player) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainUpdateVjWndBtnState(player);
    }
    void eventMainGetSingerMicState4GetMic(int value) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainGetSingerMicState4GetMic(value);
    }
    void eventMainGetSingerMicState4LoadSong(int value) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainGetSingerMicState4LoadSong(value);
    }
    void eventMainGetSingerMicState4Sing(int value) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainGetSingerMicState4Sing(value);
    }
    void eventMainGetSingerMicState4Score(int value) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainGetSingerMicState4Score(value);
    }
    void eventMainGetSingerMicState4OffMic(int value, int a, int b, const uint8_t* record32) override {
        if (g_gameMachine)
            (*g_gameMachine)->eventMainGetSingerMicState4OffMic(value, a, b, record32);
    }
};

GameMachineLink g_link;

}  // namespace

void CStateGameNew::exit() {
    GAME_LOG(GAME_TAG, "CStateGame - exit()");
    // A newer machine may have taken over the pointer by now; the exit of an older one must not
    // cut it off. In the same way a link installed by someone else is left alone.
    if (g_gameMachine == &stateMachine()) {
        g_gameMachine = nullptr;
        if (IGameMachineLink::get() == &g_link)
            IGameMachineLink::set(nullptr);
    }
}

void CStateGameNew::entry() { GAME_LOG(GAME_TAG, "CStateGame - entry()"); }

void CStateGameNew::init() {
    GAME_LOG(GAME_TAG, "CStateGame - init() ");
    CFrameApp* app = CFrameApp::existing();
    GameBox* b = box();
    // Without an application object or a box the network pointers keep their values, and
    // eventMainUpdate skips a null net.
    if (app && b) {
        b->netMgr = app->netMgr;
        b->net = app->net;
    }
}

// Tells the waiting transactions that the machine has finished a transition,
// before the next pending one starts.
void CStateGameNew::onStateChanged() {
    GAME_LOG(GAME_TAG, "state change");
    CTransactionEventEx changed(TRANS_EVT_STATE_CHANGE);
}

// Returns 0 when the box, the game info, the network query object or the player record is missing,
// so callers must treat 0 as "not known".
int32_t CStateGameNew::myUserId() const {
    const GameBox* b = box();
    if (!b || !b->gameInfo || !b->gameInfo->netGameInfo)
        return 0;
    const Net::_tNetPlayerInfo* me = b->gameInfo->netGameInfo->getMyPlayerInfo();
    return me ? me->playerIdx : 0;
}

void CStateGameNew::eventMainStart() { setState<CStateInit>(); }

void CStateGameNew::eventMainQuit() {
    GameBox* b = box();
    if (b && b->av)
        b->av->setMicValueCallback();
    StateMachine::_MachineBase& machine = stateMachine();
    // When the request is accepted, CStateReleaseNew::init() releases the services, so they are
    // released directly only on refusal.
    if (!machine.request(CStateReleaseNew::obtainInstance(machine), &StateMachine::defaultInitializer())) {
        // Another transition is pending and the machine goes away after this
        // event: the services are released here all the same.
        GAME_LOG(GAME_TAG, "quit while a transition is pending");
        CStateReleaseNew::releaseServices(*this);
    }
}

void CStateGameNew::eventMainUpdate(uint32_t elapsedMs) {
    GameBox* b = box();
    if (!b)
        return;
    if (b->shop)
        b->shop->processFinishedTasks();
    if (b->guiMgr) {
        if (b->guiMgr->systemMenuDragging())
            b->guiMgr->dragMainWindow();
        // Collects time until at least 200 ms have passed. Updates of 150 and 130 ms give one call
        // with 280 on the second; the sum then restarts at 0 and the extra 80 ms are not carried
        // over.
        s_dragAccumulatorMs += elapsedMs;
        if (s_dragAccumulatorMs >= 200) {
            b->guiMgr->songSelectOnDrag(s_dragAccumulatorMs);
            s_dragAccumulatorMs = 0;
        }
    }
    if (b->gui)
        b->gui->update(elapsedMs);
    if (b->guiSong)
        b->guiSong->update(elapsedMs);
    if (b->av)
        b->av->update(elapsedMs);
    if (b->update)
        b->update->processFinished();
    if (b->net)
        b->net->update(elapsedMs);
    if (b->songReplay)
        b->songReplay->update();
    // The upload and download helpers are reached through their own instances, not the box, so
    // they are served even when the box holds no services.
    if (CUploadHttp* upload = CUploadHttp::instance())
        upload->processResult();
    if (CDownloadUtil* download = CDownloadUtil::instance())
        download->processCompletions();
}

GameMachine* createGameMachine() {
    StateMachine::StartAlias alias = CStateGameNew::startAlias();
    auto* machine = new GameMachine(alias);
    // Set only after the constructor returns, so an event raised through the link during
    // construction does not reach the new machine.
    g_gameMachine = machine;
    // A link that is already installed stays in place.
    if (!IGameMachineLink::get())
        IGameMachineLink::set(&g_link);
    return machine;
}

// The application's own machine wins; the newest created one is the fallback while the application
// is absent or holds none.
GameMachine* currentGameMachine() {
    if (CFrameApp* app = CFrameApp::existing())
        if (app->machine)
            return app->machine;
    return g_gameMachine;
}
