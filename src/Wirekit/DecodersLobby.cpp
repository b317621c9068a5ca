// Decoders of the lobby's login, user, relation, friend-list and club messages.
#include "DbResult.h"
#include "DecodeUtil.h"

namespace wk {

namespace {
int32_t g_ownIdx = 0;
}

void setOwnIdx(int32_t idx) { g_ownIdx = idx; }
int32_t ownIdx() { return g_ownIdx; }

Fields& readUserBlock(Fields& f, UserRecord& u, uint16_t (&items)[kUserListMax]) {
    f.i32(u.idx, "idx").text(u.text2, "text2").text(u.nick, "nick").text(u.text4, "text4");
    f.text(u.text5, "text5").text(u.text6, "text6").text(u.text7, "text7").i32(u.value8, "value8");
    f.u8(u.byte9, "byte9").text(u.text10, "text10").text(u.text11, "text11").text(u.text12, "text12");
    f.text(u.text13, "text13").u8(u.byte14, "byte14").text(u.text15, "text15");
    uint8_t present = 0;
    f.u8(present, "list flag");
    u.list = items;
    u.listCount = 0;
    if (f.ok() && present) {
        int8_t count = 0;
        f.u8(u.listValue, "list value").i8(count, "list count");
        for (int i = 0; f.ok() && i < count; ++i) {
            uint16_t v = 0;
            f.u16(v, "list item");
            if (f.ok() && i < kUserListMax)
                items[u.listCount++] = v;
        }
    }
    f.text(u.text17, "text17").i32(u.value18, "value18").i32(u.value19, "value19");
    f.text(u.text20, "text20").i32(u.value21, "value21");
    return f;
}

namespace {

// ---- login and users ----

int onTokenLogin(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    Fields f(m.in);
    int32_t ret = 0;
    if (!f.i32(ret, "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (ret == -2) {
        WK_LOG(LOG_ERROR, "CMD_TOKENLOGIN_C2L2C ret=%d", int(ret));
        if (rb)
            rb->OnLoginLobby(-1, 2003, nullptr, nullptr, 0, pending->a);
        return 0;
    }
    if (ret != 0 && ret != 1)
        return 0;

    char key[16];
    size_t keyLen = 0;
    UserRecord u{};
    uint16_t items[kUserListMax] = {};
    u.ret = ret;
    f.text(key, "sessionkey", &keyLen);
    readUserBlock(f, u, items);
    uint8_t status = 0;
    int32_t friends = 0;
    f.u8(status, "status").i32(friends, "friend count").fits(friends, 14, "friend list");
    if (!f.ok())
        return -1;
    auto list = makeList<FriendEntry>(size_t(friends));
    for (int32_t i = 0; i < friends; ++i) {
        FriendEntry& e = list[size_t(i)];
        f.i32(e.value1, "friend").text(e.text1, "friend").u16(e.value2, "friend").i32(e.value3, "friend");
        f.text(e.text2, "friend");
    }
    LoginLobbyInfo info{};
    f.u16(info.value, "value");
    if (f.ok() && u.value8 >= 100)
        f.i32(info.extra1, "extra1").i32(info.extra2, "extra2");
    f.i32(u.group_versionid, "group_versionid").u16(u.singerlevel, "singerlevel");
    f.i32(u.singer_expvalue, "m_singer_expvalue").u16(u.wealthlevel, "wealthlevel");
    f.i32(u.wealth_expvalue, "m_wealth_expvalue").i32(u.m_roomright_versionid, "m_roomright_versionid");
    if (!f.ok())
        return -1;
    // The flower count closes the message; a reply without it still counts.
    if (!m.in.ReadInt(u.recv_flower_count)) {
        u.recv_flower_count = 0;
        WK_LOG(LOG_ERROR, "read recv_flower_count error");
    }
    WK_LOG(LOG_INFO, "singerlevel=%d, singer_expvalue=%d, wealthlevel=%d, wealth_expvalue=%d", int(u.singerlevel),
           int(u.singer_expvalue), int(u.wealthlevel), int(u.wealth_expvalue));
    u.friendCount = friends;
    u.friends = list.get();

    setSessionKey(kLobby, key, keyLen);
    if (ret == 0)
        setOwnIdx(u.idx);
    if (rb)
        rb->OnLoginLobby(0, ret == 0 ? 2000 : 2004, &u, &info, status, pending->a);
    return 0;
}

// {i32 idx; u8 relation; i32 lobbyid} and, for 33 and 34, an i32 value.
int onRelation(Incoming& m) {
    Fields f(m.in);
    RelationNotice r{};
    f.i32(r.idx, "idx").u8(r.relation, "relation").i32(r.lobbyid, "lobbyid");
    if (m.command == 33 || m.command == 34)
        f.i32(r.value, "value");
    if (!f.ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    switch (m.command) {
        case 2: rb->OnRelationNotice2(0, &r); break;
        case 3: rb->OnRelationNotice3(0, &r); break;
        case 33: rb->OnRelationNotice33(0, &r); break;
        default: rb->OnRelationNotice34(0, &r); break;
    }
    return 0;
}

int onUserInfo(Incoming& m) {
    Fields f(m.in);
    int32_t ret = 0;
    if (!f.i32(ret, "ret").ok())
        return -1;
    UserRecord u{};
    uint16_t items[kUserListMax] = {};
    u.ret = ret;
    u.list = items;
    ResponseBase* rb = response();
    if (ret == 0) {
        readUserBlock(f, u, items).u16(u.singerlevel, "singerlevel").u16(u.wealthlevel, "wealthlevel");
        if (!f.ok())
            return -1;
        WK_LOG(LOG_INFO, "idx=%d, singerlevel=%d, wealthlevel=%d", int(u.idx), int(u.singerlevel),
               int(u.wealthlevel));
        if (rb)
            rb->OnGetUserInfo(0, 2000, &u);
    } else if (ret == -2) {
        if (!f.i32(u.idx, "idx").ok())
            return -1;
        if (rb)
            rb->OnGetUserInfo(-1, 2005, &u);
    }
    return 0;
}

int onNickName(Incoming& m) {
    Fields f(m.in);
    int32_t ret = 0;
    if (!f.i32(ret, "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (ret != 0) {
        if (rb)
            rb->OnChangeNickName(-1, 2034, nullptr, 0);
        return 0;
    }
    char name[64];
    size_t len = 0;
    if (!f.text(name, "name", &len).ok())
        return -1;
    if (rb)
        rb->OnChangeNickName(0, 0, name, int(len));
    return 0;
}

int onIdxNotice12(Incoming& m) {
    int32_t idx = 0;
    if (!Fields(m.in).failAs("read idx errer").i32(idx, "idx").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnLobbyIdxNotice12(0, idx);
    return 0;
}

int onAvatar(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    int32_t ret = 0;
    if (!Fields(m.in).i32(ret, "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (m.command == 38) {
        if (ret == 0)
            rb->OnCreateAvatar(0, 0);
        else if (ret == 1)
            rb->OnCreateAvatar(-1, 2032);
    } else {
        if (ret == 0)
            rb->OnChangeAvatar(0, 0);
        else
            rb->OnChangeAvatar(-1, 2033);
    }
    return 0;
}

int onLobbyInfo(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    LobbyInfo li{};
    if (!Fields(m.in).i32(li.lobbyid, "lobbyid").text(li.lobbyname, "lobbyname").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetLobbyInfo(0, 0, &li, pending->a);
    return 0;
}

int onFriendLocation(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    int32_t friendIdx = 0, lobbyId = 0, roomId = 0;
    Fields f(m.in);
    if (!f.i32(friendIdx, "friend_idx").i32(lobbyId, "lobbyid").i32(roomId, "roomid").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnQueryFriendLocation(0, 0, friendIdx, lobbyId, roomId, pending->a);
    return 0;
}

int onPartInfo(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    Fields f(m.in);
    int32_t ret = 0, fromIdx = 0;
    PartInfo p{};
    f.i32(ret, "ret").i32(fromIdx, "from_idx").i32(p.idx, "idx").u8(p.sex, "sex").u16(p.age, "age");
    f.text(p.province, "province").text(p.city, "city").text(p.nick, "nick").u8(p.singlevel, "singlevel");
    if (!f.ok())
        return -1;
    ResponseBase* rb = response();
    if (p.idx != fromIdx) {
        if (rb)
            rb->OnGetPartInfo(0, ret, &p, pending->a);
        return 0;
    }
    if (!f.i32(p.gold, "gold").i32(p.silver, "silver").i32(p.value, "value").ok())
        return -1;
    if (rb)
        rb->OnGetPartInfoResult(0, ret, &p, pending->a);
    return 0;
}

int onSmallNotice(Incoming& m) {
    Fields f(m.in);
    ResponseBase* rb = response();
    switch (m.command) {
        case 49: {
            int32_t idx = 0;
            if (!f.i32(idx, "idx").ok())
                return -1;
            if (rb)
                rb->OnApplyAddFriend(idx);
            return 0;
        }
        case 58: {
            int32_t idx = 0;
            uint8_t flag = 0;
            if (!f.i32(idx, "idx").u8(flag, "flag").ok())
                return -1;
            if (rb)
                rb->OnLobbyEvent58(idx, flag);
            return 0;
        }
        case 90: {
            int32_t v = 0;
            if (!f.i32(v, "versionid").ok())
                return -1;
            if (rb)
                rb->OnVersionIdNotice(v);
            return 0;
        }
        case 109: {
            int32_t v = 0;
            if (!f.i32(v, "value").ok())
                return -1;
            if (rb)
                rb->OnLobbyEvent109(v);
            return 0;
        }
        case 1009: {
            int32_t idx = 0;
            uint16_t state = 0;
            if (!f.i32(idx, "idx").u16(state, "state").ok())
                return -1;
            if (rb)
                rb->OnUserStateNotice(idx, state);
            return 0;
        }
        case 1010: {
            int32_t idx = 0;
            char loge[128];
            size_t len = 0;
            if (!f.i32(idx, "idx").text(loge, "loge", &len).ok())
                return -1;
            if (rb)
                rb->OnUserLogeNotice(idx, loge, int(len));
            return 0;
        }
        case 1011: {
            char ip[21] = {};
            uint16_t port = 0;
            if (!f.text(ip, 20, "server ip").u16(port, "server_port").ok())
                return -1;
            if (rb)
                rb->OnServerAddressNotice(ip, port);
            return 0;
        }
    }
    return 0;
}

int onEvent107(Incoming& m) {
    Fields f(m.in);
    int32_t count = 0;
    if (!f.i32(count, "count").fits(count, 6, "list").ok())
        return -1;
    auto list = makeList<Lobby107Entry>(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        f.i32(list[size_t(i)].value, "value").text(list[size_t(i)].text, "text");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnLobbyEvent107(count, list.get());
    return 0;
}

int onEvent108(Incoming& m) {
    Fields f(m.in);
    Lobby108First first{};
    int32_t count = 0;
    f.text(first.text, "first", nullptr, true).i32(count, "count").fits(count, 2, "list");
    if (!f.ok())
        return -1;
    auto list = makeList<Lobby108Entry>(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        f.text(list[size_t(i)].text, "list", nullptr, true);
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnLobbyEvent108(&first, list.get(), count);
    return 0;
}

int onBareEvent(Incoming& m) {
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    switch (m.command) {
        case 51: rb->OnLobbyEvent51(); break;
        case 86: rb->OnLobbyEvent86(); break;
        case 100: rb->OnLobbyEvent100(); break;
        case 1005: rb->OnLobbyEvent1005(); break;
        case 1007: rb->OnLobbyEvent1007(); break;
        case 1012: rb->OnLobbyEvent1012(); break;
    }
    return 0;
}

int onEvent1000(Incoming& m) {
    std::vector<char> text;
    if (!Fields(m.in).blob(text, 65535, "text").ok())
        return -1;
    int len = int(text.size()) - 1;
    if (len > 0)
        if (ResponseBase* rb = response())
            rb->OnLobbyEvent1000(0, text.data(), len);
    return 0;
}

// ---- hidden state ----

int onHideInfo(Incoming& m) {
    Fields f(m.in);
    int32_t count = 0;
    if (!f.failAs("get user hide num").i32(count, "count").ok())
        return -1;
    Fields g(m.in);
    if (!g.fits(count, 5, "hide list").ok())
        return -1;
    auto list = makeList<HideEntry>(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        g.i32(list[size_t(i)].idx, "idx").u8(list[size_t(i)].hidden, "hidden");
    if (!g.ok())
        return -1;
    UserHideList hl{count, list.get()};
    if (ResponseBase* rb = response())
        rb->OnGetUserHideInfo(0, 2000, &hl);
    return 0;
}

int onHideChange(Incoming& m) {
    int32_t ret = 0;
    if (!Fields(m.in).i32(ret, "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (m.command == 10016)
        rb->OnChangeUserHideInfo(ret, 2000);
    else
        rb->OnChangeUserDefaultHideInfo(ret, 2000);
    return 0;
}

int onHideChanged(Incoming& m) {
    int32_t idx = 0;
    uint8_t hide = 0, enter = 0;
    Fields f(m.in);
    if (!f.i32(idx, "change user hide").u8(hide, "user is hide").u8(enter, "user is enter room").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnUserHideChanged(idx, hide, enter);
    return 0;
}

// ---- friends and black list ----

int onAddFriend(Incoming& m) {
    int32_t ret = 0, value = 0;
    if (!Fields(m.in).i32(ret, "ret").i32(value, "value").ok())
        return -1;
    int code;
    switch (ret) {
        case 0: code = 2007; break;
        case 1: code = 2009; break;
        case 2: code = 2010; break;
        case 3: code = 2011; break;
        case 4: code = 2012; break;
        case 5: code = 2013; break;
        case 7: code = 2020; break;
        case -99: code = 2015; break;
        case -98: code = 2016; break;
        case -97: code = 2017; break;
        case -1: code = 2018; break;
        case -2: code = 2019; break;
        default: return 0;
    }
    if (ResponseBase* rb = response())
        rb->OnAddFriend(ret == 0 ? 0 : -1, code, value);
    return 0;
}

int onFriendRefused(Incoming& m) {
    int32_t idx = 0;
    if (!Fields(m.in).i32(idx, "idx").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnAddFriend(-1, 2008, idx);
    return 0;
}

int onFriendOp(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    int32_t ret = 0;
    if (!Fields(m.in).i32(ret, "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    const int key = pending->a;
    if (m.command == 13) {
        switch (ret) {
            case -99: rb->OnAddBlack(-1, 2023, key); break;
            case -98: rb->OnAddBlack(-1, 2024, key); break;
            case -97: rb->OnAddBlack(-1, 2025, key); break;
            case -1: rb->OnAddBlack(-1, 2026, key); break;
            default: rb->OnAddBlack(0, 2022, key); break;
        }
    } else if (m.command == 14) {
        if (ret == 0)
            rb->OnDelFriend(0, 2007, key);
        else
            rb->OnDelFriend(-1, 2021, key);
    } else {
        if (ret == 0)
            rb->OnDelBlack(0, 2022, key);
        else
            rb->OnDelBlack(-1, 2027, key);
    }
    return 0;
}

// A str field holding a stream of its own (its first two bytes its length).
bool innerStream(Fields& f, std::string& bytes, const char* name) {
    if (!f.ok())
        return false;
    if (!f.in().ReadStdString(bytes)) {
        f.fits(1, size_t(-1) / 2, name);  // logs the failure
        return false;
    }
    return true;
}

int onIdList(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    Fields f(m.in);
    std::string bytes;
    if (!innerStream(f, bytes, "list"))
        return -1;
    ac::BinaryReadStream inner(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    Fields g(inner);
    int32_t count = 0;
    if (!g.i32(count, "count").fits(count, 12, "list").ok())
        return -1;
    auto list = makeList<IdEntry>(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        IdEntry& e = list[size_t(i)];
        g.i32(e.idx, "idx").i32(e.lobbyid, "lobbyid").i32(e.roomid, "roomid");
    }
    if (!g.ok())
        return -1;
    IdList il{count, list.get()};
    if (ResponseBase* rb = response()) {
        if (m.command == 16)
            rb->OnGetFriendList(0, 2000, &il);
        else
            rb->OnGetLobbyBlackList(0, 2000, &il);
    }
    return 0;
}

// ---- clubs ----

int onClubResult(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    int32_t ret = 0;
    if (!Fields(m.in).i32(ret, m.command == 24 ? "count" : "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    const int key = pending->d;
    switch (m.command) {
        case 18: rb->OnCreateClub(0, 0, ret, key); break;
        case 19: rb->OnDismissClub(ret, ret, key); break;
        case 22: rb->OnApplyAddClub(0, ret, key); break;
        case 23: rb->OnApplyExitClub(0, ret, key); break;
        case 24: rb->OnGetApplyListCount(0, 0, ret, key); break;
    }
    return 0;
}

int onApplyList(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    Fields f(m.in);
    int32_t count = 0;
    if (!f.i32(count, "count").fits(count, 10, "apply list").ok())
        return -1;
    auto list = makeList<ApplyEntry>(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        ApplyEntry& e = list[size_t(i)];
        f.i32(e.id, "id").i32(e.idx, "idx").text(e.time, "time", nullptr, true);
    }
    if (!f.ok())
        return -1;
    ApplyList al{count, list.get()};
    if (ResponseBase* rb = response())
        rb->OnGetApplyList(0, 0, &al, pending->d);
    return 0;
}

int onApproval(Incoming& m) {
    ApprovalResult a{};
    if (!Fields(m.in).i32(a.ret, "ret").i32(a.id, "id").i32(a.idx, "idx").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnApprovelResult(0, &a);
    return 0;
}

int onClubApplyNotice(Incoming& m) {
    ClubApplyNotice n{};
    if (!Fields(m.in).i32(n.ret, "ret").i32(n.id, "id").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnClubApplyNotice(0, &n);
    return 0;
}

int onClubList(Incoming& m) {
    Fields f(m.in);
    std::string bytes;
    if (!innerStream(f, bytes, "club list"))
        return -1;
    ac::BinaryReadStream inner(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    Fields g(inner);
    int32_t count = 0;
    if (!g.i32(count, "count").fits(count, 13, "club list").ok())
        return -1;
    auto list = makeList<ClubEntry>(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        ClubEntry& e = list[size_t(i)];
        g.i32(e.idx, "idx").u8(e.pro, "pro").i32(e.lobbyid, "lobbyid").i32(e.roomid, "roomid");
    }
    if (!g.ok())
        return -1;
    ClubList cl{count, list.get()};
    if (ResponseBase* rb = response())
        rb->OnGetClubList(0, 2000, &cl);
    return 0;
}

int onClubInfo(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    Fields f(m.in);
    std::string bytes;
    if (!innerStream(f, bytes, "club info"))
        return -1;
    ac::dbresult rs;
    if (!ac::dbresultParse(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), rs))
        return -1;
    if (rs.rows != 1)
        return 0;
    ClubInfo c{};
    bool ok =
        ac::dbresultGetText(0, rs, c.column0, sizeof c.column0) && ac::dbresultGetNumber(rs, &c.column1, 1) &&
        ac::dbresultGetText(2, rs, c.column2, sizeof c.column2) &&
        ac::dbresultGetText(3, rs, c.column3, sizeof c.column3) &&
        ac::dbresultGetText(4, rs, c.column4, sizeof c.column4) && ac::dbresultGetNumber(rs, &c.column5, 5) &&
        ac::dbresultGetText(6, rs, c.column6, sizeof c.column6) &&
        ac::dbresultGetText(7, rs, c.column7, sizeof c.column7);
    if (!ok)
        return 0;
    if (ResponseBase* rb = response())
        rb->OnGetClubInfo(0, 0, &c, pending->d);
    return 0;
}

int onRoomIds35(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;
    Fields f(m.in);
    int32_t count = 0;
    if (!f.i32(count, "count").fits(count, 4, "id").ok())
        return -1;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        f.i32(id, "id");
    }
    return f.ok() ? 0 : -1;
}

DecoderRegistrar r1(Table::Lobby, {1}, onTokenLogin);
DecoderRegistrar r2(Table::Lobby, {2, 3, 33, 34}, onRelation);
DecoderRegistrar r3(Table::Lobby, {5}, onUserInfo);
DecoderRegistrar r4(Table::Lobby, {6}, onNickName);
DecoderRegistrar r5(Table::Lobby, {12}, onIdxNotice12);
DecoderRegistrar r6(Table::Lobby, {38, 57}, onAvatar);
DecoderRegistrar r7(Table::Lobby, {42}, onLobbyInfo);
DecoderRegistrar r8(Table::Lobby, {46}, onFriendLocation);
DecoderRegistrar r9(Table::Lobby, {47}, onPartInfo);
DecoderRegistrar r10(Table::Lobby, {49, 58, 90, 109, 1009, 1010, 1011}, onSmallNotice);
DecoderRegistrar r11(Table::Lobby, {107}, onEvent107);
DecoderRegistrar r12(Table::Lobby, {108}, onEvent108);
DecoderRegistrar r13(Table::Lobby, {51, 86, 100, 1005, 1007, 1012}, onBareEvent);
DecoderRegistrar r14(Table::Lobby, {1000}, onEvent1000);
DecoderRegistrar r15(Table::Lobby, {10015}, onHideInfo);
DecoderRegistrar r16(Table::Lobby, {10016, 10017}, onHideChange);
DecoderRegistrar r17(Table::Lobby, {10018}, onHideChanged);
DecoderRegistrar r18(Table::Lobby, {11}, onAddFriend);
DecoderRegistrar r19(Table::Lobby, {77}, onFriendRefused);
DecoderRegistrar r20(Table::Lobby, {13, 14, 15}, onFriendOp);
DecoderRegistrar r21(Table::Lobby, {16, 17}, onIdList);
DecoderRegistrar r22(Table::Lobby, {18, 19, 22, 23, 24}, onClubResult);
DecoderRegistrar r23(Table::Lobby, {25}, onApplyList);
DecoderRegistrar r24(Table::Lobby, {26}, onApproval);
DecoderRegistrar r25(Table::Lobby, {28}, onClubApplyNotice);
DecoderRegistrar r26(Table::Lobby, {29}, onClubList);
DecoderRegistrar r27(Table::Lobby, {30}, onClubInfo);
DecoderRegistrar r28(Table::Lobby, {35}, onRoomIds35);

}  // namespace
}  // namespace wk
