// Decoders of the lobby's room lists, groups, chat, broadcasts, gifts, packs,
// levels and tasks.
//
// Adding a message: declare its fields once, in wire order, as a form
// (#define WK_FORM_<Name>(F, IF, SKIP) F(kind, member, "name") ..., then
// WK_FORM(<Name>), or WK_FORM_INTO(<Name>, <Record>) to fill a record of
// Records.h), and register it with one row: WK_ON(table, command, Notice or
// Kept, form, callback, (arguments over r and c)), or for a reply with a
// result WK_RESULT(..., ok(wire, code), fail(wire, code), ...), one row per
// command. A message with parts that depend on each other keeps a function
// that reads its forms with readForm. DecodeForm.h has the kinds and the rules.
#include "DecodeForm.h"
#include "TextParse.h"

namespace wk {
namespace {

using namespace form;

// ---- forms shared by the area ----

#define WK_FORM_Nothing(F, IF, SKIP)
WK_FORM(Nothing)
#define WK_FORM_RetOnly(F, IF, SKIP) F(I32, ret, "ret")
WK_FORM(RetOnly)
constexpr char kRoom[] = "room";

// ---- rooms ----

// clang-format off
#define WK_FORM_RoomInfoForm(F, IF, SKIP)    \
    F(I32, idx, "idx")                       \
    F(I32, hallid, "hallid")                 \
    F(Str<49>, name, "name")                 \
    F(U8, pwdflag, "pwdflag")                \
    F(I32, type, "type")                     \
    F(I32, state, "state")                   \
    F(I32, masterid, "masterid")             \
    F(Str<29>, createdate, "createdate")     \
    F(Str<19>, sortflag, "sortflag")         \
    F(I32, maxusernum, "maxusernum")         \
    F(Str<29>, deadline, "deadline")         \
    F(Str<1>, ispassaudit, "ispassaudit")    \
    F(Str<511>, introduce, "introduce")      \
    F(Str<19>, ip, "ip")                     \
    F(U16, port, "port")                     \
    F(Str<1023>, content, "content")         \
    F(Str<29>, updatedate, "updatedate")     \
    F(Str<511>, logo, "logo")                \
    F(I32, chatflag, "chatflag")             \
    F(I32, inoutflag, "inoutflag")           \
    F(I32, useronlyflag, "useronlyflag")     \
    F(I32, closeflag, "closeflag")           \
    SKIP(I32, "reserved")                    \
    F(Str<19>, second_ip, "second ip")       \
    F(I32, is_ktv, "is_ktv")                 \
    F(I32, show_game, "show_game")           \
    F(Str<1023>, avconfig, "av config")      \
    F(Str<19>, mobile_ip, "mobile ip")
// clang-format on
WK_FORM_INTO(RoomInfoForm, RoomInfo)
WK_ON(Lobby, 36, Notice, RoomInfoForm, OnGetRoomInfo, (0, &r))

// i32 ret; 0: i32 lobbyid, i32 count, count {i32 roomid; str roomname}. Each
// part fails with a message of its own, reported as (-1, null).
#define WK_FORM_RoomListRow(F, IF, SKIP) F(I32, roomid, "roomid") F(Str<50>, roomname, "roomname")
WK_FORM_INTO(RoomListRow, RoomListEntry)

int onRoomList(Incoming& m) {
    ResponseBase* rb = response();
    auto refuse = [&] {
        if (rb)
            rb->OnGetRoomList(-1, nullptr);
        return -1;
    };
    RetOnly r{};
    if (!RetOnly::read(Fields(m.in).failAs("read ret is NULL"), r).ok())
        return refuse();
    if (r.ret != 0) {
        if (rb)
            rb->OnGetRoomList(r.ret, nullptr);
        return 0;
    }
    int32_t lobbyId = 0, count = 0;
    if (!I32::read(Fields(m.in).failAs("read lobbyid is NULL"), lobbyId, "lobbyid").ok())
        return refuse();
    if (!I32::read(Fields(m.in).failAs("read count is NULL"), count, "count").fits(count, 6, "count").ok())
        return refuse();
    auto list = makeList<RoomListEntry>(size_t(count));
    Fields f(m.in);
    f.failAs("read roomname is NULL");
    for (int32_t i = 0; i < count; ++i)
        if (!RoomListRow::read(f, list[size_t(i)]).ok())
            return refuse();
    RoomList rl{lobbyId, count, list.get()};
    if (rb)
        rb->OnGetRoomList(0, &rl);
    return 0;
}
DecoderRegistrar regRoomList(Table::Lobby, {48}, onRoomList);

// clang-format off
#define WK_FORM_RoomSimpleRow(F, IF, SKIP) \
    F(I32, roomid, "roomid")               \
    F(Str<50>, roomname, "roomname")       \
    F(U8, pwdflag, "pwdflag")              \
    F(U16, clientnum, "clientnum")         \
    F(U16, boy, "boy")                     \
    F(U16, value1, "value1")               \
    F(I32, isvip, "isvip")                 \
    F(I32, isclose, "isclose")             \
    F(I32, value2, "value2")               \
    F(I32, value3, "value3")               \
    F(U16, value4, "value4")
// clang-format on
WK_FORM_INTO(RoomSimpleRow, RoomSimpleEntry)
using RoomSimpleRows = List<U16, RoomSimpleRow, 30, kRoom>;
#define WK_FORM_RoomSimple(F, IF, SKIP) F(RoomSimpleRows, rows, "roomcount")
WK_FORM(RoomSimple)
WK_ON(Lobby, 52, Notice, RoomSimple, OnGetRoomSimpleInfo,
      (0, 2000, ptr(RoomSimpleList{int16_t(r.rows.count), r.rows.data()})))

// clang-format off
#define WK_FORM_RoomSimpleExRow(F, IF, SKIP) \
    F(I32, roomid, "room id")                \
    F(U8, value1, "room id")                 \
    F(U8, value2, "boy")                     \
    F(U8, value3, "boy")
// clang-format on
WK_FORM_INTO(RoomSimpleExRow, RoomSimpleExEntry)
using RoomSimpleExRows = List<U16, RoomSimpleExRow, 7, kRoom>;
#define WK_FORM_RoomSimpleEx(F, IF, SKIP) F(RoomSimpleExRows, rows, "roomcount")
WK_FORM(RoomSimpleEx)
WK_ON(Lobby, 69, Notice, RoomSimpleEx, OnGetRoomSimpleInfoEx,
      (0, 2000, ptr(RoomSimpleExList{int16_t(r.rows.count), r.rows.data()}), 2))

// clang-format off
#define WK_FORM_RoomListExRow(F, IF, SKIP) \
    F(I32, id, "id")                       \
    F(U8, max, "max")                      \
    F(Str<20>, ip, "ip")                   \
    F(U16, port, "port")                   \
    F(Str<21>, name, "name")               \
    F(U8, haspwd, "haspwd")                \
    F(U8, scoreflag, "scoreflag")          \
    F(U8, voteflag, "voteflag")            \
    F(U8, flag4, "has pwd")                \
    F(Str<20>, second_ip, "second ip")
// clang-format on
WK_FORM_INTO(RoomListExRow, RoomListExEntry)

// i32 roomcount (0 to 2000), the rooms.
int onRoomListEx(Incoming& m) {
    Fields f(m.in);
    int32_t count = 0;
    if (!I32::read(f, count, "roomcount").ok())
        return -1;
    if (count < 0 || count > 2000) {
        WK_LOG(LOG_ERROR, "roomcount error");
        return -1;
    }
    if (!f.fits(count, 15, "room").ok())
        return -1;
    auto list = makeList<RoomListExEntry>(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        RoomListExRow::read(f, list[size_t(i)]);
    if (!f.ok())
        return -1;
    RoomListEx l{count, list.get()};
    if (ResponseBase* rb = response())
        rb->OnGetRoomListEx(0, &l);
    return 0;
}
DecoderRegistrar regRoomListEx(Table::Lobby, {68}, onRoomListEx);

// A created room; each field fails with "read create room <field> is error".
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
    RetOnly r{};
    if (!readForm<RetOnly>(m, r))
        return -1;
    ResponseBase* rb = response();
    CreatedRoom room;
    if (r.ret == 0 && !readCreatedRoom(m.in, room))
        return -1;
    Outcome o{};
    if (!rb || !outcomeOf({ok(0, 0), otherwise(-1, 3051)}, r.ret, o))
        return 0;
    if (m.command == 65)
        rb->OnCreateRoom(o.ret, o.code, r.ret == 0 ? &room : nullptr);
    else
        rb->OnGetTmpRoomInfo(o.ret, o.code, r.ret == 0 ? &room : nullptr);
    return 0;
}
DecoderRegistrar regCreateRoom(Table::Lobby, {65, 82}, onCreateRoom);

int onRoomCreated(Incoming& m) {
    CreatedRoom r;
    if (!readCreatedRoom(m.in, r))
        return -1;
    if (ResponseBase* rb = response())
        rb->OnRoomCreatedNotice(&r);
    return 0;
}
DecoderRegistrar regRoomCreated(Table::Lobby, {66}, onRoomCreated);

#define WK_FORM_DeletedRoom(F, IF, SKIP) F(I32, id, "del room id")
WK_FORM(DeletedRoom)
#define WK_FORM_RoomIdx(F, IF, SKIP) F(I32, id, "room_idx")
WK_FORM(RoomIdx)
#define WK_FORM_ItemId(F, IF, SKIP) F(I32, id, "item_id")
WK_FORM(ItemId)
WK_ON(Lobby, 67, Notice, DeletedRoom, OnRoomDeleted, (r.id))
WK_ON(Lobby, 1002, Notice, RoomIdx, OnLobbyRoomIdxNotice, (r.id))
WK_ON(Lobby, 1003, Notice, RoomIdx, OnRoomDeleted, (r.id))
WK_ON(Lobby, 1006, Notice, ItemId, OnItemNotice, (r.id))

// The deleted rooms and the added ones: as many of each are changed rooms,
// else the added ones, else the deleted ones.
constexpr char kDelRoomIdx[] = "del room idx";
using DelRooms = List<U16, I32, 4, kDelRoomIdx>;
constexpr char kAddRoomIdx[] = "add room idx";
using AddRooms = List<U16, I32, 4, kAddRoomIdx>;
#define WK_FORM_RoomChanges(F, IF, SKIP) F(DelRooms, del, "del room count") F(AddRooms, add, "add room count")
WK_FORM(RoomChanges)

int onRoomChanges(Incoming& m) {
    RoomChanges r;
    if (!readForm<RoomChanges>(m, r))
        return -1;
    ResponseBase* rb = response();
    if (!rb || (r.del.count == 0 && r.add.count == 0))
        return 0;
    if (r.del.count == r.add.count) {
        for (size_t i = 0; i < r.add.count; ++i)
            rb->OnItemNotice(r.add.items[i]);
    } else if (r.add.count > 0) {
        for (size_t i = 0; i < r.add.count; ++i)
            rb->OnLobbyRoomIdxNotice(r.add.items[i]);
    } else {
        for (size_t i = 0; i < r.del.count; ++i)
            rb->OnRoomDeleted(r.del.items[i]);
    }
    return 0;
}
DecoderRegistrar regRoomChanges(Table::Lobby, {1008}, onRoomChanges);

#define WK_FORM_KtvUserNum(F, IF, SKIP) F(I32, room, "roomid") F(I32, users, "usernum") F(U8, vj, "vjstate")
WK_FORM(KtvUserNum)
WK_ON(Lobby, 10025, Notice, KtvUserNum, OnKtvGetUserNum, (r.room, r.users, r.vj))

// ---- groups, songs, servers, families ----

// clang-format off
#define WK_FORM_GroupRow(F, IF, SKIP)    \
    F(U16, group_id, "group_id")         \
    F(Str<16>, group_name, "group_name") \
    F(U16, disable, "disable")
// clang-format on
WK_FORM_INTO(GroupRow, GroupEntry)
constexpr char kGroup[] = "group";
using GroupRows = List<U16, GroupRow, 6, kGroup>;
#define WK_FORM_Groups(F, IF, SKIP) F(GroupRows, rows, "group_num")
WK_FORM(Groups)
WK_ON(Lobby, 91, Notice, Groups, OnGetGroupInfo, (r.rows.count, r.rows.data()))

// u16 group_num, u16 room_num, the room ids; a failure after the counts logs
// "read list is error".
#define WK_FORM_GroupHead(F, IF, SKIP) F(U16, group, "group_num") F(U16, count, "room_num")
WK_FORM(GroupHead)

int onRoomsInGroup(Incoming& m) {
    Fields f(m.in);
    GroupHead h{};
    if (!GroupHead::read(f, h).ok())
        return -1;
    f.failAs("read list is error").fits(h.count, 4, "list");
    std::vector<int32_t> rooms(h.count);
    for (auto& v : rooms)
        I32::read(f, v, "list");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetRoomListInGroup(h.group, h.count, rooms.data());
    return 0;
}
DecoderRegistrar regRoomsInGroup(Table::Lobby, {92}, onRoomsInGroup);

#define WK_FORM_GroupNum(F, IF, SKIP) F(U16, group, "group_num")
WK_FORM(GroupNum)
WK_ON(Lobby, 97, Notice, GroupNum, OnGroupNumNotice, (r.group))

#define WK_FORM_SortRow(F, IF, SKIP) F(I32, idx, "idx") F(I32, sort, "sort")
WK_FORM_INTO(SortRow, RoomSortList)
constexpr char kSort[] = "sort";
using SortRows = List<U16, SortRow, 8, kSort>;
#define WK_FORM_RoomSort(F, IF, SKIP) F(U16, group, "group_num") F(SortRows, rows, "room_num")
WK_FORM(RoomSort)
WK_ON(Lobby, 98, Notice, RoomSort, OnGetRoomSortInGroup, (r.group, r.rows.count, r.rows.data()))

// clang-format off
#define WK_FORM_SongRow(F, IF, SKIP)           \
    F(I32, m_musicid, "m_musicid")             \
    F(U16, m_topscores, "m_topscores")         \
    F(I32, m_topidx, "m_topidx")               \
    F(Str<64>, m_topname, "m_topname")         \
    F(U16, m_dayclicks, "m_dayclicks")         \
    F(U16, m_weekclicks, "m_weekclicks")       \
    F(U16, m_monthclicks, "m_monthclicks")     \
    F(I32, m_totalclicks, "m_totalclicks")
// clang-format on
WK_FORM_INTO(SongRow, SongInfoList)
constexpr char kSong[] = "song";
using SongRows = List<U16, SongRow, 22, kSong>;
#define WK_FORM_Songs(F, IF, SKIP) F(U16, total, "totalnum") F(SongRows, rows, "curnum")
WK_FORM(Songs)
WK_ON(Lobby, 93, Notice, Songs, OnGetSongInfoList, (r.total, r.rows.count, r.rows.data()))

// u16 net type, u16 totalnum, that many {str addresses "a|b"; u16 port}: one
// entry per address.
#define WK_FORM_AvServerRow(F, IF, SKIP) F(Text<ac::kAddressTextMax>, ip, "ip") F(U16, port, "port")
WK_FORM(AvServerRow)
constexpr char kServer[] = "server";
using AvServerRows = List<U16, AvServerRow, 4, kServer>;
#define WK_FORM_AvServers(F, IF, SKIP) F(U16, netType, "net type") F(AvServerRows, rows, "totalnum")
WK_FORM(AvServers)

int onAvServers(Incoming& m) {
    AvServers r;
    if (!readForm<AvServers>(m, r))
        return -1;
    std::vector<AvServerEntry> list;
    for (size_t i = 0; i < r.rows.count; ++i) {
        const AvServerRow& row = r.rows.items[i];
        AddressList split;
        ac::splitAddresses(row.ip.data, row.ip.len, split);
        for (int k = 0; k < split.count; ++k) {
            AvServerEntry e{};
            std::memcpy(e.address, split.entries[k], sizeof e.address);
            e.port = row.port;
            list.push_back(e);
        }
    }
    if (ResponseBase* rb = response())
        rb->OnGetAvServerList(list.data(), int(list.size()));
    return 0;
}
DecoderRegistrar regAvServers(Table::Lobby, {94}, onAvServers);

// u16 flag; 1: i32 familyid (a family deleted); 2: u16 familyNum, the
// families, each with its room ids (at most 128 kept).
#define WK_FORM_FamilyFlag(F, IF, SKIP) F(U16, flag, "flag")
WK_FORM(FamilyFlag)
#define WK_FORM_FamilyDeleted(F, IF, SKIP) F(I32, familyId, "familyid")
WK_FORM_INTO(FamilyDeleted, FamilyEntry)
// clang-format off
#define WK_FORM_FamilyRow(F, IF, SKIP)               \
    F(I32, familyId, "familyId")                     \
    F(Str<128>, familyName, "familyName")            \
    F(I32, familyManageIdx, "familyManageIdx")       \
    F(U16, familyState, "familyState")               \
    F(U16, familySort, "familySort")                 \
    F(Str<256>, familyIntroduce, "familyIntroduce")  \
    F(Str<128>, familyImage, "familyImage")          \
    F(Str<128>, familyLogo, "familyLogo")
// clang-format on
WK_FORM_INTO(FamilyRow, FamilyEntry)

int onFamilyInfo(Incoming& m) {
    WK_LOG(LOG_INFO, "recv a CMD_FAMILYINFO_BYID_L2C");
    Fields f(m.in);
    FamilyFlag h{};
    if (!FamilyFlag::read(f, h).ok())
        return -1;
    ResponseBase* rb = response();
    if (h.flag == 1) {
        FamilyEntry e{};
        if (!FamilyDeleted::read(f, e).ok())
            return -1;
        WK_LOG(LOG_INFO, "delete family, id=%d", int(e.familyId));
        if (rb)
            rb->OnFamilyInfo(1, 1, &e);
        return 0;
    }
    if (h.flag != 2)
        return 0;
    uint16_t count = 0;
    if (!U16::read(f, count, "familyNum").fits(count, 22, "family").ok())
        return -1;
    auto list = makeList<FamilyEntry>(count);
    for (size_t i = 0; i < count && f.ok(); ++i) {
        FamilyEntry& e = list[i];
        uint16_t rooms = 0;
        U16::read(FamilyRow::read(f, e), rooms, "roomsize");
        for (uint16_t k = 0; f.ok() && k < rooms; ++k) {
            int32_t id = 0;
            if (!I32::read(f, id, "roomid").ok())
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
DecoderRegistrar regFamilyInfo(Table::Lobby, {105}, onFamilyInfo);

#define WK_FORM_AvConfig(F, IF, SKIP) F(Text<1024>, config, "avconfig")
WK_FORM(AvConfig)

int onAvConfig(Incoming& m) {
    WK_LOG(LOG_INFO, "recv a CMD_UPDATE_AVCONFIG_L2C");
    AvConfig r{};
    if (!readForm<AvConfig>(m, r))
        return -1;
    if (ResponseBase* rb = response())
        rb->OnUpdateAvConfig(r.config.size(), r.config.data);
    return 0;
}
DecoderRegistrar regAvConfig(Table::Lobby, {106}, onAvConfig);

// ---- chat and broadcasts ----

#define WK_FORM_Chat(F, IF, SKIP) F(I32, idx, "idx") F(Blob, text, "message") F(I32, value, "value")
WK_FORM(Chat)
WK_ON(Lobby, 7, Notice, Chat, OnChatMessage, (0, r.idx, r.text.data(), r.text.size(), r.value))
WK_ON(Lobby, 9, Notice, Chat, OnChatMessage, (0, r.idx, r.text.data(), r.text.size(), r.value))
WK_ON(Lobby, 10, Notice, Chat, OnChatMessage, (0, r.idx, r.text.data(), r.text.size(), r.value))
WK_ON(Lobby, 99, Notice, Chat, OnLobbyIdxMessage, (0, r.idx, r.text.data(), r.text.size(), r.value))

// The chat and speaker messages report a message they cannot read before
// they fail.
#define WK_FORM_ClubChat(F, IF, SKIP) F(I32, idx, "idx") F(I32, club, "clubid") F(Blob, text, "message")
WK_FORM(ClubChat)

int onClubChat(Incoming& m) {
    ClubChat r;
    ResponseBase* rb = response();
    if (!readForm<ClubChat>(m, r)) {
        if (rb)
            rb->OnClubChat(-1, 0, "", 0);
        return -1;
    }
    if (rb)
        rb->OnClubChat(0, r.idx, r.text.data(), r.text.size());
    return 0;
}
DecoderRegistrar regClubChat(Table::Lobby, {8}, onClubChat);

#define WK_FORM_Speaker(F, IF, SKIP) F(I32, from, "from_idx") F(Blob, text, "message")
WK_FORM(Speaker)
#define WK_FORM_LobbySpeaker(F, IF, SKIP) F(I32, ret, "ret") F(I32, from, "from_id") F(Blob, text, "content")
WK_FORM(LobbySpeaker)

int onSpeaker(Incoming& m) {
    Fields f(m.in);
    int32_t from = 0;
    BlobValue text;
    if (m.command == 44) {
        Speaker r;
        Speaker::read(f.failAs("read from_idx is NULL"), r);
        from = r.from;
        text = std::move(r.text);
    } else {
        LobbySpeaker r;
        LobbySpeaker::read(f, r);
        from = r.from;
        text = std::move(r.text);
    }
    ResponseBase* rb = response();
    if (!f.ok()) {
        if (rb)
            rb->OnSpeakerMessage(-1, 0, 0, "", 0);
        return -1;
    }
    if (rb)
        rb->OnSpeakerMessage(0, m.command == 44 ? 0 : 1, from, text.data(), text.size());
    return 0;
}
DecoderRegistrar regSpeaker(Table::Lobby, {44, 55}, onSpeaker);

// clang-format off
#define WK_FORM_RoomSpeaker(F, IF, SKIP) \
    F(I32, ret, "ret")                   \
    F(I32, from, "from_idx")             \
    F(Blob, text, "content")             \
    F(I32, time, "time")                 \
    F(I32, room, "room_id")
// clang-format on
WK_FORM(RoomSpeaker)

int onRoomSpeaker(Incoming& m) {
    RoomSpeaker r;
    ResponseBase* rb = response();
    if (!readForm<RoomSpeaker>(m, r)) {
        if (rb)
            rb->OnRoomSpeakerMessage(-1, 0, "", 0, 0, 0);
        return -1;
    }
    if (rb)
        rb->OnRoomSpeakerMessage(0, r.from, r.text.data(), r.text.size(), r.time, r.room);
    return 0;
}
DecoderRegistrar regRoomSpeaker(Table::Lobby, {56}, onRoomSpeaker);

// i32 num; when above 0: num stored messages, then num room ids.
// clang-format off
#define WK_FORM_StoredSpeaker(F, IF, SKIP)        \
    F(I32, time, "speaker send time")             \
    F(I32, sender, "speaker info sender idx")     \
    F(BlobOf<65536>, text, "speaker chat")
// clang-format on
WK_FORM(StoredSpeaker)

int onStoredSpeakers(Incoming& m) {
    Fields f(m.in);
    int32_t num = 0;
    if (!I32::read(f, num, "user speaker num").ok())
        return -1;
    if (num <= 0)
        return 0;
    if (!f.fits(num, 14, "speaker info").ok())
        return -1;
    std::vector<StoredSpeaker> list(static_cast<size_t>(num));
    for (auto& s : list)
        StoredSpeaker::read(f, s);
    std::vector<int32_t> rooms(static_cast<size_t>(num));
    for (auto& r : rooms)
        I32::read(f, r, "room id");
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        for (size_t i = 0; i < list.size(); ++i)
            rb->OnRoomSpeakerMessage(0, list[i].sender, list[i].text.data(), list[i].text.size(), list[i].time,
                                     rooms[i]);
    return 0;
}
DecoderRegistrar regStoredSpeakers(Table::Lobby, {101}, onStoredSpeakers);

// i32 ret; 0: two values.
// clang-format off
#define WK_FORM_SpeakerSent(F, IF, SKIP)     \
    F(I32, ret, "ret")                       \
    IF(r.ret == 0, I32, first, "value1")     \
    IF(r.ret == 0, I32, second, "value2")
// clang-format on
WK_FORM(SpeakerSent)
WK_RESULT(Lobby, 39, Kept, SpeakerSent, OnSendSpeakerToAll, (o.ret, o.code, r.first, r.second), ok(0, 2000),
          fail(-1, 2031))
WK_RESULT(Lobby, 40, Kept, SpeakerSent, OnSendSpeakerToLobby, (o.ret, o.code, r.first, r.second), ok(0, 2000),
          fail(-1, 2031))

// clang-format off
#define WK_FORM_Announcement(F, IF, SKIP)        \
    F(Text<1024>, text, "message")               \
    F(I32, oneshot, "oneshot")                   \
    F(I32, interval, "interval_minuter")
// clang-format on
WK_FORM(Announcement)
WK_ON(Lobby, 41, Notice, Announcement, OnSystemAnnouncement,
      (r.text.data, r.text.size(), r.oneshot == 1, r.interval))

#define WK_FORM_Broadcast83(F, IF, SKIP) F(Text<256>, text, "message")
WK_FORM(Broadcast83)
WK_ON(Lobby, 83, Notice, Broadcast83, OnSystemBroadcast, (2, r.text.data, r.text.size()))

// u8 bspeak and, when set, the broadcast; u8 flag and, when set, an
// announcement shown once and its interval.
// clang-format off
#define WK_FORM_Broadcast84(F, IF, SKIP)               \
    F(U8, speak, "bspeak")                             \
    IF(r.speak, Text<1024>, first, "message")          \
    F(U8, flag, "flag")                                \
    IF(r.flag, Text<1024>, second, "message")          \
    IF(r.flag, I32, interval, "interval_minuter")
// clang-format on
WK_FORM(Broadcast84)

int onBroadcast84(Incoming& m) {
    Broadcast84 r{};
    if (!readForm<Broadcast84>(m, r))
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (r.speak)
        rb->OnSystemBroadcast(1, r.first.data, r.first.size());
    else
        rb->OnSystemBroadcast(0, nullptr, 0);
    if (r.flag)
        rb->OnSystemAnnouncement(r.second.data, r.second.size(), true, r.interval);
    return 0;
}
DecoderRegistrar regBroadcast84(Table::Lobby, {84}, onBroadcast84);

// A gift on the runway, logged; command 81 holds two without their runway byte.
// clang-format off
#define WK_FORM_Runway(F, IF, SKIP)    \
    F(I32, from_idx, "from_idx")       \
    F(I32, to_id, "to_id")             \
    F(I32, number, "number")           \
    F(I32, pid, "pid")                 \
    F(U8, type, "type")                \
    F(I32, time, "time")               \
    F(U8, runway, "runway")            \
    F(I32, roomid, "roomid")           \
    F(Str<128>, roomname, "roomname")
#define WK_FORM_RunwayPair(F, IF, SKIP) \
    F(I32, from_idx, "from_idx")        \
    F(I32, to_id, "to_id")              \
    F(I32, number, "number")            \
    F(I32, pid, "pid")                  \
    F(U8, type, "type")                 \
    F(I32, time, "time")                \
    F(I32, roomid, "roomid")            \
    F(Str<128>, roomname, "roomname")
// clang-format on
WK_FORM_INTO(Runway, GiftRunway)
WK_FORM_INTO(RunwayPair, GiftRunway)

template <class Form>
bool readRunway(Fields& f, GiftRunway& g) {
    g = GiftRunway{};
    if (!Form::read(f, g).ok())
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
        if (!readRunway<Runway>(f, a))
            return -1;
        if (rb && a.runway == 1)
            rb->OnGiftRunway(0, nullptr, &a);
        if (rb && a.runway == 2)
            rb->OnGiftRunway(0, &a, nullptr);
        return 0;
    }
    if (!readRunway<RunwayPair>(f, a) || !readRunway<RunwayPair>(f, b))
        return -1;
    if (rb)
        rb->OnGiftRunway(0, &a, &b);
    return 0;
}
DecoderRegistrar regGiftRunway(Table::Lobby, {43, 81}, onGiftRunway);

// clang-format off
#define WK_FORM_LuckyGift(F, IF, SKIP)   \
    F(I32, idx, "idx")                   \
    F(I32, room, "roomid")               \
    F(I32, gift, "giftid")               \
    F(I32, luck, "luckmultiple")         \
    F(Text<64>, msg, "msg_buf")          \
    F(U16, flag, "flag")
// clang-format on
WK_FORM(LuckyGift)

// The gift, and for flag 1 its notice as well.
int onLuckyGift(Incoming& m) {
    LuckyGift r{};
    if (!readForm<LuckyGift>(m, r))
        return -1;
    if (ResponseBase* rb = response()) {
        rb->OnLuckyGift(r.msg.data, r.msg.size(), r.idx, r.room, r.gift, r.luck);
        if (r.flag == 1)
            rb->OnLuckyGiftNotice(r.msg.data, r.msg.size(), r.idx, r.room, r.gift, r.luck);
    }
    return 0;
}
DecoderRegistrar regLuckyGift(Table::Lobby, {76}, onLuckyGift);

// clang-format off
#define WK_FORM_SeabedResult(F, IF, SKIP) \
    F(I32, game, "gameid")                \
    F(I32, idx, "idx")                    \
    F(Text<128>, name, "username")        \
    F(I32, reward, "reward")              \
    F(I32, room, "roomid")
// clang-format on
WK_FORM(SeabedResult)
WK_ON(Lobby, 10021, Notice, SeabedResult, OnSeabedGameResult,
      (r.game, r.idx, r.name.data, r.name.size(), r.reward, r.room))

#define WK_FORM_MonthGold(F, IF, SKIP) F(I32, gold, "gold")
WK_FORM(MonthGold)
WK_ON(Lobby, 10023, Notice, MonthGold, OnMonthChargeGold, (r.gold))

// ---- packs, levels, tasks ----

// i32 ret (failing as "buy data ret"); 0: i32 gold, i32 silver, the bought
// groups "[first,second]..." and the day.
using BuyDay = Str<51, 52>;
// clang-format off
#define WK_FORM_BuyData(F, IF, SKIP)           \
    F(I32, gold, "gold")                       \
    F(I32, silver, "silver")                   \
    F(BlobOf<16000>, groups, "buy data")       \
    F(BuyDay, day, "buy day")
// clang-format on
WK_FORM(BuyData)

int onBuyPack(Incoming& m) {
    RetOnly r{};
    if (!RetOnly::read(Fields(m.in).failAs("buy data ret"), r).ok())
        return -1;
    ResponseBase* rb = response();
    Outcome o{};
    outcomeOf({ok(0, 0), fail(-1, 2036), fail(-2, 2037), fail(-3, 2038), fail(-4, 2039), otherwise(-1, 2035)},
              r.ret, o);
    if (r.ret != 0) {
        if (rb)
            rb->OnBuyPack(o.ret, o.code, 0, 0, nullptr, nullptr, 0, nullptr);
        return 0;
    }
    BuyData d{};
    if (!readForm<BuyData>(m, d))
        return -1;
    std::vector<int32_t> firsts(ac::kBracketGroupsMax, 0);
    std::vector<int16_t> seconds(ac::kBracketGroupsMax, 0);
    int groups = ac::parseBracketGroups(d.groups.data(), d.groups.bytes.size() - 1, firsts.data(), seconds.data());
    if (groups == 0)
        return -1;
    if (rb)
        rb->OnBuyPack(o.ret, o.code, d.gold, d.silver, seconds.data(), firsts.data(), groups, d.day);
    return 0;
}
DecoderRegistrar regBuyPack(Table::Lobby, {59}, onBuyPack);

// clang-format off
#define WK_FORM_BuyForOther(F, IF, SKIP) \
    F(I32, ret, "ret")                   \
    F(I32, gold, "gold")                 \
    F(I32, silver, "silver")             \
    F(I32, idx, "buy idx")
// clang-format on
WK_FORM(BuyForOther)
WK_RESULT(Lobby, 63, Notice, BuyForOther, OnBuyPackForOther, (o.ret, o.code, r.idx, r.gold, r.silver), ok(0, 0),
          fail(1, 2036), fail(2, 2037), fail(3, 2038), fail(4, 2039), fail(5, 2040), otherwise(-1, 2035))

// clang-format off
#define WK_FORM_PackRow(F, IF, SKIP)   \
    F(I32, globalid, "globalid")       \
    F(U16, goods_id, "goods_id")       \
    F(U8, status, "status")            \
    F(I32, day_num, "day_num")         \
    F(Str<51>, buy_day, "buy day")     \
    F(U8, is_use, "is_use")            \
    F(I32, count, "count")
// clang-format on
WK_FORM_INTO(PackRow, PackList)

// i32 all_count, i32 send_count (both logged), the packs sent.
int onPackInfo(Incoming& m) {
    Fields f(m.in);
    int32_t all = 0, count = 0;
    if (!I32::read(f, all, "all_count").ok())
        return -1;
    WK_LOG(LOG_INFO, "cmd:CMD_GETPACKINFO_C2L2C all_count:%d", int(all));
    if (!I32::read(f, count, "send_count").ok())
        return -1;
    WK_LOG(LOG_INFO, "send_count:%d", int(count));
    if (!f.fits(count, 18, "pack").ok())
        return -1;
    auto list = makeList<PackList>(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        PackRow::read(f, list[size_t(i)]);
    if (!f.ok())
        return -1;
    if (ResponseBase* rb = response())
        rb->OnGetPack(0, 0, list.get(), count, all);
    return 0;
}
DecoderRegistrar regPackInfo(Table::Lobby, {60}, onPackInfo);

constexpr char kId[] = "id";
using PackIds = List<I32, I32, 4, kId>;
#define WK_FORM_PackTimeout(F, IF, SKIP) F(PackIds, ids, "pack timeout count")
WK_FORM(PackTimeout)
WK_ON(Lobby, 61, Notice, PackTimeout, OnPackTimeout, (r.ids.count, r.ids.count ? r.ids.data() : nullptr))

WK_RESULT(Lobby, 62, Kept, RetOnly, OnDelPack, (o.ret, o.code, c.key()), ok(0, 0), otherwise(-1, 2042))
WK_RESULT(Lobby, 73, Kept, RetOnly, OnUsePack, (o.ret, o.code, c.key()), ok(0, 0), otherwise(-1, 2043))

using BuyMessage = Str<256, 257>;
// clang-format off
#define WK_FORM_PackReceived(F, IF, SKIP)      \
    F(I32, player, "pack send player id")      \
    F(U16, goods, "goods_id")                  \
    F(I32, global, "global_id")                \
    F(BuyDay, day, "buy day")                  \
    F(BuyMessage, msg, "buy msg")
// clang-format on
WK_FORM(PackReceived)
WK_ON(Lobby, 64, Notice, PackReceived, OnPackReceived, (r.player, r.global, r.goods, r.day, r.msg))

// clang-format off
#define WK_FORM_OfflineRow(F, IF, SKIP)   \
    F(I32, player_id, "player id")        \
    F(Str<51>, buy_day, "buy day")        \
    F(Str<256>, buy_msg, "buy msg")
// clang-format on
WK_FORM_INTO(OfflineRow, OfflineMessage)
constexpr char kMessage[] = "message";
using OfflineRows = List<U16, OfflineRow, 8, kMessage>;
#define WK_FORM_Offline(F, IF, SKIP) F(OfflineRows, rows, "count")
WK_FORM(Offline)
WK_ON(Lobby, 96, Notice, Offline, OnGetOffLineMsg, (r.rows.count, r.rows.data()))

#define WK_FORM_LevelUp(F, IF, SKIP) F(I32, idx, "idx") F(U8, level, "level")
WK_FORM(LevelUp)
WK_ON(Lobby, 70, Notice, LevelUp, OnLevelUp, (r.idx, r.level))
#define WK_FORM_VipLevel(F, IF, SKIP) F(I32, idx, "idx") F(I32, level, "level") F(U8, vip, "is vip")
WK_FORM(VipLevel)
WK_ON(Lobby, 71, Notice, VipLevel, OnVipLevel, (r.idx, r.level, r.vip))
#define WK_FORM_LevelExp(F, IF, SKIP) F(I32, exp, "nexp") F(I32, level, "level")
WK_FORM(LevelExp)
WK_ON(Lobby, 72, Notice, LevelExp, OnLevelExp, (r.exp, r.level))

// The singer (102) and wealth (103) levels, logged.
#define WK_FORM_UserLevel(F, IF, SKIP) F(I32, idx, "idx") F(U16, level, "level") F(I32, exp, "expvalue")
WK_FORM(UserLevel)

int onUserLevel(Incoming& m) {
    UserLevel r{};
    if (!readForm<UserLevel>(m, r))
        return -1;
    WK_LOG(LOG_INFO, "idx=%d, level=%d, expvalue=%d", int(r.idx), int(r.level), int(r.exp));
    ResponseBase* rb = response();
    if (rb && m.command == 102)
        rb->OnSingerLevel(r.idx, r.level, r.exp);
    if (rb && m.command == 103)
        rb->OnWealthLevel(r.idx, r.level, r.exp);
    return 0;
}
DecoderRegistrar regUserLevel(Table::Lobby, {102, 103}, onUserLevel);

// clang-format off
#define WK_FORM_GiftTopRow(F, IF, SKIP) \
    F(I32, gift_type, "gift_type")      \
    F(I32, idx, "idx")                  \
    F(Str<64>, name, "name")            \
    F(I32, value, "value")
// clang-format on
WK_FORM_INTO(GiftTopRow, GiftTopEntry)
constexpr char kGift[] = "gift";
using GiftTopRows = List<U16, GiftTopRow, 14, kGift>;
#define WK_FORM_GiftTop(F, IF, SKIP) F(Str<51>, room, "room_idx") F(GiftTopRows, rows, "gift_count")
WK_FORM(GiftTop)

int onGiftTop(Incoming& m) {
    GiftTop r;
    if (!readForm<GiftTop>(m, r))
        return -1;
    GiftTopList top{};
    std::memcpy(top.room_idx, r.room, sizeof top.room_idx);
    top.gift_count = r.rows.count;
    top.entries = r.rows.data();
    if (ResponseBase* rb = response())
        rb->OnGetGiftTopList(&top);
    return 0;
}
DecoderRegistrar regGiftTop(Table::Lobby, {74}, onGiftTop);

// clang-format off
#define WK_FORM_OnlineTime(F, IF, SKIP)        \
    F(I32, idx, "idx")                         \
    F(I32, day, "current_day_time")            \
    F(I32, online, "current_online_time")
// clang-format on
WK_FORM(OnlineTime)
WK_ON(Lobby, 75, Notice, OnlineTime, OnGetOnlineTime, (r.idx, r.day, r.online))

#define WK_FORM_NewUserTask(F, IF, SKIP) F(U16, step, "step")
WK_FORM(NewUserTask)
WK_ON(Lobby, 78, Notice, NewUserTask, OnGetNewUserTask, (r.step))

// i32 ret; 0: the four steps.
// clang-format off
#define WK_FORM_TaskStep(F, IF, SKIP)    \
    F(I32, ret, "ret")                   \
    IF(r.ret == 0, I32, s1, "step1")     \
    IF(r.ret == 0, I32, s2, "step2")     \
    IF(r.ret == 0, I32, s3, "step3")     \
    IF(r.ret == 0, I32, s4, "step4")
// clang-format on
WK_FORM(TaskStep)
WK_RESULT(Lobby, 79, Notice, TaskStep, OnTaskStep, (o.ret, o.code, r.s1, r.s2, r.s3, r.s4), ok(0, 0), as(1, 0, 0),
          as(2, 2, 2045), as(3, 3, 2046))

// i32 ret; 0: i32 item_id, i32 object_id, the time.
// clang-format off
#define WK_FORM_TaskGift(F, IF, SKIP)          \
    F(I32, ret, "ret")                         \
    IF(r.ret == 0, I32, item, "item_id")       \
    IF(r.ret == 0, I32, object, "object_id")   \
    IF(r.ret == 0, BuyDay, time, "time_buf")
// clang-format on
WK_FORM(TaskGift)
WK_RESULT(Lobby, 80, Notice, TaskGift, OnTaskGift,
          (o.ret, o.code, r.item, r.object, o.ret == 0 ? r.time : nullptr), ok(0, 0), otherwisePassed(2046))

#define WK_FORM_UserSeel(F, IF, SKIP) F(I32, user, "user idx") F(I32, gift, "gift idx")
WK_FORM(UserSeel)
WK_ON(Lobby, 87, Notice, UserSeel, OnGetUserSeel, (r.user, r.gift))
WK_ON(Lobby, 88, Notice, Nothing, OnGetUserSeel, (0, -1))

#define WK_FORM_Result95(F, IF, SKIP) F(U8, ret, "result")
WK_FORM(Result95)
WK_RESULT(Lobby, 95, Notice, Result95, OnLobbyResult95, (o.code), as(1, 0, 2047), as(2, 0, 2048))

// i32 number, a text of at most 50 bytes, i32 value, and for 53 an i32 last
// value, for 54 two values and a kind (1, 2 or another).
using EventText = Str<50, 51>;
// clang-format off
#define WK_FORM_Event53(F, IF, SKIP)   \
    F(I32, number, "number")           \
    F(EventText, text, "text")         \
    F(I32, value, "value")             \
    F(I32, last, "last")
#define WK_FORM_Event54(F, IF, SKIP)   \
    F(I32, number, "number")           \
    F(EventText, text, "text")         \
    F(I32, first, "first")             \
    F(I32, second, "second")           \
    F(U8, kind, "kind")
// clang-format on
WK_FORM(Event53)
WK_ON(Lobby, 53, Notice, Event53, OnLobbyEvent53, (0, r.number, r.text, r.last))
WK_FORM(Event54)

int onEvent54(Incoming& m) {
    Event54 r{};
    if (!readForm<Event54>(m, r))
        return -1;
    ResponseBase* rb = response();
    if (!rb)
        return 0;
    if (r.kind == 1)
        rb->OnLobbyEvent54A(0, r.number, r.text, r.first, r.second);
    else if (r.kind == 2)
        rb->OnLobbyEvent54B(0, r.number, r.text, r.second);
    else
        rb->OnLobbyEvent54C(0, r.number, r.text, r.first, r.second);
    return 0;
}
DecoderRegistrar regEvent54(Table::Lobby, {54}, onEvent54);

}  // namespace
}  // namespace wk
