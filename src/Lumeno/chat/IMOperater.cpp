/*
 * Draws chat, notice, loudspeaker and gift lines by parsing message markup and sending its pieces
 * through a sink to the room, speaker or lobby window. Lines that name players first take a place
 * in a line order, then a transaction carries the player ids and the ticket of that place; the
 * stored callback later receives the records and lays the line out. Ready-made markup enters the
 * same order without a transaction. Windows are looked up when a line is drawn, so a missing one
 * drops its pieces. One static copy of the last system loudspeaker line is shared for redrawing.
 */
#include "chat/IMOperater.h"

#include "chat/ChatMarkup.h"
#include "chat/MarkupReader.h"
#include "common/GameLog.h"
#include "store/GuiRows.h"
#include "store/GameInfo.h"
#include "actions/TransRoomPublicChat.h"
#include "actions/TransSendGift.h"
#include "machine/TransactionMgr.h"

#include "guikit/Guikit.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

// Where the pieces of a line go: a room chat channel, the loudspeaker window
// or the lobby window. A missing window takes nothing.
class CIMOperater::Sink {
public:
    virtual ~Sink() = default;
    virtual void text(const std::string& font, const std::string& colour, const char* text) = 0;
    virtual void image(const char* set, const char* image) = 0;
    virtual void link(const ChatLinkFont& font, const std::string& shown, const std::string& value) = 0;
    // Dropped by default, so a window without animated faces needs no override. LobbySink is the
    // one that passes them on.
    virtual void animation(const char* /*set*/, const char* /*image*/, const std::string& /*definition*/) {}
    // The colour of the blank after a player's badges.
    virtual const std::string& badgeBlankColour(const ChatTextFont& font) const { return font.colour; }
};

namespace {

constexpr char kParseFailure[] = "信息解析失败。";
constexpr char kNoRoot[] = "_checkChatVersion root_node == NULL";
constexpr char kWrongVersion[] = "通讯协议版本 不匹配 无法显示";
constexpr char kDefaultColour[] = "ffffffff";
const std::string kRoomBadgeBlankColour = "FFFFFFFF";
constexpr char kMe[] = "我";
constexpr char kTo[] = " 对 ";
constexpr char kSays[] = " 说：";
constexpr char kSpeakerSays[] = "说：";
constexpr char kSystemSpeaker[] = "系统喇叭：";
constexpr char kBigSpeakerIcon[] = "ImageSpeakerAll";
constexpr char kSmallSpeakerIcon[] = "ImageSpeakerLobby";
constexpr int kAutoReplyType = 1;
// A room chat channel of the notices by the selected tab: the room tab (or no
// window), the private tab, any other.
constexpr int kRoomTab = 0;
constexpr int kPrivateTab = 1;

// Holds a borrowed window pointer for the length of one line and binds a channel to it, so the
// layout code need not know the channel. The window may be null.
class RoomSink : public CIMOperater::Sink {
public:
    RoomSink(IGuiChat* chat, int channel) : chat_(chat), channel_(channel) {}
    void text(const std::string& font, const std::string& colour, const char* text) override {
        if (chat_)
            chat_->appendText(channel_, font.c_str(), colour.c_str(), text);
    }
    void image(const char* set, const char* image) override {
        if (chat_)
            chat_->appendImage(channel_, set, image);
    }
    void link(const ChatLinkFont& f, const std::string& shown, const std::string& value) override {
        if (chat_)
            chat_->appendLink(channel_, f.name.c_str(), f.normal.c_str(), f.hover.c_str(), f.click.c_str(),
                              shown.c_str(), value.c_str());
    }
    // Room channels take a fixed white for this blank, where the speaker and lobby sinks fall back
    // to the configured text colour.
    const std::string& badgeBlankColour(const ChatTextFont&) const override { return kRoomBadgeBlankColour; }

private:
    IGuiChat* chat_;
    int channel_;
};

// The loudspeaker and lobby windows take the same pieces without a channel.
template <class Window>
class WindowSink : public CIMOperater::Sink {
public:
    // The window stays owned by the application. Null is accepted, and each piece is then ignored.
    explicit WindowSink(Window* window) : window_(window) {}
    void text(const std::string& font, const std::string& colour, const char* text) override {
        if (window_)
            window_->appendText(font.c_str(), colour.c_str(), text);
    }
    void image(const char* set, const char* image) override {
        if (window_)
            window_->appendImage(set, image);
    }
    void link(const ChatLinkFont& f, const std::string& shown, const std::string& value) override {
        if (window_)
            window_->appendLink(f.name.c_str(), f.normal.c_str(), f.hover.c_str(), f.click.c_str(), shown.c_str(),
                                value.c_str());
    }

protected:
    Window* window_;
};

using SpeakerSink = WindowSink<IGuiSpeaker>;

// Adds animated faces to the shared window sink; the definition handed on is the text found in the
// face table, not the name from the message.
class LobbySink : public WindowSink<IGuiLobbyChat> {
public:
    using WindowSink::WindowSink;
    void animation(const char* set, const char* image, const std::string& definition) override {
        if (window_)
            window_->appendAnimation(set, image, definition.c_str());
    }
};

using chatmarkup::MarkupElement;
using chatmarkup::MarkupReader;

// Gives a usable string where the attribute is missing, so the result can go straight into strtol
// or a std::string. An attribute that is present but empty is returned as it is, without the
// fallback.
const char* attributeOr(const MarkupElement* e, const char* name, const char* fallback = "") {
    const char* value = e->attribute(name);
    return value ? value : fallback;
}

// A single record for the whole process, shared by all operaters. It starts zeroed, so an empty
// text means that no system line has been kept yet.
_tChatMsgInfo& keptLine() {
    static _tChatMsgInfo line{};
    return line;
}

template <class Form>
Form* formOf(IGuiApplication* gui, Form* (IGuiApplication::*getter)()) {
    // Lets every window lookup run without an application object. Callers must still test the
    // result before they begin or end a line.
    return gui ? (gui->*getter)() : nullptr;
}

}  // namespace

CIMOperater::CIMOperater(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo)
    : gui_(gui), net_(net), gameInfo_(gameInfo) {}

CIMOperater::~CIMOperater() = default;

const _tChatMsgInfo& CIMOperater::keptSystemSpeakerLine() { return keptLine(); }

// The folder is stored even if loading fails. When the style file cannot be read, the fonts keep
// their earlier values and the animated faces are not read either.
void CIMOperater::loadConfig(const std::string& styleFile, const std::string& aniFile, const std::string& folder) {
    configFolder_ = folder;
    TiXmlDocument doc;
    if (!loadChatStyleFile(styleFile, doc))
        return;
    readChatFonts(doc.FirstChildElement("chat"), fonts_);
    readAnimatedFaces(aniFile, faces_);
}

void CIMOperater::getRankImage(const Net::_tNetPlayerInfo& player, std::string& image, std::string& colour) {
    chatRankImage(player, image, colour);
}

// ---- readers ------------------------------------------------------------------

void CIMOperater::writeRoomFailure(const char* text, bool allChannels) {
    IGuiChat* chat = formOf(gui_, &IGuiApplication::getChat);
    if (!chat)
        return;
    // The room channel must stay first: when not all channels are wanted, the loop stops after its
    // first round, which makes the room channel the one that gets the text.
    for (int channel : {kRoomChannel, kPrivateChannel, kFamilyChannel}) {
        chat->beginLine(channel, kPlainLineFlag);
        chat->appendText(channel, fonts_.text.name.c_str(), fonts_.text.colour.c_str(), text);
        chat->endLine(channel, kPlainLineFlag);
        if (!allChannels)
            break;
    }
}

// Tests in order that the text parsed, that it has a message element and that its version matches
// exactly. A failure is also shown to the user: a parse failure in the room channel, the other two
// in all three channels. Callers should therefore just stop on false, without a message of their
// own.
bool CIMOperater::checkParsed(const MarkupReader& doc, const char* text) {
    if (!doc.ok()) {
        writeRoomFailure(kParseFailure, false);
        GAME_LOG(ERROR_GAME_TAG, text);
        return false;
    }
    const MarkupElement* msg = doc.msg();
    if (!msg) {
        writeRoomFailure(kNoRoot, true);
        return false;
    }
    const char* version = msg->attribute("version");
    // A missing version counts as a wrong one, and testing for it first keeps strcmp away from a
    // null pointer.
    if (!version || std::strcmp(version, chatmarkup::kVersion) != 0) {
        writeRoomFailure(kWrongVersion, true);
        return false;
    }
    return true;
}

bool CIMOperater::_checkChatVersion(const _tChatMsgInfo& msg) {
    MarkupReader doc;
    doc.read(msg.text);
    return checkParsed(doc, msg.text);
}

// More than a query: text that fails the check puts a failure line in the chat window before this
// returns false.
bool CIMOperater::isAutoReplyMsg(const _tChatMsgInfo& msg) {
    MarkupReader doc;
    doc.read(msg.text);
    if (!checkParsed(doc, msg.text))
        return false;
    // A missing type reads as 0 and so is no auto reply. Text that is not a number also becomes 0
    // in strtol.
    const char* type = attributeOr(doc.msg(), "type", "0");
    return std::strtol(type, nullptr, 10) == kAutoReplyType;
}

void CIMOperater::parseUserLink(const std::string& link, int& id, std::string& nickname) {
    chatmarkup::parseUserLink(link, id, nickname);
}

// Parses and draws the pieces, but does not compare the version; that is left to the paths that
// call checkParsed. The lobby flag chooses where a parse failure is shown and whether animated
// faces are drawn.
void CIMOperater::render(const std::string& markup, Sink& sink, bool lobby) {
    MarkupReader doc;
    if (!doc.read(markup.c_str())) {
        if (lobby) {
            IGuiLobbyChat* window = formOf(gui_, &IGuiApplication::getLobbyChat);
            if (window) {
                window->beginLine();
                window->appendText(fonts_.text.name.c_str(), fonts_.text.colour.c_str(), kParseFailure);
                window->endLine();
            }
        } else {
            writeRoomFailure(kParseFailure, false);
        }
        GAME_LOG(ERROR_GAME_TAG, markup);
        return;
    }
    renderElement(doc.msg(), sink, lobby);
}

// Walks the children in order and sends each known type to the sink. An unknown type is skipped,
// so one strange piece does not stop the rest of the line. The element tree is not changed, so it
// can be drawn into several sinks.
void CIMOperater::renderElement(const MarkupElement* msg, Sink& sink, bool lobby) {
    if (!msg)
        return;
    // Lasts for this one message. A typeless piece with colour ff00ff00 makes later text pieces
    // without a colour use ff00ff00, while a piece with its own colour keeps it and leaves the
    // default alone.
    std::string defaultColour = kDefaultColour;
    const std::string textFont = chatmarkup::kTextPieceFont;
    for (const MarkupElement* e = msg->firstChild(); e; e = e->next()) {
        const char* type = e->attribute("type");
        if (!type) {
            // The old form: a default colour for the text pieces that follow.
            const char* colour = e->attribute("colour");
            if (colour && *colour)
                defaultColour = colour;
            continue;
        }
        if (std::strcmp(type, "txt") == 0) {
            const char* colour = e->attribute("colour");
            const char* text = e->text();
            // An empty text piece comes back as null and is drawn as one blank, so the sink does
            // not receive a null string.
            sink.text(textFont, colour && *colour ? std::string(colour) : defaultColour, text ? text : " ");
        } else if (std::strcmp(type, "img") == 0) {
            sink.image(attributeOr(e, "set"), attributeOr(e, "image"));
        } else if (std::strcmp(type, "link") == 0) {
            // The prefix is put in front of the link value, not of the shown text, so the user
            // sees just what the message gave.
            sink.link(fonts_.contentLink, attributeOr(e, "show"),
                      std::string(chatmarkup::kLinkPrefix) + attributeOr(e, "link"));
        } else if (std::strcmp(type, "imgani") == 0 && lobby) {
            // The face name from the message is looked up in the table that loadConfig filled. A
            // name that is not in it draws nothing.
            auto face = faces_.find(attributeOr(e, "src"));
            if (face != faces_.end())
                sink.animation(attributeOr(e, "set"), attributeOr(e, "image"), face->second);
        }
    }
}

// Adds pieces to a line that the caller has already begun and will end. Called on its own it would
// leave the pieces outside any line.
void CIMOperater::renderMsg(const std::string& markup, int channel) {
    if (channel == kSpeakerChannel) {
        SpeakerSink sink(formOf(gui_, &IGuiApplication::getSpeaker));
        render(markup, sink, false);
    } else {
        RoomSink sink(formOf(gui_, &IGuiApplication::getChat), channel);
        render(markup, sink, false);
    }
}

void CIMOperater::renderLobbyMsg(const std::string& markup) {
    LobbySink sink(formOf(gui_, &IGuiApplication::getLobbyChat));
    render(markup, sink, true);
}

// Enters the room chat order so that this line keeps its turn behind player lines still waiting
// for their records. It needs no records itself and ignores both arguments. The markup is captured
// by value, as the caller's string may be gone when the line is drawn.
void CIMOperater::renderChatLine(const std::string& markup, int channel, int flag) {
    order_.enterReady(CChatLineOrder::kRoomChat,
                      [this, markup, channel, flag](const Net::_tNetPlayerInfo*, const Net::_tNetPlayerInfo*) {
                          drawChatLine(markup, channel, flag);
                      });
}

// Shares the order of the loudspeaker lines, because those are drawn in the lobby window too.
void CIMOperater::renderLobbyLine(const std::string& markup) {
    order_.enterReady(
        CChatLineOrder::kSpeakers,
        [this, markup](const Net::_tNetPlayerInfo*, const Net::_tNetPlayerInfo*) { drawLobbyLine(markup); });
}

// The window is tested around renderMsg and not before it, because the sink copes with a missing
// window and the markup is still parsed and its failure logged.
void CIMOperater::drawChatLine(const std::string& markup, int channel, int flag) {
    IGuiChat* chat = formOf(gui_, &IGuiApplication::getChat);
    if (chat)
        chat->beginLine(channel, flag);
    renderMsg(markup, channel);
    if (chat)
        chat->endLine(channel, flag);
}

void CIMOperater::drawLobbyLine(const std::string& markup) {
    IGuiLobbyChat* lobby = formOf(gui_, &IGuiApplication::getLobbyChat);
    if (lobby)
        lobby->beginLine();
    renderLobbyMsg(markup);
    if (lobby)
        lobby->endLine();
}

// ---- blocks of lines ------------------------------------------------------------

void CIMOperater::appendBadges(const Net::_tNetPlayerInfo* player, Sink& sink) {
    // A player without a record gets no images, but the blank below is still written, so the name
    // that follows is set off in the same way.
    if (player) {
        std::string rank;
        std::string colour = kDefaultColour;
        // The call returns a colour along with the image. Just the image is used here, since the
        // name is drawn as a link with its own font.
        getRankImage(*player, rank, colour);
        std::string wealth;
        std::string singer;
        if (gameInfo_) {
            GuiRoomPlayerItem block;
            gameInfo_->makeGuiPlayerLine(*player, block);
            wealth = block.wealth.image;
            singer = block.singer.image;
        }
        for (const std::string* image : {&rank, &wealth, &singer})
            if (!image->empty())
                sink.image(chatmarkup::kImageSet, image->c_str());
    }
    sink.text(fonts_.text.name, sink.badgeBlankColour(fonts_.text), " ");
}

void CIMOperater::appendPlayerBadges(const Net::_tNetPlayerInfo& player, int target) {
    switch (target) {
        case kBadgesPrivate:
        case kBadgesFamily:
        case kBadgesRoom: {
            // The three room targets must stay numbered one above the channel they stand for, as
            // the channel is worked out by subtracting 1. Renumbering either side would send
            // badges to the wrong tab.
            RoomSink sink(formOf(gui_, &IGuiApplication::getChat), target - 1);
            appendBadges(&player, sink);
            break;
        }
        case kBadgesSpeaker: {
            SpeakerSink sink(formOf(gui_, &IGuiApplication::getSpeaker));
            appendBadges(&player, sink);
            break;
        }
        case kBadgesLobby: {
            LobbySink sink(formOf(gui_, &IGuiApplication::getLobbyChat));
            appendBadges(&player, sink);
            break;
        }
        default: break;
    }
}

void CIMOperater::makeUserLink(const std::string& name, int id, std::string& shown, std::string& link) {
    chatmarkup::makeUserLink(name, id, shown, link);
}

void CIMOperater::makeRoomLink(int roomId, std::string& shown, std::string& link) {
    chatmarkup::makeRoomLink(roomId, shown, link);
}

// Answers false while the own player is unknown, so before that data is there the user appears
// under the normal name.
bool CIMOperater::isMe(int userId) const {
    if (!gameInfo_ || !gameInfo_->netGameInfo)
        return false;
    const Net::_tNetPlayerInfo* me = gameInfo_->netGameInfo->getMyPlayerInfo();
    return me && me->playerIdx == userId;
}

std::string CIMOperater::cachedName(int userId) const {
    if (!gameInfo_)
        return std::string();
    // The record from the net side is taken only if it carries the id that was asked for.
    // Otherwise the search goes on in the game info, and an empty name is the last resort.
    if (gameInfo_->netGameInfo)
        if (const Net::_tNetPlayerInfo* p = gameInfo_->netGameInfo->getPlayerInfo(userId))
            if (p->playerIdx == userId)
                return p->nickName;
    if (const Net::_tNetPlayerInfo* p = gameInfo_->findPlayer(userId))
        return p->nickName;
    return std::string();
}

void CIMOperater::appendPlayerPart(const Net::_tNetPlayerInfo* player, int id, const std::string& name,
                                   Sink& sink) {
    // The own player is shown as a single word, without badges or link. The id of the record is
    // preferred, with the id from the message standing in when there is no record.
    if (isMe(player ? player->playerIdx : id)) {
        sink.text(fonts_.text.name, fonts_.text.colour, kMe);
        return;
    }
    appendBadges(player, sink);
    std::string shown;
    std::string link;
    makeUserLink(name, id, shown, link);
    sink.link(fonts_.userLink, shown, link);
}

// ---- chat messages ----------------------------------------------------------------

int CIMOperater::nextTransactionNumber() { return gameInfo_ ? gameInfo_->nextBroadcastSeq() : 0; }

// Prepares a message, gives it a place in the line order and starts the player query. Text that
// fails the check is reported by checkParsed and takes no place.
void CIMOperater::showChatMessage(const _tChatMsgInfo& msg) {
    CTransactionMgr* manager = CTransactionMgr::instance();
    // The callback may run after this call has returned, so it needs its own copy of the message.
    // Shared ownership keeps that copy and the parsed document alive until the callback is gone.
    std::shared_ptr<_tChatMsgInfo> copy(new _tChatMsgInfo);
    copyChatMsgInfo(*copy, msg);
    // Text without the markup marker is plain and is wrapped first. This must come before the
    // parse, which would otherwise reject it.
    if (!std::strstr(copy->text, chatmarkup::kMarker)) {
        const std::string markup = chatmarkup::convertPlainText(copy->text);
        copyGuiText(copy->text, markup.c_str());
    }
    // Read once: the check and the layout read the same document.
    auto doc = std::make_shared<MarkupReader>();
    doc->read(copy->text);
    if (!checkParsed(*doc, copy->text))
        return;
    // Tested before a place is taken, since a place without a transaction would have nothing
    // carrying its ticket.
    if (!manager)
        return;
    // Stays 0 for a line that holds no place: a message without a sender, or a kind that has no
    // layout. The transaction is queued in those cases too.
    uint32_t ticket = 0;
    if (copy->senderId != kChatNoSender) {
        int window = -1;
        switch (copy->kind) {
            case kChatMsgPrivate:
            case kChatMsgFamily:
            case kChatMsgRoom:
            case kChatMsgNotice: window = CChatLineOrder::kRoomChat; break;
            case kChatMsgBigSpeaker:
            case kChatMsgSmallSpeaker: window = CChatLineOrder::kSpeakers; break;
            default: break;  // drawn by no layout: it keeps no place
        }
        if (window >= 0)
            ticket = order_.enter(static_cast<CChatLineOrder::Window>(window),
                                  [this, copy, doc](const Net::_tNetPlayerInfo* r, const Net::_tNetPlayerInfo* s) {
                                      // The element pointer belongs to the captured document, so
                                      // dropping doc from the capture would leave it dangling.
                                      layOut(r, s, *copy, doc->msg());
                                  });
    }
    auto* t = new CTransRoomPublicChat(net_, this, copy->senderId, copy->receiverId, ticket);
    t->setKey(nextTransactionNumber());
    manager->add(t);
}

// Draws at once with records the caller already has, outside the line order. If the text does not
// parse, layOut gets a null element and the failure is handled further down.
void CIMOperater::showRoomPunlicChat(const Net::_tNetPlayerInfo& receiver, const Net::_tNetPlayerInfo& sender,
                                     const _tChatMsgInfo& msg) {
    MarkupReader doc;
    doc.read(msg.text);
    layOut(&receiver, &sender, msg, doc.msg());
}

void CIMOperater::layOut(const Net::_tNetPlayerInfo* receiver, const Net::_tNetPlayerInfo* sender,
                         const _tChatMsgInfo& msg, const MarkupElement* parsed) {
    GAME_LOG(GAME_TAG, "CIMOperater::showRoomPunlicChat start");
    // A record that is not the one asked for (a failed query) counts as none.
    if (sender && sender->playerIdx != msg.senderId)
        sender = nullptr;
    if (receiver && receiver->playerIdx != msg.receiverId)
        receiver = nullptr;
    // Builds one line from its opening to its end: sender, optional receiver, the word for says,
    // then the message. A private message from the user to player 7 reads as the own word, the
    // word for to, the badges and link of player 7, and the text.
    auto chatLine = [&](int channel, bool toReceiver) {
        IGuiChat* chat = formOf(gui_, &IGuiApplication::getChat);
        RoomSink sink(chat, channel);
        if (chat)
            chat->beginLine(channel, kUserChatLineFlag);
        // Name and id come from the message, while the record supplies the badges. A failed query
        // thus costs the badges but not the name.
        appendPlayerPart(sender, msg.senderId, msg.senderName, sink);
        if (toReceiver) {
            sink.text(fonts_.text.name, fonts_.text.colour, kTo);
            appendPlayerPart(receiver, msg.receiverId, msg.receiverName, sink);
        }
        sink.text(fonts_.text.name, fonts_.text.colour, kSays);
        // With no parsed element the text is read again by render, which then reports the parse
        // failure itself.
        if (parsed)
            renderElement(parsed, sink, false);
        else
            render(msg.text, sink, false);
        if (chat)
            chat->endLine(channel, kUserChatLineFlag);
    };
    switch (msg.kind) {
        case kChatMsgPrivate: chatLine(kPrivateChannel, true); break;
        case kChatMsgFamily: chatLine(kFamilyChannel, false); break;
        case kChatMsgRoom: chatLine(kRoomChannel, false); break;
        case kChatMsgBigSpeaker:
        case kChatMsgSmallSpeaker: layOutSpeakerLine(sender, msg, parsed, true, nullptr); break;
        case kChatMsgNotice: {
            IGuiChat* chat = formOf(gui_, &IGuiApplication::getChat);
            // A notice goes to the tab the user is looking at. Without a window the room tab is
            // assumed, which gives a valid channel for the sink that will drop the pieces.
            const int tab = chat ? chat->getSelectedTab() : kRoomTab;
            const int channel = tab == kRoomTab      ? kRoomChannel
                                : tab == kPrivateTab ? kPrivateChannel
                                                     : kFamilyChannel;
            RoomSink sink(chat, channel);
            if (chat)
                chat->beginLine(channel, kPlainLineFlag);
            if (parsed)
                renderElement(parsed, sink, false);
            else
                render(msg.text, sink, false);
            if (chat)
                chat->endLine(channel, kPlainLineFlag);
            break;
        }
        default: break;
    }
    GAME_LOG(GAME_TAG, "CIMOperater::showRoomPunlicChat end");
}

// Draws the same line twice, first in the speaker window and then in the lobby window. The room
// link is added in the speaker window alone.
void CIMOperater::layOutSpeakerLine(const Net::_tNetPlayerInfo* sender, const _tChatMsgInfo& msg,
                                    const MarkupElement* parsed, bool keep, const std::string* keptBadge) {
    // Comes before the line is kept, so a system line that arrives while the speaker is hidden is
    // neither drawn nor stored for a later redraw.
    if (gui_ && !gui_->isSpeakerShown())
        return;
    const char* icon = msg.kind == kChatMsgBigSpeaker ? kBigSpeakerIcon : kSmallSpeakerIcon;
    const bool system = msg.senderId == kChatSystemSpeakerId;
    if (system && keep)
        copyChatMsgInfo(keptLine(), msg);
    // A parse of its own when the caller has none (a line that did not
    // parse shows the failure line in each window).
    MarkupReader doc;
    // The document is declared outside this test because parsed points into it and is used by both
    // windows below.
    if (!parsed && doc.read(msg.text))
        parsed = doc.msg();
    auto line = [&](Sink& sink, bool lobby) {
        sink.image(chatmarkup::kImageSet, icon);
        // Set by the redraw alone. System lines skip appendBadges, so this is how a badge gets in
        // between the icon and the system title.
        if (keptBadge && !keptBadge->empty())
            sink.image(chatmarkup::kImageSet, keptBadge->c_str());
        if (system) {
            sink.text(fonts_.text.name, fonts_.text.colour, kSystemSpeaker);
        } else {
            appendBadges(sender, sink);
            std::string shown;
            std::string link;
            makeUserLink(msg.senderName, msg.senderId, shown, link);
            sink.link(fonts_.userLink, shown, link);
            sink.text(fonts_.text.name, fonts_.text.colour, kSpeakerSays);
        }
        if (parsed)
            renderElement(parsed, sink, lobby);
        else
            render(msg.text, sink, lobby);
    };
    IGuiSpeaker* speaker = formOf(gui_, &IGuiApplication::getSpeaker);
    if (speaker)
        speaker->beginLine();
    SpeakerSink speakerSink(speaker);
    line(speakerSink, false);
    // Room id 0 means the line has no room to link to.
    if (msg.roomId != 0) {
        std::string shown;
        std::string link;
        makeRoomLink(msg.roomId, shown, link);
        speakerSink.link(fonts_.roomLink, shown, link);
    }
    if (speaker)
        speaker->endLine(0);

    IGuiLobbyChat* lobby = formOf(gui_, &IGuiApplication::getLobbyChat);
    if (lobby)
        lobby->beginLine();
    LobbySink lobbySink(lobby);
    line(lobbySink, true);
    if (lobby)
        lobby->endLine();
}

// Draws the kept system line again in both windows, this time with the rank badge of its sender if
// that player can be found. It does nothing until a system line has been kept.
void CIMOperater::redrawSystemSpeakerLine() {
    const _tChatMsgInfo& kept = keptLine();
    if (kept.text[0] == '\0')
        return;
    std::string badge;
    if (gameInfo_)
        if (const Net::_tNetPlayerInfo* p = gameInfo_->findPlayer(kept.senderId)) {
            std::string colour = kDefaultColour;
            getRankImage(*p, badge, colour);
        }
    // A copy: drawing it must not be drawing from the line it would replace.
    std::unique_ptr<_tChatMsgInfo> line(new _tChatMsgInfo);
    copyChatMsgInfo(*line, kept);
    // No sender record is needed, as kept lines are system lines and take the branch without a
    // player name. With keep off, the stored line is not written again during its own redraw.
    layOutSpeakerLine(nullptr, *line, nullptr, false, &badge);
}

// ---- gift lines ------------------------------------------------------------------------

void CIMOperater::queueSendGift(int senderId, const std::string& verb, int receiverId,
                                const std::string& giftMarkup) {
    // Without a manager the gift line is dropped before it takes a place in the order, as in
    // showChatMessage.
    CTransactionMgr* manager = CTransactionMgr::instance();
    if (!manager)
        return;
    uint32_t ticket = 0;
    // Verb and markup are captured by value, since the line is drawn when its turn comes. The ids
    // are captured as well, so that layOutGift can compare them with the records it is given.
    if (senderId != kChatNoSender)
        ticket = order_.enter(CChatLineOrder::kRoomChat,
                              [this, senderId, verb, receiverId, giftMarkup](const Net::_tNetPlayerInfo* r,
                                                                             const Net::_tNetPlayerInfo* s) {
                                  layOutGift(r, receiverId, verb, s, senderId, giftMarkup);
                              });
    auto* t = new CTransSendGift(net_, this, senderId, receiverId, ticket);
    t->setKey(nextTransactionNumber());
    manager->add(t);
}

// Receiver id 0 stands for no receiver, and layOutGift then ends the player part after the verb.
void CIMOperater::queueSendGiftNoReceiver(int senderId, const std::string& verb, const std::string& giftMarkup) {
    queueSendGift(senderId, verb, 0, giftMarkup);
}

// Draws at once, outside the order. The ids are taken from the records themselves, so the match
// test in layOutGift always passes here.
void CIMOperater::showSendGift(const Net::_tNetPlayerInfo& receiver, const std::string& verb,
                               const Net::_tNetPlayerInfo& sender, const std::string& giftMarkup) {
    layOutGift(&receiver, receiver.playerIdx, verb, &sender, sender.playerIdx, giftMarkup);
}

void CIMOperater::layOutGift(const Net::_tNetPlayerInfo* receiver, int receiverId, const std::string& verb,
                             const Net::_tNetPlayerInfo* sender, int senderId, const std::string& giftMarkup) {
    GAME_LOG(GAME_TAG, "CIMOperater::showSendGift start");
    // A record with another id is treated as missing. The line then shows the wanted id with a
    // cached name instead of the badges and name of someone else.
    if (sender && sender->playerIdx != senderId)
        sender = nullptr;
    if (receiver && receiver->playerIdx != receiverId)
        receiver = nullptr;
    IGuiChat* chat = formOf(gui_, &IGuiApplication::getChat);
    RoomSink sink(chat, kRoomChannel);
    if (chat)
        chat->beginLine(kRoomChannel, kPlainLineFlag);
    // Unlike in chat lines, the user's own name is written out here with badges and link.
    auto player = [&](const Net::_tNetPlayerInfo* p, int id) {
        appendBadges(p, sink);
        std::string shown;
        std::string link;
        // An id that is in no cache gives an empty name, but the link is still made from the id.
        makeUserLink(p ? p->nickName : cachedName(id), id, shown, link);
        sink.link(fonts_.userLink, shown, link);
    };
    player(sender, senderId);
    sink.text(fonts_.text.name, fonts_.text.colour, verb.c_str());
    if (receiverId != 0)
        player(receiver, receiverId);
    // The gift markup comes last, inside the line opened above, so sender, verb, receiver and gift
    // form one line: a batch of 3 reads as sender, verb, receiver, then 3 with unit, gift name and
    // total.
    render(giftMarkup, sink, false);
    if (chat)
        chat->endLine(kRoomChannel, kPlainLineFlag);
    GAME_LOG(GAME_TAG, "CIMOperater::showSendGift end");
}
