/*
 * Takes down the services of the game box in a fixed order. init() does this on an ordinary quit,
 * and CStateGameNew::eventMainQuit calls releaseServices directly when the transition is refused.
 * Each pointer is cleared once its object is gone, so a second run skips what is already released.
 */
#include "StateReleaseNew.h"

#include "Chat.h"
#include "GameInfo.h"
#include "GameMenu.h"
#include "GameServices.h"
#include "Giftfx.h"
#include "MsgCenter.h"
#include "PermissionManagerEx.h"
#include "RoomManager.h"
#include "GameSetting.h"
#include "Speaker.h"
#include "StateInit.h"
#include "TransactionMgr.h"

#include "hostlink/HostLinkHelp.h"

void CStateReleaseNew::exit() { GAME_LOG(GAME_TAG, "CStateRelease - exit()"); }

void CStateReleaseNew::entry() { GAME_LOG(GAME_TAG, "CStateRelease - entry()"); }

void CStateReleaseNew::init() {
    GAME_LOG(GAME_TAG, "CStateRelease - init()");
    releaseServices(*this);
}

namespace {

void released(const char* field) {
    const GameServiceFactory& f = gameServiceFactory();
    if (f.observer)
        f.observer(field, false);
}

// Takes the pointer by reference so that the box's own field is cleared; the observer is told
// afterwards and already finds it null.
template <class T>
void drop(T*& field, const char* name) {
    if (!field)
        return;
    delete field;
    field = nullptr;
    released(name);
}

}  // namespace

void CStateReleaseNew::releaseServices(CStateGameNew& state) {
    // Comes first, while the box still holds its services.
    state.eventMainPlayBgMusic(false);
    GameBox* b = state.box();
    if (!b)
        return;
    drop(b->gameSetting, "gameSetting");
    drop(b->roomSearch, "roomSearch");
    drop(b->greenRoomSearch, "greenRoomSearch");
    drop(b->roomPlayerSearch, "roomPlayerSearch");
    drop(b->roomManageSearch, "roomManageSearch");
    drop(b->friendSearch, "friendSearch");
    drop(b->giftfx, "giftfx");
    // The message center is deleted much later, so it must forget this handler before the handler
    // is deleted.
    if (b->roomManager && b->msgCenter)
        b->msgCenter->removeHandler(b->roomManager);
    drop(b->roomManager, "roomManager");
    drop(b->shop, "shop");
    drop(b->gameMenu, "gameMenu");
    drop(b->friendList, "friendList");
    drop(b->speakerSend, "speakerSend");
    drop(b->speakerSet, "speakerSet");
    drop(b->speaker, "speaker");
    drop(b->chatSet, "chatSet");
    drop(b->chat, "chat");
    drop(b->gameInfo, "gameInfo");
    // The registry's destructor does not remove its receivers from the message center, so this has
    // to come before the drop.
    if (b->guiMgr)
        b->guiMgr->removeMessageHandlers();
    drop(b->guiMgr, "guiMgr");
    // The GUI root is only forgotten here, not deleted, and only after the registry whose
    // listeners were registered with it.
    if (b->gui) {
        b->gui = nullptr;
        released("gui");
    }
    if (b->av) {
        // The engine goes before its listener, so the listener still exists while the engine shuts
        // down.
        Av::destroyAv(b->av);
        b->av = nullptr;
        released("av");
        if (Av::CAvListener* listener = b->avListener) {
            if (listener->sentenceStarted) {
                listener->sentenceStarted = false;
                listener->sentenceValue1 = 0;
                listener->sentenceValue2 = 0.0f;
                listener->sentenceValue3 = 0.0f;
            }
            drop(b->avListener, "avListener");
        }
    }
    drop(b->transactionMgr, "transactionMgr");
    drop(b->msgCenter, "msgCenter");
    drop(b->permissions, "permissions");
    drop(b->memberManageSearch, "memberManageSearch");
    drop(b->memberCheckSearch, "memberCheckSearch");
    drop(b->archive, "archive");
    // Released through its own function instead of delete, and ahead of its listener.
    if (b->versionUpdate) {
        deleteVersionUpdate(b->versionUpdate);
        b->versionUpdate = nullptr;
        released("versionUpdate");
    }
    drop(b->versionListener, "versionListener");
    drop(b->songReplay, "songReplay");
    drop(b->hostHelp, "hostHelp");
}
