/*
 * Requests the user's record and fills the clipboard from the matching reply. The result code is
 * not consulted: a record without a nickname makes nameOrId() supply the id, for example "1234".
 */
#include "actions/TransCopyNickName.h"

#include "machine/ChatServices.h"

CTransCopyNickName::CTransCopyNickName(Net::INet* net, IGameMenu* menu, int value1, int value2, int userId)
    : net_(net), menu_(menu), value1_(value1), value2_(value2), userId_(userId) {
    key = "copy_nickname";
    replaceable = true;
    if (userId_ == 0)
        finish();
    else
        requestPlayer(net_, userId_);
}

void CTransCopyNickName::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    if (menu_)
        menu_->copyToClipboard(nameOrId(info.player(), userId_));
    finish();
}
