// Decoders of the room's management, settings, gift, income and
// private-microphone messages.
#include "DecodeUtil.h"

namespace wk {
namespace {

// ---- membership, applications, roles ----

int onApplyMember(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    int32_t ret = 0;
    if (!Fields(m.in).i32(ret, "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    const int key = pending->a;
    switch (ret) {
        case 0: rb->OnApplyRoomMember(0, 3000, key); break;
        case -1: rb->OnApplyRoomMember(-1, 3033, key); break;
        case -2: rb->OnApplyRoomMember(-1, 3034, key); break;
        case -3: rb->OnApplyRoomMember(-1, 3037, key); break;
        case -4: rb->OnApplyRoomMember(-1, 3042, key); break;
        case -5: rb->OnApplyRoomMember(-1, 3045, key); break;
    }
    return 0;
}

int onAuditApply(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    int32_t ret = 0, idx = 0;
    if (!Fields(m.in).i32(ret, "ret").i32(idx, "idx").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    const int key = pending->a;
    if (ret == 0)
        rb->OnAuditAddApply(0, 3000, idx, key);
    else if (ret == -1)
        rb->OnAuditAddApply(-1, 3033, idx, key);
    else if (ret == -2)
        rb->OnAuditAddApply(-1, 3034, idx, key);
    return 0;
}

int onTwoInts(Incoming& m) {
    int32_t a = 0, b = 0;
    if (!Fields(m.in).i32(a, "idx").i32(b, m.command == 1057 ? "ret" : "second idx").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    switch (m.command) {
        case 1057: rb->OnAuditAddApplyNotice(a, b); break;
        case 1060: rb->OnUnchainMemberNotice(a, b); break;
        case 1108: rb->OnRoomIdxNotice1108(a, b); break;
        case 1109: rb->OnRoomIdxNotice1109(a, b); break;
        case 1128: rb->OnKickUserByIp(a, b); break;
        case 1129: rb->OnKickUserByMac(a, b); break;
        case 1130: rb->OnSetOnMicTemainTime(a, b); break;
        case 1131: rb->OnRoomResult1131(a, b); break;
        case 1099: rb->OnGoldSilverChanged(a, b); break;
    }
    return 0;
}

int onOneInt(Incoming& m) {
    int32_t v = 0;
    if (!Fields(m.in).i32(v, m.command == 1095 || m.command == 1117 ? "idx" : "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    switch (m.command) {
        case 1058: rb->OnRoomApplyNotice(0, v); break;
        case 1095: rb->OnRoomMemberNotice1095(0, v); break;
        case 1117: rb->OnRoomIdxNotice1117(v); break;
        case 1048: rb->OnSetRoomAfficheNotice(v); break;
        case 1110: rb->OnShowRoomIncome(v); break;
        case 1112: rb->OnGetRoomIncome(v); break;
    }
    return 0;
}

int onApplyList(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    Fields f(m.in);
    int32_t count = 0;
    if (!f.i32(count, "count").fits(count, 14, "apply list").ok())
        return -1;
    auto list = makeList<RoomApplyEntry>(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        RoomApplyEntry& e = list[size_t(i)];
        f.i32(e.value1, "value1").i32(e.value2, "value2").i32(e.value3, "value3");
        f.text(e.time, "time", nullptr, true);
    }
    if (!f.ok())
        return -1;
    RoomMemberListHeader h{};
    h.count = count;
    h.applies = list.get();
    if (ResponseBase* rb = response())
        rb->OnGetRoomApplyList(0, 3000, &h, pending->a);
    return 0;
}

int onMemberList(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    Fields f(m.in);
    uint16_t count = 0;
    if (!f.u16(count, "count").fits(count, 4, "idx").ok())
        return -1;
    RoomMemberListHeader h{};
    h.count = count;
    std::vector<RoomMemberEntry> members;
    std::vector<int32_t> ids(count);
    for (auto& v : ids)
        f.i32(v, "idx");
    if (!f.ok()) {
        if (m.command == 1086)
            WK_LOG(LOG_ERROR, "read idx is NULL,count=%d", int(count));
        return -1;
    }
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (m.command == 1087) {
        for (int32_t v : ids)
            members.push_back(RoomMemberEntry{v, 0});
        h.members = members.data();
        rb->OnGetRoomMemberList(0, 3000, &h, pending->a);
    } else {
        h.ids = ids.data();
        rb->OnGetRoomBlackList(0, 3000, &h, pending->a);
    }
    return 0;
}

int onRoleResult(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    int32_t ret = 0, idx = 0;
    if (!Fields(m.in).i32(ret, "ret").i32(idx, "idx").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    const int key = pending->a;
    switch (m.command) {
        case 1059:
            if (ret == 0)
                rb->OnUnchainMember(0, 3000, idx, key);
            else if (ret == 1)
                rb->OnUnchainMember(-1, 3038, idx, key);
            break;
        case 1061:
            if (ret == 0)
                rb->OnSetRoomPesideAssistant(0, 3000, idx, key);
            else if (ret == -1)
                rb->OnSetRoomPesideAssistant(0, 3041, idx, key);
            break;
        case 1063:
            if (ret == 0)
                rb->OnSetRoomPeside(0, 3000, idx, key);
            else if (ret == -1)
                rb->OnSetRoomPeside(0, 3040, idx, key);
            break;
        case 1065:
            if (ret == 0)
                rb->OnSetRoomSubHost(0, 3000, idx, key);
            else if (ret == -1)
                rb->OnSetRoomSubHost(0, 3039, idx, key);
            break;
        case 1093:
            if (ret == 0)
                rb->OnSetRoomMember(0, 3000, idx, key);
            else if (ret == -1)
                rb->OnSetRoomMember(-1, 3050, idx, key);
            break;
    }
    return 0;
}

int onRoleNotice(Incoming& m) {
    int32_t idx = 0, value = 0;
    uint8_t skipped = 0;
    if (!Fields(m.in).i32(idx, "idx").i32(value, "value").u8(skipped, "flag").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    switch (m.command) {
        case 1062: rb->OnSetRoomPesideAssistantNotice(0, idx, value); break;
        case 1064: rb->OnSetRoomPesideNotice(0, idx, value); break;
        case 1066: rb->OnSetRoomSubHostNotice(0, idx, value); break;
        case 1094: rb->OnSetRoomMemberNotice(0, idx, value); break;
    }
    return 0;
}

int onExitMember(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    int32_t ret = 0;
    if (!Fields(m.in).i32(ret, "ret").ok())
        return -1;
    if (ResponseBase* rb = response()) {
        if (ret == 1)
            rb->OnExitRoomMember(-1, 3038);
        else
            rb->OnExitRoomMember(ret, 3000);
    }
    return 0;
}

int onIdxFlag(Incoming& m) {
    IdxFlag r{};
    if (!Fields(m.in).i32(r.idx, "idx").u8(r.flag, "flag").ok())
        return -1;
    ResponseBase* rb = response();
    if (rb && m.command == 1030)
        rb->OnForbidSomeOneNotice(0, &r);
    if (rb && m.command == 1032)
        rb->OnRoomBlackListNotice(0, &r);
    return 0;
}

int onAddDelBlack(Incoming& m) {
    int32_t ret = 0, idx = 0;
    uint8_t type = 0;
    if (!Fields(m.in).i32(ret, "ret").i32(idx, "idx").u8(type, "type").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (ret == 0)
        rb->OnAddDelBlack(0, 3000, idx, type);
    else if (ret == -1)
        rb->OnAddDelBlack(-1, 3035, idx, type);
    else if (ret == -2)
        rb->OnAddDelBlack(-1, 3036, idx, type);
    return 0;
}

int onManagerNotice(Incoming& m) {
    RoomManagerNotice r{};
    if (!Fields(m.in).i32(r.idx, "idx").u8(r.flag, "flag").u8(r.identity, "identity").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnRoomManagerNotice(0, &r);
    return 0;
}

int onInviteJoin(Incoming& m) {
    int32_t ret = 0;
    if (!Fields(m.in).i32(ret, "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    const int seq = int(m.seq);
    if (ret == 0)
        rb->OnInviteJoinRoom(seq, 0, 3000);
    else if (ret == -1)
        rb->OnInviteJoinRoom(seq, -1, 3033);
    else if (ret == -2)
        rb->OnInviteJoinRoom(seq, -1, 3034);
    return 0;
}

int onInviteJoinNotice(Incoming& m) {
    int32_t player = 0, mine = 0, room = 0;
    if (!Fields(m.in).i32(player, "player_idx").i32(mine, "my_idx").i32(room, "room_idx").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnInviteJoinRoomNotice(player);
    return 0;
}

// ---- room settings ----

// Replies to a kept request: i32 ret, and for the switches a u8 flag.
int onSettingReply(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    Fields f(m.in);
    int32_t ret = 0;
    uint8_t flag = 0;
    f.i32(ret, "ret");
    const bool withFlag = m.command == 1069 || m.command == 1071 || m.command == 1073 || m.command == 1075 ||
                          m.command == 1126 || m.command == 1079;
    if (withFlag)
        f.u8(flag, "flag");
    if (!f.ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    const int key = pending->a;
    switch (m.command) {
        case 1067: rb->OnSetRoomPassword(0, ret, key); break;
        case 1069: rb->OnSetRoomSwitch(0, ret, flag, key); break;
        case 1071: rb->OnSetRoomPrivate(0, ret, flag, key); break;
        case 1073: rb->OnSetUserInOutSwitch(0, ret, flag, key); break;
        case 1075: rb->OnSetGetMicSwitch(0, ret, flag, key); break;
        case 1126: rb->OnSetOnMicSwitch(0, ret, flag, key); break;
        case 1077: rb->OnModifyRoomName(0, ret, key); break;
        case 1047: rb->OnSetRoomAffiche(0, ret, key); break;
        case 1079: rb->OnAllowRoomAllChat(0, ret, flag, key); break;
        case 1081: rb->OnSetRoomSalutatory(0, ret, key); break;
        case 1083: rb->OnSetRoomLogo(0, ret, key); break;
    }
    return 0;
}

// Broadcasts of a changed setting: i32 ret, i32 idx, u8 flag.
int onSettingNotice(Incoming& m) {
    int32_t ret = 0, idx = 0;
    uint8_t flag = 0;
    if (!Fields(m.in).i32(ret, "ret").i32(idx, "idx").u8(flag, "flag").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    switch (m.command) {
        case 1068: rb->OnSetRoomPasswordNotice(0, idx, flag); break;
        case 1070: rb->OnSetRoomSwitchNotice(ret, idx, flag); break;
        case 1072: rb->OnSetRoomPrivateNotice(ret, idx, flag); break;
        case 1074: rb->OnSetUserInOutSwitchNotice(0, idx, flag); break;
        case 1076: rb->OnSetGetMicSwitchNotice(ret, idx, flag); break;
        case 1127: rb->OnSetOnMicSwitchNotice(ret, idx, flag); break;
        case 1080: rb->OnAllowRoomAllChatNotice(ret, idx, flag); break;
    }
    return 0;
}

int onRetIdxNotice(Incoming& m) {
    int32_t ret = 0, idx = 0;
    if (!Fields(m.in).i32(ret, "ret").i32(idx, "idx").ok())
        return -1;
    ResponseBase* rb = response();
    if (rb && m.command == 1082)
        rb->OnSetRoomSalutatoryNotice(ret, idx);
    if (rb && m.command == 1084)
        rb->OnSetRoomLogoNotice(ret, idx);
    return 0;
}

int onRoomNameNotice(Incoming& m) {
    int32_t ret = 0, room = 0;
    char name[512];
    size_t len = 0;
    if (!Fields(m.in).i32(ret, "ret").i32(room, "roomid").text(name, "roomname", &len).ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnModifyRoomNameNotice(ret, room, name, int(len));
    return 0;
}

int onPanel(Incoming& m) {
    Fields f(m.in);
    int32_t ret = 0;
    RoomPanelInfo p{};
    f.i32(ret, "ret").u8(p.pwdflag, "pwdflag").u8(p.roomflag, "roomflag").u8(p.flag3, "flag");
    f.u8(p.inoutflag, "inoutflag").u8(p.flag5, "flag").text(p.name, "name").text(p.notice, "notice");
    f.u8(p.chatflag, "chatflag").text(p.salutatory, "Salutatory").text(p.logopath, "logopath").text(p.pwd, "pwd");
    f.u8(p.flag6, "flag").u8(p.privatemicflag, "privatemicflag");
    if (!f.ok())
        return -1;
    WK_LOG(LOG_INFO, "roompanel.privatemicflag=%d", int(p.privatemicflag));
    if (ResponseBase* rb = response())
        rb->OnGetRoomPanelInfo(0, 3000, &p);
    return 0;
}

int onPrivateMicFlag(Incoming& m) {
    int32_t a = 0;
    uint8_t flag = 0;
    if (!Fields(m.in).i32(a, m.command == 1150 ? "ret" : "idx").u8(flag, "flag").ok())
        return -1;
    ResponseBase* rb = response();
    if (m.command == 1150) {
        WK_LOG(LOG_INFO, "ret=%d, flag=%d", int(a), int(flag));
        if (rb)
            rb->OnOpenRoomPrivateMicFlag(a, flag);
    } else {
        WK_LOG(LOG_INFO, "idx=%d, flag=%d", int(a), int(flag));
        if (rb)
            rb->OnRoomPrivateMicFlagNotice(a, flag);
    }
    return 0;
}

// ---- gifts, income, status ----

int onSendFlower(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    Fields f(m.in);
    int32_t item = 0, count = 0, receiver = 0, ret = 0, gold = 0, silver = 0;
    f.i32(item, "item_idx").i32(count, "count").i32(receiver, "r_idx").i32(ret, "ret");
    if (f.ok() && ret == 0)
        f.i32(gold, "gold").i32(silver, "silver");
    if (!f.ok())
        return -1;
    int code;
    switch (ret) {
        case 0: code = 3000; break;
        case -2: code = 3052; break;
        case -1: code = 3046; break;
        case 1: code = 3047; break;
        case 2: code = 3048; break;
        case 3: code = 3049; break;
        default: return 0;
    }
    if (ResponseBase* rb = response())
        rb->OnSendFlower(ret == 0 ? 0 : -1, code, receiver, item, count, gold, silver);
    return 0;
}

int onFlowerNotice(Incoming& m) {
    FlowerNotice r{};
    Fields f(m.in);
    f.i32(r.s_idx, "s_idx").i32(r.r_idx, "r_idx").i32(r.cate_idx, "cate_idx").i32(r.number, "number");
    f.i32(r.leavings, "leavings").i32(r.value, "value").i32(r.once_num, "once_num");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnFlowerNotice(0, &r);
    return 0;
}

int onFireworks(Incoming& m) {
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    Fields f(m.in);
    int32_t cate = 0, number = 0, ret = 0, gold = 0, silver = 0;
    f.i32(cate, "cate_idx").i32(number, "number").i32(ret, "ret");
    if (f.ok() && ret == 0)
        f.i32(gold, "gold").i32(silver, "silver");
    if (!f.ok())
        return -1;
    if (ret == 0)
        rb->OnSendFireworks(0, 3000, cate, number, gold, silver);
    else if (ret == -1)
        rb->OnSendFireworks(-1, 3046, cate, number, 0, 0);
    else if (ret == 2)
        rb->OnSendFireworks(-1, 3048, cate, number, 0, 0);
    return 0;
}

int onThreeInts(Incoming& m) {
    int32_t a = 0, b = 0, c = 0;
    if (!Fields(m.in).i32(a, "player_idx").i32(b, "cate_idx").i32(c, "count").ok())
        return -1;
    ResponseBase* rb = response();
    if (rb && m.command == 1105)
        rb->OnFireworksNotice(a, b, c);
    if (rb && m.command == 1107)
        rb->OnLotteryNotice(a, b, c);
    return 0;
}

int onRoomLevels(Incoming& m) {
    Fields f(m.in);
    int32_t idx = 0;
    uint8_t byte = 0;
    uint16_t vip = 0;
    ResponseBase* rb = response();
    if (m.command == 1097) {
        if (!f.i32(idx, "idx").u8(byte, "level").ok())
            return -1;
        if (rb)
            rb->OnLevelUp(idx, byte);
    } else {
        if (!f.i32(idx, "idx").u16(vip, "vip level").u8(byte, "is vip").ok())
            return -1;
        if (rb)
            rb->OnVipLevel(idx, vip, byte);
    }
    return 0;
}

int onIncomeRows(Incoming& m) {
    Fields f(m.in);
    uint16_t announced = 0;
    if (!f.u16(announced, "rownum").ok())
        return -1;
    const int rows = announced > 5 ? 5 : announced;
    IncomeRow list[5] = {};
    for (int i = 0; i < rows; ++i)
        f.i32(list[i].income, "income").text(list[i].date, "date");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnShowRoomGetIncome(list, rows);
    return 0;
}

int onGiftRows(Incoming& m) {
    Fields f(m.in);
    uint16_t count = 0;
    if (!f.u16(count, "rownum").fits(count, 12, "row").ok())
        return -1;
    auto list = makeList<GiftRow>(count);
    for (size_t i = 0; i < count; ++i)
        f.i32(list[i].idx, "idx").i32(list[i].giftid, "giftid").i32(list[i].giftcount, "giftcount");
    if (!f.ok())
        return -1;
    ResponseBase* rb = response();
    if (rb && m.command == 1124)
        rb->OnGetGiftSend(count, list.get());
    if (rb && m.command == 1125)
        rb->OnGetGiftRecv(count, list.get());
    return 0;
}

int onCrownKick(Incoming& m) {
    int32_t ret = 0, use = 0, total = 0, idx = 0;
    Fields f(m.in);
    if (!f.i32(ret, "ret").i32(use, "kickuse").i32(total, "totalkick").i32(idx, "idx").ok())
        return -1;
    WK_LOG(LOG_INFO, "ret=%d, kickuse=%d, totalkick=%d, idx=%d", int(ret), int(use), int(total), int(idx));
    if (ResponseBase* rb = response())
        rb->OnCrownKickoutSomeOne(ret, use, total, idx);
    return 0;
}

int onForbidIp(Incoming& m) {
    int32_t ret = 0, idx = 0;
    if (!Fields(m.in).i32(ret, "ret").i32(idx, "idx").ok())
        return -1;
    WK_LOG(LOG_INFO, "ret=%d, idx=%d", int(ret), int(idx));
    if (ResponseBase* rb = response())
        rb->OnForbidUserIp(ret, idx);
    return 0;
}

// ---- private microphones ----

struct MicPlace {
    int32_t posindex = 0, roomid = 0, idx = 0;
    uint16_t mictype = 0;
};

bool readPlace(Fields& f, MicPlace& p) {
    f.i32(p.posindex, "posindex").i32(p.roomid, "roomid").u16(p.mictype, "mictype").i32(p.idx, "idx");
    if (!f.ok())
        return false;
    WK_LOG(LOG_INFO, "idx=%d, posindex=%d, roomid=%d, mictype=%d", int(p.idx), int(p.posindex), int(p.roomid),
           int(p.mictype));
    return true;
}

struct MicError {
    int32_t errorcode = 0, idx = 0, bidx = 0;
};

bool readError(Fields& f, MicError& e) {
    return f.i32(e.errorcode, "errorcode").i32(e.idx, "idx").i32(e.bidx, "bidx").ok();
}

int onPrivateMic(Incoming& m) {
    ResponseBase* rb = response();
    if (!rb) {
        WK_LOG(LOG_ERROR, "rb == NULL");
        return -1;
    }
    Fields f(m.in);
    MicPlace p;
    MicError e;
    int32_t ret = 0, idx = 0, bidx = 0;
    uint16_t type = 0;
    switch (m.command) {
        case 1137:
        case 1143:
        case 1146:
        case 1145:
        case 1148:
            if (!f.i32(ret, "ret").ok())
                return -1;
            if (ret == 0) {
                if (m.command == 1146) {
                    rb->OnInviteWatchPrivateMic();
                    return 0;
                }
                if (!readPlace(f, p))
                    return -1;
                if (m.command == 1137)
                    rb->OnOpenPrivateMic(p.idx, p.mictype, p.posindex, p.roomid);
                if (m.command == 1143 || m.command == 1145)
                    rb->OnRequestWatchPrivateMic(p.idx, p.mictype, p.posindex, p.roomid);
                if (m.command == 1148)
                    rb->OnResponseInviteWatchPrivateMic(p.idx, p.mictype, p.posindex, p.roomid);
                return 0;
            }
            if ((m.command == 1145 || m.command == 1148) && ret != -1) {
                if (!f.i32(idx, "idx").ok())
                    return -1;
                WK_LOG(LOG_INFO, "reject idx=%d", int(idx));
                if (m.command == 1145)
                    rb->OnResponseWatchPrivateMicReject(idx);
                else
                    rb->OnResponseInviteWatchPrivateMicReject(idx);
                return 0;
            }
            if (!readError(f, e))
                return -1;
            if (m.command == 1137)
                rb->OnOpenPrivateMicError(e.errorcode, e.idx, e.bidx);
            if (m.command == 1143)
                rb->OnRequestWatchPrivateMicError(e.errorcode, e.idx, e.bidx);
            if (m.command == 1146)
                rb->OnInviteWatchPrivateMicError(e.errorcode, e.idx, e.bidx);
            if (m.command == 1145)
                rb->OnResponseWatchPrivateMicError(e.errorcode, e.idx, e.bidx);
            if (m.command == 1148)
                rb->OnResponseInviteWatchPrivateMicError(e.errorcode, e.idx, e.bidx);
            return 0;
        case 1139:
        case 1141:
            if (!f.i32(ret, "ret").ok())
                return -1;
            if (ret != -1)
                return 0;
            if (!readError(f, e))
                return -1;
            if (m.command == 1139)
                rb->OnClosePrivateMic(e.errorcode, e.idx, e.bidx);
            else
                rb->OnClosedPrivateMic(e.errorcode, e.idx, e.bidx);
            return 0;
        case 1138:
            if (!f.i32(idx, "idx").u16(type, "mictype").ok())
                return -1;
            WK_LOG(LOG_INFO, "idx=%d, mictype=%d", int(idx), int(type));
            rb->OnPrivateMicOpenNotice(idx, type);
            return 0;
        case 1140:
        case 1144:
        case 1147:
            if (!f.i32(idx, "idx").ok())
                return -1;
            if (m.command == 1140) {
                WK_LOG(LOG_INFO, "idx=%d", int(idx));
                rb->OnPrivateMicCloseNotice(idx);
            }
            if (m.command == 1144)
                rb->OnWatchPrivateMicRequestNotice(idx);
            if (m.command == 1147)
                rb->OnInviteWatchPrivateMicNotice(idx);
            return 0;
        case 1142:
            if (!f.i32(idx, "idx").i32(bidx, "bidx").ok())
                return -1;
            WK_LOG(LOG_INFO, "idx=%d, bidx=%d", int(idx), int(bidx));
            rb->OnClosedPrivateMicNotice(idx, bidx);
            return 0;
        case 1149:
            if (!readPlace(f, p))
                return -1;
            rb->OnPrivateMicWatchNotice(p.idx, p.mictype, p.posindex, p.roomid);
            return 0;
    }
    return 0;
}

DecoderRegistrar r1(Table::Room, {1055}, onApplyMember);
DecoderRegistrar r2(Table::Room, {1056}, onAuditApply);
DecoderRegistrar r3(Table::Room, {1057, 1060, 1108, 1109, 1128, 1129, 1130, 1131, 1099}, onTwoInts);
DecoderRegistrar r4(Table::Room, {1058, 1095, 1117, 1048, 1110, 1112}, onOneInt);
DecoderRegistrar r5(Table::Room, {1085}, onApplyList);
DecoderRegistrar r6(Table::Room, {1086, 1087}, onMemberList);
DecoderRegistrar r7(Table::Room, {1059, 1061, 1063, 1065, 1093}, onRoleResult);
DecoderRegistrar r8(Table::Room, {1062, 1064, 1066, 1094}, onRoleNotice);
DecoderRegistrar r9(Table::Room, {1091}, onExitMember);
DecoderRegistrar r10(Table::Room, {1030, 1032}, onIdxFlag);
DecoderRegistrar r11(Table::Room, {1031}, onAddDelBlack);
DecoderRegistrar r12(Table::Room, {1034}, onManagerNotice);
DecoderRegistrar r13(Table::Room, {1120}, onInviteJoin);
DecoderRegistrar r14(Table::Room, {1121}, onInviteJoinNotice);
DecoderRegistrar r15(Table::Room, {1067, 1069, 1071, 1073, 1075, 1126, 1077, 1047, 1079, 1081, 1083},
                     onSettingReply);
DecoderRegistrar r16(Table::Room, {1068, 1070, 1072, 1074, 1076, 1127, 1080}, onSettingNotice);
DecoderRegistrar r17(Table::Room, {1082, 1084}, onRetIdxNotice);
DecoderRegistrar r18(Table::Room, {1078}, onRoomNameNotice);
DecoderRegistrar r19(Table::Room, {1092}, onPanel);
DecoderRegistrar r20(Table::Room, {1150, 1151}, onPrivateMicFlag);
DecoderRegistrar r21(Table::Room, {1049}, onSendFlower);
DecoderRegistrar r22(Table::Room, {1050}, onFlowerNotice);
DecoderRegistrar r23(Table::Room, {1104}, onFireworks);
DecoderRegistrar r24(Table::Room, {1105, 1107}, onThreeInts);
DecoderRegistrar r25(Table::Room, {1097, 1098}, onRoomLevels);
DecoderRegistrar r26(Table::Room, {1111}, onIncomeRows);
DecoderRegistrar r27(Table::Room, {1124, 1125}, onGiftRows);
DecoderRegistrar r28(Table::Room, {1152}, onCrownKick);
DecoderRegistrar r29(Table::Room, {1153}, onForbidIp);
DecoderRegistrar r30(Table::Room, {1137, 1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149},
                     onPrivateMic);

}  // namespace
}  // namespace wk
