#include "actions/TransClickMemberMgrItem.h"

#include "store/GameInfo.h"
#include "actions/GuiActions.h"
#include "store/PermissionManagerEx.h"

CTransClickMemberMgrItem::CTransClickMemberMgrItem(Net::INet* net, IGuiActions* gui, CGameInfo* store, int userId,
                                                   int roleCode, CPermissionManagerEx* permissions)
    : net_(net), gui_(gui), store_(store), userId_(userId), roleCode_(roleCode), permissions_(permissions) {
    key = "clickbtn_statistics_roommember";
    replaceable = true;
    if (net_)
        net_->statisticsRoomMember();
}

void CTransClickMemberMgrItem::handle(CTransactionEvent* event) {
    if (event->name != TRANS_EVT_STATISTICS_ROOM_MEMBER)
        return;
    const int first = event->data.readInt();
    const int second = event->data.readInt();
    const int third = event->data.readInt();
    const int fourth = event->data.readInt();
    if (gui_)
        gui_->roomManagerSetCounts(second, fourth);

    Net::_tNetPlayerInfo me = myPlayerInfo(store_);
    const int myRole = roleInMyRoom(store_, me);
    // The choices act on the member clicked: an actor-over-target right is
    // asked over the role his row gives (asked over none, it is refused
    // whatever the table grants).
    auto ask = [&](int option) {
        return permissions_ && permissions_->hasRight(myRole, option, me.vipLevel, me.isVip, roleCode_, -1, -1);
    };
    // A right that is not asked counts as refused.
    const bool refused[5] = {
        !ask(21), !(third < 50 && ask(22)), !(second < 50 && ask(23)), !(first < 3 && ask(24)), !ask(20),
    };
    if (gui_)
        gui_->roomManagerSetRefusals(refused);
    finish();
}
