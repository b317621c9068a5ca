/*
 * Frees the VJ microphone after fetching the holder's record. The matching reply leads to giving
 * it up, kicking the holder or a prompt about missing rights, and then the transaction ends.
 */
#include "actions/TransOffVjMic.h"

#include "machine/ChatServices.h"
#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"

CTransOffVjMic::CTransOffVjMic(Net::INet* net, CGameInfo* store, IChat* chat, int userId,
                               CPermissionManagerEx* permissions)
    : net_(net), store_(store), chat_(chat), userId_(userId), permissions_(permissions) {
    key = "off_vj_mic";
    replaceable = true;
    if (userId_ == 0) {
        if (chat_)
            chat_->showPromptInfo(0, 0, 2, "%s", "用户ID非法，无法完成此操作！");
        finish();
        return;
    }
    requestPlayer(net_, userId_);
}

void CTransOffVjMic::handle(CTransactionEvent* event) {
    // Once the user has left the room, there is nothing more to do. Other users' departures are
    // ignored, and the return keeps this pack from being read further.
    if (event->name == TRANS_EVT_PLAYER_LEAVE_ROOM) {
        if (event->data.readInt() == userId_)
            finish();
        return;
    }
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    Net::_tNetPlayerInfo me = myPlayerInfo(store_);
    const Net::_tNetPlayerInfo& target = info.player();
    // Tested before the rights, so the local user can give up his own microphone without holding
    // right 12.
    if (me.playerIdx == userId_) {
        if (net_)
            net_->giveupVjMic();
    } else if (permissions_ &&
               permissions_->hasRight(roleInMyRoom(store_, me), 12, me.vipLevel, me.isVip,
                                      roleInMyRoom(store_, target), target.vipLevel, target.isVip)) {
        if (net_)
            net_->kickVjMic();
    } else if (chat_) {
        chat_->showPromptInfo(0, 0, 2, "%s", "您的权限不够，无法完成此操作！");
    }
    finish();
}
