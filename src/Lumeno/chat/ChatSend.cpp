// The chat object's sending and receiving: the checks and the request for a
// typed line, the four receivers, the automatic reply, the chat target and
// the links of the room chat window.
#include "chat/Chat.h"

#include "chat/ChatLinks.h"
#include "chat/ChatMarkup.h"
#include "chat/ChatSet.h"
#include "chat/IMOperater.h"
#include "common/AppContext.h"
#include "common/WordFilter.h"
#include "common/XmlEscape.h"
#include "base/Utility.h"
#include "platform/Sync.h"
#include "store/GameInfo.h"

#include "guikit/Guikit.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char kSizeLabel[] = "默认字号";
constexpr char kInputFont[] = "simhei_chat";
constexpr char kRankColour[] = "FFFF7F00";
constexpr char kPlainColour[] = "FFFFFFFF";
constexpr int32_t kRankColourLevel = 100;
constexpr int32_t kWholeRoom = IGuiChat::kWholeRoom;
constexpr int32_t kLastFamilyRole = 1004;
constexpr int32_t kFamilyGuestRole = 1007;
constexpr size_t kBlackListTextSize = 200;
constexpr char kMsgEnd[] = "</msg>";

constexpr char kUnknownImage[] = "您发送的聊天信息中有未知图片，发送信息失败。";
constexpr char kPrivateToRoom[] = "您无法在私聊频道进行公聊，请选择房间公聊频道！";
constexpr char kNoFamily[] = "您还没有加入家族！";
constexpr char kBlackListed[] = "用户%s(%d) 在您的黑名单中，聊天信息无法发送！";

IGuiChat* chatWindow(IGuiApplication* gui) { return gui ? gui->getChat() : nullptr; }

// Cuts the name on a whole character and always leaves room for the terminator: a field of 260
// bytes takes at most 259 bytes of name. The size must be at least 1, or size - 1 wraps.
void copyName(char* to, size_t size, const std::string& from) {
    const size_t n = chatmarkup::wholePrefix(from.data(), from.size(), size - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

void copyText(_tChatMsgInfo& record, const std::string& text, size_t limit) {
    // Whatever limit the caller gives, the last byte of the field stays free for the terminator.
    const size_t n = chatmarkup::wholePrefix(text.data(), text.size(), std::min(limit, kChatTextSize - 1));
    std::memcpy(record.text, text.data(), n);
    record.text[n] = '\0';
}

void setInputFont(IGuiChat* chat, const char* colour) {
    _tChatFontInfo font{};
    font.id = 1;
    std::snprintf(font.sizeLabel, sizeof font.sizeLabel, "%s", kSizeLabel);
    std::snprintf(font.fontName, sizeof font.fontName, "%s", kInputFont);
    std::snprintf(font.colour, sizeof font.colour, "%s", colour);
    chat->setInputFont(&font);
}

// The record is over 64 KB, so it lives on the heap rather than on the stack. Plain new leaves its
// bytes undefined, which is why it is cleared before anyone fills it.
std::unique_ptr<_tChatMsgInfo> newRecord() {
    std::unique_ptr<_tChatMsgInfo> record(new _tChatMsgInfo);
    clearChatMsgInfo(*record);
    return record;
}

}  // namespace

// Fields that a message does not carry, such as the sender's name and the room, stay zero from
// newRecord.
std::unique_ptr<_tChatMsgInfo> chatDraftOf(const ChatMessage& message) {
    std::unique_ptr<_tChatMsgInfo> draft = newRecord();
    draft->flag = 1;
    draft->kind = message.kind;
    draft->senderId = message.speakerId;
    draft->receiverId = message.targetId;
    copyName(draft->receiverName, sizeof draft->receiverName, message.targetName);
    copyText(*draft, message.text, kChatTextSize - 1);
    return draft;
}

namespace {

template <size_t N>
std::string fieldText(const char (&field)[N]) {
    // strnlen stops at the end of the array, so a field filled to its last byte without a
    // terminator is still read within its bounds.
    return std::string(field, strnlen(field, N));
}

}  // namespace

ChatMessage chatMessageOf(const GuiChatSendRecord& record) {
    ChatMessage message;
    // The range check comes before the cast, which would otherwise turn 257 into 1, a private
    // message. Kind 0 is refused by the switch in sendChat.
    message.kind = record.kind >= 0 && record.kind <= UINT8_MAX ? static_cast<uint8_t>(record.kind) : 0;
    message.speakerId = record.senderId;
    message.targetId = record.receiverId;
    message.targetName = fieldText(record.receiverName);
    message.text = fieldText(record.text);
    return message;
}

// ---- sending ----------------------------------------------------------------------

void CChat::maskText(char* text, size_t size) const {
    // A filter set on this object goes before the shared one; with neither, the text stays as it
    // is.
    const CWordFilter* filter = filter_ ? filter_ : CWordFilter::instance();
    if (filter)
        filter->maskText(text, size);
}

bool CChat::blackListed(int userId) const {
    IGuiFriendList* friends = gui_ ? gui_->getFriendList() : nullptr;
    // Without a GUI or a friend list nobody counts as blacklisted.
    return friends && friends->isInBlackList(userId);
}

// True means that the notice has already been shown, so the caller only has to stop.
bool CChat::targetBlackListed(const _tChatMsgInfo& draft) {
    if (!blackListed(draft.receiverId))
        return false;
    char text[kBlackListTextSize];
    // A long name is cut here, then on a whole character below.
    if (std::snprintf(text, sizeof text, kBlackListed, draft.receiverName, draft.receiverId) < 0)
        text[0] = '\0';
    text[chatmarkup::wholePrefix(text, std::strlen(text), sizeof text - 1)] = '\0';
    showPromptInfo(kBlackListFlag, 0, CIMOperater::kRoomChannel, "%s", text);
    return true;
}

// Returns 0 when the line has passed every check and 1 when it was refused. The words come from
// the chat window's input box, not from the draft: of the draft only the kind, the receiver's id
// and the receiver's name are used.
int CChat::sendChat(const Net::_tNetPlayerInfo& me, const _tChatMsgInfo& draft) {
    IGuiChat* chat = chatWindow(gui_);
    if (!chat)
        return 1;
    setInputFont(chat, me.vipLevel >= kRankColourLevel ? kRankColour : kPlainColour);

    std::vector<char> buffer(kInputSize, '\0');
    int size = kInputSize;
    chat->getInputText(buffer.data(), &size);
    buffer[kInputSize - 1] = '\0';
    maskText(buffer.data(), buffer.size());
    // The masked text goes back into the input box because the markup that is sent is fetched from
    // the window below, not made from this buffer. Without this step the masking would stay in the
    // local copy.
    chat->setInputText(buffer.data());

    size = kInputSize;  // the capacity again: the text's length is not the markup's room
    buffer[0] = '\0';
    if (!chat->getInputMessage(buffer.data(), &size)) {
        showPromptInfo(kUnknownImageFlag, 0, CIMOperater::kRoomChannel, "%s", kUnknownImage);
        return 1;
    }
    buffer[kInputSize - 1] = '\0';
    const std::string markup(buffer.data());
    // Swapping with an empty vector gives the memory back at once; clear would keep the capacity.
    std::vector<char>().swap(buffer);

    const uint32_t now = tick_ ? tick_() : plat::tickCount();
    // A repeat is refused only when the markup is identical and the interval, its last millisecond
    // included, has not passed. The unsigned difference holds across a wrap of the clock. A
    // refused repeat does not renew lastSendTime_, so pressing send again and again does not
    // lengthen the wait.
    if (now - lastSendTime_ <= repeatIntervalMs_ && markup == lastSentText_) {
        chat->notifyRepeatedLine(true);
        return 1;
    }

    const int32_t target = draft.receiverId;
    // A line to one user; false (nothing sent) when she is on my black list.
    auto toUser = [&] {
        if (targetBlackListed(draft))
            return false;
        if (net_)
            net_->chat2User(target, markup);
        return true;
    };
    switch (draft.kind) {
        case kChatMsgRoom:
            // A room line with a chosen receiver goes to that user alone; only kWholeRoom reaches
            // the room. The family channel below makes the same split.
            if (target != kWholeRoom) {
                if (!toUser())
                    return 1;
            } else if (net_) {
                net_->chat2Room(markup);
            }
            break;
        case kChatMsgPrivate:
            if (target == kWholeRoom) {
                showPromptInfo(kPrivateToRoomFlag, 0, CIMOperater::kPrivateChannel, "%s", kPrivateToRoom);
                return 1;
            }
            if (!toUser())
                return 1;
            break;
        case kChatMsgFamily: {
            const int32_t room = gameInfo_ ? gameInfo_->getMyRoomInfo().roomIdx : 0;
            // Family chat needs me to be in the room that my role belongs to, with a role up to
            // 1004 or exactly 1007: 1005, 1006 and 1008 are refused. Without game info the room
            // counts as 0.
            if (room != me.roleRoomIdx || (me.roomRole > kLastFamilyRole && me.roomRole != kFamilyGuestRole)) {
                showPromptInfo(kNoFamilyFlag, 0, CIMOperater::kFamilyChannel, "%s", kNoFamily);
                return 1;
            }
            if (target != kWholeRoom) {
                if (!toUser())
                    return 1;
            } else if (net_) {
                net_->chat2Club(markup);
            }
            break;
        }
        default: return 1;
    }
    // Remembered only after every check has passed, so a line refused for its channel or its
    // receiver can be tried again at once without counting as a repeat.
    lastSentText_ = markup;
    lastSendTime_ = now;
    setInputFont(chat, kPlainColour);
    return 0;
}

void CChat::sendChat(const ChatMessage& message) {
    Net::_tNetPlayerInfo me;
    if (gameInfo_ && gameInfo_->netGameInfo)
        if (const Net::_tNetPlayerInfo* mine = gameInfo_->netGameInfo->getMyPlayerInfo())
            me = *mine;
    // The result is dropped, so callers of this form do not learn whether the line was refused.
    sendChat(me, *chatDraftOf(message));
}

void CChat::setChatTarget(const std::string& name, const Net::_tNetPlayerInfo& player) {
    if (IGuiChat* chat = chatWindow(gui_))
        chat->selectChatTarget(player.playerIdx, name.c_str());
}

// ---- links ---------------------------------------------------------------------------

std::string CChat::photoFolder() const {
    // A folder set on this object goes before the application's own. When there is no application
    // context either, the result is empty, and openFolderLink refuses an empty folder.
    if (!photoFolder_.empty())
        return photoFolder_;
    std::string folder;
    if (const CAppContext* app = CAppContext::existing())
        CUtility::wc2mbc(app->media.DirUserPhoto.c_str(), folder);
    return folder;
}

// The private-microphone links ("watch:", "request:", "invite:") never come
// here: the GUI library hands them to the chat listener's own slots.
void CChat::openChatLink(const std::string& link, const Net::_tNetPlayerInfo& me) {
    const size_t prefix = chatmarkup::kPrefixLength;
    // The prefixes compared here are all five bytes long, so one length serves both tests, and a
    // shorter link matches neither. Links with another prefix, "room:" among them, do nothing
    // here.
    if (link.compare(0, prefix, chatmarkup::kUserPrefix) == 0) {
        int id = 0;
        std::string name;
        if (!chatmarkup::parseUserLink(link, id, name))
            return;
        chatlinks::openUserLink(gui_, me.playerIdx, id, name);
    } else if (link.compare(0, prefix, chatmarkup::kLinkPrefix) == 0) {
        const std::string target = link.substr(prefix);
        // The folder is tried only after the web opener has turned the target down.
        if (!chatlinks::openWebLink(target))
            chatlinks::openFolderLink(target, photoFolder());
    }
}

// ---- receiving -----------------------------------------------------------------------

std::string CChat::withTimeStamp(const std::string& markup, const std::string& timeText) const {
    std::string out = markup;
    // The stamp has to stand inside the message, so it goes before the last closing tag. Old plain
    // text has no such tag and is shown without a time.
    const size_t end = out.rfind(kMsgEnd);
    if (end != std::string::npos)
        out.insert(end, "<font fontid=\"1\" colour=\"" + timestampColour_ + "\"></font><txt type=\"txt\">" +
                            timeText + "</txt>");
    // The cut comes after the insertion, so the limit covers the stamp as well.
    chatmarkup::cutWhole(out, kReceivedTextLimit);
    return out;
}

void CChat::showReceived(int kind, int senderId, const std::string& senderName, int receiverId,
                         const std::string& receiverName, const std::string& markup, const std::string& timeText,
                         _tChatMsgInfo& record) {
    // The record belongs to the caller, which can go on using it after the call, as onChat2User
    // does for the automatic reply.
    clearChatMsgInfo(record);
    record.flag = 1;
    record.senderId = senderId;
    record.receiverId = receiverId;
    copyName(record.senderName, sizeof record.senderName, senderName);
    copyName(record.receiverName, sizeof record.receiverName, receiverName);
    record.kind = kind;
    copyText(record, withTimeStamp(markup, timeText), kReceivedTextLimit);
    operator_->showChatMessage(record);
}

void CChat::onSpeek2User(const Net::_tNetPlayerInfo& me, IChatSet* settings, int otherId,
                         const std::string& otherName, const std::string& timeText, const std::string& markup) {
    // The black list is asked about the other user, since the sender of this line is me. Without
    // settings, private lines are shown.
    if (blackListed(otherId) || (settings && !settings->showPrivate()))
        return;
    std::unique_ptr<_tChatMsgInfo> record = newRecord();
    showReceived(kChatMsgPrivate, me.playerIdx, me.nickName, otherId, otherName, markup, timeText, *record);
}

void CChat::onChat2User(const Net::_tNetPlayerInfo& me, IChatSet* settings, int senderId,
                        const std::string& senderName, const std::string& markup, const std::string& timeText) {
    if (blackListed(senderId) || (settings && !settings->showPrivate()))
        return;
    std::unique_ptr<_tChatMsgInfo> record = newRecord();
    showReceived(kChatMsgPrivate, senderId, senderName, me.playerIdx, me.nickName, markup, timeText, *record);
    // Has to follow showReceived, which fills the record: the reply takes its sender and receiver
    // from there and swaps them.
    sendAutoReply(settings, *record);
    if (IGuiChat* chat = chatWindow(gui_))
        chat->addChatTarget(&senderId, senderName.c_str());
}

void CChat::onChat2Club(const std::string& senderName, int senderId, const std::string& markup,
                        const std::string& timeText) {
    if (blackListed(senderId))
        return;
    std::unique_ptr<_tChatMsgInfo> record = newRecord();
    // A family line has no single receiver, hence id 0 and an empty name.
    showReceived(kChatMsgFamily, senderId, senderName, 0, std::string(), markup, timeText, *record);
}

void CChat::onChat2Room(const Net::_tNetPlayerInfo& me, IChatSet* settings, int senderId,
                        const std::string& senderName, const std::string& markup, const std::string& timeText) {
    if (blackListed(senderId))
        return;
    // My own lines are shown even when public chat is switched off.
    if (settings && !settings->showPublic() && senderId != me.playerIdx)
        return;
    std::unique_ptr<_tChatMsgInfo> record = newRecord();
    showReceived(kChatMsgRoom, senderId, senderName, 0, std::string(), markup, timeText, *record);
}

void CChat::sendAutoReply(IChatSet* settings, const _tChatMsgInfo& received) {
    if (!settings || !settings->autoReply())
        return;
    const std::string reply = settings->getAutoReplyText();
    // An automatic reply is not answered; otherwise two users who both have the setting on would
    // answer each other without end.
    if (reply.empty() || operator_->isAutoReplyMsg(received))
        return;
    // The buffer is zero-filled and one byte longer than the limit, so the text copied into it
    // below is always terminated.
    std::vector<char> buffer(kAutoReplyLimit + 1, '\0');
    std::memcpy(buffer.data(), reply.data(), chatmarkup::wholePrefix(reply.data(), reply.size(), kAutoReplyLimit));
    maskText(buffer.data(), buffer.size());
    std::string text(buffer.data());
    // Escaping follows masking, so that the filter sees the characters as they were written and
    // not entities such as "&amp;".
    escapeXmlText(text);

    IGuiChat* chat = chatWindow(gui_);
    const char* colour = chat ? chat->getInputColour() : nullptr;
    // The head is written out here because kHead carries type 0, while a reply carries type 1.
    std::string markup = "<msg version=\"" + std::string(chatmarkup::kVersion) + "\" type=\"1\">";
    markup +=
        "<txt type=\"txt\" fontid=\"1\" colour=\"" + std::string(colour ? colour : "") + "\">" + text + "</txt>";
    markup += chatmarkup::kTail;

    std::unique_ptr<_tChatMsgInfo> record = newRecord();
    record->flag = 1;
    record->senderId = received.receiverId;
    // Both name fields have the same size and were terminated by copyName, so copying the whole
    // field brings the terminator along.
    std::memcpy(record->senderName, received.receiverName, sizeof record->senderName);
    record->receiverId = received.senderId;
    std::memcpy(record->receiverName, received.senderName, sizeof record->receiverName);
    record->kind = 0;
    copyText(*record, markup, kReceivedTextLimit);
    // Sends the text from the record, already cut by copyText, so that the other user gets the
    // same bytes that are shown here.
    if (net_)
        net_->chat2User(received.senderId, record->text);
    operator_->showChatMessage(*record);
}
