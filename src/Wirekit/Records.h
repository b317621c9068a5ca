// Records that the message decoders fill and pass to ResponseBase. Fields are
// in wire order; text fields hold at most their size (a longer wire string is
// cut) and are zero-filled behind the copied bytes. Lists are a count and a
// pointer to the first of `count` entries, valid only during the call.
//
// Where the server's records carried a 32-bit address, the field here is a
// pointer of the platform's size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wk {

// Up to six server addresses split from "a|b|c" (each zero-terminated).
struct AddressList {
    int8_t count = 0;
    char entries[6][20] = {};
};

// ---- authentication and channel list ----

struct ChannelEntry {
    int32_t sectionid;
    char sectionname[50];
    int32_t lobbyid;
    char lobbyname[50];
    char lobbyip_1[20];
    uint16_t lobbyport_1;
    char lobbyip_2[20];
};
struct ChannelList {
    int32_t count;
    const ChannelEntry* entries;
};

struct OnlinePair {
    int32_t first;   // lobby
    int32_t second;  // number online
};
struct OnlineList {
    int16_t count;
    const OnlinePair* pairs;
};

// ---- lobby: login and users ----

struct FriendEntry {
    int32_t value1;
    char text1[20];
    uint16_t value2;
    int32_t value3;
    char text2[20];
};

constexpr int kUserListMax = 75;

struct UserRecord {
    int32_t ret;
    int32_t idx;
    char text2[21];
    char nick[64];
    char text4[21];
    char text5[11];
    char text6[2];
    char text7[4];
    int32_t value8;
    char text15[51];
    uint8_t byte9;
    char text10[51];
    char text11[10];
    char text12[4];
    char text13[50];
    uint8_t byte14;
    uint8_t listValue;
    int8_t listCount;  // entries stored in `list` (at most 75)
    const uint16_t* list;
    uint16_t singerlevel;
    int32_t singer_expvalue;
    uint16_t wealthlevel;
    int32_t wealth_expvalue;
    char text17[260];
    int32_t value18;
    int32_t value19;
    char text20[260];
    int32_t value21;
    int32_t recv_flower_count;
    int32_t friendCount;
    const FriendEntry* friends;
    int32_t group_versionid;
    int32_t m_roomright_versionid;
};

struct LoginLobbyInfo {
    uint16_t value;
    int32_t reserved[3];  // left 0
    int32_t extra1;       // present when the user record's value 8 is 100 or more
    int32_t extra2;
};

struct RelationNotice {
    int32_t idx;
    uint8_t relation;
    int32_t lobbyid;
    int32_t value;  // command 33 only
};

struct IdEntry {
    int32_t idx;
    int32_t lobbyid;
    int32_t roomid;
};
struct IdList {
    int32_t count;
    const IdEntry* entries;
};

struct ClubEntry {
    int32_t idx;
    uint8_t pro;
    int32_t lobbyid;
    int32_t roomid;
};
struct ClubList {
    int32_t count;
    const ClubEntry* entries;
};

struct HideEntry {
    int32_t idx;
    uint8_t hidden;
};
struct UserHideList {
    int32_t count;
    const HideEntry* entries;
};

struct ApplyEntry {
    int32_t id;
    int32_t idx;
    char time[32];  // zero-terminated
};
struct ApplyList {
    int32_t count;
    const ApplyEntry* entries;
};

struct ApprovalResult {
    int32_t ret;
    int32_t id;
    int32_t idx;
};

struct ClubApplyNotice {
    int32_t ret;
    int32_t id;
};

// The eight columns of a club's result row (texts zero-terminated).
struct ClubInfo {
    char column0[20];
    int32_t column1;
    char column2[50];
    char column3[50];
    char column4[100];
    int32_t column5;
    char column6[20];
    char column7[20];
};

struct LobbyInfo {
    int32_t lobbyid;
    char lobbyname[49];
};

struct PartInfo {
    int32_t idx;
    uint8_t sex;
    uint16_t age;
    char province[21];
    char city[11];
    char nick[64];
    uint8_t singlevel;
    int32_t gold;  // own record only
    int32_t silver;
    int32_t value;
};

struct Lobby107Entry {
    int32_t value;
    char text[20];
};

// Texts of command 108, zero-terminated.
struct Lobby108First {
    char text[50];
};
struct Lobby108Entry {
    char text[50];
};

// ---- lobby: rooms ----

struct CreatedRoom {
    int32_t playerid;
    int32_t id;
    char ip[20];
    uint16_t port;
    char name[21];
    uint8_t haspwd;
    uint8_t flag2;
    uint8_t flag3;
    uint8_t max;
    char second_ip[20];
    uint8_t valid;  // 1 after a complete read
};

struct RoomListEntry {
    int32_t roomid;
    char roomname[50];
};
struct RoomList {
    int32_t lobbyid;
    int32_t count;
    const RoomListEntry* entries;
};

struct RoomListExEntry {
    int32_t id;
    uint8_t max;
    char ip[20];
    uint16_t port;
    char name[21];
    uint8_t haspwd;
    uint8_t scoreflag;
    uint8_t voteflag;
    uint8_t flag4;
    char second_ip[20];
};
struct RoomListEx {
    int32_t count;
    const RoomListExEntry* entries;
};

struct RoomSimpleEntry {
    int32_t roomid;
    char roomname[50];
    uint8_t pwdflag;
    uint16_t clientnum;
    uint16_t boy;
    uint16_t value1;
    int32_t isvip;
    int32_t isclose;
    int32_t value2;
    int32_t value3;
    uint16_t value4;
};
struct RoomSimpleList {
    int16_t count;
    const RoomSimpleEntry* entries;
};

struct RoomSimpleExEntry {
    int32_t roomid;
    uint8_t value1;
    uint8_t value2;
    uint8_t value3;
};
struct RoomSimpleExList {
    int16_t count;
    const RoomSimpleExEntry* entries;
};

struct RoomInfo {
    int32_t idx;
    int32_t hallid;
    char name[49];
    uint8_t pwdflag;
    int32_t type;
    int32_t state;
    int32_t masterid;
    char createdate[29];
    char sortflag[19];
    int32_t maxusernum;
    char deadline[29];
    char ispassaudit[1];
    char introduce[511];
    char ip[19];
    uint16_t port;
    char content[1023];
    char updatedate[29];
    char logo[511];
    int32_t chatflag;
    int32_t inoutflag;
    int32_t useronlyflag;
    int32_t closeflag;
    char second_ip[19];
    int32_t is_ktv;
    int32_t show_game;
    char avconfig[1023];
    char mobile_ip[19];
};

struct GiftRunway {
    int32_t from_idx;
    int32_t to_id;
    int32_t number;
    int32_t pid;
    uint8_t type;
    int32_t time;
    uint8_t runway;  // not on the wire in command 81
    int32_t roomid;
    char roomname[128];
};

struct GroupEntry {
    uint16_t group_id;
    char group_name[16];
    uint16_t disable;
};

struct RoomSortList {  // one entry
    int32_t idx;
    int32_t sort;
};

struct SongInfoList {  // one entry
    int32_t m_musicid;
    uint16_t m_topscores;
    int32_t m_topidx;
    char m_topname[64];
    uint16_t m_dayclicks;
    uint16_t m_weekclicks;
    uint16_t m_monthclicks;
    int32_t m_totalclicks;
};

struct AvServerEntry {
    char address[20];  // zero-terminated
    uint16_t port;
};

constexpr int kFamilyRoomsMax = 128;
struct FamilyEntry {
    int32_t familyId;
    char familyName[128];
    int32_t familyManageIdx;
    uint16_t familyState;
    uint16_t familySort;
    char familyIntroduce[256];
    char familyImage[128];
    char familyLogo[128];
    uint16_t roomsize;  // rooms stored (at most 128)
    int32_t rooms[kFamilyRoomsMax];
};

// ---- lobby: packs and gifts ----

struct PackList {  // one entry
    int32_t globalid;
    uint16_t goods_id;
    uint8_t status;
    int32_t day_num;
    char buy_day[51];
    uint8_t is_use;
    int32_t count;
};

struct OfflineMessage {
    int32_t player_id;
    char buy_day[51];
    char buy_msg[256];
};

struct GiftTopEntry {
    int32_t gift_type;
    int32_t idx;
    char name[64];
    int32_t value;
};
struct GiftTopList {
    uint16_t gift_count;
    char room_idx[51];
    const GiftTopEntry* entries;
};

// ---- room ----

struct EnterRoomResult {
    uint8_t ret;
    uint8_t identity;
};

struct RoomPlayerEnter {
    int32_t idx;
    uint8_t identity;
};

// One microphone-queue entry (156 bytes).
struct WaitMicInfo {
    int32_t idx;
    int32_t musicid;
    int16_t bk;
    uint8_t state;
    int32_t pkidx;
    int32_t pkmusicid;
    int16_t pkbk;
    uint8_t pkstate;
    uint8_t level;
    int8_t type;
    char name[128];  // zero-terminated
};
struct OnMicInfo : WaitMicInfo {};
struct PkMicInfo : WaitMicInfo {};

struct RoomManagerEntry {
    int32_t idx;
    uint8_t identity;
};

struct AvServerAddress {
    AddressList telcom;
    uint16_t telcomPort;
    AddressList netcom;
    uint16_t netcomPort;
};

struct RoomAllInfo {
    uint16_t userCount;
    const int32_t* users;
    uint16_t micCount;
    const WaitMicInfo* mics;     // micCount entries
    int32_t vjIdx;               // 0 on a query connection
    const WaitMicInfo* current;  // the current microphone (state, pk state, pk flag in level, speed in type)
    uint16_t managerCount;
    const RoomManagerEntry* managers;
    const char* text;  // zero-terminated
    AvServerAddress addresses;
};

struct MicMove {
    int32_t tag;
    int32_t idx;
    uint8_t flag;
};

struct IdxFlag {
    int32_t idx;
    uint8_t flag;
};

struct RoomManagerNotice {
    int32_t idx;
    uint8_t flag;
    uint8_t identity;
};

struct FlowerNotice {
    int32_t s_idx;
    int32_t r_idx;
    int32_t cate_idx;
    int32_t number;
    int32_t leavings;
    int32_t value;
    int32_t once_num;
};

struct RoomApplyEntry {
    int32_t value1;
    int32_t value2;
    int32_t value3;
    char time[32];  // zero-terminated
};
struct RoomMemberEntry {
    int32_t idx;
    int32_t unused;  // not filled
};
// The room's application list (applies), member list (members) or black
// list (ids).
struct RoomMemberListHeader {
    int32_t count;
    union {
        const RoomApplyEntry* applies;
        const RoomMemberEntry* members;
        const int32_t* ids;
    };
};

struct RoomPanelInfo {
    uint8_t pwdflag;
    uint8_t roomflag;
    uint8_t flag3;
    uint8_t inoutflag;
    uint8_t flag5;
    char name[50];
    char notice[512];
    uint8_t chatflag;
    char salutatory[256];
    char logopath[256];
    char pwd[64];
    uint8_t flag6;
    uint8_t privatemicflag;
};

struct IncomeRow {
    int32_t income;
    char date[51];
};

struct GiftRow {
    int32_t idx;
    int32_t giftid;
    int32_t giftcount;
};

// Sizes the records' users copy them by.
static_assert(sizeof(ChannelEntry) == 152, "channel entry");
static_assert(sizeof(FriendEntry) == 52, "friend entry");
static_assert(sizeof(LoginLobbyInfo) == 24, "login lobby record");
static_assert(sizeof(CreatedRoom) == 76, "created-room record");
static_assert(sizeof(RoomListExEntry) == 76, "room-list-ex entry");
static_assert(sizeof(RoomSimpleEntry) == 84, "room simple entry");
static_assert(sizeof(GiftRunway) == 160, "gift-runway record");
static_assert(sizeof(GroupEntry) == 20, "group entry");
static_assert(sizeof(SongInfoList) == 88, "song entry");
static_assert(sizeof(AvServerEntry) == 22, "av server entry");
static_assert(sizeof(FamilyEntry) == 1168, "family entry");
static_assert(sizeof(PackList) == 68, "pack entry");
static_assert(sizeof(OfflineMessage) == 312, "offline message");
static_assert(sizeof(GiftTopEntry) == 76, "gift top entry");
static_assert(sizeof(WaitMicInfo) == 156 && offsetof(WaitMicInfo, name) == 25, "mic entry");
static_assert(sizeof(FlowerNotice) == 28, "flower record");
static_assert(sizeof(RoomApplyEntry) == 44, "room application entry");
static_assert(sizeof(RoomPanelInfo) == 1146, "panel record");
static_assert(sizeof(IncomeRow) == 56, "income row");
static_assert(sizeof(GiftRow) == 12, "gift row");

}  // namespace wk
