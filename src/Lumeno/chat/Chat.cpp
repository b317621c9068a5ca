#include "chat/Chat.h"

#include "chat/ChatMarkup.h"
#include "chat/ChatSet.h"
#include "chat/GameMenu.h"
#include "chat/SpeakerSend.h"
#include "chat/SpeakerSet.h"
#include "chat/IMOperater.h"
#include "chat/Speaker.h"
#include "common/AppContext.h"
#include "common/GameLog.h"
#include "common/XmlEscape.h"
#include "store/GuiRows.h"
#include "machine/GameServiceFactory.h"
#include "store/GameInfo.h"
#include "actions/TransShowPrompInfo.h"
#include "machine/TransactionMgr.h"

#include "guikit/Guikit.h"

#include <tinyxml.h>

#include <cstdarg>
#include <cstdio>

namespace {

constexpr char kPromptHead[] = "[系统提示] ";
constexpr char kRoomNoticeHead[] = "[房间公告] ";
constexpr char kUserWord[] = "用户";
constexpr char kEnterText[] = " 进入房间";
constexpr char kNoticeFontId[] = "1";
constexpr char kNoticeColour[] = "FFFF0000";
constexpr char kLineFontId[] = "1";
constexpr char kWhite[] = "ffffffff";
constexpr char kDiceImage[] = "Dice%d";

// The printf rules into a buffer of kTextLimit + 1 bytes, cut on a whole
// character.
std::string formatText(const char* format, va_list args) {
    if (!format)
        return std::string();
    char buffer[CChat::kTextLimit + 2];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n <= 0)
        return std::string();
    const size_t length = std::min(static_cast<size_t>(n), sizeof buffer - 1);
    return std::string(buffer, chatmarkup::wholePrefix(buffer, length, CChat::kTextLimit));
}

std::string escaped(std::string text) {
    escapeXmlText(text);
    return text;
}

IGuiChat* chatWindow(IGuiApplication* gui) { return gui ? gui->getChat() : nullptr; }
IGuiLobbyChat* lobbyWindow(IGuiApplication* gui) { return gui ? gui->getLobbyChat() : nullptr; }

// The Prompt elements of the style file and the pair each fills.
struct PromptRow {
    const char* element;
    ChatStyle CChat::*style;
};

}  // namespace

#define CHAT_FORMAT(text, format) \
    std::string text; \
    do { \
        va_list args_; \
        va_start(args_, format); \
        text = formatText(format, args_); \
        va_end(args_); \
    } while (0)

CChat::CChat(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo)
    : gui_(gui), net_(net), gameInfo_(gameInfo), operator_(std::make_unique<CIMOperater>(gui, net, gameInfo)) {}

CChat::~CChat() = default;

void CChat::loadConfig(const std::string& styleFile, const std::string& folder, const std::string& aniFile) {
    TiXmlDocument doc;
    if (!loadChatStyleFile(styleFile, doc))
        return;
    const TiXmlElement* chat = doc.FirstChildElement("chat");
    if (!chat)
        return;
    operator_->loadConfig(styleFile, aniFile, folder);
    const TiXmlElement* prompt = chatChild(chat, "Prompt");
    if (!prompt)
        return;
    static const PromptRow rows[] = {
        {"PromptHead", &CChat::promptHead_},
        {"PromptContent", &CChat::promptContent_},
        {"PublicContent", &CChat::publicContent_},
        {"PrivateContent", &CChat::privateContent_},
        {"ClubContent", &CChat::clubContent_},
        {"SystemPromptContent", &CChat::systemPromptContent_},
        {"RoomNoticeContent", &CChat::roomNoticeContent_},
        {"SystemNoticeContent", &CChat::systemNoticeContent_},
    };
    for (const PromptRow& row : rows) {
        const TiXmlElement* e = chatChild(prompt, row.element);
        copyChatAttribute(e, "fontid", (this->*row.style).fontId);
        copyChatAttribute(e, "ceguicolour", (this->*row.style).colour);
    }
    copyChatAttribute(chatChild(prompt, "TimestampContent"), "colour", timestampColour_);
}

// ---- markup writers -----------------------------------------------------------------

void CChat::beginMsg(std::string& out) { chatmarkup::beginMsg(out); }

void CChat::appendTxt(std::string& out, const std::string& fontId, const std::string& colour,
                      const std::string& text) {
    chatmarkup::appendTxt(out, fontId, colour, text);
}

void CChat::appendImg(std::string& out, const std::string& set, const std::string& image) {
    chatmarkup::appendImg(out, set, image);
}

void CChat::convertPlainTextToMsg(const char* plainText, char* out) {
    if (!out)
        return;
    const std::string markup = chatmarkup::convertPlainText(plainText);
    copyGuiText(out, kChatTextSize, markup.c_str());
}

void CChat::appendPlayerWordElements(std::string& out, const Net::_tNetPlayerInfo& player,
                                     const std::string& text) const {
    std::string head;
    std::string tail = text;
    const size_t at = chatmarkup::findWhole(text, kUserWord);
    if (at != std::string::npos) {
        head = text.substr(0, at + std::char_traits<char>::length(kUserWord));
        tail = text.substr(head.size());
    }
    appendStyled(out, promptContent_, head);
    std::string rank;
    std::string colour = kWhite;
    CIMOperater::getRankImage(player, rank, colour);
    GuiRoomPlayerItem block{};
    if (gameInfo_)
        gameInfo_->makeGuiPlayerLine(player, block);
    for (const char* image : {rank.c_str(), static_cast<const char*>(block.wealth.image),
                              static_cast<const char*>(block.singer.image)})
        if (*image)
            appendImg(out, chatmarkup::kImageSet, escaped(image));
    appendStyled(out, promptContent_, " ");
    appendStyled(out, promptContent_, tail);
}

void CChat::appendStyled(std::string& out, const ChatStyle& style, const std::string& text) const {
    appendTxt(out, style.fontId, style.colour, text);
}

// ---- prompts and notices ----------------------------------------------------------

void CChat::showPromptInfo(int flag, int playerId, int channel, const char* format, ...) {
    CHAT_FORMAT(text, format);
    if (text.empty())
        return;
    escapeXmlText(text);
    if (playerId == 0) {
        std::string msg;
        beginMsg(msg);
        appendStyled(msg, promptHead_, kPromptHead);
        appendStyled(msg, promptContent_, text);
        chatmarkup::endMsg(msg);
        operator_->renderChatLine(msg, channel, flag);
        return;
    }
    CTransactionMgr* manager = CTransactionMgr::instance();
    if (!manager)
        return;
    const uint32_t ticket = operator_->lineOrder().enter(
        CChatLineOrder::kRoomChat,
        [this, playerId, text, channel, flag](const Net::_tNetPlayerInfo*, const Net::_tNetPlayerInfo* player) {
            // Without the record the prompt names the player in its text and
            // shows no badges.
            Net::_tNetPlayerInfo none;
            none.playerIdx = playerId;
            operator_->drawChatLine(promptWithPlayer(player ? *player : none, text), channel, flag);
        });
    auto* t = new CTransShowPrompInfo(net_, operator_.get(), playerId, ticket);
    t->setKey(gameInfo_ ? gameInfo_->nextBroadcastSeq() : 0);
    manager->add(t);
}

void CChat::showPromptInfoWithPlayerInfo(const Net::_tNetPlayerInfo& player, const std::string& text, int channel,
                                         int flag) {
    operator_->renderChatLine(promptWithPlayer(player, text), channel, flag);
}

std::string CChat::promptWithPlayer(const Net::_tNetPlayerInfo& player, const std::string& text) const {
    GAME_LOG(GAME_TAG, "CChat::showPromptInfoWithPlayerInfo start");
    std::string msg;
    beginMsg(msg);
    appendStyled(msg, promptHead_, kPromptHead);
    appendPlayerWordElements(msg, player, text);
    chatmarkup::endMsg(msg);
    GAME_LOG(GAME_TAG, "CChat::showPromptInfoWithPlayerInfo end");
    return msg;
}

std::string CChat::antiAddictionAddress() const {
    const CAppContext* app = CAppContext::existing();
    return app ? app->config.PreventIndulge : std::string();
}

void CChat::showLinkPrompt(const std::string& text, const std::string& target, int channel, bool lobby) {
    std::string msg;
    beginMsg(msg);
    appendStyled(msg, promptHead_, kPromptHead);
    // The target is escaped like the shown text: an address or a folder
    // with markup characters in it must not break the line.
    chatmarkup::appendLink(msg, escaped(text), escaped(target));
    chatmarkup::endMsg(msg);
    if (!lobby) {
        operator_->renderChatLine(msg, channel, CIMOperater::kPlainLineFlag);
        return;
    }
    showLobbyMsg(msg);
}

void CChat::showPromptInfoWithLink(int channel, const char* format, ...) {
    CHAT_FORMAT(text, format);
    if (!text.empty())
        showLinkPrompt(text, antiAddictionAddress(), channel, false);
}

void CChat::showSnapshotSavedInfo(const std::string& folder, int channel, const char* format, ...) {
    CHAT_FORMAT(text, format);
    if (!text.empty())
        showLinkPrompt(text, folder, channel, false);
}

void CChat::showLobbyPromptInfoWithLink(const char* format, ...) {
    CHAT_FORMAT(text, format);
    if (!text.empty())
        showLinkPrompt(text, antiAddictionAddress(), 0, true);
}

void CChat::showRoomNotice(const char* format, ...) {
    CHAT_FORMAT(text, format);
    std::string msg;
    beginMsg(msg);
    appendStyled(msg, promptHead_, kRoomNoticeHead);
    appendStyled(msg, roomNoticeContent_, escaped(text));
    chatmarkup::endMsg(msg);
    operator_->renderChatLine(msg, CIMOperater::kRoomChannel, kRoomNoticeFlag);
}

void CChat::showRoomColouredInfo(const char* format, ...) {
    CHAT_FORMAT(text, format);
    std::string msg;
    beginMsg(msg);
    appendStyled(msg, promptContent_, escaped(text));
    chatmarkup::endMsg(msg);
    for (int channel : {CIMOperater::kRoomChannel, CIMOperater::kPrivateChannel, CIMOperater::kFamilyChannel})
        operator_->renderChatLine(msg, channel, kRoomInfoFlag);
}

void CChat::showLobbyPromptInfo(const char* format, ...) {
    CHAT_FORMAT(text, format);
    if (text.empty())
        return;
    std::string msg;
    beginMsg(msg);
    appendStyled(msg, promptHead_, kPromptHead);
    appendStyled(msg, systemNoticeContent_, escaped(text));
    chatmarkup::endMsg(msg);
    showLobbyMsg(msg);
}

void CChat::showLobbyMsg(const std::string& msg) {
    // A lobby line around the operator's own (the window keeps them as one).
    operator_->lineOrder().enterReady(CChatLineOrder::kSpeakers,
                                      [this, msg](const Net::_tNetPlayerInfo*, const Net::_tNetPlayerInfo*) {
                                          IGuiLobbyChat* lobby = lobbyWindow(gui_);
                                          if (lobby)
                                              lobby->beginLine();
                                          operator_->drawLobbyLine(msg);
                                          if (lobby)
                                              lobby->endLine();
                                      });
}

void CChat::showChatNotice(const char* format, ...) {
    CHAT_FORMAT(text, format);
    std::string msg;
    beginMsg(msg);
    appendTxt(msg, kNoticeFontId, kNoticeColour, text);
    chatmarkup::endMsg(msg);
    std::unique_ptr<_tChatMsgInfo> record(new _tChatMsgInfo);
    clearChatMsgInfo(*record);
    record->flag = 0;
    record->senderId = kChatNoticeSenderId;
    record->receiverId = kChatNoticeReceiverId;
    record->kind = kChatMsgNotice;
    copyGuiText(record->text, msg.c_str());
    operator_->showChatMessage(*record);
}

void CChat::showEnterOrLeave(const Net::_tNetPlayerInfo& player, const std::string* leaveText, bool force) {
    if (!force && player.isHidden)
        return;
    GuiRoomPlayerItem block{};
    if (gameInfo_)
        gameInfo_->makeGuiPlayerLine(player, block);
    std::string rank;
    std::string nameColour = kWhite;
    CIMOperater::getRankImage(player, rank, nameColour);
    std::string msg;
    beginMsg(msg);
    appendStyled(msg, promptHead_, kPromptHead);
    if (gameInfo_)
        for (const auto& [image, title] : gameInfo_->rankings)
            if (title.value == player.playerIdx && !image.empty()) {
                appendImg(msg, chatmarkup::kImageSet, escaped(image));
                appendTxt(msg, kLineFontId, kWhite, escaped(title.name));
            }
    for (const char* image : {rank.c_str(), static_cast<const char*>(block.wealth.image),
                              static_cast<const char*>(block.singer.image)})
        if (*image)
            appendImg(msg, chatmarkup::kImageSet, escaped(image));
    appendTxt(msg, kLineFontId, nameColour, " ");
    std::string name = player.nickName + "(" + std::to_string(player.playerIdx) + ")";
    chatmarkup::cutWhole(name, kNameLimit);
    appendTxt(msg, kLineFontId, nameColour, escaped(name));
    if (leaveText) {
        std::string leave = " " + *leaveText;
        chatmarkup::cutWhole(leave, kNameLimit);
        appendTxt(msg, kLineFontId, kWhite, escaped(leave));
    } else {
        appendTxt(msg, kLineFontId, kWhite, kEnterText);
    }
    chatmarkup::endMsg(msg);
    operator_->renderChatLine(msg, CIMOperater::kRoomChannel, leaveText ? kLeaveRoomFlag : kEnterRoomFlag);
}

void CChat::showPlayerEnterRoomInfo(const Net::_tNetPlayerInfo& player, bool force) {
    showEnterOrLeave(player, nullptr, force);
}

void CChat::showPlayerLeaveRoomInfo(const Net::_tNetPlayerInfo& player, const std::string& leaveText, bool force) {
    showEnterOrLeave(player, &leaveText, force);
}

void CChat::showDiceResult(const Net::_tNetPlayerInfo& player, int count, bool isMe, const int8_t* values) {
    if (count <= 0 || !values)
        return;
    std::string msg;
    beginMsg(msg);
    appendStyled(msg, promptContent_, isMe ? std::string("[我]") : "[" + escaped(player.nickName) + "]");
    for (int i = 0; i < count; ++i) {
        char image[16];
        std::snprintf(image, sizeof image, kDiceImage, static_cast<int>(values[i]));
        appendImg(msg, chatmarkup::kImageSet, image);
    }
    chatmarkup::endMsg(msg);
    for (int channel : {CIMOperater::kPrivateChannel, CIMOperater::kRoomChannel})
        operator_->renderChatLine(msg, channel, kDiceFlag);
}

// ---- the chat windows ------------------------------------------------------------

void CChat::openRoomChannel() {
    const int room = IGuiChat::kWholeRoom;
    const bool on = true;
    if (IGuiChat* chat = chatWindow(gui_)) {
        chat->addChatTarget(&room, "");
        chat->enableChatTarget(&room, &on);
    }
    if (IGuiLobbyChat* lobby = lobbyWindow(gui_))
        lobby->setState(0);
}

void CChat::closeRoomChannel() {
    const int room = IGuiChat::kWholeRoom;
    const bool on = false;
    if (IGuiChat* chat = chatWindow(gui_)) {
        chat->addChatTarget(&room, "");
        chat->enableChatTarget(&room, &on);
    }
}

void CChat::resetChatForm() {
    if (IGuiChat* chat = chatWindow(gui_)) {
        for (int channel = CIMOperater::kPrivateChannel; channel <= CIMOperater::kSpeakerChannel; ++channel)
            chat->clearChannel(channel);
        chat->reset();
    }
    if (IGuiSpeaker* speaker = gui_ ? gui_->getSpeaker() : nullptr)
        speaker->clear();
    operator_->redrawSystemSpeakerLine();
}

void CChat::update() { operator_->drawDueLines(); }

void CChat::setPlayerWaitMs(uint32_t ms) { operator_->lineOrder().setWaitMs(ms); }

// ---- creators ---------------------------------------------------------------------

namespace {

// The ChatPlayerWait setting on a markup operator's lines; a negative setting
// keeps the built-in wait.
void applyPlayerWait(CIMOperater* op) {
    const CAppContext* app = CAppContext::existing();
    if (op && app && app->config.chatPlayerWaitMs >= 0)
        op->lineOrder().setWaitMs(static_cast<uint32_t>(app->config.chatPlayerWaitMs));
}

}  // namespace

void installChatFactories() {
    GameServiceFactory& f = gameServiceFactory();
    f.chat = [](IGuiApplication* gui, CGameInfo* gameInfo, Net::INet* net) -> std::unique_ptr<IChat> {
        auto chat = std::make_unique<CChat>(gui, net, gameInfo);
        applyPlayerWait(chat->imOperater());
        return chat;
    };
    f.loadChat = [](IChat* chat, const std::string& styleFile, const std::string& folder,
                    const std::string& aniFile) { chat->loadConfig(styleFile, folder, aniFile); };
    f.speaker = [](IGuiApplication* gui, CGameInfo* gameInfo, Net::INet* net) -> std::unique_ptr<ISpeaker> {
        auto speaker = std::make_unique<CSpeaker>(gui, net, gameInfo);
        applyPlayerWait(speaker->imOperater());
        return speaker;
    };
    f.loadSpeaker = [](ISpeaker* speaker, const std::string& folder, const std::string& styleFile,
                       const std::string& aniFile) { speaker->loadSoundConfig(folder, styleFile, aniFile); };
    f.speakerSet = [](IGuiApplication* gui) -> std::unique_ptr<ISpeakerSet> {
        return std::make_unique<CSpeakerSet>(gui);
    };
    f.speakerSend = [](IGuiApplication* gui) -> std::unique_ptr<ISpeakerSend> {
        return std::make_unique<CSpeakerSend>(gui);
    };
    f.faces = []() -> std::unique_ptr<IFaces> { return std::make_unique<CFaces>(); };
    f.chatSet = [](IGuiApplication* gui) -> std::unique_ptr<IChatSet> { return std::make_unique<CChatSet>(gui); };
    f.gameMenu = [](IGuiApplication* gui, CGameInfo* gameInfo, IChat* chat, CPermissionManagerEx* permissions,
                    IShop* shop, Net::INet* net) -> std::unique_ptr<IGameMenu> {
        return std::make_unique<CGameMenu>(gui, shop, net, gameInfo, chat, permissions);
    };
}
