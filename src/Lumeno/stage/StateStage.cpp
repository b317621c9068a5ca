/*
 * Starts and stops a room's stage machine and holds the default reactions of its top state.
 * Starting fills the box with the borrowed services, which the states read from there, and enters
 * idle. The local user's turn goes through the game machine, which raises load and sing back on
 * this machine, while another user's turn enters loading directly. The end of a turn takes the
 * game machine's route whoever sang.
 */
#include "stage/StateStage.h"

#include "stage/StageText.h"
#include "stage/StateStageIdle.h"
#include "stage/StateStageLoad.h"

#include "common/AppContext.h"
#include "av/IAv.h"
#include "chat/Chat.h"
#include "machine/StateGameNew.h"
#include "store/GameInfo.h"
#include "actions/TransGetSingerMicState4Sth.h"
#include "machine/TransactionMgr.h"

#include "guikit/Guikit.h"

namespace {

// Tells the user that the setting was saved and takes effect from the next song.
constexpr char kSingSettingSaved[] = "设置已成功,本设置从下首歌曲开始生效";

// Goes through the application context instead of the stage box, so it does not depend on the box
// having a GUI.
void closeApplicationMessageBox() {
    if (CAppContext* app = CAppContext::existing())
        if (app->gui)
            app->gui->closeMessageBox();
}

}  // namespace

void CStateStage::exit() { GAME_LOG(GAME_TAG, "CStateStage - exit()"); }

void CStateStage::entry() { GAME_LOG(GAME_TAG, "CStateStage - entry()"); }

void CStateStage::init(CHostLinkHelp* channel) {
    GAME_LOG(GAME_TAG, "CStateStage - init()");
    if (StageBox* b = box())
        b->channel = channel;
}

// Looks the id up on each call and keeps no copy. Callers must treat 0 as unknown, not as a user.
int32_t CStateStage::myUserId() {
    StageBox* b = box();
    if (!b || !b->gameInfo || !b->gameInfo->netGameInfo)
        return 0;
    const Net::_tNetPlayerInfo* me = b->gameInfo->netGameInfo->getMyPlayerInfo();
    return me ? me->playerIdx : 0;
}

void CStateStage::eventMainStart(Net::INet* net, IGuiApplication* gui, CGameInfo* gameInfo, ISongLibrary* guiSong,
                                 Av::IAv* av, IChat* chat, IGiftfx* giftfx, CPermissionManagerEx* permissions) {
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
    // Idle's init clears the stage through the box's GUI, so the services have to be stored before
    // this move.
    setState<CStateStageIdle>();
}

void CStateStage::eventMainQuit() { setState<CStateStageIdle>(); }

// Values of isOnMic other than 0 and 1 leave the current state alone.
void CStateStage::eventMainGetSingerMicState4GetMic(const Net::_tNetSingerMicInfo& mic) {
    if (mic.isOnMic == 0)
        setState<CStateStageIdle>();
    else if (mic.isOnMic == 1)
        setState<CStateStageLoad>(mic);
}

void CStateStage::eventMainGetSingerMicState4OffMic(const Net::_tNetSingerMicInfo& mic, int32_t, int32_t,
                                                    const Net::_tNetSingScore&) {
    if (mic.isOnMic == 0)
        setState<CStateStageIdle>();
}

void CStateStage::eventGuiVideoPlayerOnClickedTakePic() {
    if (StageBox* b = box())
        if (b->av)
            b->av->clickBtnSingerTakePic();
}

void CStateStage::eventGuiSetupOnChangeSingSetting() {
    if (StageBox* b = box())
        if (b->chat)
            b->chat->showPromptInfo(kPromptLine, 0, kPromptChannel, "%s", kSingSettingSaved);
}

void CStateStage::eventGuiMessageBoxOnClickBtnOK(int) { closeApplicationMessageBox(); }

void CStateStage::eventGuiMessageBoxOnClickBtnCancel(int) { closeApplicationMessageBox(); }

void CStateStage::eventNetPrepareGetMic() {
    CTransactionMgr* transactions = CTransactionMgr::instance();
    if (!transactions)
        return;
    auto* waiting = new CTransGetSingerMicState4Sth(0);
    waiting->purpose = CTransGetSingerMicState4Sth::kLoadSong;
    transactions->add(waiting);
}

void CStateStage::eventNetOnGetSingerMicState(const Net::_tNetSingerMicInfo& mic) {
    // The transaction reads the record while the event is dispatched.
    CTransactionEventEx event(TRANS_EVT_GET_SINGER_MIC_STATE);
    event.data.writePointer(&mic);
}

void CStateStage::eventNetOnGetMic(int32_t, const std::string&, const Net::_tNetSingerMicInfo& mic) {
    StageBox* b = box();
    // The loss figures restart before the flag is checked, so an answer whose isOnMic is not 1
    // resets them too.
    if (b && b->gameInfo) {
        b->gameInfo->lossStarted = true;
        b->gameInfo->lossLastSeq = 0;
        b->gameInfo->lossFirstSeq = 0;
        b->gameInfo->lossCount = 0;
    }
    if (mic.isOnMic != 1)
        return;
    const int32_t me = myUserId();
    // An unknown local id is 0; without the first test a record with playerIdx 0 would pass for
    // the user's own turn.
    if (me != 0 && mic.player.playerIdx == me) {
        // My own turn: through the game machine, which hands both back to
        // this machine (idle -> loading -> singing before this returns).
        if (GameMachine* game = currentGameMachine()) {
            (*game)->eventMainGetSingerMicState4LoadSong(mic);
            (*game)->eventMainGetSingerMicState4Sing(mic);
        }
        return;
    }
    setState<CStateStageLoad>(mic);
}

void CStateStage::eventNetGiveupMic(int32_t singerIdx, int32_t value1, int32_t value2,
                                    const Net::_tNetSingScore& score) {
    // Only the flag and the singer's id are filled in, so handlers must not expect a song or
    // nickname in this record.
    Net::_tNetSingerMicInfo released;
    released.isOnMic = 0;
    released.player.playerIdx = singerIdx;
    if (GameMachine* game = currentGameMachine())
        (*game)->eventMainGetSingerMicState4OffMic(released, value1, value2, score);
}

StageMachine* startStageMachine(const GameBox* gameBox) {
    GameBox none;
    // A null game box falls back to the local default one, so the machine is created either way.
    const GameBox& g = gameBox ? *gameBox : none;
    StageMachine* machine;
    {
        StateMachine::StartAlias alias = CStateStage::startAlias(g.hostHelp.get());
        machine = new StageMachine(alias);
    }
    (*machine)->eventMainStart(g.net, g.gui, g.gameInfo.get(), g.guiSong.get(), g.av, g.chat.get(), g.giftfx.get(),
                               g.permissions.get());
    return machine;
}

// Quitting comes before deletion because entering idle still needs the box to clear the stage. The
// pointer is taken by reference and nulled, so a second call returns at once.
void stopStageMachine(StageMachine*& machine) {
    if (!machine)
        return;
    (*machine)->eventMainQuit();
    delete machine;
    machine = nullptr;
}
