// The session store: who I am and where, the connection parameters, the
// lobby list, every room and user the servers have described, and the tables
// the handlers keep between a request and its answers. Main thread only,
// except the login token (written on the network thread by the
// authentication reply). Made before the wire client starts.
#pragma once

#include "Uncopyable.h"
#include "Wirekit/Records.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Net {
struct _tNetBagInfo;
struct _tNetRoomIncomeInfo;
}  // namespace Net

namespace ac {

#pragma pack(push, 1)
// The avatar of a user record: model byte (0 "yadang", 1 "xiawa"), part count
// and up to 76 part numbers.
struct AvatarBlock {
    uint8_t model;
    uint8_t count;
    int16_t parts[76];
};
#pragma pack(pop)
static_assert(sizeof(AvatarBlock) == 154, "avatar block");

// The server's user block as the store keeps it (natural alignment of the
// 32-bit layout). The delivered avatar fields are kept empty here: the avatar
// lives in the record's avatar block, and the parts field never holds an
// address in the store, so it stays a 32-bit zero.
struct UserData {
    int32_t leading;
    int32_t userIdx;
    char userText[21];
    char nickName[64];
    char province[21];
    char city[11];
    char sexText[2];  // "1" = male
    char ageText[4];
    int32_t vipLevel;  // 3: a special account
    char userText2[51];
    int8_t userByte1;
    uint8_t reserved[6];
    char userText3[51];
    char roleRoomText[10];  // decimal room id of the user's room role
    char roleCodeText[4];   // decimal role kind 1-8
    char roleRoomName[50];
    int8_t userByte;
    int8_t avatarModel;       // -1 in the store
    uint8_t avatarCount;      // 0 in the store
    uint32_t avatarPartsRef;  // 0 in the store
    int16_t dataShort1;
    int32_t dataInt1;
    int16_t dataShort2;
    int32_t dataInt2;
    char pathText1[260];
    int32_t flowerCount;
    int32_t songCount;
    char topSongName[260];
    int32_t dataInt5;
    int32_t topScore;
};
static_assert(sizeof(UserData) == 868, "user data block");
static_assert(offsetof(UserData, vipLevel) == 132 && offsetof(UserData, roleRoomName) == 259 &&
                  offsetof(UserData, dataShort1) == 316 && offsetof(UserData, pathText1) == 332 &&
                  offsetof(UserData, topScore) == 864,
              "user data offsets");

// Relations of a user record.
enum Relation : int32_t { kRelNone = 0, kRelFriend = 1, kRelBlack = 2, kRelMe = 3, kRelSystem = 4 };

struct UserRecord {
    uint8_t dataState;      // 2 once the full user data has been received
    uint8_t locationState;  // 2 once the location has been received
    uint8_t extraState;     // 2 once the extra block has been received
    uint8_t hideOnEnter;
    uint8_t hidden;
    uint8_t friendRequest;  // a friend request of this user waits for my answer
    uint8_t align1[2];
    UserData data;
    AvatarBlock avatar;
    uint8_t align2[2];
    int32_t lobbyIdx;  // where the user was last seen; 0 = offline
    int32_t roomIdx;
    int32_t locationChange;  // 1 came online, 2 went offline, 0 none
    int32_t relation;
    int32_t extraShort;  // fields from here on: my own record only
    int32_t extraBlock[3];
    int32_t extraFlag;
    int32_t extraLast;
};
static_assert(sizeof(UserRecord) == 1072 && offsetof(UserRecord, lobbyIdx) == 1032, "user record");

// A room as the store keeps it: the server's 3348-byte room block, then the
// fields of the simple information, the panel and the lobby's lists.
struct RoomRecord {
    int32_t idx;
    int32_t hallid;
    char name[50];
    uint8_t pwdflag;
    int32_t type;
    int32_t state;
    int32_t masterid;
    char createdate[30];
    char sortflag[20];
    int32_t maxusernum;
    char deadline[30];
    char ispassaudit[2];
    char introduce[512];
    char ip[20];
    uint16_t port;
    char ip2[20];
    char content[1024];
    char updatedate[30];
    char logo[512];
    int32_t chatflag;
    int32_t inoutflag;
    int32_t useronlyflag;
    int32_t closeflag;
    int32_t isKtv;
    int32_t showGame;
    char avConfig[1024];
    char mobileIp[20];
    int16_t counters[4];  // the first is the user count
    char panelText[256];
    int32_t generation;
    int32_t familyIdx;
    uint8_t getMicSwitch;
    uint8_t onMicSwitch;
    uint8_t privateMicFlag;
};
static_assert(sizeof(RoomRecord) == 3624 && offsetof(RoomRecord, counters) == 3348 &&
                  offsetof(RoomRecord, ip2) == 694 && offsetof(RoomRecord, avConfig) == 2304,
              "room record");

// A lobby of the lobby list.
struct LobbyEntry {
    int32_t lobbyIdx;
    char name[50];
    char address[20];
    uint16_t port;
    int32_t userCount;
    uint8_t reserved[78];
    uint16_t groupVersion;
};
static_assert(sizeof(LobbyEntry) == 160 && offsetof(LobbyEntry, groupVersion) == 158, "lobby entry");

struct PrivateMicEntry {
    int16_t type;
    int32_t value1;
    int32_t value2;
};
static_assert(sizeof(PrivateMicEntry) == 12, "private mic entry");

struct IncomeRow {
    int32_t amount;
    char date[52];
};
static_assert(sizeof(IncomeRow) == 56, "income row");

// One line of the lobby's loudspeaker list.
struct SpeakerLine {
    int32_t senderIdx = 0;
    std::string name;
    int32_t lobbyIdx = 0;
    int32_t roomIdx = 0;
    std::string message;
    std::string time;
};

// The pending avatar of the avatar commands: model, part count, the part
// numbers, up to 13 pairs {kind, parts of that kind} and one int per part.
struct PendingAvatar {
    uint8_t model;
    uint8_t count;
    int16_t parts[76];
    struct {
        uint8_t kind;
        uint8_t parts;
    } kinds[13];
    int32_t values[76];
};

// An avatar part as the commands give it.
struct AvatarPartIn {
    int32_t value;
    int32_t kind;
    int32_t part;
};

// What the store asks the microphone queue and the room club (kept by those
// objects, which register them). Unset: nobody.
struct RoomSources {
    int32_t (*currentSinger)() = nullptr;        // user id of the current singer, 0 none
    int32_t (*vjHolder)() = nullptr;             // user id on the VJ microphone, 0 none
    bool (*inRoomBlackList)(int32_t) = nullptr;  // the room club's black list
};

class CDataTool {
public:
    virtual ~CDataTool() = default;
};

class CMngData : public CDataTool, public CUncopyable {
public:
    static CMngData& GetInstance();
    ~CMngData() override;

    // ---- users ----
    bool GetUser(UserRecord& out, int32_t userId);
    void SetUser(const UserRecord& record);
    void GetUserOrEmpty(UserRecord& out, int32_t userId);
    void SetUserData(UserRecord& record, const UserData& data, int8_t model, uint8_t count, const uint16_t* parts);
    void SetUserLocation(UserRecord& record, int32_t lobbyIdx, int32_t roomIdx);
    // A role change (kind 0 left, 4, 5, 6, 8 roles); returns the change code.
    int SetUserClub(int* oldKind, UserRecord& record, int kind, int32_t roomIdx);
    void SetUserRoleCode(UserRecord& record, int kind);
    void SetMyLocation();
    void RestartUserWalk();
    bool NextUser(UserRecord& out);
    size_t UserCount() const { return users_.size(); }

    // ---- rooms and lobbies ----
    bool GetRoom(RoomRecord& out, int32_t roomIdx);
    void GetRoomOrEmpty(RoomRecord& out, int32_t roomIdx);
    void SetRoom(const RoomRecord& room);
    bool EraseRoom(int32_t roomIdx);
    void RestartRoomWalk();
    bool NextRoom(RoomRecord& out);
    bool GetLobby(LobbyEntry& out, int32_t lobbyIdx);
    // The ids of the lobby list, in key order.
    std::vector<int32_t> LobbyIds() const;
    void SetLobby(const LobbyEntry& entry);
    uint16_t GetLobbyGroupVersion(int32_t lobbyIdx);
    void SetLobbyGroupVersion(int32_t lobbyIdx, uint16_t version);
    bool SetFamily(int32_t familyIdx, const std::vector<int32_t>& roomIdxs, int32_t headIdx);
    // The family a user heads, 0 none.
    int32_t FamilyOfHead(int32_t userId) const;
    // Queue of rooms whose records the refresh step asks for again.
    void QueueRoomRefresh(int32_t roomIdx);
    bool TakeRoomRefresh(RoomRecord& out);

    // ---- session ----
    void AddUserIds(int count, const int32_t* ids);
    void SetLoginParams(const char* auth1, uint16_t port1, const char* auth2, uint16_t port2, const char* account,
                        const char* password);
    void SetLobbyAddress(const char* address, uint16_t port);
    // The password of the room being entered or in: the room becomes current
    // when none is; a password for another room is not kept. `length` counts
    // the characters (no NUL); at most 24 are kept, 0 clears the password.
    void SetRoomPassword(int32_t roomIdx, const char* password, int length);
    void Clear();
    void ClearRoomData();
    // The effective network type: the chosen one when not 0, else the detected.
    int EffectiveNetType() const { return chosenNetType ? chosenNetType : netType; }
    void GetRoomAddress(char out[20]);

    // ---- goods, avatar, speakers, messages ----
    void SetBoughtGoods(const int16_t* ids, const int32_t* values, const char* text, int count);
    bool SetPendingAvatar(int mode, const char* model, const AvatarPartIn* parts, int count);
    void AddSpeakerLine(const SpeakerLine& line);
    void GetOfflineMessages(std::vector<std::string>& out) const;
    void TakeBagRows(std::vector<Net::_tNetBagInfo>& out);
    void GetIncomeRows(std::vector<Net::_tNetRoomIncomeInfo>& out, int32_t& income) const;

    // ---- gifts ----
    using GiftTable = std::map<std::pair<int32_t, int32_t>, int32_t>;  // (user, gift) -> count
    std::vector<int32_t> GiftRecvUserIds() const { return KeysOf(giftRecv); }
    std::vector<int32_t> GiftSendUserIds() const { return KeysOf(giftSend); }
    void AddGiftRecvCount(int32_t userId, int32_t giftId, int32_t count);
    void AddGiftSendCount(int32_t userId, int32_t giftId, int32_t count);
    struct GiftRowIn {
        int32_t userId, giftId, count;
    };
    void LoadGiftRecvTable(int count, const GiftRowIn* rows);
    void LoadGiftSendTable(int count, const GiftRowIn* rows);

    // ---- A/V servers, private mics, wait mics, kicked users, checks ----
    void AddSpeedTestServer(const char* address, uint16_t port);
    void SetPrivateMic(int32_t userId, const PrivateMicEntry& entry);
    bool GetPrivateMic(int32_t userId, PrivateMicEntry& out) const;
    void ErasePrivateMic(int32_t userId);
    // The open private microphones, by user id.
    const std::map<int32_t, PrivateMicEntry>& PrivateMics() const { return privateMics_; }
    void SetWaitMic(const wk::WaitMicInfo& entry);  // appends new ids to the queue order
    bool GetWaitMic(int32_t userId, wk::WaitMicInfo& out) const;
    bool EraseWaitMic(int32_t userId);
    bool EraseKickedUser(int32_t userId);
    void ErasePendingCheck(int32_t userId) { pendingChecks.erase(userId); }
    void SetMyFlowerCount(int32_t count);
    void SetMyTopScore(int32_t songCount, int32_t topScore, const char* name, int length);
    bool NextAvatarParts(int& kind, std::vector<int32_t>& parts);

    // ---- the login token (network thread writes, main thread reads) ----
    void SetToken(const char* token, uint32_t length);
    uint32_t GetToken(char out[256]);

    // Names for the result texts: the nickname of a user record (empty when
    // the store does not hold him); the setter stores a record with that name.
    void SetUserName(int32_t userId, const std::string& name);
    std::string UserName(int32_t userId);

    RoomSources roomSources;

    // ---- fields, in the order the handlers know them ----
    char authAddress[20] = {};
    uint16_t authPort = 0;
    char authAddress2[20] = {};
    uint16_t authPort2 = 0;
    char account[21] = {};
    char password[33] = {};
    char lobbyAddress[20] = {};
    uint16_t lobbyPort = 0;
    int32_t myUserId = 0;
    int32_t myExtras[6] = {};
    int32_t mySealId = -1;
    int32_t lobbyId = 0;
    int32_t roomId = 0;
    char roomPassword[25] = {};
    int32_t dayTime = 0;
    int32_t onlineTime = 0;
    std::vector<int32_t> relationIds;
    std::vector<int16_t> boughtGoodsIds;
    std::vector<int32_t> boughtValues;
    char buyText[51] = {};
    char pendingNickname[17] = {};
    PendingAvatar pendingAvatar = {};
    std::vector<int32_t> waitMicIds;  // the queue order
    std::set<int32_t> kickedUsers;
    std::vector<wk::PackList> bagList;
    IncomeRow incomeRows[5] = {};
    int32_t incomeRowCount = 0;
    int32_t roomIncome = 0;
    int32_t newUserTaskStep = -1;
    int8_t netType = 0;        // detected: 1, 2 or 3
    int8_t chosenNetType = 0;  // the user's choice, 0 none
    char broadcastText[256] = {};
    uint8_t machineChanged = 0;
    std::set<int32_t> pendingChecks;
    uint8_t giftRecvLoaded = 0;
    uint8_t giftSendLoaded = 0;
    GiftTable giftRecv;
    GiftTable giftSend;
    // The three network-type addresses of err_msg.ini, at most 19 characters.
    char telIp[20] = {};
    char netIp[20] = {};
    char mobileIp[20] = {};
    std::vector<wk::AvServerEntry> avServers1;
    std::vector<wk::AvServerEntry> avServers2;
    std::vector<wk::AvServerEntry> speedTestServers;
    std::vector<wk::SongInfoList> songs;
    bool songListRefresh = true;
    int32_t loginMode = 0;
    int32_t channelId = 0;
    bool guestChatAllowed = false;
    int32_t waitMicWalk = 0;
    int32_t giftTime = 30;
    char machineText[1024] = {};
    uint8_t speedTestSwitch = 1;
    int8_t authCountdown = 0;
    wk::OfflineMessage offlineMessages[10] = {};
    int32_t loginTimeLimit = 0;  // the left login time
    int32_t lastLossRate = 0;
    std::deque<SpeakerLine> speakerLines;
    std::list<int32_t> moderationIds;
    // My close of my own private microphone was sent and its close notice
    // has not come yet: the notice about me that it brings is my own doing,
    // answered by the close command, not a kick.
    bool myPrivateMicClosing = false;
    int32_t loginValue = 0;  // the rights version of the lobby login

private:
    CMngData();
    static std::vector<int32_t> KeysOf(const GiftTable& table);
    static void AddGift(GiftTable& table, uint8_t loaded, int32_t userId, int32_t giftId, int32_t count);
    void FillMine(UserRecord& out) const;

    std::map<int32_t, LobbyEntry> lobbies_;
    std::map<int32_t, RoomRecord> rooms_;
    std::map<int32_t, int32_t> familyHeads_;  // user -> family
    std::map<int32_t, UserRecord> users_;
    int32_t roomWalk_ = 0;
    bool roomWalkDone_ = false;
    int32_t userWalk_ = 0;
    bool userWalkDone_ = false;
    std::map<int32_t, wk::WaitMicInfo> waitMics_;
    std::map<int32_t, PrivateMicEntry> privateMics_;
    std::deque<int32_t> roomRefresh_;
    std::mutex tokenLock_;
    char token_[256] = {};
    uint32_t tokenLen_ = 0;
};

// Removes the first entry equal to id; false when there is none.
bool RemoveListId(std::list<int32_t>& list, int32_t id);
bool RemoveListId(std::vector<int32_t>& list, int32_t id);

}  // namespace ac
