// Incoming chat lines, loudspeakers, announcements, lucky-gift and room
// notices, the time-up event and friend requests, reported to the main
// program.
#include "Access.h"
#include "DataManage.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "MngStr.h"
#include "NetRecords.h"
#include "Replies.h"
#include "SystemIni.h"
#include "UI/LoginFlow.h"
#include "base/Log.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ac {

namespace {

const char* Msg(int code) { return CMngStr::GetInstance().GetMsg(nullptr, code); }

// A text of the block: its bytes and stored size (0 when missing).
struct Content {
    // Points into the reply's block and owns nothing, so a Content is good just as long as that
    // block is. What is kept longer goes through Whole, NameOf or MessageOf, which return their
    // own strings.
    const char* data = nullptr;
    size_t size = 0;
    std::string Whole() const { return FieldText(data, size, 0, size); }
};
// A missing text gets size 0 whatever its size field says, and a negative size is raised to 0
// before the cast: -1 as size_t would be an enormous length.
Content Text(const TextField& t) {
    Content c;
    c.data = t.data;
    c.size = t.data ? static_cast<size_t>(std::max(0, t.size)) : 0;
    return c;
}

// Name in the content's first 64 bytes, the message after them.
constexpr size_t kNameField = 64;
std::string NameOf(const Content& c) { return FieldText(c.data, c.size, 0, kNameField); }
// Asks for c.size bytes although fewer remain behind the offset; the cut at the content's end is
// left to FieldText. With 70 bytes of content the name comes from the first 64 and the message
// from the last 6.
std::string MessageOf(const Content& c, size_t offset = kNameField) {
    return FieldText(c.data, c.size, offset, c.size);
}

// The strnlen bound keeps the read inside the buffer even when no terminator is found in it.
std::string TimeText(int32_t seconds) {
    char out[64];
    FormatTimeOfDay(seconds, out);
    return std::string(out, strnlen(out, sizeof(out)));
}
// Handed to the listener as the time of the speaker and club lines, whose handlers take no time
// from the reply.
const char kNoTime[] = "[14:56:32]";

void OnIndulgeTimeUp(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->_onIndulgeTimeUp();
}

// Its bytes are read as its form and left there.
void IgnoreLobbyEvent1000(CBaseTransaction&, const reply::Raw&) {}

// Reads the same reply form as OnLuckyGift; the two differ in the listener slot they call.
void OnLuckyGiftNotice(CBaseTransaction&, const reply::LuckyGift& r) {
    const std::string text = Text(r.text).Whole();
    const int32_t a = r.value1, b = r.value2, c = r.value3, d = r.value4;
    if (Net::INetListener* l = L())
        l->_onReceiveSystemNotice2(text, a, b, c, d);
}

void OnSystemAnnouncement(CBaseTransaction&, const reply::Announcement& r) {
    const int32_t repeat = r.repeat;
    const int32_t minutes = r.minutes;
    const std::string text = Text(r.text).Whole();
    // Minutes from the wire, held within what the seconds' int can carry.
    const int64_t wide = repeat == 1 ? int64_t(minutes) * 60 : 0;
    // Seconds are worked out for a repeat of 1 and are 0 otherwise. 5 minutes give 300; 40,000,000
    // minutes would give 2,400,000,000 and are held at 2,147,483,647.
    int32_t seconds = static_cast<int32_t>(wide > INT32_MAX ? INT32_MAX : wide < INT32_MIN ? INT32_MIN : wide);
    if (Net::INetListener* l = L())
        l->_onReceiveSystemNotice(text, seconds);
}

void OnLuckyGift(CBaseTransaction&, const reply::LuckyGift& r) {
    const std::string text = Text(r.text).Whole();
    const int32_t a = r.value1, b = r.value2, c = r.value3, d = r.value4;
    if (Net::INetListener* l = L())
        l->systemSpeak2(text, a, b, c, d);
}

void OnSpeakerMessage(CBaseTransaction&, const reply::Speaker& r) {
    const int32_t sender = r.sender;
    const Content c = Text(r.text);
    if (Net::INetListener* l = L())
        l->speak2All(sender, NameOf(c), MessageOf(c), kNoTime);
}

void OnClubChat(CBaseTransaction&, const reply::ClubChat& r) {
    const int32_t sender = r.sender;
    const Content c = Text(r.text);
    if (Net::INetListener* l = L())
        l->onChat2Club(sender, NameOf(c), MessageOf(c), kNoTime);
}

// The line is stored before the listener is looked up, so it is kept even when there is nobody to
// report it to. The lobby id comes from the local data, since the reply names just the room.
void OnRoomSpeakerMessage(CBaseTransaction&, const reply::RoomSpeaker& r) {
    const int32_t sender = r.sender;
    const Content c = Text(r.text);
    const int32_t time = r.time;
    const int32_t room = r.room;
    SpeakerLine line;
    line.senderIdx = sender;
    line.name = NameOf(c);
    line.lobbyIdx = D().lobbyId;
    line.roomIdx = room;
    line.message = MessageOf(c);
    line.time = TimeText(time);
    D().AddSpeakerLine(line);
    if (Net::INetListener* l = L())
        l->speak2Lobby(sender, line.name, D().lobbyId, room, line.message, line.time);
}

// One body for two reply kinds; the flag picks the listener slot. The whole text is the message
// here, so the sender's name is looked up in the user store by id.
template <bool Lobby>
void PrivateChat(CBaseTransaction&, const reply::ChatLine& r) {
    const int32_t sender = r.sender;
    const std::string message = Text(r.text).Whole();
    const int32_t time = r.time;
    const std::string nick = D().UserName(sender);
    Net::INetListener* l = L();
    if (!l)
        return;
    if (Lobby)
        l->_onSpeek2User(sender, nick, message, TimeText(time));
    else
        l->onChat2User(sender, nick, message, TimeText(time));
}

// Room notice content: the sender's id as decimal text in 11 bytes, the name
// in 64, the message.
void OnRoomNoticeMessage(CBaseTransaction&, const reply::RoomNotice& r) {
    const int32_t code = r.result;
    Net::INetListener* l = L();
    if (!l)
        return;
    // A refusal carries sender 0, an empty name and the message text of the code; the reply's own
    // text is not read.
    if (code != 0) {
        l->onRoomTmpMsg(0, "", Msg(code));
        return;
    }
    const Content c = Text(r.text);
    // Eleven bytes hold ten digits and a terminator, and text that is no number gives 0. The name
    // then fills bytes 11 to 74, which is why the message starts at 75.
    const int32_t sender = std::atoi(FieldText(c.data, c.size, 0, 11).c_str());
    l->onRoomTmpMsg(sender, FieldText(c.data, c.size, 11, kNameField), MessageOf(c, 75));
}

// Runs up to twice for one request: with no user data in the store it pushes the user check above
// itself and returns, then runs again when that check is done and reports the friend.
void ForwardAddFriend(CBaseTransaction& v, CParamManage* p) {
    const int32_t requester = Int(p);
    UserRecord user;
    D().GetUserOrEmpty(user, requester);
    // Once the check has run, the request is shown with what the store
    // holds, so that an unknown user cannot make the step check forever.
    if (user.dataState == 0 && v.GetState() == kStepCallNew) {
        LOG_AT(LOG_INFO, "forwardAddFriend for %d", requester);
        CParamManage own;
        // A second view over the same bytes, marked as filled to its capacity, so that the check
        // gets the whole block whatever this step has already read from it.
        if (p)
            own.AttachFilled(p->Base(), p->Capacity(), p->Capacity());
        v.PushCall(&CheckOneUser, View::Data, p ? &own : nullptr);
        return;
    }
    Net::_tNetFriendInfo info;
    MakeFriendInfo(user, info);
    if (Net::INetListener* l = L())
        l->forwardAddFriend(info, "");
}

// A step handler gets the raw parameter block, a reply handler the form already read from it, so
// the macro must match the handler's second parameter.
NW_ON_STEP(OnLobbyEvent100, &OnIndulgeTimeUp);
NW_ON_REPLY(OnLobbyEvent1000, IgnoreLobbyEvent1000);
NW_ON_REPLY(OnLuckyGiftNotice, OnLuckyGiftNotice);
NW_ON_REPLY(OnSystemAnnouncement, OnSystemAnnouncement);
NW_ON_REPLY(OnLuckyGift, OnLuckyGift);
NW_ON_REPLY(OnSpeakerMessage, OnSpeakerMessage);
NW_ON_REPLY(OnClubChat, OnClubChat);
NW_ON_REPLY(OnRoomSpeakerMessage, OnRoomSpeakerMessage);
NW_ON_REPLY(OnChatMessage, PrivateChat<false>);
NW_ON_REPLY(OnLobbyIdxMessage, PrivateChat<true>);
NW_ON_REPLY(OnRoomNoticeMessage, OnRoomNoticeMessage);
NW_ON_REPLY(OnRoomPublicChat, RoomPublicChat);

}  // namespace

// The step form for callers outside this table: it reads the reply form itself and then shares
// RoomPublicChat with the registered handler.
void OnRoomPublicChat(CBaseTransaction& v, CParamManage* p) { RoomPublicChat(v, reply::RoomChat::read(p)); }

void RoomPublicChat(CBaseTransaction&, const reply::RoomChat& r) {
    const int32_t code = r.result;
    Net::INetListener* l = L();
    if (!l)
        return;
    if (code == 0) {
        const int32_t sender = r.sender;
        const std::string message = Text(r.text).Whole();
        const int32_t time = r.time;
        l->onChat2Room(0, "", sender, D().UserName(sender), message, TimeText(time));
        return;
    }
    // These three refusals are shown as a line of kind 1 with the code's message text in place of
    // a name. Other nonzero codes end here without a report.
    if (code == 160 || code == 3043 || code == 3044)
        l->onChat2Room(1, Msg(code), 0, "", "", "");
}

// The system broadcast of kind 2: byte kind, text.
void OnSystemSpeak(CBaseTransaction&, CParamManage* p) {
    const std::string text = reply::SystemBroadcast::read(p).text.str();
    std::string markup;
    if (!text.empty()) {
        WrapBroadcastText(text.c_str(), markup);
        // Counted in bytes after the wrapping, so the added markup uses up part of the 511. A
        // wrapped text of 600 bytes loses its last 89.
        if (markup.size() > 511)
            markup.resize(511);
    }
    // An empty broadcast is reported too, as an empty text.
    if (Net::INetListener* l = L())
        l->systemSpeak(markup);
}

void ForwardAddFriendStep(CBaseTransaction& v, CParamManage* p) { ForwardAddFriend(v, p); }

}  // namespace ac
