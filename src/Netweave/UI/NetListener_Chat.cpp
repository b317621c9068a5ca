// Incoming chat lines, loudspeakers, announcements, lucky-gift and room
// notices, the time-up event and friend requests, reported to the main
// program.
#include "Access.h"
#include "DataManage.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "MngStr.h"
#include "NetRecords.h"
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
    const char* data = nullptr;
    size_t size = 0;
    std::string Whole() const { return FieldText(data, size, 0, size); }
};
Content Text(CParamManage* p) {
    Content c;
    if (!p)
        return c;
    uint32_t size = 0;
    c.data = p->ReadString(&size);
    c.size = c.data ? size : 0;
    return c;
}

// Name in the content's first 64 bytes, the message after them.
constexpr size_t kNameField = 64;
std::string NameOf(const Content& c) { return FieldText(c.data, c.size, 0, kNameField); }
std::string MessageOf(const Content& c, size_t offset = kNameField) {
    return FieldText(c.data, c.size, offset, c.size);
}

std::string TimeText(int32_t seconds) {
    char out[64];
    FormatTimeOfDay(seconds, out);
    return std::string(out, strnlen(out, sizeof(out)));
}
const char kNoTime[] = "[14:56:32]";

void OnIndulgeTimeUp(CBaseTransaction&, CParamManage*) {
    if (Net::INetListener* l = L())
        l->_onIndulgeTimeUp();
}

void IgnoreLobbyEvent1000(CBaseTransaction&, CParamManage* p) {
    if (p && p->Capacity())
        p->Read(nullptr, 1, p->Left());
}

void OnLuckyGiftNotice(CBaseTransaction&, CParamManage* p) {
    const std::string text = Text(p).Whole();
    const int32_t a = Int(p), b = Int(p), c = Int(p), d = Int(p);
    if (Net::INetListener* l = L())
        l->_onReceiveSystemNotice2(text, a, b, c, d);
}

void OnSystemAnnouncement(CBaseTransaction&, CParamManage* p) {
    const int32_t repeat = Int(p);
    const int32_t minutes = Int(p);
    const std::string text = Text(p).Whole();
    // Minutes from the wire, held within what the seconds' int can carry.
    const int64_t wide = repeat == 1 ? int64_t(minutes) * 60 : 0;
    int32_t seconds = static_cast<int32_t>(wide > INT32_MAX ? INT32_MAX : wide < INT32_MIN ? INT32_MIN : wide);
    if (Net::INetListener* l = L())
        l->_onReceiveSystemNotice(text, seconds);
}

void OnLuckyGift(CBaseTransaction&, CParamManage* p) {
    const std::string text = Text(p).Whole();
    const int32_t a = Int(p), b = Int(p), c = Int(p), d = Int(p);
    if (Net::INetListener* l = L())
        l->systemSpeak2(text, a, b, c, d);
}

void OnSpeakerMessage(CBaseTransaction&, CParamManage* p) {
    Int(p);  // not used
    const int32_t sender = Int(p);
    const Content c = Text(p);
    if (Net::INetListener* l = L())
        l->speak2All(sender, NameOf(c), MessageOf(c), kNoTime);
}

void OnClubChat(CBaseTransaction&, CParamManage* p) {
    const int32_t sender = Int(p);
    const Content c = Text(p);
    if (Net::INetListener* l = L())
        l->onChat2Club(sender, NameOf(c), MessageOf(c), kNoTime);
}

void OnRoomSpeakerMessage(CBaseTransaction&, CParamManage* p) {
    const int32_t sender = Int(p);
    const Content c = Text(p);
    const int32_t time = Int(p);
    const int32_t room = Int(p);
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

template <bool Lobby>
void PrivateChat(CBaseTransaction&, CParamManage* p) {
    const int32_t sender = Int(p);
    const std::string message = Text(p).Whole();
    const int32_t time = Int(p);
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
void OnRoomNoticeMessage(CBaseTransaction&, CParamManage* p) {
    const int32_t code = Int(p);
    Net::INetListener* l = L();
    if (!l)
        return;
    if (code != 0) {
        l->onRoomTmpMsg(0, "", Msg(code));
        return;
    }
    const Content c = Text(p);
    const int32_t sender = std::atoi(FieldText(c.data, c.size, 0, 11).c_str());
    l->onRoomTmpMsg(sender, FieldText(c.data, c.size, 11, kNameField), MessageOf(c, 75));
}

void ForwardAddFriend(CBaseTransaction& v, CParamManage* p) {
    const int32_t requester = Int(p);
    UserRecord user;
    D().GetUserOrEmpty(user, requester);
    // Once the check has run, the request is shown with what the store
    // holds, so that an unknown user cannot make the step check forever.
    if (user.dataState == 0 && v.GetState() == kStepCallNew) {
        LOG_AT(LOG_INFO, "forwardAddFriend for %d", requester);
        CParamManage own;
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

HandlerRegistrar g_c1(HandlerId::OnLobbyEvent100, &OnIndulgeTimeUp);
HandlerRegistrar g_c2(HandlerId::OnLobbyEvent1000, &IgnoreLobbyEvent1000);
HandlerRegistrar g_c3(HandlerId::OnLuckyGiftNotice, &OnLuckyGiftNotice);
HandlerRegistrar g_c4(HandlerId::OnSystemAnnouncement, &OnSystemAnnouncement);
HandlerRegistrar g_c5(HandlerId::OnLuckyGift, &OnLuckyGift);
HandlerRegistrar g_c6(HandlerId::OnSpeakerMessage, &OnSpeakerMessage);
HandlerRegistrar g_c7(HandlerId::OnClubChat, &OnClubChat);
HandlerRegistrar g_c8(HandlerId::OnRoomSpeakerMessage, &OnRoomSpeakerMessage);
HandlerRegistrar g_c9(HandlerId::OnChatMessage, &PrivateChat<false>);
HandlerRegistrar g_c10(HandlerId::OnLobbyIdxMessage, &PrivateChat<true>);
HandlerRegistrar g_c11(HandlerId::OnRoomNoticeMessage, &OnRoomNoticeMessage);
HandlerRegistrar g_c12(HandlerId::OnRoomPublicChat, &OnRoomPublicChat);

}  // namespace

void OnRoomPublicChat(CBaseTransaction&, CParamManage* p) {
    const int32_t code = Int(p);
    Net::INetListener* l = L();
    if (!l)
        return;
    if (code == 0) {
        const int32_t sender = Int(p);
        const std::string message = Text(p).Whole();
        const int32_t time = Int(p);
        l->onChat2Room(0, "", sender, D().UserName(sender), message, TimeText(time));
        return;
    }
    if (code == 160 || code == 3043 || code == 3044)
        l->onChat2Room(1, Msg(code), 0, "", "", "");
}

// The system broadcast of kind 2: byte kind, text.
void OnSystemSpeak(CBaseTransaction&, CParamManage* p) {
    if (p)
        p->ReadByte();
    const std::string text = Text(p).Whole();
    std::string markup;
    if (!text.empty()) {
        WrapBroadcastText(text.c_str(), markup);
        if (markup.size() > 511)
            markup.resize(511);
    }
    if (Net::INetListener* l = L())
        l->systemSpeak(markup);
}

void ForwardAddFriendStep(CBaseTransaction& v, CParamManage* p) { ForwardAddFriend(v, p); }

}  // namespace ac
