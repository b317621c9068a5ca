/*
 * Gives a user a room role in one or two stages, starting with a player reply that the constructor
 * does not request itself. Roles 1004 and 1005 are decided on that reply, while 1001 to 1003 first
 * ask for the room's member counts and are decided when these arrive.
 */
#include "actions/TransClickBtnSetPermission.h"

#include "store/GameInfo.h"
#include "actions/GuiActions.h"
#include "store/PermissionManagerEx.h"

CTransClickBtnSetPermission::CTransClickBtnSetPermission(Net::INet* net, IGuiActions* gui, CGameInfo* store,
                                                         int userId, int newRole,
                                                         CPermissionManagerEx* permissions,
                                                         const Net::_tNetPlayerInfo& target)
    : net_(net),
      gui_(gui),
      store_(store),
      userId_(userId),
      newRole_(newRole),
      permissions_(permissions),
      target_(target) {
    key = "clickbtn_setpermission";
    sharedKey = true;
    if (userId_ == 0)
        finish();
}

// Judges the local user against target_ as it stands now, and refuses when there is no rights
// table.
bool CTransClickBtnSetPermission::allowed(int option) const {
    if (!permissions_)
        return false;
    Net::_tNetPlayerInfo me = myPlayerInfo(store_);
    return permissions_->hasRight(roleInMyRoom(store_, me), option, me.vipLevel, me.isVip,
                                  roleInMyRoom(store_, target_), target_.vipLevel, target_.isVip);
}

void CTransClickBtnSetPermission::apply() {
    if (net_ && store_)
        net_->setRoomPlayerPermissions(store_->getMyRoomInfo().roomIdx, userId_, newRole_);
}

void CTransClickBtnSetPermission::handle(CTransactionEvent* event) {
    if (waitingForCounts_) {
        if (event->name != TRANS_EVT_STATISTICS_ROOM_MEMBER)
            return;
        // The counts must be read in the pack's order, as each role below depends on a different
        // one.
        const int first = event->data.readInt();
        const int second = event->data.readInt();
        const int third = event->data.readInt();
        // A role needs its own count below the cap as well as the right. With newRole_ 1002 and
        // counts 2, 50, 10, second < 50 fails and nothing is sent.
        const bool ok = (newRole_ == 1001 && first < 3 && allowed(24)) ||
                        (newRole_ == 1002 && second < 50 && allowed(23)) ||
                        (newRole_ == 1003 && third < 50 && allowed(22));
        if (ok)
            apply();
        finish();
        return;
    }
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    if (info.result == 1) {
        if (gui_)
            gui_->roomManagerSetResult(1);
        finish();
        return;
    }
    // Copied, because the counted roles call allowed() in a later event, when the received record
    // is no longer valid.
    target_ = info.player();
    if (newRole_ == 1004 || newRole_ == 1005) {
        if (allowed(newRole_ == 1004 ? 21 : 20))
            apply();
        finish();
    } else if (newRole_ >= 1001 && newRole_ <= 1003) {
        if (net_)
            net_->statisticsRoomMember();
        waitingForCounts_ = true;
    } else {
        finish();
    }
}
