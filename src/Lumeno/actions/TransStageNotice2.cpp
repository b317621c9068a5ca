#include "actions/TransStageNotice2.h"

#include "common/GameLog.h"
#include "actions/GuiActions.h"

#include <cstdio>

CTransStageNotice2::CTransStageNotice2(Net::INet* net, IGuiActions* gui, int senderId, int receiverId, int count,
                                       const std::string& roomName, const std::string& giftName,
                                       const std::string& unit, const std::string& extra, int kind)
    : net_(net),
      gui_(gui),
      senderId_(senderId),
      receiverId_(receiverId),
      count_(count),
      roomName_(roomName),
      giftName_(giftName),
      unit_(unit),
      extra_(extra),
      kind_(kind) {
    replaceable = true;
    if (senderId_ == 0 || receiverId_ == 0 || !net_) {
        GAME_LOG(ERROR_GUI_TAG, "CTransStageNotice2 data error");
        finish();
        return;
    }
    // A kind without a line would wait for nothing.
    if (kind_ < 0 || kind_ > 2) {
        finish();
        return;
    }
    requestPlayer(net_, senderId_);
    if (kind_ == 0 && receiverId_ != senderId_)
        requestPlayer(net_, receiverId_);
    receiverKnown_ = kind_ != 0;
}

void CTransStageNotice2::setKey(int number) { key = numberedKey("StageNotice2_", number); }

void CTransStageNotice2::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEvent(event, info))
        return;
    if (info.userId == senderId_) {
        sender_ = info.player();
        senderKnown_ = true;
    }
    if (kind_ == 0 && info.userId == receiverId_) {
        receiver_ = info.player();
        receiverKnown_ = true;
    }
    if (!senderKnown_ || !receiverKnown_)
        return;
    finish();
    char line[256];
    if (kind_ == 0)
        std::snprintf(line, sizeof line, "%s(%d) 在%s房间赠送给 %s(%d) %d%s%s %s", sender_.nickName.c_str(),
                      senderId_, roomName_.c_str(), receiver_.nickName.c_str(), receiverId_, count_, unit_.c_str(),
                      giftName_.c_str(), extra_.c_str());
    else
        std::snprintf(line, sizeof line, "%s(%d) 在%s房间赠送出 %d%s%s %s", sender_.nickName.c_str(), senderId_,
                      roomName_.c_str(), count_, unit_.c_str(), giftName_.c_str(), extra_.c_str());
    if (gui_)
        gui_->showNotice(line);
}
