// The server's state messages: a system prompt in the chat, a notice box.
#include "lobby/StateLobbyNew.h"

#include "chat/Chat.h"

namespace {

constexpr int32_t kStateInfoNotice = 1;  // a notice box
constexpr int32_t kStateInfoPrompt = 2;  // a system prompt in the chat

}  // namespace

void CStateLobbyNew::eventNetNetStateInfoMsg(int32_t flags, const std::string& text) {
    showStateInfo(flags, text, false);
}

void CStateLobbyNew::showStateInfo(int32_t flags, const std::string& text, bool inRoom) {
    const GameBox* b = box();
    if (!b)
        return;
    // The server's text is shown as it stands, never used as a format.
    if ((flags & kStateInfoPrompt) && b->chat) {
        if (inRoom)
            b->chat->showPromptInfo(0, 0, 2, "%s", text.c_str());
        else
            b->chat->showLobbyPromptInfo("%s", text.c_str());
    }
    if ((flags & kStateInfoNotice) && b->gui)
        b->gui->showNoticeBox(b->gui->getMainWindow(), text.c_str(), "系统提示", 1);
}
