// The game machine's top box: the shared services of the main program. The
// framework builds it empty when CStateGameNew is entered and hands it back
// when the machine shuts down; CStateInit fills it, CStateReleaseNew empties it.
#pragma once

#include "common/MsgCenter.h"
#include "machine/ChatServices.h"
#include "machine/GameDecls.h"
#include "machine/GameServices.h"
#include "machine/TransactionMgr.h"
#include "store/GameInfo.h"
#include "store/ObjectSearch.h"
#include "store/PermissionManagerEx.h"

#include "hostlink/HostLinkHelp.h"

#include <cstdint>
#include <memory>
#include <type_traits>

// The ways in which the release state lets go of a service, and the field
// each one gives the box:
//   owned     held in a std::unique_ptr and deleted through its face
//   own       the same, with a step of its own first (releaseService in
//             StateReleaseNew.cpp)
//   borrowed  a plain pointer, emptied; its owner frees it
//   kept      a plain pointer, left as it is; the process keeps it
//   library   a plain pointer to what a library made, handed back to that
//             library (releaseService in StateReleaseNew.cpp)
//   process   a plain pointer to what the process owns; release stops it
//             and leaves the field
namespace gamebox {
struct owned {};
struct own {};
struct borrowed {};
struct kept {};
struct library {};
struct process {};

template <class T, class Release>
struct Field {
    using type = T*;
};
template <class T>
struct Field<T, owned> {
    using type = std::unique_ptr<T>;
};
template <class T>
struct Field<T, own> {
    using type = std::unique_ptr<T>;
};
}  // namespace gamebox

// The box's services, one row each, in the order in which the release state
// lets go of them: X(type, field, release), where release is one of the
// ways above. Each row becomes a field of GameBox and its name in the fill
// and release reports. The type is the service's face (machine/ChatServices.h,
// machine/GameServices.h) where its class lives above the machine. To add a
// service: give it a face there when it does, add its row where it is to be
// released, fill it in CStateInit::init (through a creator of
// machine/GameServiceFactory.h when its class lives above the machine) and
// report it with filled(&GameBox::field).
#define GAME_BOX_SERVICES(X) \
    X(IGameSetting, gameSetting, owned) \
    X(CRoomSearch, roomSearch, owned) \
    X(CGreenRoomSearch, greenRoomSearch, owned) \
    X(CRoomPlayerSearch, roomPlayerSearch, owned) \
    X(CRoomManageSearch, roomManageSearch, owned) \
    X(CFriendSearch, friendSearch, owned) \
    X(IGiftfx, giftfx, owned) \
    X(IRoomManager, roomManager, own) \
    X(IShop, shop, owned) \
    X(IGameMenu, gameMenu, owned) \
    X(CFriendList, friendList, owned) \
    X(IFaces, faces, owned) \
    X(ISpeakerSend, speakerSend, owned) \
    X(ISpeakerSet, speakerSet, owned) \
    X(ISpeaker, speaker, owned) \
    X(IChatSet, chatSet, owned) \
    X(IChat, chat, owned) \
    X(CGameInfo, gameInfo, owned) \
    X(CGuiMgr, guiMgr, own) \
    X(IGuiApplication, gui, borrowed) \
    X(Av::IAv, av, library) \
    X(IGameAvListener, avListener, own) \
    X(CTransactionMgr, transactionMgr, owned) \
    X(CMsgCenter, msgCenter, owned) \
    X(CPermissionManagerEx, permissions, owned) \
    X(CMemberManageSearch, memberManageSearch, owned) \
    X(CMemberCheckSearch, memberCheckSearch, owned) \
    X(C7zMgr, archive, owned) \
    X(VersionUpdate, versionUpdate, library) \
    X(CVersionListener, versionListener, owned) \
    X(CSongReplay, songReplay, owned) \
    X(CHostLinkHelp, hostHelp, owned) \
    X(Net::CNetMgr, netMgr, kept) \
    X(Net::INet, net, kept) \
    X(ISongLibrary, guiSong, owned) \
    X(IUpdate, update, process)

struct GameBox {
#define GAME_BOX_FIELD(service, field, release) gamebox::Field<service, gamebox::release>::type field{};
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
template <class F>
const char* gameBoxFieldName(F GameBox::*member) {
#define GAME_BOX_NAME(type, field, release) \
    if constexpr (std::is_same_v<F, decltype(GameBox::field)>) \
        if (member == &GameBox::field) \
            return #field;
    GAME_BOX_SERVICES(GAME_BOX_NAME)
#undef GAME_BOX_NAME
    return "";
}
