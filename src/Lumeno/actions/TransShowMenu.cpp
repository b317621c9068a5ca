#include "actions/TransShowMenu.h"

#include "machine/ChatServices.h"
#include "store/RoomKinds.h"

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
        case rooms::kMenuFriend: menu_->showFriendMenu(p); break;
        case rooms::kMenuFriend2: menu_->showFriendMenu2(p); break;
        case rooms::kMenuHundredPlayer: menu_->showHundredPlayerMenu(p); break;
        case rooms::kMenuHundredQueue:
        case rooms::kMenuManager: menu_->showHundredListMenu(p); break;
        case rooms::kMenuPracticePlayer: menu_->showGreenPlayerMenu(p); break;
        case rooms::kMenuPracticeQueue: menu_->showGreenListMenu(p); break;
        case rooms::kMenuSingerVideo: menu_->showSingerVideoMenu(p); break;
        case rooms::kMenuPrivateVideo: menu_->showPrivateVideoMenu(p); break;
        default: break;
    }
}
