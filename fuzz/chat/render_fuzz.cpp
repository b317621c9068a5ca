// Received markup: the version check, the automatic-reply test and the room,
// loudspeaker and lobby renderers, into the headless GUI's windows.
#include "chat/ChatMsgInfo.h"
#include "chat/IMOperater.h"

#include "GuiApp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Fresh windows for each input: what one message draws is all they hold.
    guikit::GuiApp gui(nullptr);
    CIMOperater op(&gui, nullptr, nullptr);
    static std::unique_ptr<_tChatMsgInfo> msg(new _tChatMsgInfo);
    if (size == 0)
        return 0;
    // The first byte picks the kind of the laid-out line, the rest is the text.
    const uint8_t kind = data[0] % 8;
    const size_t n = std::min(size - 1, kChatTextSize - 1);
    clearChatMsgInfo(*msg);
    msg->kind = kind;
    msg->senderId = 2;
    msg->receiverId = 3;
    msg->roomId = data[0] & 0x80 ? 42 : 0;
    std::memcpy(msg->text, data + 1, n);
    const std::string markup(msg->text);
    if (op._checkChatVersion(*msg))
        op.isAutoReplyMsg(*msg);
    op.drawChatLine(markup, kind % 3, 0);
    op.renderMsg(markup, 3);
    op.drawLobbyLine(markup);
    Net::_tNetPlayerInfo sender;
    sender.playerIdx = 2;
    sender.vipLevel = data[0];
    Net::_tNetPlayerInfo receiver;
    receiver.playerIdx = 3;
    op.showRoomPunlicChat(receiver, sender, *msg);
    return 0;
}
