// Decoders of the room's login, user, microphone-queue, chat, score and game
// messages, and the two handlers of a query connection.
#include "DecodeUtil.h"
#include "TextParse.h"

namespace wk {
namespace {

// ---- records ----

// A mic entry: idx, musicid, bk, pkidx, pkmusicid, pkbk, level, name (128,
// zero-terminated), and a last byte (kept as the song type).
Fields& readMicEntry(Fields& f, WaitMicInfo& e) {
    f.i32(e.idx, "idx").i32(e.musicid, "musicid").i16(e.bk, "bk").i32(e.pkidx, "pkidx");
    f.i32(e.pkmusicid, "pkmusicid").i16(e.pkbk, "pkbk").u8(e.level, "level").text(e.name, "name", nullptr, true);
    return f.i8(e.type, "type");
}

// The current microphone: its state bytes go to state and pkstate, the pk
// flag to level and the speed to type.
Fields& readCurrentMic(Fields& f, WaitMicInfo& e) {
    f.i32(e.idx, "idx").i32(e.musicid, "musicid").i16(e.bk, "bk").u8(e.state, "state").i32(e.pkidx, "pkidx");
    f.i32(e.pkmusicid, "pkmusicid").i16(e.pkbk, "pkbk").u8(e.pkstate, "pkstate").u8(e.level, "pk flag");
    return f.text(e.name, "name", nullptr, true).i8(e.type, "speed");
}

Fields& readAddresses(Fields& f, AvServerAddress& a) {
    char ip[120];
    size_t len = 0;
    if (f.text(ip, "ip telcom", &len).ok())
        ac::splitAddresses(ip, len, a.telcom);
    f.u16(a.telcomPort, "port telcom");
    if (f.text(ip, "ip netcom", &len).ok())
        ac::splitAddresses(ip, len, a.netcom);
    return f.u16(a.netcomPort, "port netcom");
}

// ---- login and users ----

int onConfirmToken(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    Fields f(m.in);
    int32_t ret = 0;
    if (!f.failAs("read re error").i32(ret, "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (ret == 0) {
        char key[16];
        size_t len = 0;
        if (!Fields(m.in).text(key, "sessionkey", &len).ok())
            return -1;
        setSessionKey(kRoom, key, len);
        if (rb)
            rb->OnConfirmToken(0, 3000);
    } else if (ret == -1 || ret == -2) {
        if (rb)
            rb->OnConfirmToken(ret, 3001);
    }
    return 0;
}

int onEnterRoom(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    Fields f(m.in);
    EnterRoomResult r{};
    if (!f.u8(r.ret, "ret").ok())
        return -1;
    if (r.ret == 1) {
        if (!f.u8(r.identity, "identity").ok())
            return -1;
    } else {
        WK_LOG(LOG_ERROR, "room login error(%d)", int(r.ret));
        clearSessionKey(kRoom);
    }
    if (r.ret <= 12)
        if (ResponseBase* rb = response())
            rb->OnEnterRoom(r.ret == 1 ? 0 : -1, 3002 + r.ret, &r, pending->a);
    return 0;
}

int onPlayerEnter(Incoming& m) {
    RoomPlayerEnter p{};
    if (!Fields(m.in).i32(p.idx, "idx").u8(p.identity, "identity").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnRoomPlayerEnter(0, &p);
    return 0;
}

int onPlayerLeave(Incoming& m) {
    int32_t idx = 0;
    if (!Fields(m.in).i32(idx, "idx").ok())
        return -1;
    if (idx == ownIdx())
        clearSessionKey(kRoom);
    if (ResponseBase* rb = response())
        rb->OnRoomPlayerLeave(0, idx);
    return 0;
}

int roomAll(Incoming& m, bool full) {
    Fields f(m.in);
    RoomAllInfo r{};
    if (!full)
        f.failAs("read usernum error");
    f.u16(r.userCount, "usernum");
    Fields g(m.in);
    if (!f.ok() || !g.fits(r.userCount, 4, "idx").ok())
        return -1;
    std::vector<int32_t> users(r.userCount);
    for (auto& v : users)
        g.i32(v, "idx");
    g.u16(r.micCount, "micnum").fits(r.micCount, 24, "mic");
    if (!g.ok())
        return -1;
    auto mics = makeList<WaitMicInfo>(size_t(r.micCount) + 1);
    for (size_t i = 0; i < r.micCount; ++i)
        readMicEntry(g, mics[i]);
    if (full)
        g.i32(r.vjIdx, "vj idx");
    readCurrentMic(g, mics[r.micCount]);
    if (!g.ok())
        return -1;
    std::vector<RoomManagerEntry> managers;
    std::vector<char> text(1, '\0');
    if (full) {
        g.u16(r.managerCount, "managernum").fits(r.managerCount, 5, "manager");
        if (!g.ok())
            return -1;
        managers.resize(r.managerCount);
        for (auto& e : managers)
            g.i32(e.idx, "manager idx").u8(e.identity, "identity");
        g.blob(text, 65535, "text");
    }
    readAddresses(g, r.addresses);
    if (!g.ok())
        return -1;
    r.users = users.data();
    r.mics = mics.get();
    r.current = &mics[r.micCount];
    r.managers = managers.data();
    r.text = text.data();
    if (ResponseBase* rb = response())
        rb->OnGetRoomAllInfomation(0, 3000, &r, 0);
    return 0;
}

int onRoomAll(Incoming& m) { return roomAll(m, true); }
int onRoomAllQuery(Incoming& m) { return roomAll(m, false); }

int onPanelQuery(Incoming& m) {
    Fields f(m.in);
    int32_t ret = 0;
    uint8_t skipped = 0;
    RoomPanelInfo p{};
    f.i32(ret, "ret").u8(p.pwdflag, "pwdflag").u8(skipped, "isFree").u8(skipped, "isScore").u8(skipped, "isFree");
    f.text(p.name, "name").text(p.pwd, "pwd");
    if (!f.ok())
        return -1;
    p.flag3 = 1;
    p.flag5 = 1;
    p.flag6 = 1;
    p.chatflag = 1;
    if (ResponseBase* rb = response())
        rb->OnGetRoomPanelInfo(0, 3000, &p);
    return 0;
}

int onRoomValue(Incoming& m) {
    int32_t v = 0;
    if (m.command != 1102 && !Fields(m.in).i32(v, m.command == 1103 ? "player_idx" : "room_idx").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    switch (m.command) {
        case 1101: rb->OnRoomIdxNotice1101(v); break;
        case 1100: rb->OnRoomDeleted(v); break;
        case 1102: rb->OnItemNotice(0); break;
        case 1103: rb->OnRoomPlayerIdxNotice(v); break;
    }
    return 0;
}

int onAvAddress(Incoming& m) {
    Fields f(m.in);
    AvServerAddress a{};
    if (!readAddresses(f, a).ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnAvServerAddress(&a);
    return 0;
}

int onGmIdx(Incoming& m) {
    int32_t idx = 0;
    uint8_t add = 0;
    if (!Fields(m.in).i32(idx, "gm idx").u8(add, "is add").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGmIdxNotice(idx, add);
    return 0;
}

int onPcData(Incoming& m) {
    int32_t value = 0;
    char buf[1024];
    size_t len = 0;
    if (!Fields(m.in).i32(value, "value").text(buf, "buf", &len).ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnRecvPcData(value, buf, int(len));
    return 0;
}

int onRoomEvent(Incoming& m) {
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    switch (m.command) {
        case 1090: rb->OnRoomEvent1090(); break;
        case 1113: rb->OnRoomEvent1113(); break;
        case 1114: rb->OnRoomEvent1114(); break;
        case 1155: rb->OnUpdateSong(); break;
    }
    return 0;
}

// ---- microphone queue ----

int onWaitMicAdded(Incoming& m) {
    Fields f(m.in);
    WaitMicInfo e{};
    f.i32(e.idx, "idx").i32(e.musicid, "musicid").i16(e.bk, "bk").u8(e.level, "level");
    f.text(e.name, "name", nullptr, true).i8(e.type, "type");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnWaitMicAdded(0, &e);
    return 0;
}

int onPkAdded(Incoming& m) {
    Fields f(m.in);
    PkMicInfo e{};
    f.i32(e.idx, "idx").i32(e.musicid, "musicid").i16(e.bk, "bk").i32(e.pkidx, "pkidx");
    f.i32(e.pkmusicid, "pkmusicid").i16(e.pkbk, "pkbk").u8(e.level, "level");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnWaitMicPKAdded(0, &e);
    return 0;
}

int onOnMic(Incoming& m) {
    Fields f(m.in);
    OnMicInfo e{};
    if (!readMicEntry(f, e).ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnOnMic(0, &e);
    return 0;
}

int onMicMove(Incoming& m) {
    Fields f(m.in);
    uint8_t tag = 0;
    MicMove mv{};
    if (!f.u8(tag, "tag").i32(mv.idx, "idx").u8(mv.flag, "flag").ok())
        return -1;
    mv.tag = tag;
    ResponseBase* rb = response();
    if (rb && m.command == 1017)
        rb->OnUpWaitMicNotice(0, &mv);
    if (rb && m.command == 1019)
        rb->OnDownWaitMicNotice(0, &mv);
    return 0;
}

int onTwoValues(Incoming& m) {
    int32_t a = 0, b = 0;
    if (!Fields(m.in).i32(a, "idx").i32(b, "second idx").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    switch (m.command) {
        case 1011: rb->OnCancelWaitMicNotice(0, a, b); break;
        case 1015: rb->OnCancelWaitMicPKNotice(0, b, a); break;
        case 1028: rb->OnKickSomeOneNotice(b, a); break;
    }
    return 0;
}

int onMicIdx(Incoming& m) {
    int32_t idx = 0;
    if (!Fields(m.in).i32(idx, m.command == 1096 ? "ret" : "idx").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    switch (m.command) {
        case 1039: rb->OnVjMicOnNotice(0, idx); break;
        case 1041: rb->OnVjMicOffNotice(0, idx); break;
        case 1046: rb->OnGiveOffMicNotice(0, idx); break;
        case 1096: rb->OnApplyGetVJmic(idx); break;
    }
    return 0;
}

int onGiveOnVjMic(Incoming& m) {
    int32_t idx = 0;
    uint8_t flag = 0;
    if (!Fields(m.in).i32(idx, "idx").u8(flag, "flag").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnRoomGiveOnVjMic(idx, flag);
    return 0;
}

int onWaitMicList(Incoming& m) {
    Fields f(m.in);
    uint16_t announced = 0;
    if (!f.u16(announced, "micNum").ok())
        return -1;
    const size_t count = announced > 30 ? 30 : announced;
    int32_t list[30] = {};
    for (size_t i = 0; i < count; ++i)
        f.i32(list[i], "wait mic list");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetWaitMicList(int(count), list);
    return 0;
}

int onUpLoss(Incoming& m) {
    int32_t idx = 0;
    uint8_t loss = 0;
    if (!Fields(m.in).i32(idx, "player_idx").u8(loss, "uploss").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnUpLossNotice(idx, loss);
    return 0;
}

// ---- chat, scores, games ----

int onPrivateChat(Incoming& m) {
    int32_t idx = 0;
    std::vector<char> text;
    if (!Fields(m.in).i32(idx, "idx").blob(text, 65535, "message").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnChatMessage(0, idx, text.data(), int(text.size()) - 1, 0);
    return 0;
}

int onPublicChat(Incoming& m) {
    Fields f(m.in);
    int32_t ret = 0, idx = 0, value = 0;
    std::vector<char> text;
    if (!f.i32(ret, "ret").ok())
        return -1;
    if (ret == 1 && !f.i32(idx, "idx").blob(text, 65535, "message").i32(value, "value").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (ret == 1)
        rb->OnRoomPublicChat(0, 3000, idx, text.data(), int(text.size()) - 1, value);
    else if (ret == 0)
        rb->OnRoomPublicChat(-1, 3044, 0, nullptr, 0, 0);
    else if (ret == -1)
        rb->OnRoomPublicChat(-1, 3043, 0, nullptr, 0, 0);
    return 0;
}

int onRoomNotice(Incoming& m) {
    int32_t from = 0;
    std::vector<char> text;
    if (!Fields(m.in).i32(from, "from_idx").blob(text, 65535, "content").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnRoomNoticeMessage(0, text.data(), int(text.size()) - 1);
    return 0;
}

int onScore(Incoming& m) {
    Fields f(m.in);
    uint8_t haspk = 0;
    int32_t idx = 0, exp = 0;
    char info[1024];
    size_t len = 0;
    if (!f.u8(haspk, "haspk").i32(idx, "idx").i32(exp, "exp").text(info, "scoreinfo", &len).ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnRoomScoreResult(idx, 0, exp, info, int(len));
    return 0;
}

int onFlowerCount(Incoming& m) {
    int32_t count = 0;
    if (!Fields(m.in).i32(count, m.command == 1156 ? "recvcount" : "recv flower count").ok())
        return -1;
    ResponseBase* rb = response();
    if (m.command == 1156) {
        WK_LOG(LOG_INFO, "recvcount=%d", int(count));
        if (rb)
            rb->OnRecvFlowerCount(count);
    } else if (rb) {
        rb->OnRecvFlowerCountNotice(count);
    }
    return 0;
}

int onTopMusic(Incoming& m) {
    int32_t songs = 0, score = 0;
    std::vector<char> name;
    Fields f(m.in);
    if (!f.i32(songs, "songcount").i32(score, "topmusicscore").blob(name, 65535, "topmusicname").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnTopMusicScore(songs, score, name.data(), int(name.size()) - 1);
    return 0;
}

int onGameHandle(Incoming& m) {
    int32_t value = 0;
    std::vector<char> info;
    if (!Fields(m.in).i32(value, "value").blob(info, 65535, "game info").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnSendGameHandle(value, info.data(), int(info.size()) - 1);
    return 0;
}

// At most 16 dice values are read; the count read is reported.
bool readDice(Fields& f, char (&dice)[16], int& count) {
    int32_t announced = 0;
    if (!f.i32(announced, "dicenum").ok())
        return false;
    count = announced < 0 ? 0 : announced > 16 ? 16 : int(announced);
    for (int i = 0; i < count; ++i) {
        uint8_t v = 0;
        f.u8(v, "dice");
        dice[i] = char(v);
    }
    return f.ok();
}

int onDiceStart(Incoming& m) {
    Fields f(m.in);
    char dice[16] = {};
    int count = 0;
    if (!readDice(f, dice, count))
        return -1;
    if (ResponseBase* rb = response())
        rb->OnDiceStart(count, dice);
    return 0;
}

int onDiceNotice(Incoming& m) {
    Fields f(m.in);
    int32_t idx = 0;
    char dice[16] = {};
    int count = 0;
    if (!f.i32(idx, "idx").ok() || !readDice(f, dice, count))
        return -1;
    if (ResponseBase* rb = response())
        rb->OnDiceNotice(idx, count, dice);
    return 0;
}

int onDiceTimes(Incoming& m) {
    int32_t idx = 0, times = 0;
    if (!Fields(m.in).i32(idx, "idx").i32(times, "times").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnDiceTimes(idx, times);
    return 0;
}

int onKtvRoomInfo(Incoming& m) {
    int32_t value = 0;
    uint8_t flag = 0;
    char name[51];
    size_t len = 0;
    if (!Fields(m.in).i32(value, "value").u8(flag, "flag").text(name, "name", &len).ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetKtvRoomInfo(value, name, int(len), flag);
    return 0;
}

int onSeabedRoom(Incoming& m) {
    Fields f(m.in);
    int32_t game = 0, idx = 0, reward = 0;
    char name[128];
    size_t len = 0;
    if (!Fields(m.in).failAs("seabet(room):read gameid error").i32(game, "gameid").ok())
        return -1;
    if (!f.i32(idx, "idx").text(name, "username", &len).i32(reward, "reward").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnSeabedGameRoomResult(game, idx, name, int(len), reward);
    return 0;
}

DecoderRegistrar r1(Table::Room, {1001}, onConfirmToken);
DecoderRegistrar r2(Table::Room, {1002}, onEnterRoom);
DecoderRegistrar r3(Table::Room, {1005}, onPlayerEnter);
DecoderRegistrar r4(Table::Room, {1006}, onPlayerLeave);
DecoderRegistrar r5(Table::Room, {1007}, onRoomAll);
DecoderRegistrar r6(Table::RoomQuery, {1007}, onRoomAllQuery);
DecoderRegistrar r7(Table::RoomQuery, {1092}, onPanelQuery);
DecoderRegistrar r8(Table::Room, {1100, 1101, 1102, 1103}, onRoomValue);
DecoderRegistrar r9(Table::Room, {1115}, onAvAddress);
DecoderRegistrar r10(Table::Room, {1116}, onGmIdx);
DecoderRegistrar r11(Table::Room, {1119}, onPcData);
DecoderRegistrar r12(Table::Room, {1090, 1113, 1114, 1155}, onRoomEvent);
DecoderRegistrar r13(Table::Room, {1010}, onWaitMicAdded);
DecoderRegistrar r14(Table::Room, {1014}, onPkAdded);
DecoderRegistrar r15(Table::Room, {1022}, onOnMic);
DecoderRegistrar r16(Table::Room, {1017, 1019}, onMicMove);
DecoderRegistrar r17(Table::Room, {1011, 1015, 1028}, onTwoValues);
DecoderRegistrar r18(Table::Room, {1039, 1041, 1046, 1096}, onMicIdx);
DecoderRegistrar r19(Table::Room, {1043}, onGiveOnVjMic);
DecoderRegistrar r20(Table::Room, {1136}, onWaitMicList);
DecoderRegistrar r21(Table::Room, {1167}, onUpLoss);
DecoderRegistrar r22(Table::Room, {1036}, onPrivateChat);
DecoderRegistrar r23(Table::Room, {1037}, onPublicChat);
DecoderRegistrar r24(Table::Room, {1052}, onRoomNotice);
DecoderRegistrar r25(Table::Room, {1026}, onScore);
DecoderRegistrar r26(Table::Room, {1156, 1174}, onFlowerCount);
DecoderRegistrar r27(Table::Room, {1157}, onTopMusic);
DecoderRegistrar r28(Table::Room, {1162}, onGameHandle);
DecoderRegistrar r29(Table::Room, {1169}, onDiceStart);
DecoderRegistrar r30(Table::Room, {1170}, onDiceNotice);
DecoderRegistrar r31(Table::Room, {1171}, onDiceTimes);
DecoderRegistrar r32(Table::Room, {1175}, onKtvRoomInfo);
DecoderRegistrar r33(Table::Room, {10021}, onSeabedRoom);

}  // namespace
}  // namespace wk
