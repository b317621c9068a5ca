/*
 * Works in two phases, told apart by asked_. The constructor requests the user's record, and the
 * matching reply opens either a confirmation box or a refusal box. After a confirmation box, the
 * add event sends the id to the network side and ends the transaction.
 */
#include "actions/TransClickBtnRoomBlackAdd.h"

#include "store/GameInfo.h"
#include "actions/GuiActions.h"
#include "store/PermissionManagerEx.h"

#include <cstdio>

CTransClickBtnRoomBlackAdd::CTransClickBtnRoomBlackAdd(Net::INet* net, CGameInfo* store, IGuiActions* gui,
                                                       int userId, CPermissionManagerEx* permissions)
    : net_(net), store_(store), gui_(gui), userId_(userId), permissions_(permissions) {
    key = "clickbtn_roomblackadd";
    replaceable = true;
    if (userId_ == 0) {
        if (gui_)
            gui_->showTip("用户ID非法，无法添加到黑名单！", "FormRoomManagerPanel");
        finish();
        return;
    }
    requestPlayer(net_, userId_);
}

void CTransClickBtnRoomBlackAdd::handle(CTransactionEvent* event) {
    // From here on player replies no longer matter, so a second record for the same user can't
    // open another box. Events with other names leave it waiting.
    if (asked_) {
        if (event->name == TRANS_EVT_ADD_BLACK) {
            if (net_)
                net_->addRoomBlackListItem(userId_);
            finish();
        }
        return;
    }
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    const Net::_tNetPlayerInfo& target = info.player();
    Net::_tNetPlayerInfo me = myPlayerInfo(store_);
    const int myRole = roleInMyRoom(store_, me);
    const int targetRole = roleInMyRoom(store_, target);
    char text[512];
    if (permissions_ &&
        permissions_->hasRight(myRole, 9, me.vipLevel, me.isVip, targetRole, target.vipLevel, target.isVip)) {
        std::snprintf(text, sizeof text, "你确定要将%s(%d)添加到黑名单吗？", target.nickName.c_str(), userId_);
        if (gui_)
            gui_->showMessageBox(text, "系统提示", 1, 10);
        asked_ = true;
        // Now it waits for the user's answer.
        timeoutMs = kAnswerTimeoutMs;
        return;
    }
    // Also reached when permissions_ is null, so without a rights table the add is refused. Roles
    // 1007 and 1005 have their own wording, and the remaining ones share the member text.
    const char* format = targetRole == 1007   ? "%s(%d) 是游戏管理员，\n无法添加到黑名单！"
                         : targetRole == 1005 ? "%s(%d) 是皇冠用户，\n无法添加到黑名单！"
                                              : "%s(%d) 是本房间会员，\n无法添加到黑名单！";
    std::snprintf(text, sizeof text, format, target.nickName.c_str(), userId_);
    if (gui_)
        gui_->showMessageBox(text, "系统提示", 16, 0);
    finish();
}
