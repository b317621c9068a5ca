// The game machine's top box: the shared services of the main program. The
// framework builds it empty when CStateGameNew is entered and hands it back
// when the machine shuts down; CStateInit fills it, CStateReleaseNew empties it.
#pragma once

#include "machine/GameDecls.h"
#include "store/ObjectSearch.h"

#include <cstdint>
#include <type_traits>

// The box's services, one row each, in the order in which the release state
// lets go of them: X(type, field, release), where release says how:
//   owned     deleted
//   borrowed  emptied; its owner frees it
//   kept      left as it is; the process keeps it
//   own       a release of its own (releaseService in StateReleaseNew.cpp)
// Each row becomes a field of GameBox and its name in the fill and release
// reports. To add a service: add its row where it is to be released, fill it
// in CStateInit::init (report it with filled(&GameBox::field)).
#define GAME_BOX_SERVICES(X) \
    X(CGameSetting, gameSetting, owned) \
    X(CRoomSearch, roomSearch, owned) \
    X(CGreenRoomSearch, greenRoomSearch, owned) \
    X(CRoomPlayerSearch, roomPlayerSearch, owned) \
    X(CRoomManageSearch, roomManageSearch, owned) \
    X(CFriendSearch, friendSearch, owned) \
    X(CGiftfx, giftfx, owned) \
    X(CRoomManager, roomManager, own) \
    X(CShop, shop, owned) \
    X(CGameMenu, gameMenu, owned) \
    X(CFriendList, friendList, owned) \
    X(CFaces, faces, owned) \
    X(CSpeakerSend, speakerSend, owned) \
    X(CSpeakerSet, speakerSet, owned) \
    X(CSpeaker, speaker, owned) \
    X(CChatSet, chatSet, owned) \
    X(CChat, chat, owned) \
    X(CGameInfo, gameInfo, owned) \
    X(CGuiMgr, guiMgr, own) \
    X(IGuiApplication, gui, borrowed) \
    X(Av::IAv, av, own) \
    X(Av::CAvListener, avListener, own) \
    X(CTransactionMgr, transactionMgr, owned) \
    X(CMsgCenter, msgCenter, owned) \
    X(CPermissionManagerEx, permissions, owned) \
    X(CMemberManageSearch, memberManageSearch, owned) \
    X(CMemberCheckSearch, memberCheckSearch, owned) \
    X(C7zMgr, archive, owned) \
    X(VersionUpdate, versionUpdate, own) \
    X(CVersionListener, versionListener, owned) \
    X(CSongReplay, songReplay, owned) \
    X(CHostLinkHelp, hostHelp, owned) \
    X(Net::CNetMgr, netMgr, kept) \
    X(Net::INet, net, kept) \
    X(CGuiSong, guiSong, owned) \
    X(CUpdate, update, own)

struct GameBox {
#define GAME_BOX_FIELD(type, field, release) type* field = nullptr;
    GAME_BOX_SERVICES(GAME_BOX_FIELD)
#undef GAME_BOX_FIELD
    // The top state's clocks.
    int32_t onlineSeconds = 0;
    int32_t onlineMinutes = 0;
    uint32_t onlineTickMs = 0;
    uint32_t avCheckElapsedMs = 0;
    uint32_t avSwitchHoldMs = 0;
    // The camera list the A/V facade handed back (its own memory).
    void* cameraList = nullptr;
};

// The name of the box's service field `member`.
template <class T>
const char* gameBoxFieldName(T* GameBox::*member) {
#define GAME_BOX_NAME(type, field, release) \
    if constexpr (std::is_same_v<T, type>) \
        if (member == &GameBox::field) \
            return #field;
    GAME_BOX_SERVICES(GAME_BOX_NAME)
#undef GAME_BOX_NAME
    return "";
}
