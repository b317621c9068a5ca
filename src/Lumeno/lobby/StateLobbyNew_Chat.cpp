// The chat in the lobby and the rooms: the typed line (private lines to a
// friend who is offline are refused, others wait for the "is_online"
// check), the room link of a text, the quick phrases, the notice button,
// and the private, family and room lines that came in; a room line also
// goes to the host's overlay. The room states inherit these.
#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"
#include "lobby/RoomData.h"
#include "lobby/StateLobbyNew.h"

#include "common/HostExchange.h"
#include "chat/Chat.h"
#include "chat/ChatMsgInfo.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"
#include "actions/TransIsOnLine.h"
#include "machine/TransactionMgr.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr int kChannelRoom = 2;
constexpr int kPromptFriendOffline = 48;
constexpr int kPromptRoomChatFailed = 20;
constexpr char kMarkupStart[] = "<msg version=";
constexpr size_t kMarkupLimit = 65535;

// The sender's name, or his id when the plug-in gave none.
std::string senderName(int32_t senderId, const std::string& name) {
    return name.empty() ? std::to_string(senderId) : name;
}

}  // namespace

bool CStateLobbyNew::eventGuiChatOnSend(intptr_t recordAddress) {
    const GameBox* b = box();
    if (!recordAddress || !b)
        return false;
    const ChatMessage message = chatMessageOf(*reinterpret_cast<const GuiChatSendRecord*>(recordAddress));
    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    // A line to the whole room is sent at once; the input keeps a refused one.
    if (message.targetId == IGuiChat::kWholeRoom)
        return b->chat && b->chat->sendChat(me, *chatDraftOf(message)) != 0;
    CFriendData row{};
    const bool isFriend = b->friendSearch && b->friendSearch->getRecord(message.targetId, row) == 0;
    if (isFriend && row.lobbyId == 0) {
        if (b->chat)
            b->chat->showPromptInfo(kPromptFriendOffline, message.targetId, kChannelRoom,
                                    "您的好友用户%s(%d)已经离线，所以无法发送私聊消息。", row.name, row.userId);
        return true;
    }
    auto* check = new CTransIsOnLine(b->net, b->chat.get(), 0, me, message);
    if (CTransactionMgr* mgr = CTransactionMgr::instance())
        mgr->add(check);
    else
        delete check;
    return false;
}

void CStateLobbyNew::eventGuiChatOnClicked6(intptr_t textAddress) {
    if (!textAddress)
        return;
    const std::string& text = *reinterpret_cast<const std::string*>(textAddress);
    const size_t open = text.find('(');
    if (open == std::string::npos)
        return;
    const size_t close = text.find(')', open + 1);
    if (close == std::string::npos)
        return;
    const std::string digits = text.substr(open + 1, close - open - 1);
    eventGuiRoomListOnEnterRoom(static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10)));
}

void CStateLobbyNew::eventGuiChatOnClicked3() {
    const GameBox* b = box();
    if (IGuiPhrase* phrase = boxgui::form(b, &IGuiApplication::getPhrase))
        phrase->open(rooms::myPlayer(b).playerIdx, true, true);
}

void CStateLobbyNew::eventGuiPhraseOnSelect(intptr_t textAddress, intptr_t forChat) {
    const GameBox* b = box();
    const char* text = textAddress ? reinterpret_cast<const std::string*>(textAddress)->c_str() : "";
    if (forChat) {
        if (IGuiChat* chat = boxgui::form(b, &IGuiApplication::getChat))
            chat->insertText(text);
    } else if (IGuiSpeakerSend* input = boxgui::form(b, &IGuiApplication::getSpeakerSend)) {
        input->insertText(text);
    }
}

void CStateLobbyNew::eventGuiChatOnClicked10() {
    const GameBox* b = box();
    if (!m_offLineMsgs.empty()) {
        if (IGuiOffLine* form = boxgui::form(b, &IGuiApplication::getOffLine))
            form->show(m_offLineMsgs.front().c_str());
        m_offLineMsgs.erase(m_offLineMsgs.begin());
    }
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    Net::_tNetFriendInfo requester;
    if (store && store->popQueuedFriendRecord(requester))
        if (IGuiAddFriendMsg* form = boxgui::form(b, &IGuiApplication::getAddFriendMsg))
            form->show(requester.playerIdx, requester.nickName.c_str(), "");
    if (IGuiChat* chat = boxgui::form(b, &IGuiApplication::getChat))
        chat->setNoticeFlag(store && !store->pendingFriendRequests.empty());
}

// ---- lines that came in --------------------------------------------------------------

void CStateLobbyNew::eventNetOnSpeek2User(int32_t senderId, const std::string& name, const std::string& markup,
                                          const std::string& time) {
    const GameBox* b = box();
    if (!b || !b->chat)
        return;
    if (markup.empty()) {
        b->chat->showChatNotice("eventNetOnSpeek2User 用户私聊信息为空 发送者：%d", senderId);
        return;
    }
    b->chat->onSpeek2User(rooms::myPlayer(b), b->chatSet.get(), senderId, senderName(senderId, name), time,
                          markup);
}

void CStateLobbyNew::eventNetOnChat2User(int32_t senderId, const std::string& name, const std::string& markup,
                                         const std::string& time) {
    const GameBox* b = box();
    if (!b || !b->chat)
        return;
    if (markup.empty()) {
        b->chat->showChatNotice("eventNetOnChat2User 用户私聊信息为空 发送者：%d", senderId);
        return;
    }
    b->chat->onChat2User(rooms::myPlayer(b), b->chatSet.get(), senderId, senderName(senderId, name), markup, time);
}

void CStateLobbyNew::eventNetOnChat2Club(int32_t senderId, const std::string& name, const std::string& markup,
                                         const std::string& time) {
    const GameBox* b = box();
    if (!b || !b->chat)
        return;
    if (markup.empty()) {
        b->chat->showChatNotice("eventNetOnChat2Club 俱乐部聊天信息为空 发送者:%d", senderId);
        return;
    }
    b->chat->onChat2Club(senderName(senderId, name), senderId, markup, time);
}

void CStateLobbyNew::eventNetOnChat2Room(int32_t failed, const std::string& errorText, int32_t senderId,
                                         const std::string& name, const std::string& message,
                                         const std::string& time) {
    const GameBox* b = box();
    if (!b || !b->chat)
        return;
    if (failed) {
        b->chat->showPromptInfo(kPromptRoomChatFailed, 0, kChannelRoom, "%s", errorText.c_str());
        return;
    }
    if (message.empty()) {
        b->chat->showChatNotice("eventNetOnChat2Room 房间公聊信息为空 发送者:%d", senderId);
        return;
    }
    std::string markup;
    if (message.find(kMarkupStart) != std::string::npos) {
        markup = message.substr(0, kMarkupLimit);
    } else {
        std::unique_ptr<char[]> converted(new char[kChatTextSize]());
        CChat::convertPlainTextToMsg(message.c_str(), converted.get());
        markup = converted.get();
    }
    if (message.find('\n') == std::string::npos)
        markup += "\n";
    b->chat->onChat2Room(rooms::myPlayer(b), b->chatSet.get(), senderId, senderName(senderId, name), markup, time);
    const std::string overlay = roomdata::roomChatOverlay(markup);
    if (!overlay.empty() && b->hostHelp) {
        HostRoomChat record = makeHostRoomChat(overlay, senderId);
        postHostMessage(b->hostHelp.get(), HOST_MSG_ROOM_CHAT, &record);
    }
}
