// Declarations of the services that the machines' boxes and events point to;
// the machines only pass these around, their own headers define them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CStateGameNew;
namespace StateMachine {
template <class T>
class Machine;
}  // namespace StateMachine
// The game machine (machine/StateGameNew.h builds it).
using GameMachine = StateMachine::Machine<CStateGameNew>;

class CHostLinkHelp;
class IGuiApplication;
class IGuiListener;
class CGuiMgr;
class CGameInfo;
class CFriendList;
class CTransactionMgr;
class CMsgCenter;
class CPermissionManagerEx;
class C7zMgr;
class VersionUpdate;
class CVersionListener;
class CSongReplay;
// The faces of the services above the machine (machine/ChatServices.h,
// machine/GameServices.h).
class IChat;
class IChatSet;
class ISpeaker;
class ISpeakerSet;
class ISpeakerSend;
class IFaces;
class IGameMenu;
class IGiftfx;
class IShop;
class IUpdate;
class IGameSetting;
class IRoomManager;
class ISongLibrary;
class IGameAvListener;
struct RecordingInfo;
struct _tShopGiftItem;
struct _tShopStampItem;

namespace Net {
class CNetMgr;
class INet;
struct _tNetLobbyInfo;
struct _tNetRoomInfo;
struct _tNetPlayerInfo;
struct _tNetRoomUserInfo;
struct _tNetSingerMicInfo;
struct _tNetSingScore;
struct _tNetAvServerInfo;
struct _tNetMachineReport;
}  // namespace Net

namespace Av {
class IAv;
class IAvListener;
}  // namespace Av

// One entry of the gift statistics the server sends.
struct GiftStatEntry {
    int32_t id = 0;
    int32_t first = 0;
    std::string text;
    int32_t second = 0;
};

// One A/V server to measure, as the server sends it (22 bytes).
#pragma pack(push, 1)
struct AvServerEntry {
    char address[20];
    uint16_t port;
};
#pragma pack(pop)
static_assert(sizeof(AvServerEntry) == 22, "A/V server entry layout");
