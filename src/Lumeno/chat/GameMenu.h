// The context menus on players that the transactions open, and the clipboard.
#pragma once

#include "Netweave/INet.h"

#include <string>

class IGuiListener;

class CGameMenu {
public:
    virtual ~CGameMenu() = default;

    // What the GUI root keeps as form 14's listener (none: nothing is kept).
    virtual IGuiListener* guiListener() { return nullptr; }
    // Fills the menu items' captions.
    virtual void initCaptions() {}

    virtual void showFriendMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showFriendMenu2(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showHundredPlayerMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showHundredListMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showGreenPlayerMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showGreenListMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showSingerVideoMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void showPrivateVideoMenu(const Net::_tNetPlayerInfo& player) = 0;
    virtual void copyToClipboard(const std::string& text) = 0;
    // The hundred-seat room's performance-mic button: the two private-mic
    // modes. Nothing by default.
    virtual void showRoomButtonMenu() {}
};
