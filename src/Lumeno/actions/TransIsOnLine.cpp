/*
 * Keeps its own copy of a private message while the addressee's current record is fetched, then
 * either sends it or reports that the user has left. A target id of 0 ends it in the constructor,
 * with nothing sent or shown.
 */
#include "actions/TransIsOnLine.h"

#include "actions/ChatOperator.h"

CTransIsOnLine::CTransIsOnLine(Net::INet* net, IChat* chat, int value, const Net::_tNetPlayerInfo& me,
                               const ChatMessage& message)
    : net_(net), chat_(chat), value_(value), me_(me), message_(message), userId_(message.targetId) {
    key = "is_online";
    replaceable = true;
    if (userId_ == 0)
        finish();
    else
        requestPlayer(net_, userId_);
}

void CTransIsOnLine::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    const Net::_tNetPlayerInfo& target = info.player();
    if (chat_) {
        // The fresh record's lobbyIdx decides, and a non-zero value sends. Otherwise the message
        // is dropped, since the transaction finishes in both cases.
        if (target.lobbyIdx != 0) {
            chat_->sendChat(message_);
        } else {
            const char* format = "用户%s(%d)已经离开房间，无法发送私聊消息。";
            // The room's channel, the lobby and the private channel.
            chat_->showPromptInfo(0, 0, IChatOperator::kRoomChannel, format, target.nickName.c_str(), userId_);
            chat_->showLobbyPromptInfo(format, target.nickName.c_str(), userId_);
            chat_->showPromptInfo(0, 0, IChatOperator::kPrivateChannel, format, target.nickName.c_str(), userId_);
        }
    }
    finish();
}
