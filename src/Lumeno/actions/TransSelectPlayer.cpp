#include "actions/TransSelectPlayer.h"

#include "machine/ChatServices.h"
#include "actions/GuiActions.h"

CTransSelectPlayer::CTransSelectPlayer(Net::INet* net, IGuiActions* gui, IChat* chat, int userId,
                                       bool makeChatTarget, bool putIntoChatInput)
    : net_(net),
      gui_(gui),
      chat_(chat),
      userId_(userId),
      makeChatTarget_(makeChatTarget),
      putIntoChatInput_(putIntoChatInput) {
    key = "selectplayer";
    replaceable = true;
    if (userId_ == 0) {
        if (chat_)
            chat_->showPromptInfo(0, 0, 2, "%s", "用户ID非法，无法完成此操作！");
        finish();
        return;
    }
    requestPlayer(net_, userId_);
}

void CTransSelectPlayer::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    const std::string name = nameOrId(info.player(), userId_);
    if (makeChatTarget_ && chat_)
        chat_->setChatTarget(name, info.player());
    if (putIntoChatInput_ && gui_)
        gui_->chatInputSetTarget(userId_, name.c_str());
    if (gui_)
        gui_->playerListSelect(userId_);
    finish();
}
