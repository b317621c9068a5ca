// Loudspeakers in the lobby and the rooms: my loudspeaker line after the
// guest and coin checks, its confirmation with my new balances, the
// loudspeakers of others, the system loudspeaker and the lucky-gift
// broadcast, and the loudspeaker input's phrases, colour and sound switch.
// The room states inherit these.
#include "common/MessageBoxes.h"
#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"
#include "lobby/RoomData.h"
#include "lobby/StateLobbyNew.h"

#include "common/XmlEscape.h"
#include "chat/Chat.h"
#include "chat/Speaker.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"
#include "actions/TransSystemSpeakLuck.h"
#include "machine/TransactionMgr.h"

#include <cstdio>

namespace {

constexpr int kChannelRoom = 2;
constexpr int32_t kGuestRole = 1006;
// Line kinds of the input, and their prices in gold coins.
constexpr int kBigSpeaker = 4;
constexpr int kSmallSpeaker = 5;
constexpr int32_t kBigSpeakerPrice = 20000;
constexpr int32_t kSmallSpeakerPrice = 2000;
// Line codes of the loudspeaker prompts.
enum SpeakerPrompt {
    kPromptBigSent = 21,
    kPromptBigFailed = 22,
    kPromptSmallSent = 23,
    kPromptSmallFailed = 24,
    kPromptGuest = 49,
    kPromptBigCoins = 50,
    kPromptSmallCoins = 51,
    kPromptUnknownPicture = 52,
};
constexpr size_t kLuckyLineBytes = 512;

void prompt(const GameBox* b, int code, const std::string& text) {
    if (b && b->chat)
        b->chat->showPromptInfo(code, 0, kChannelRoom, "%s", text.c_str());
}

void refusalBox(const GameBox* b, const std::string& text, int style) {
    IGuiApplication* gui = boxgui::appGui(b);
    if (gui)
        gui->showMessageBox(boxgui::ownerWindow(gui), text.c_str(), "系统提示", style, kBoxNotice, kBoxLast);
}

// A coin refusal: the prompt and the box, both with the balance.
void coinRefusal(const GameBox* b, int code, const char* promptFormat, const char* boxFormat, int32_t gold) {
    char line[256];
    std::snprintf(line, sizeof line, promptFormat, gold);
    prompt(b, code, line);
    std::snprintf(line, sizeof line, boxFormat, gold);
    refusalBox(b, line, kStyleInformation);
}

}  // namespace

bool CStateLobbyNew::eventGuiSpeakerOnSend(intptr_t recordAddress) {
    const GameBox* b = box();
    if (!recordAddress || !b)
        return false;
    const ChatMessage message = chatMessageOf(*reinterpret_cast<const GuiChatSendRecord*>(recordAddress));
    CGameInfo* store = b->gameInfo.get();
    if (store && store->getPlayerRoomRole(store->getMyRoomInfo().roomIdx, rooms::myPlayer(b)) == kGuestRole) {
        prompt(b, kPromptGuest, "游客不能发送喇叭！");
        refusalBox(b, "游客不能发送喇叭！", kStyleNotice);
        return true;
    }
    const int32_t gold = store ? store->gold : 0;
    if (message.kind == kBigSpeaker && gold < kBigSpeakerPrice) {
        coinRefusal(b, kPromptBigCoins, "您的金币余额（%d）不足20000，发送大喇叭失败！",
                    "您的金币余额（%d）不足20000，发送大喇叭失败。", gold);
        return true;
    }
    if (message.kind == kSmallSpeaker && gold < kSmallSpeakerPrice) {
        coinRefusal(b, kPromptSmallCoins, "您的金币余额（%d）不足2000，发送小喇叭失败！",
                    "您的金币余额（%d）不足2000，发送小喇叭失败。", gold);
        return true;
    }
    const Net::_tNetLobbyInfo* lobby = store && store->netGameInfo ? store->netGameInfo->getLobbyInfo() : nullptr;
    if (b->speaker && b->speaker->sendSpeaker(lobby ? lobby->lobbyIdx : 0, *chatDraftOf(message)) == 1)
        prompt(b, kPromptUnknownPicture, "您发送的喇叭信息中有未知图片，发送喇叭失败。");
    return false;
}

void CStateLobbyNew::eventGuiSpeakerSendOnClicked3() {
    const GameBox* b = box();
    if (IGuiPhrase* phrase = boxgui::form(b, &IGuiApplication::getPhrase))
        phrase->open(rooms::myPlayer(b).playerIdx, false, true);
}

void CStateLobbyNew::eventGuiFontColorOnSelect(intptr_t colourAddress) {
    if (!colourAddress)
        return;
    if (IGuiSpeakerSend* input = boxgui::form(box(), &IGuiApplication::getSpeakerSend))
        input->setFontColour(reinterpret_cast<const std::string*>(colourAddress)->c_str());
}

void CStateLobbyNew::eventGuiSpeakerSetOnSave(intptr_t soundOn) {
    const GameBox* b = box();
    if (b && b->speakerSet)
        b->speakerSet->saveUserPartial(soundOn != 0);
}

void CStateLobbyNew::eventNetOnChat2All(int32_t failed, const std::string& errorText, int32_t gold,
                                        int32_t silver) {
    if (failed) {
        prompt(box(), kPromptBigFailed, errorText);
        return;
    }
    prompt(box(), kPromptBigSent, "您发送的全区大喇叭，发送成功。");
    eventUpdateCoins(gold, silver);
}

void CStateLobbyNew::eventNetOnChat2Lobby(int32_t failed, const std::string& errorText, int32_t gold,
                                          int32_t silver) {
    if (failed) {
        prompt(box(), kPromptSmallFailed, errorText);
        return;
    }
    prompt(box(), kPromptSmallSent, "您发送的大厅小喇叭，发送成功。");
    eventUpdateCoins(gold, silver);
}

void CStateLobbyNew::eventNetSpeak2All(int32_t senderId, const std::string& name, const std::string& message,
                                       const std::string&) {
    if (message.empty()) {
        if (const GameBox* b = box(); b && b->chat)
            b->chat->showChatNotice("eventNetSpeak2All 大喇叭信息为空 发送者:%d", senderId);
        return;
    }
    eventSpeakerShow(senderId, name, 0, 0, message);
}

void CStateLobbyNew::eventNetSpeak2Lobby(int32_t senderId, const std::string& name, int32_t lobbyId, int32_t value,
                                         const std::string& message, const std::string&) {
    if (message.empty()) {
        if (const GameBox* b = box(); b && b->chat)
            b->chat->showChatNotice("eventNetSpeak2Lobby 小喇叭信息为空 发送者:%d", senderId);
        return;
    }
    eventSpeakerShow(senderId, name, lobbyId, value, message);
}

void CStateLobbyNew::eventSpeakerShow(int32_t senderId, const std::string& name, int32_t lobbyId, int32_t value,
                                      const std::string& message) {
    const GameBox* b = box();
    if (!b || !b->speaker)
        return;
    if (lobbyId == 0)
        b->speaker->onChat2All(senderId, name, message, b->speakerSet.get());
    else
        b->speaker->onChat2Lobby(senderId, name, value, message, b->speakerSet.get());
}

void CStateLobbyNew::eventNetSystemSpeak(const std::string& text) {
    const GameBox* b = box();
    if (!b)
        return;
    if (text.empty()) {
        if (b->chat)
            b->chat->showChatNotice("%s", "eventNetSystemSpeak 系统喇叭信息为空");
        return;
    }
    if (b->speaker)
        b->speaker->showSystemSpeaker(text, b->speakerSet.get());
}

void CStateLobbyNew::queueLuckyLine(const std::string& line, int32_t userId) {
    const GameBox* b = box();
    if (!b)
        return;
    auto* luck = new CTransSystemSpeakLuck(b->net, b->speaker.get(), line, userId, rooms::myPlayer(b));
    luck->setKey(b->gameInfo ? b->gameInfo->nextBroadcastSeq() : 0);
    if (CTransactionMgr* mgr = CTransactionMgr::instance())
        mgr->add(luck);
    else
        delete luck;
}

void CStateLobbyNew::eventNetSystemSpeak2(const std::string& senderName, int32_t senderId, int32_t roomId,
                                          int32_t giftId, int32_t multiple) {
    const GameBox* b = box();
    if (!b)
        return;
    std::string roomName = b->gameInfo ? b->gameInfo->getRoomInfo(roomId).roomName : std::string();
    const roomdata::CatalogueEntry gift = roomdata::findGiftOrProp(b->shop.get(), giftId);
    std::string name = senderName;
    std::string giftName = gift.name;
    // Every text from outside goes into the line's markup escaped.
    escapeXmlText(name);
    escapeXmlText(roomName);
    escapeXmlText(giftName);
    char line[kLuckyLineBytes];
    std::snprintf(line, sizeof line,
                  "恭喜！ 用户%s(%d)在%s(%d)房间送出%s后，得到%d倍奖金共%d金币。送出幸运礼品，礼金翻倍来！",
                  name.c_str(), senderId, roomName.c_str(), roomId, giftName.c_str(), multiple,
                  static_cast<int>(static_cast<int64_t>(multiple) * gift.price));
    queueLuckyLine(line, senderId);
}
