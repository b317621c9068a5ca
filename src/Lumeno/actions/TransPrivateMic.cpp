#include "actions/TransPrivateMic.h"

#include "actions/ChatOperator.h"

CTransPrivateMic::CTransPrivateMic(Net::INet* net, IChatOperator* chatOperator, int userId, int kind,
                                   const Net::_tNetPlayerInfo& player)
    : net_(net), chatOperator_(chatOperator), userId_(userId), kind_(kind), player_(player) {
    replaceable = true;
    if (userId_ == 0)
        finish();
    else
        requestPlayer(net_, userId_);
}

void CTransPrivateMic::setKey(int number) { key = numberedKey("PrivateMic_", number); }

void CTransPrivateMic::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    player_ = info.player();
    finish();
    if (!chatOperator_)
        return;
    switch (kind_) {
        case kWatch: chatOperator_->showWatchPrivateMic(player_); break;
        case kInvite: chatOperator_->showInvitePrivateMic(player_); break;
        case kRequest: chatOperator_->showRequestPrivateMic(player_); break;
        default: break;
    }
}
