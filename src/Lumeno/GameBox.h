// The game machine's top box: the shared services of the main program. The
// framework builds it empty when CStateGameNew is entered and hands it back
// when the machine shuts down; CStateInit fills it, CStateReleaseNew empties it.
#pragma once

#include "GameDecls.h"
#include "ObjectSearch.h"

#include <cstdint>

struct GameBox {
    CHostLinkHelp* hostHelp = nullptr;
    Net::CNetMgr* netMgr = nullptr;
    Net::INet* net = nullptr;
    CGuiMgr* guiMgr = nullptr;
    IGuiApplication* gui = nullptr;
    Av::IAv* av = nullptr;
    Av::CAvListener* avListener = nullptr;
    CGameInfo* gameInfo = nullptr;
    CGuiSong* guiSong = nullptr;
    CChat* chat = nullptr;
    CChatSet* chatSet = nullptr;
    CSpeaker* speaker = nullptr;
    CSpeakerSet* speakerSet = nullptr;
    CSpeakerSend* speakerSend = nullptr;
    CFriendList* friendList = nullptr;
    CShop* shop = nullptr;
    CGameMenu* gameMenu = nullptr;
    CGameSetting* gameSetting = nullptr;
    CRoomManager* roomManager = nullptr;
    CTransactionMgr* transactionMgr = nullptr;
    CMsgCenter* msgCenter = nullptr;
    CPermissionManagerEx* permissions = nullptr;
    CUpdate* update = nullptr;
    C7zMgr* archive = nullptr;
    VersionUpdate* versionUpdate = nullptr;
    CVersionListener* versionListener = nullptr;
    CSongReplay* songReplay = nullptr;
    CGiftfx* giftfx = nullptr;
    // The list models behind the GUI's list views.
    CFriendSearch* friendSearch = nullptr;
    CRoomPlayerSearch* roomPlayerSearch = nullptr;
    CRoomManageSearch* roomManageSearch = nullptr;
    CRoomSearch* roomSearch = nullptr;
    CGreenRoomSearch* greenRoomSearch = nullptr;
    CMemberManageSearch* memberManageSearch = nullptr;
    CMemberCheckSearch* memberCheckSearch = nullptr;
    int32_t onlineSeconds = 0;
    int32_t onlineMinutes = 0;
    uint32_t onlineTickMs = 0;
    uint32_t avCheckElapsedMs = 0;
    uint32_t avSwitchHoldMs = 0;
    // The camera list the A/V facade handed back (its own memory).
    void* cameraList = nullptr;
};
