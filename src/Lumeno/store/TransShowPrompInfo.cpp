/*
 * Asks for one player's record and, once the answer for that id arrives, passes the prompt text
 * and the answered record to the chat. A user id of 0 finishes the step in the constructor without
 * a request.
 */
#include "store/TransShowPrompInfo.h"

#include "chat/Chat.h"

CTransShowPrompInfo::CTransShowPrompInfo(Net::INet* net, CChat* chat, int userId, const std::string& text,
                                         const Net::_tNetPlayerInfo& player)
    : net_(net), chat_(chat), userId_(userId), text_(text), player_(player) {
    replaceable = true;
    if (userId_ == 0)
        finish();
    else
        requestPlayer(net_, userId_);
}

void CTransShowPrompInfo::setKey(int number) { key = numberedKey("showPromptInfoWithPlayerInfo_", number); }

void CTransShowPrompInfo::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    player_ = info.player();
    finish();
    if (chat_)
        chat_->showPromptInfoWithPlayerInfo(text_, player_);
}
