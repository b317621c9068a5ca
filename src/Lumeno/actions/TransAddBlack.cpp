/*
 * Requests the user's record on construction and waits for the reply about that id. Result 0 sends
 * the blacklist request, another result only prompts, and either way that reply ends it.
 */
#include "actions/TransAddBlack.h"

#include "machine/ChatServices.h"

TransAddBlack::TransAddBlack(int userId, Net::INet* net, IChat* chat) : userId_(userId), net_(net), chat_(chat) {
    requestPlayer(net_, userId_);
}

void TransAddBlack::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    if (info.result == 0) {
        if (net_)
            net_->addBlack(userId_);
    } else if (chat_) {
        chat_->showLobbyPromptInfo("%s", "玩家不存在，无法加入黑名单。");
        chat_->showPromptInfo(0, 0, 2, "%s", "玩家不存在，无法加入黑名单。");
    }
    finish();
}
