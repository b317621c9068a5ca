// Decoders of the lobby's room lists, groups, chat, broadcasts, gifts, packs,
// levels and tasks.
#include "DecodeUtil.h"
#include "TextParse.h"

namespace wk {
namespace {

// ---- rooms ----

int onRoomInfo(Incoming& m) {
    Fields f(m.in);
    RoomInfo r{};
    int32_t skipped = 0;
    f.i32(r.idx, "idx").i32(r.hallid, "hallid").text(r.name, "name").u8(r.pwdflag, "pwdflag");
    f.i32(r.type, "type").i32(r.state, "state").i32(r.masterid, "masterid").text(r.createdate, "createdate");
    f.text(r.sortflag, "sortflag").i32(r.maxusernum, "maxusernum").text(r.deadline, "deadline");
    f.text(r.ispassaudit, "ispassaudit").text(r.introduce, "introduce").text(r.ip, "ip").u16(r.port, "port");
    f.text(r.content, "content").text(r.updatedate, "updatedate").text(r.logo, "logo");
    f.i32(r.chatflag, "chatflag").i32(r.inoutflag, "inoutflag").i32(r.useronlyflag, "useronlyflag");
    f.i32(r.closeflag, "closeflag").i32(skipped, "reserved").text(r.second_ip, "second ip");
    f.i32(r.is_ktv, "is_ktv").i32(r.show_game, "show_game").text(r.avconfig, "av config");
    f.text(r.mobile_ip, "mobile ip");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetRoomInfo(0, &r);
    return 0;
}

int onRoomList(Incoming& m) {
    ResponseBase* rb = response();
    auto fail = [&](const char* message) {
        WK_LOG(LOG_ERROR, "%s", message);
        if (rb)
            rb->OnGetRoomList(-1, nullptr);
        return -1;
    };
    int32_t ret = 0, lobbyId = 0, count = 0;
    if (!m.in.ReadInt(ret))
        return fail("read ret is NULL");
    if (ret != 0) {
        if (rb)
            rb->OnGetRoomList(ret, nullptr);
        return 0;
    }
    if (!m.in.ReadInt(lobbyId))
        return fail("read lobbyid is NULL");
    if (!m.in.ReadInt(count) || count < 0 || size_t(count) * 6 > m.in.Left())
        return fail("read count is NULL");
    auto list = makeList<RoomListEntry>(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        RoomListEntry& e = list[size_t(i)];
        size_t n = 0;
        if (!m.in.ReadInt(e.roomid) || !m.in.ReadString(e.roomname, sizeof e.roomname, n))
            return fail("read roomname is NULL");
    }
    RoomList rl{lobbyId, count, list.get()};
    if (rb)
        rb->OnGetRoomList(0, &rl);
    return 0;
}

int onRoomSimple(Incoming& m) {
    Fields f(m.in);
    uint16_t count = 0;
    if (!f.u16(count, "roomcount").fits(count, 30, "room").ok())
        return -1;
    auto list = makeList<RoomSimpleEntry>(count);
    for (size_t i = 0; i < count; ++i) {
        RoomSimpleEntry& e = list[i];
        f.i32(e.roomid, "roomid").text(e.roomname, "roomname").u8(e.pwdflag, "pwdflag");
        f.u16(e.clientnum, "clientnum").u16(e.boy, "boy").u16(e.value1, "value1").i32(e.isvip, "isvip");
        f.i32(e.isclose, "isclose").i32(e.value2, "value2").i32(e.value3, "value3").u16(e.value4, "value4");
    }
    if (!f.ok())
        return -1;
    RoomSimpleList l{int16_t(count), list.get()};
    if (ResponseBase* rb = response())
        rb->OnGetRoomSimpleInfo(0, 2000, &l);
    return 0;
}

int onRoomSimpleEx(Incoming& m) {
    Fields f(m.in);
    uint16_t count = 0;
    if (!f.u16(count, "roomcount").fits(count, 7, "room").ok())
        return -1;
    auto list = makeList<RoomSimpleExEntry>(count);
    for (size_t i = 0; i < count; ++i) {
        RoomSimpleExEntry& e = list[i];
        f.i32(e.roomid, "room id").u8(e.value1, "room id").u8(e.value2, "boy").u8(e.value3, "boy");
    }
    if (!f.ok())
        return -1;
    RoomSimpleExList l{int16_t(count), list.get()};
    if (ResponseBase* rb = response())
        rb->OnGetRoomSimpleInfoEx(0, 2000, &l, 2);
    return 0;
}

int onRoomListEx(Incoming& m) {
    Fields f(m.in);
    int32_t count = 0;
    if (!f.i32(count, "roomcount").ok())
        return -1;
    if (count < 0 || count > 2000) {
        WK_LOG(LOG_ERROR, "roomcount error");
        return -1;
    }
    if (!f.fits(count, 15, "room").ok())
        return -1;
    auto list = makeList<RoomListExEntry>(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        RoomListExEntry& e = list[size_t(i)];
        f.i32(e.id, "id").u8(e.max, "max").text(e.ip, "ip").u16(e.port, "port").text(e.name, "name");
        f.u8(e.haspwd, "haspwd").u8(e.scoreflag, "scoreflag").u8(e.voteflag, "voteflag").u8(e.flag4, "has pwd");
        f.text(e.second_ip, "second ip");
    }
    if (!f.ok())
        return -1;
    RoomListEx l{count, list.get()};
    if (ResponseBase* rb = response())
        rb->OnGetRoomListEx(0, &l);
    return 0;
}

bool readCreatedRoom(ac::BinaryReadStream& in, CreatedRoom& r) {
    r = CreatedRoom{};
    auto fail = [](const char* field) {
        WK_LOG(LOG_ERROR, "read create room %s is error", field);
        return false;
    };
    size_t n = 0;
    if (!in.ReadInt(r.playerid))
        return fail("playerid");
    if (!in.ReadInt(r.id))
        return fail("id");
    if (!in.ReadString(r.ip, sizeof r.ip, n))
        return fail("ip");
    if (!in.ReadShort(r.port))
        return fail("port");
    if (!in.ReadString(r.name, sizeof r.name, n))
        return fail("name");
    if (!in.ReadByte(r.haspwd) || !in.ReadByte(r.flag2) || !in.ReadByte(r.flag3))
        return fail("has pwd");
    if (!in.ReadByte(r.max))
        return fail("max");
    if (!in.ReadString(r.second_ip, sizeof r.second_ip, n))
        return fail("ip");
    r.valid = 1;
    return true;
}

int onCreateRoom(Incoming& m) {
    int32_t ret = 0;
    if (!Fields(m.in).i32(ret, "ret").ok())
        return -1;
    ResponseBase* rb = response();
    CreatedRoom r;
    if (ret == 0 && !readCreatedRoom(m.in, r))
        return -1;
    if (!rb)
        return 0;
    if (m.command == 65) {
        if (ret == 0)
            rb->OnCreateRoom(0, 0, &r);
        else
            rb->OnCreateRoom(-1, 3051, nullptr);
    } else {
        if (ret == 0)
            rb->OnGetTmpRoomInfo(0, 0, &r);
        else
            rb->OnGetTmpRoomInfo(-1, 3051, nullptr);
    }
    return 0;
}

int onRoomCreated(Incoming& m) {
    CreatedRoom r;
    if (!readCreatedRoom(m.in, r))
        return -1;
    if (ResponseBase* rb = response())
        rb->OnRoomCreatedNotice(&r);
    return 0;
}

int onRoomIdx(Incoming& m) {
    int32_t v = 0;
    if (!Fields(m.in).i32(v, m.command == 67 ? "del room id" : m.command == 1006 ? "item_id" : "room_idx").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (m.command == 1002)
        rb->OnLobbyRoomIdxNotice(v);
    else if (m.command == 1006)
        rb->OnItemNotice(v);
    else
        rb->OnRoomDeleted(v);
    return 0;
}

int onRoomChanges(Incoming& m) {
    Fields f(m.in);
    uint16_t delCount = 0, addCount = 0;
    if (!f.u16(delCount, "del room count").fits(delCount, 4, "del room idx").ok())
        return -1;
    std::vector<int32_t> del(delCount);
    for (auto& v : del)
        f.i32(v, "del room idx");
    f.u16(addCount, "add room count").fits(addCount, 4, "add room idx");
    if (!f.ok())
        return -1;
    std::vector<int32_t> add(addCount);
    for (auto& v : add)
        f.i32(v, "add room idx");
    if (!f.ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb || (delCount == 0 && addCount == 0))
        return 0;
    if (delCount == addCount) {
        for (int32_t v : add)
            rb->OnItemNotice(v);
    } else if (addCount > 0) {
        for (int32_t v : add)
            rb->OnLobbyRoomIdxNotice(v);
    } else {
        for (int32_t v : del)
            rb->OnRoomDeleted(v);
    }
    return 0;
}

int onKtvUserNum(Incoming& m) {
    int32_t roomId = 0, userNum = 0;
    uint8_t vjState = 0;
    if (!Fields(m.in).i32(roomId, "roomid").i32(userNum, "usernum").u8(vjState, "vjstate").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnKtvGetUserNum(roomId, userNum, vjState);
    return 0;
}

// ---- groups, songs, servers, families ----

int onGroupInfo(Incoming& m) {
    Fields f(m.in);
    uint16_t count = 0;
    if (!f.u16(count, "group_num").fits(count, 6, "group").ok())
        return -1;
    auto list = makeList<GroupEntry>(count);
    for (size_t i = 0; i < count; ++i)
        f.u16(list[i].group_id, "group_id").text(list[i].group_name, "group_name").u16(list[i].disable, "disable");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetGroupInfo(count, list.get());
    return 0;
}

int onRoomsInGroup(Incoming& m) {
    Fields f(m.in);
    uint16_t group = 0, count = 0;
    if (!f.u16(group, "group_num").u16(count, "room_num").ok())
        return -1;
    f.failAs("read list is error").fits(count, 4, "list");
    std::vector<int32_t> rooms(count);
    for (auto& v : rooms)
        f.i32(v, "list");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetRoomListInGroup(group, count, rooms.data());
    return 0;
}

int onGroupNum(Incoming& m) {
    uint16_t group = 0;
    if (!Fields(m.in).u16(group, "group_num").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGroupNumNotice(group);
    return 0;
}

int onRoomSort(Incoming& m) {
    Fields f(m.in);
    uint16_t group = 0, count = 0;
    if (!f.u16(group, "group_num").u16(count, "room_num").fits(count, 8, "sort").ok())
        return -1;
    auto list = makeList<RoomSortList>(count);
    for (size_t i = 0; i < count; ++i)
        f.i32(list[i].idx, "idx").i32(list[i].sort, "sort");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetRoomSortInGroup(group, count, list.get());
    return 0;
}

int onSongInfo(Incoming& m) {
    Fields f(m.in);
    uint16_t total = 0, count = 0;
    if (!f.u16(total, "totalnum").u16(count, "curnum").fits(count, 22, "song").ok())
        return -1;
    auto list = makeList<SongInfoList>(count);
    for (size_t i = 0; i < count; ++i) {
        SongInfoList& s = list[i];
        f.i32(s.m_musicid, "m_musicid").u16(s.m_topscores, "m_topscores").i32(s.m_topidx, "m_topidx");
        f.text(s.m_topname, "m_topname").u16(s.m_dayclicks, "m_dayclicks").u16(s.m_weekclicks, "m_weekclicks");
        f.u16(s.m_monthclicks, "m_monthclicks").i32(s.m_totalclicks, "m_totalclicks");
    }
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetSongInfoList(total, count, list.get());
    return 0;
}

int onAvServers(Incoming& m) {
    Fields f(m.in);
    uint16_t netType = 0, total = 0;
    if (!f.u16(netType, "net type").u16(total, "totalnum").fits(total, 4, "server").ok())
        return -1;
    std::vector<AvServerEntry> list;
    for (size_t i = 0; i < total; ++i) {
        char ip[120];
        size_t len = 0;
        uint16_t port = 0;
        if (!f.text(ip, "ip", &len).u16(port, "port").ok())
            return -1;
        AddressList split;
        ac::splitAddresses(ip, len, split);
        for (int k = 0; k < split.count; ++k) {
            AvServerEntry e{};
            std::memcpy(e.address, split.entries[k], sizeof e.address);
            e.port = port;
            list.push_back(e);
        }
    }
    if (ResponseBase* rb = response())
        rb->OnGetAvServerList(list.data(), int(list.size()));
    return 0;
}

int onFamilyInfo(Incoming& m) {
    WK_LOG(LOG_INFO, "recv a CMD_FAMILYINFO_BYID_L2C");
    Fields f(m.in);
    uint16_t flag = 0;
    if (!f.u16(flag, "flag").ok())
        return -1;
    ResponseBase* rb = response();
    if (flag == 1) {
        FamilyEntry e{};
        if (!f.i32(e.familyId, "familyid").ok())
            return -1;
        WK_LOG(LOG_INFO, "delete family, id=%d", int(e.familyId));
        if (rb)
            rb->OnFamilyInfo(1, 1, &e);
        return 0;
    }
    if (flag != 2)
        return 0;
    uint16_t count = 0;
    if (!f.u16(count, "familyNum").fits(count, 22, "family").ok())
        return -1;
    auto list = makeList<FamilyEntry>(count);
    for (size_t i = 0; i < count && f.ok(); ++i) {
        FamilyEntry& e = list[i];
        f.i32(e.familyId, "familyId").text(e.familyName, "familyName").i32(e.familyManageIdx, "familyManageIdx");
        f.u16(e.familyState, "familyState").u16(e.familySort, "familySort");
        f.text(e.familyIntroduce, "familyIntroduce").text(e.familyImage, "familyImage");
        uint16_t rooms = 0;
        f.text(e.familyLogo, "familyLogo").u16(rooms, "roomsize");
        for (uint16_t k = 0; f.ok() && k < rooms; ++k) {
            int32_t id = 0;
            f.i32(id, "roomid");
            if (!f.ok())
                break;
            WK_LOG(LOG_INFO, "familyid=%d, roomid=%d", int(e.familyId), int(id));
            if (e.roomsize < kFamilyRoomsMax)
                e.rooms[e.roomsize++] = id;
        }
    }
    if (!f.ok())
        return -1;
    if (rb)
        rb->OnFamilyInfo(2, count, list.get());
    return 0;
}

int onAvConfig(Incoming& m) {
    WK_LOG(LOG_INFO, "recv a CMD_UPDATE_AVCONFIG_L2C");
    char config[1024];
    size_t len = 0;
    if (!Fields(m.in).text(config, "avconfig", &len).ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnUpdateAvConfig(int(len), config);
    return 0;
}

// ---- chat and broadcasts ----

int onChat(Incoming& m) {
    Fields f(m.in);
    int32_t idx = 0, value = 0;
    std::vector<char> text;
    if (!f.i32(idx, "idx").blob(text, 65535, "message").i32(value, "value").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    int len = int(text.size()) - 1;
    if (m.command == 99)
        rb->OnLobbyIdxMessage(0, idx, text.data(), len, value);
    else
        rb->OnChatMessage(0, idx, text.data(), len, value);
    return 0;
}

int onClubChat(Incoming& m) {
    Fields f(m.in);
    int32_t idx = 0, club = 0;
    std::vector<char> text;
    ResponseBase* rb = response();
    if (!f.i32(idx, "idx").i32(club, "clubid").blob(text, 65535, "message").ok()) {
        if (rb)
            rb->OnClubChat(-1, 0, "", 0);
        return -1;
    }
    if (rb)
        rb->OnClubChat(0, idx, text.data(), int(text.size()) - 1);
    return 0;
}

int onSpeaker(Incoming& m) {
    Fields f(m.in);
    int32_t ret = 0, from = 0;
    std::vector<char> text;
    if (m.command == 44)
        f.failAs("read from_idx is NULL").i32(from, "from_idx").blob(text, 65535, "message");
    else
        f.i32(ret, "ret").i32(from, "from_id").blob(text, 65535, "content");
    ResponseBase* rb = response();
    if (!f.ok()) {
        if (rb)
            rb->OnSpeakerMessage(-1, 0, 0, "", 0);
        return -1;
    }
    if (rb)
        rb->OnSpeakerMessage(0, m.command == 44 ? 0 : 1, from, text.data(), int(text.size()) - 1);
    return 0;
}

int onRoomSpeaker(Incoming& m) {
    Fields f(m.in);
    int32_t ret = 0, from = 0, time = 0, room = 0;
    std::vector<char> text;
    f.i32(ret, "ret").i32(from, "from_idx").blob(text, 65535, "content").i32(time, "time").i32(room, "room_id");
    ResponseBase* rb = response();
    if (!f.ok()) {
        if (rb)
            rb->OnRoomSpeakerMessage(-1, 0, "", 0, 0, 0);
        return -1;
    }
    if (rb)
        rb->OnRoomSpeakerMessage(0, from, text.data(), int(text.size()) - 1, time, room);
    return 0;
}

int onStoredSpeakers(Incoming& m) {
    Fields f(m.in);
    int32_t num = 0;
    if (!f.i32(num, "user speaker num").ok())
        return -1;
    if (num <= 0)
        return 0;
    if (!f.fits(num, 14, "speaker info").ok())
        return -1;
    struct Stored {
        int32_t time = 0, sender = 0;
        std::vector<char> text;
    };
    std::vector<Stored> list(static_cast<size_t>(num));
    for (auto& s : list) {
        f.i32(s.time, "speaker send time").i32(s.sender, "speaker info sender idx");
        f.blob(s.text, 65536, "speaker chat");
    }
    std::vector<int32_t> rooms(static_cast<size_t>(num));
    for (auto& r : rooms)
        f.i32(r, "room id");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        for (size_t i = 0; i < list.size(); ++i)
            rb->OnRoomSpeakerMessage(0, list[i].sender, list[i].text.data(), int(list[i].text.size()) - 1,
                                     list[i].time, rooms[i]);
    return 0;
}

int onSpeakerSent(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    Fields f(m.in);
    int32_t ret = 0, first = 0, second = 0;
    if (!f.i32(ret, "ret").ok())
        return -1;
    if (ret == 0 && !f.i32(first, "value1").i32(second, "value2").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb || (ret != 0 && ret != -1))
        return 0;
    int r = ret == 0 ? 0 : -1, code = ret == 0 ? 2000 : 2031;
    if (m.command == 39)
        rb->OnSendSpeakerToAll(r, code, first, second);
    else
        rb->OnSendSpeakerToLobby(r, code, first, second);
    return 0;
}

int onAnnouncement(Incoming& m) {
    char text[1024];
    size_t len = 0;
    int32_t oneshot = 0, interval = 0;
    Fields f(m.in);
    if (!f.text(text, "message", &len).i32(oneshot, "oneshot").i32(interval, "interval_minuter").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnSystemAnnouncement(text, int(len), oneshot == 1, interval);
    return 0;
}

int onBroadcast83(Incoming& m) {
    char text[256];
    size_t len = 0;
    if (!Fields(m.in).text(text, "message", &len).ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnSystemBroadcast(2, text, int(len));
    return 0;
}

int onBroadcast84(Incoming& m) {
    Fields f(m.in);
    uint8_t speak = 0, flag = 0;
    char first[1024], second[1024];
    size_t firstLen = 0, secondLen = 0;
    int32_t interval = 0;
    if (!f.u8(speak, "bspeak").ok())
        return -1;
    if (speak)
        f.text(first, "message", &firstLen);
    f.u8(flag, "flag");
    if (f.ok() && flag)
        f.text(second, "message", &secondLen).i32(interval, "interval_minuter");
    if (!f.ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (speak)
        rb->OnSystemBroadcast(1, first, int(firstLen));
    else
        rb->OnSystemBroadcast(0, nullptr, 0);
    if (flag)
        rb->OnSystemAnnouncement(second, int(secondLen), true, interval);
    return 0;
}

bool readRunway(Fields& f, GiftRunway& g, bool withRunway) {
    g = GiftRunway{};
    f.i32(g.from_idx, "from_idx").i32(g.to_id, "to_id").i32(g.number, "number").i32(g.pid, "pid");
    f.u8(g.type, "type").i32(g.time, "time");
    if (withRunway)
        f.u8(g.runway, "runway");
    f.i32(g.roomid, "roomid").text(g.roomname, "roomname");
    if (!f.ok())
        return false;
    char name[129] = {};
    std::memcpy(name, g.roomname, sizeof g.roomname);
    WK_LOG(LOG_INFO, "from_idx=%d, to_id=%d, number=%d, pid=%d, type=%d, runway=%d, roomid=%d, roomname=%s",
           int(g.from_idx), int(g.to_id), int(g.number), int(g.pid), int(g.type), int(g.runway), int(g.roomid),
           name);
    return true;
}

int onGiftRunway(Incoming& m) {
    Fields f(m.in);
    GiftRunway a, b;
    ResponseBase* rb = response();
    if (m.command == 43) {
        if (!readRunway(f, a, true))
            return -1;
        if (rb && a.runway == 1)
            rb->OnGiftRunway(0, nullptr, &a);
        if (rb && a.runway == 2)
            rb->OnGiftRunway(0, &a, nullptr);
        return 0;
    }
    if (!readRunway(f, a, false) || !readRunway(f, b, false))
        return -1;
    if (rb)
        rb->OnGiftRunway(0, &a, &b);
    return 0;
}

int onLuckyGift(Incoming& m) {
    Fields f(m.in);
    int32_t idx = 0, room = 0, gift = 0, luck = 0;
    char msg[64];
    size_t len = 0;
    uint16_t flag = 0;
    f.i32(idx, "idx").i32(room, "roomid").i32(gift, "giftid").i32(luck, "luckmultiple");
    if (!f.text(msg, "msg_buf", &len).u16(flag, "flag").ok())
        return -1;
    if (ResponseBase* rb = response()) {
        rb->OnLuckyGift(msg, int(len), idx, room, gift, luck);
        if (flag == 1)
            rb->OnLuckyGiftNotice(msg, int(len), idx, room, gift, luck);
    }
    return 0;
}

int onSeabedResult(Incoming& m) {
    Fields f(m.in);
    int32_t game = 0, idx = 0, reward = 0, room = 0;
    char name[128];
    size_t len = 0;
    f.i32(game, "gameid").i32(idx, "idx").text(name, "username", &len).i32(reward, "reward").i32(room, "roomid");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnSeabedGameResult(game, idx, name, int(len), reward, room);
    return 0;
}

int onMonthGold(Incoming& m) {
    int32_t gold = 0;
    if (!Fields(m.in).i32(gold, "gold").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnMonthChargeGold(gold);
    return 0;
}

// ---- packs, levels, tasks ----

int onBuyPack(Incoming& m) {
    Fields f(m.in);
    int32_t ret = 0;
    if (!f.failAs("buy data ret").i32(ret, "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (ret != 0) {
        int code = ret >= -4 && ret <= -1 ? 2035 - ret : 2035;
        if (rb)
            rb->OnBuyPack(-1, code, 0, 0, nullptr, nullptr, 0, nullptr);
        return 0;
    }
    Fields g(m.in);
    int32_t gold = 0, silver = 0;
    std::vector<char> groupsText;
    char day[52] = {};
    g.i32(gold, "gold").i32(silver, "silver").blob(groupsText, 16000, "buy data").text(day, 51, "buy day");
    if (!g.ok())
        return -1;
    std::vector<int32_t> firsts(ac::kBracketGroupsMax, 0);
    std::vector<int16_t> seconds(ac::kBracketGroupsMax, 0);
    int groups = ac::parseBracketGroups(groupsText.data(), groupsText.size() - 1, firsts.data(), seconds.data());
    if (groups == 0)
        return -1;
    if (rb)
        rb->OnBuyPack(0, 0, gold, silver, seconds.data(), firsts.data(), groups, day);
    return 0;
}

int onBuyForOther(Incoming& m) {
    int32_t ret = 0, gold = 0, silver = 0, idx = 0;
    Fields f(m.in);
    if (!f.i32(ret, "ret").i32(gold, "gold").i32(silver, "silver").i32(idx, "buy idx").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (ret == 0)
        rb->OnBuyPackForOther(0, 0, idx, gold, silver);
    else
        rb->OnBuyPackForOther(-1, ret >= 1 && ret <= 5 ? 2035 + ret : 2035, idx, gold, silver);
    return 0;
}

int onPackInfo(Incoming& m) {
    Fields f(m.in);
    int32_t all = 0, count = 0;
    if (!f.i32(all, "all_count").ok())
        return -1;
    WK_LOG(LOG_INFO, "cmd:CMD_GETPACKINFO_C2L2C all_count:%d", int(all));
    if (!f.i32(count, "send_count").ok())
        return -1;
    WK_LOG(LOG_INFO, "send_count:%d", int(count));
    if (!f.fits(count, 18, "pack").ok())
        return -1;
    auto list = makeList<PackList>(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        PackList& p = list[size_t(i)];
        f.i32(p.globalid, "globalid").u16(p.goods_id, "goods_id").u8(p.status, "status").i32(p.day_num, "day_num");
        f.text(p.buy_day, "buy day").u8(p.is_use, "is_use").i32(p.count, "count");
    }
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetPack(0, 0, list.get(), count, all);
    return 0;
}

int onPackTimeout(Incoming& m) {
    Fields f(m.in);
    int32_t count = 0;
    if (!f.i32(count, "pack timeout count").fits(count, 4, "id").ok())
        return -1;
    std::vector<int32_t> ids(static_cast<size_t>(count));
    for (auto& v : ids)
        f.i32(v, "id");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnPackTimeout(count, ids.data());
    return 0;
}

int onPackResult(Incoming& m) {
    auto pending = takePending(m.seq);
    if (!pending)
        return 0;  // a late reply: its record expired
    int32_t ret = 0;
    if (!Fields(m.in).i32(ret, "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (m.command == 62)
        rb->OnDelPack(ret == 0 ? 0 : -1, ret == 0 ? 0 : 2042, pending->a);
    else
        rb->OnUsePack(ret == 0 ? 0 : -1, ret == 0 ? 0 : 2043, pending->a);
    return 0;
}

int onPackReceived(Incoming& m) {
    Fields f(m.in);
    int32_t player = 0, global = 0;
    uint16_t goods = 0;
    char day[52] = {}, msg[257] = {};
    f.i32(player, "pack send player id").u16(goods, "goods_id").i32(global, "global_id");
    f.text(day, 51, "buy day").text(msg, 256, "buy msg");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnPackReceived(player, global, goods, day, msg);
    return 0;
}

int onOfflineMessages(Incoming& m) {
    Fields f(m.in);
    uint16_t count = 0;
    if (!f.u16(count, "count").fits(count, 8, "message").ok())
        return -1;
    auto list = makeList<OfflineMessage>(count);
    for (size_t i = 0; i < count; ++i)
        f.i32(list[i].player_id, "player id").text(list[i].buy_day, "buy day").text(list[i].buy_msg, "buy msg");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetOffLineMsg(count, list.get());
    return 0;
}

int onLevels(Incoming& m) {
    Fields f(m.in);
    ResponseBase* rb = response();
    int32_t a = 0, b = 0;
    uint8_t c = 0;
    uint16_t level16 = 0;
    switch (m.command) {
        case 70:
            if (!f.i32(a, "idx").u8(c, "level").ok())
                return -1;
            if (rb)
                rb->OnLevelUp(a, c);
            break;
        case 71:
            if (!f.i32(a, "idx").i32(b, "level").u8(c, "is vip").ok())
                return -1;
            if (rb)
                rb->OnVipLevel(a, b, c);
            break;
        case 72:
            if (!f.i32(a, "nexp").i32(b, "level").ok())
                return -1;
            if (rb)
                rb->OnLevelExp(a, b);
            break;
        default:  // 102, 103
            if (!f.i32(a, "idx").u16(level16, "level").i32(b, "expvalue").ok())
                return -1;
            WK_LOG(LOG_INFO, "idx=%d, level=%d, expvalue=%d", int(a), int(level16), int(b));
            if (rb && m.command == 102)
                rb->OnSingerLevel(a, level16, b);
            if (rb && m.command == 103)
                rb->OnWealthLevel(a, level16, b);
            break;
    }
    return 0;
}

int onGiftTop(Incoming& m) {
    Fields f(m.in);
    GiftTopList top{};
    if (!f.text(top.room_idx, "room_idx").u16(top.gift_count, "gift_count").fits(top.gift_count, 14, "gift").ok())
        return -1;
    auto list = makeList<GiftTopEntry>(top.gift_count);
    for (size_t i = 0; i < top.gift_count; ++i) {
        GiftTopEntry& e = list[i];
        f.i32(e.gift_type, "gift_type").i32(e.idx, "idx").text(e.name, "name").i32(e.value, "value");
    }
    if (!f.ok())
        return -1;
    top.entries = list.get();
    if (ResponseBase* rb = response())
        rb->OnGetGiftTopList(&top);
    return 0;
}

int onOnlineTime(Incoming& m) {
    int32_t idx = 0, day = 0, online = 0;
    Fields f(m.in);
    if (!f.i32(idx, "idx").i32(day, "current_day_time").i32(online, "current_online_time").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetOnlineTime(idx, day, online);
    return 0;
}

int onNewUserTask(Incoming& m) {
    uint16_t step = 0;
    if (!Fields(m.in).u16(step, "step").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetNewUserTask(step);
    return 0;
}

int onTaskStep(Incoming& m) {
    Fields f(m.in);
    int32_t ret, s[4] = {};
    if (!f.i32(ret, "ret").ok())
        return -1;
    if (ret == 0 && !f.i32(s[0], "step1").i32(s[1], "step2").i32(s[2], "step3").i32(s[3], "step4").ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (ret == 0)
        rb->OnTaskStep(0, 0, s[0], s[1], s[2], s[3]);
    else if (ret == 1)
        rb->OnTaskStep(0, 0, 0, 0, 0, 0);
    else if (ret == 2)
        rb->OnTaskStep(2, 2045, 0, 0, 0, 0);
    else if (ret == 3)
        rb->OnTaskStep(3, 2046, 0, 0, 0, 0);
    return 0;
}

int onTaskGift(Incoming& m) {
    Fields f(m.in);
    int32_t ret = 0, item = 0, object = 0;
    char time[52] = {};
    if (!f.i32(ret, "ret").ok())
        return -1;
    ResponseBase* rb = response();
    if (ret != 0) {
        if (rb)
            rb->OnTaskGift(ret, 2046, 0, 0, nullptr);
        return 0;
    }
    if (!f.i32(item, "item_id").i32(object, "object_id").text(time, 51, "time_buf").ok())
        return -1;
    if (rb)
        rb->OnTaskGift(0, 0, item, object, time);
    return 0;
}

int onUserSeel(Incoming& m) {
    int32_t user = 0, gift = -1;
    if (m.command == 87 && !Fields(m.in).i32(user, "user idx").i32(gift, "gift idx").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetUserSeel(user, gift);
    return 0;
}

int onResult95(Incoming& m) {
    uint8_t result = 0;
    if (!Fields(m.in).u8(result, "result").ok())
        return -1;
    if (ResponseBase* rb = response()) {
        if (result == 1)
            rb->OnLobbyResult95(2047);
        if (result == 2)
            rb->OnLobbyResult95(2048);
    }
    return 0;
}

int onEvent53(Incoming& m) {
    Fields f(m.in);
    int32_t number = 0, value = 0, last = 0;
    char text[51] = {};
    if (!f.i32(number, "number").text(text, 50, "text").i32(value, "value").i32(last, "last").ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnLobbyEvent53(0, number, text, last);
    return 0;
}

int onEvent54(Incoming& m) {
    Fields f(m.in);
    int32_t number = 0, first = 0, second = 0;
    uint8_t kind = 0;
    char text[51] = {};
    f.i32(number, "number").text(text, 50, "text").i32(first, "first").i32(second, "second").u8(kind, "kind");
    if (!f.ok())
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (kind == 1)
        rb->OnLobbyEvent54A(0, number, text, first, second);
    else if (kind == 2)
        rb->OnLobbyEvent54B(0, number, text, second);
    else
        rb->OnLobbyEvent54C(0, number, text, first, second);
    return 0;
}

DecoderRegistrar r1(Table::Lobby, {36}, onRoomInfo);
DecoderRegistrar r2(Table::Lobby, {48}, onRoomList);
DecoderRegistrar r3(Table::Lobby, {52}, onRoomSimple);
DecoderRegistrar r4(Table::Lobby, {69}, onRoomSimpleEx);
DecoderRegistrar r5(Table::Lobby, {68}, onRoomListEx);
DecoderRegistrar r6(Table::Lobby, {65, 82}, onCreateRoom);
DecoderRegistrar r7(Table::Lobby, {66}, onRoomCreated);
DecoderRegistrar r8(Table::Lobby, {67, 1002, 1003, 1006}, onRoomIdx);
DecoderRegistrar r9(Table::Lobby, {1008}, onRoomChanges);
DecoderRegistrar r10(Table::Lobby, {10025}, onKtvUserNum);
DecoderRegistrar r11(Table::Lobby, {91}, onGroupInfo);
DecoderRegistrar r12(Table::Lobby, {92}, onRoomsInGroup);
DecoderRegistrar r13(Table::Lobby, {97}, onGroupNum);
DecoderRegistrar r14(Table::Lobby, {98}, onRoomSort);
DecoderRegistrar r15(Table::Lobby, {93}, onSongInfo);
DecoderRegistrar r16(Table::Lobby, {94}, onAvServers);
DecoderRegistrar r17(Table::Lobby, {105}, onFamilyInfo);
DecoderRegistrar r18(Table::Lobby, {106}, onAvConfig);
DecoderRegistrar r19(Table::Lobby, {7, 9, 10, 99}, onChat);
DecoderRegistrar r20(Table::Lobby, {8}, onClubChat);
DecoderRegistrar r21(Table::Lobby, {44, 55}, onSpeaker);
DecoderRegistrar r22(Table::Lobby, {56}, onRoomSpeaker);
DecoderRegistrar r23(Table::Lobby, {101}, onStoredSpeakers);
DecoderRegistrar r24(Table::Lobby, {39, 40}, onSpeakerSent);
DecoderRegistrar r25(Table::Lobby, {41}, onAnnouncement);
DecoderRegistrar r26(Table::Lobby, {83}, onBroadcast83);
DecoderRegistrar r27(Table::Lobby, {84}, onBroadcast84);
DecoderRegistrar r28(Table::Lobby, {43, 81}, onGiftRunway);
DecoderRegistrar r29(Table::Lobby, {76}, onLuckyGift);
DecoderRegistrar r30(Table::Lobby, {10021}, onSeabedResult);
DecoderRegistrar r31(Table::Lobby, {10023}, onMonthGold);
DecoderRegistrar r32(Table::Lobby, {59}, onBuyPack);
DecoderRegistrar r33(Table::Lobby, {63}, onBuyForOther);
DecoderRegistrar r34(Table::Lobby, {60}, onPackInfo);
DecoderRegistrar r35(Table::Lobby, {61}, onPackTimeout);
DecoderRegistrar r36(Table::Lobby, {62, 73}, onPackResult);
DecoderRegistrar r37(Table::Lobby, {64}, onPackReceived);
DecoderRegistrar r38(Table::Lobby, {96}, onOfflineMessages);
DecoderRegistrar r39(Table::Lobby, {70, 71, 72, 102, 103}, onLevels);
DecoderRegistrar r40(Table::Lobby, {74}, onGiftTop);
DecoderRegistrar r41(Table::Lobby, {75}, onOnlineTime);
DecoderRegistrar r42(Table::Lobby, {78}, onNewUserTask);
DecoderRegistrar r43(Table::Lobby, {79}, onTaskStep);
DecoderRegistrar r44(Table::Lobby, {80}, onTaskGift);
DecoderRegistrar r45(Table::Lobby, {87, 88}, onUserSeel);
DecoderRegistrar r46(Table::Lobby, {95}, onResult95);
DecoderRegistrar r47(Table::Lobby, {53}, onEvent53);
DecoderRegistrar r48(Table::Lobby, {54}, onEvent54);

}  // namespace
}  // namespace wk
