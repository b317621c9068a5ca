#include "actions/TransShowMenu.h"

#include "machine/ChatServices.h"

CTransShowMenu::CTransShowMenu(Net::INet* net, IGameMenu* menu, int kind, int userId)
    : net_(net), menu_(menu), kind_(kind), userId_(userId) {
    key = "show_menu";
    replaceable = true;
    if (userId_ == 0)
        finish();
    else
        requestPlayer(net_, userId_);
}

void CTransShowMenu::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    finish();
    if (!menu_)
        return;
    const Net::_tNetPlayerInfo& p = info.player();
    switch (kind_) {
        case 0: menu_->showFriendMenu(p); break;
        case 1: menu_->showFriendMenu2(p); break;
        case 2: menu_->showHundredPlayerMenu(p); break;
        case 3:
        case 4: menu_->showHundredListMenu(p); break;
        case 5: menu_->showGreenPlayerMenu(p); break;
        case 6: menu_->showGreenListMenu(p); break;
        case 8: menu_->showSingerVideoMenu(p); break;
        case 9: menu_->showPrivateVideoMenu(p); break;
        default: break;
    }
}
