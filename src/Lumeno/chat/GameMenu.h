// The context menus on players (friend lists, the rooms' player lists, the
// singer and private-mic video windows) and on two room buttons: which items
// the user may see on that player, the rows handed to the menu form (form 14,
// whose listener this object is), and what the picked item does. The lobby
// state's initialisation creates it; each build replaces the items, so a
// click always refers to the menu built last. Main thread only.
//
// To add an item: a caption row in kMenuCaptions (GameMenu.cpp), a handler
// member below, and its place in the builder of each menu that offers it.
#pragma once

#include "base/DataPack.h"
#include "machine/ChatServices.h"
#include "Netweave/INet.h"

#include "guikit/Guikit.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGameInfo;
class CPermissionManagerEx;
class IShop;
class IBaseSeatch;
class IGuiActions;
class IGuiListener;

class CGameMenu : public IGuiMenu::IListener, public IGameMenu {
public:
    using Handler = void (CGameMenu::*)(CDataPack&);
    struct _tMenuItem {
        int id;
        Handler handler;
        bool flag;
        CDataPack argument;
    };

    // Limits of the menus' actions.
    static constexpr int kMaxMicSeconds = 36000;
    static constexpr size_t kMaxPrivateMics = 6;
    static constexpr int kGuestRole = 1006;
    static constexpr int kNoRole = 1005;
    static constexpr int kCaptionCount = 42;

    CGameMenu(IGuiApplication* gui = nullptr, IShop* shop = nullptr, Net::INet* net = nullptr,
              CGameInfo* gameInfo = nullptr, IChat* chat = nullptr, CPermissionManagerEx* permissions = nullptr);
    ~CGameMenu() override;

    IGuiListener* guiListener() override { return this; }
    void initCaptions() override;
    void setFriendList(IBaseSeatch* friends) override { friends_ = friends; }
    IBaseSeatch* friendList() const { return friends_; }

    // ---- menus (each from the player's fresh record) ------------------------------
    void showFriendMenu(const Net::_tNetPlayerInfo& player) override;
    void showFriendMenu2(const Net::_tNetPlayerInfo& player) override;
    void showHundredPlayerMenu(const Net::_tNetPlayerInfo& player) override;
    void showHundredListMenu(const Net::_tNetPlayerInfo& player) override;
    void showGreenPlayerMenu(const Net::_tNetPlayerInfo& player) override;
    void showGreenListMenu(const Net::_tNetPlayerInfo& player) override;
    void showSingerVideoMenu(const Net::_tNetPlayerInfo& player) override;
    void showPrivateVideoMenu(const Net::_tNetPlayerInfo& player) override;
    void showRoomButtonMenu() override;
    void showPrivateMicMenu(const Net::_tNetPlayerInfo& me) override;

    // ---- the menu form's calls --------------------------------------------------------
    int onClickedMenuItem(int captionId) override;
    int onSelectPlayer(int userId) override;

    void copyToClipboard(const std::string& text) override;

    // ---- item handlers -----------------------------------------------------------------
    void onAddFriend(CDataPack& pack);
    void onCopyNickname(CDataPack& pack);
    void onCopyNumber(CDataPack& pack);
    void onSelectUser(CDataPack& pack);
    void onAddBlack(CDataPack& pack);
    void onDeleteBlack(CDataPack& pack);
    void onMicOrderTop(CDataPack& pack);
    void onMicOrderBottom(CDataPack& pack);
    void onMicOrderUp(CDataPack& pack);
    void onMicOrderDown(CDataPack& pack);
    void onKickout(CDataPack& pack);
    void onCrownKickout(CDataPack& pack);
    void onKickoutDenied(CDataPack& pack);
    void onKickoutAndBlack(CDataPack& pack);
    void onForbidChat(CDataPack& pack);
    void onDeleteFriend(CDataPack& pack);
    void onGiveupMicOrder(CDataPack& pack);
    void onKickMicOrder(CDataPack& pack);
    void onInviteToVjMic(CDataPack& pack);
    void onLeavePerformMic(CDataPack& pack);
    void onStamp(CDataPack& pack);
    void onInviteJoinRoom(CDataPack& pack);
    void onFreeMic(CDataPack& pack);
    void onRestrictMic(CDataPack& pack);
    void onKickByMac(CDataPack& pack);
    void onKickByIp(CDataPack& pack);
    void onExtendMicTime300(CDataPack& pack);
    void onExtendMicTime1800(CDataPack& pack);
    void onExtendMicTime3600(CDataPack& pack);
    void onOpenPrivateMicVip(CDataPack& pack);
    void onOpenPrivateMicConfirm(CDataPack& pack);
    void onInviteUsers(CDataPack& pack);
    void onClosePrivateMic(CDataPack& pack);
    void onInviteToWatch(CDataPack& pack);
    void onPrivateMicMode(CDataPack& pack);
    void onKickByIpByRoomMaster(CDataPack& pack);
    void onUploadSong(CDataPack& pack);

    const std::vector<_tMenuItem>& items() const { return items_; }
    const std::map<int, std::string>& captions() const { return captions_; }

private:
    // The terms the builders test.
    struct Sides;
    Sides sides(const Net::_tNetPlayerInfo& target) const;
    bool right(int option, const Sides& s, bool onTarget, int* grantKind = nullptr) const;

    void begin(int userId);
    void add(int id, Handler handler);
    void popupMenu(int code);
    void popupButtonMenu();
    void popupVideoMenu(int userId);
    std::vector<_tGuiMenuRow> rows() const;
    void showPlayerCardMenu(const Net::_tNetPlayerInfo& player, bool videoMenu);
    // A practice room's menu of a user: the list's adds the stamp.
    void showGreenMenu(const Net::_tNetPlayerInfo& player, bool withStamp);

    void prompt(const char* text);
    void extendMicTime(CDataPack& pack, int seconds);
    void openPrivateMic(int micType);
    void select(int userId);
    int performerId() const;
    int myId() const;
    Net::INetGameInfo* netInfo() const;

    IGuiApplication* gui_;
    IShop* shop_;
    Net::INet* net_;
    CGameInfo* gameInfo_;
    IChat* chat_;
    std::map<int, std::string> captions_;
    std::vector<_tMenuItem> items_;
    CPermissionManagerEx* permissions_;
    IBaseSeatch* friends_ = nullptr;
    CDataPack pack_;
    std::unique_ptr<IGuiActions> actions_;
};
