// Declarations of the services that the machines' boxes and events point to;
// the machines only pass these around, their own headers define them.
#pragma once

class CHostLinkHelp;
class IGuiApplication;
class CGuiMgr;
class CGuiSong;
class CGameInfo;
class CChat;
class CChatSet;
class CSpeaker;
class CSpeakerSet;
class CSpeakerSend;
class CFriendList;
class CShop;
class CGameMenu;
class CGameSetting;
class CRoomManager;
class CTransactionMgr;
class CMsgCenter;
class CPermissionManagerEx;
class CUpdate;
class C7zMgr;
class VersionUpdate;
class CVersionListener;
class CSongReplay;
class CGiftfx;

namespace Net {
class CNetMgr;
class INet;
struct _tNetLobbyInfo;
struct _tNetRoomInfo;
struct _tNetPlayerInfo;
struct _tNetSingerMicInfo;
struct _tNetSingScore;
}  // namespace Net

namespace Av {
class IAv;
class CAvListener;
}  // namespace Av
