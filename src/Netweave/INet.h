// Interfaces and records shared by the main program and the network plug-in.
//
// The records are plain value types: both sides build and copy them, so the
// field order and the defaults are fixed here once. Texts are narrow strings in
// the program's code page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Game {

// Base of the song records carried by the microphone queue.
struct _tGameSingSongBase {
    virtual ~_tGameSingSongBase() = default;

    int32_t songType = 0;
    int32_t songId = 0;
    int32_t extra1 = 1;
    int32_t extra2 = 0;
    int32_t extra3 = 0;
};

}  // namespace Game

namespace Net {

struct _tNetSongInfo : Game::_tGameSingSongBase {
    uint8_t isPk = 0;
    int32_t extra4 = 0;
    int32_t bk = 0;
    int32_t level = 2;
    uint8_t extra5 = 0;
    std::string songName;
};

// One entry of the room's microphone queue.
struct _tNetRoomPanelMicOrderInfo : _tNetSongInfo {
    int32_t playerIdx = 0;
    std::string playerName;
    int32_t pkPlayerIdx = 0;
    std::string pkPlayerName;
    int32_t pkSongId = 0;
    int32_t pkBk = 0;
    int32_t pkLevel = 1;
    int32_t vipLevel = 0;
    int32_t isVip = 0;
};

struct _tNetLobbyInfo {
    int32_t lobbyIdx = 0;
    std::string lobbyName;
    std::string lobbyAddress;
    uint16_t lobbyPort = 0;
    int32_t crowdLevel = 0;
    std::string broadcastText;
    int32_t loginValue = 0;  // the rights version handed to the rights table
};

struct _tNetAvServerInfo {
    std::string address;
    uint16_t port = 0;
};

// The kinds of room, by the servers' type codes (a room record's "type"). The
// plug-in hands on these three and refuses a room of any other code; the main
// program opens a room state for the hundred-seat and the practice room and
// lists the third kind without one.
//
// To add a kind: its code here and, for a room the main program opens or
// lists, its row of the room kinds (src/Lumeno/store/RoomKinds.h, which says
// the rest).
enum RoomType : int32_t {
    kHundredSeatRoom = 0,
    kOtherRoom = 1,
    kPracticeRoom = 2,
};
// Whether a type code names one of the kinds above.
constexpr bool isRoomType(int32_t code) {
    return code == kHundredSeatRoom || code == kOtherRoom || code == kPracticeRoom;
}

struct _tNetRoomInfo {
    int32_t roomIdx = 0;
    int32_t lobbyIdx = 0;
    int32_t masterIdx = 0;
    RoomType roomType = kHundredSeatRoom;
    std::string roomName;
    std::string password;
    std::string introduce;  // the room's introduction, as the lobby's room list gives it
    std::string content;    // the room's notice
    std::string greeting;   // the owner's greeting to whoever enters, from the room's panel
    std::string roomAddress;
    uint16_t roomPort = 0;
    uint8_t stateFlagA = 0;
    uint8_t stateFlagB = 0;
    uint8_t hasPassword = 0;
    uint8_t getMicSwitch = 1;
    uint8_t onMicSwitch = 1;
    uint8_t inOutSwitch = 0;
    uint8_t userOnlySwitch = 0;
    uint8_t closeSwitch = 0;
    uint8_t chatSwitch = 0;
    uint8_t privateMicSwitch = 0;
    int32_t userCount = 0;
    int32_t counter2 = 0;
    int32_t counter3 = 0;
    int32_t maxUserNum = 0;
    int32_t counter4 = 0;
    int32_t familyIdx = 0;
    int32_t isKtv = 0;
    int32_t showGame = 0;
    std::string avConfig;  // the room's A/V configuration (XML text)
    std::string logo;      // the room's picture path
    std::vector<_tNetAvServerInfo> avServers;
};

// The room's seven settings switches, as the settings command carries them
// from the main program to the plug-in (`INet::setRoomInfo`), each 1 for on
// and 0 for off. They are the room record's switches of the same names; the
// plug-in sends each one that differs from the room it holds as a request of
// its own. Fill them by name (`roomSwitchesOf` copies a room's), never by
// position.
struct _tNetRoomSwitches {
    uint8_t getMicSwitch = 1;      // joining the microphone queue allowed
    uint8_t onMicSwitch = 1;       // going on the microphone allowed (free microphone)
    uint8_t inOutSwitch = 0;       // entry and exit notices
    uint8_t userOnlySwitch = 0;    // ordinary users denied: the room is for its members only
    uint8_t closeSwitch = 0;       // the room's open state
    uint8_t chatSwitch = 0;        // room-wide chat allowed
    uint8_t privateMicSwitch = 0;  // private microphones open
};

// The switches a room record holds.
inline _tNetRoomSwitches roomSwitchesOf(const _tNetRoomInfo& room) {
    _tNetRoomSwitches s;
    s.getMicSwitch = room.getMicSwitch;
    s.onMicSwitch = room.onMicSwitch;
    s.inOutSwitch = room.inOutSwitch;
    s.userOnlySwitch = room.userOnlySwitch;
    s.closeSwitch = room.closeSwitch;
    s.chatSwitch = room.chatSwitch;
    s.privateMicSwitch = room.privateMicSwitch;
    return s;
}

// The answer to a room membership invitation (`INet::replyInviteJoinRoom`).
enum class InviteAnswer : int32_t {
    kAccept = 0,
    kRefuse = 1,
};

struct _tNetAvatarPart {
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t part = 0;
};

struct _tNetAvatarInfo {
    std::string model;
    std::vector<_tNetAvatarPart> parts;
};

// One user as the main program sees him. The level pairs are the singer level
// (dataShort1, dataInt1) and the wealth level (dataShort2, dataInt2).
struct _tNetPlayerInfo {
    int32_t playerIdx = 0;
    std::string userText;
    std::string nickName;
    bool isMale = true;
    int16_t age = 0;
    int32_t userByte = 0;
    int32_t extraBlock3 = 0;
    std::string province;
    std::string city;
    int32_t vipLevel = 0;
    int32_t vipSpecial = 0;
    int32_t isVip = 0;
    std::string userText2;
    _tNetAvatarInfo avatar;
    int32_t lobbyIdx = 0;  // non-zero while the user is in a room or lobby
    std::string lobbyName;
    int32_t roleRoomIdx = 0;
    std::string roleRoomName;
    int32_t roomRole = 1005;
    int16_t extraShort = 0;
    bool extraFlag = false;
    int32_t extraInt = 0;
    int16_t dataShort1 = -1;
    int32_t dataInt1 = 0;
    int16_t dataShort2 = -1;
    int32_t dataInt2 = 0;
    int32_t familyIdx = 0;
    char pathText1[259] = {};
    char topSongName[259] = {};
    int32_t dataInt5 = 0;
    int32_t songCount = 0;
    int32_t flowerCount = 0;
    bool isHidden = false;
    bool hideOnEnter = false;
    int32_t topScore = 0;
};

// A row of the room's user list and of its manager list.
struct _tNetRoomUserInfo {
    int32_t playerIdx = 0;
    std::string nickName;
    bool isMale = true;
    int32_t userByte = 0;
    int32_t roomRole = 1005;
    int32_t vipLevel = 0;
    int32_t isVip = 0;
    int16_t dataShort1 = -1;
    int32_t dataInt1 = 0;
    int16_t dataShort2 = -1;
    int32_t dataInt2 = 0;
    std::string province;
    std::string city;
    std::string pathText1;
    bool isHidden = false;
};

struct _tNetFriendInfo {
    int32_t playerIdx = 0;
    std::string nickName;
    int32_t lobbyIdx = 0;
    int32_t roomIdx = 0;
    bool isMale = false;
    std::string lobbyName;
    std::string roomName;
    int32_t vipLevel = 0;
    int32_t isVip = 0;
    std::string pathText1;
    bool isHidden = false;
};

struct _tNetBlackInfo {
    int32_t playerIdx = 0;
    std::string nickName;
    bool isMale = true;
    int32_t vipLevel = 0;
    int32_t isVip = 0;
    std::string pathText1;
};

struct _tNetFamilyInfo {
    int32_t familyIdx = 0;
    int32_t familyInt2 = 0;
    int32_t familyShort = 0;
    std::string familyText1;  // the family name
    std::string familyText4;
    std::string familyText3;
    std::string familyText2;  // the family notice
    int32_t roomCount = 0;
    int32_t userCount = 0;
    uint8_t flag = 0;
    std::vector<int32_t> roomIdxs;
};

struct _tNetPrivateMicInfo {
    int32_t playerIdx = 0;
    std::string nickName;
    int32_t micValue = 0;
    int32_t micType = 0;
};

// A bag row as received.
struct _tNetBagInfo {
    int32_t globalIdx = 0;  // the bag entry's id
    int32_t goodsIdx = 0;
    std::string expireText;  // YYYY-MM-DD
    int32_t valid = 0;
    int32_t status = 0;  // non-zero: expired
    int32_t isUse = 0;
    int32_t count = 0;
};

// The bought-goods record of a purchase confirmation.
struct _tNetBuyGoodsInfo {
    int32_t globalIdx = 0;
    int32_t goodsIdx = 0;
    std::string dateText;  // YYYY-MM-DD
    int32_t quantity = 0;  // validity periods of 30 days
    int32_t extra = 0;
};

struct _tNetSingScore {
    int32_t values[7] = {};
};

// The room-member list row.
struct _tNetRoomMemberInfo {
    std::string pathText1;
    int32_t playerIdx = 0;
    std::string nickName;
    int32_t roomRole = 1005;
    bool inLobby = false;
    bool isMale = true;
};

// The room's membership applications and its black list.
struct _tNetRoomApplyInfo {
    int32_t playerIdx = 0;
    std::string nickName;
    int32_t userByte = 0;
    bool isMale = true;
    std::string applyText;
};

struct _tNetRoomBlackInfo {
    int32_t playerIdx = 0;
    std::string nickName;
    int32_t userByte = 0;
    bool isMale = true;
    std::string pathText1;
};

// A row of the received-gift and sent-gift lists.
struct _tNetGiftUserInfo {
    int32_t giftValue1 = 0;
    int32_t giftValue2 = 0;
    std::string nickName;
    int32_t playerIdx = 0;
};

// A row of the song information list.
struct _tNetSongClickInfo {
    int32_t musicIdx = 0;
    int32_t topScore = 0;
    int32_t topPlayerIdx = 0;
    std::u16string topName;
    int32_t dayClicks = 0;
    int32_t weekClicks = 0;
    int32_t monthClicks = 0;
    int32_t totalClicks = 0;
};

struct _tNetRoomIncomeInfo {
    int32_t income = 0;
    std::string date;
};

// The current singer: the on-mic state, his player record and his queue entry.
struct _tNetSingerMicInfo {
    int32_t isOnMic = 0;
    _tNetPlayerInfo player;
    _tNetRoomPanelMicOrderInfo micOrder;
    int32_t score[7] = {};
};

// A flower gift shown in the room (one per notice).
struct _tNetFlowerInfo {
    int32_t senderIdx = 0;
    int32_t receiverIdx = 0;
    int32_t giftKind = 0;
    int32_t number = 0;
    int32_t giftsLeft = 0;
    int32_t numberPerShow = 0;
    uint8_t flag = 0;
    std::string senderName;
    std::string receiverName;
};

// Goods received as a present.
struct _tNetPresentGoodsInfo {
    int32_t goodsIdx = 0;
    int32_t globalIdx = 0;
    std::string message;
    int32_t count = 1;
    int32_t buyDay = 0;
};

// One line of the gift ranking.
struct _tNetGiftRankInfo {
    int32_t value1 = 0;
    int32_t value2 = 0;
    std::string name;
    int32_t value3 = 0;
};

// The machine report of the room (the one-argument setMissionReward).
struct _tNetMachineReport {
    int32_t playerIdx = 0;
    int32_t roomIdx = 0;
    uint8_t machineByte1 = 0;
    uint8_t machineByte2 = 0;
    int32_t machineValue = 0;
    uint8_t machineByte3 = 0;
    uint8_t machineByte4 = 0;
    std::string text;
};

struct _tNetRewardPair {
    int32_t value1 = 0;
    int32_t value2 = 0;
};

// A server of the speed test, as the store keeps it.
struct _tNetSpeedTestServer {
    char address[20] = {};  // at most 19 characters
    uint16_t port = 0;
};

// A goods record of a purchase: goods id, number, then values the shop
// fills and the plug-in copies as they are.
struct _tNetGoodsItem {
    int32_t goodsIdx = 0;
    int32_t number = 0;
    uint8_t rest[28] = {};
};

// A goods record of a present: goods id, number and the present's text.
struct _tNetPresentItem {
    int16_t goodsIdx = 0;
    uint8_t number = 0;
    std::string text;
};

// The room to create.
struct _tNetCreateRoomParam {
    std::string name;
    std::string password;
    uint8_t value1 = 0;
    uint8_t value2 = 0;
    uint8_t value3 = 0;
};

// The login command's parameters.
struct _tNetLoginParam {
    std::string authAddress;
    uint16_t authPort = 0;
    std::string authAddress2;  // tried on alternate connect attempts
    uint16_t authPort2 = 0;
    std::string lobbyAddress;
    uint16_t lobbyPort = 0;
    std::string account;  // empty for a guest
    std::string password;
    int32_t channelId = 0;
    int32_t netType = 0;  // 0 automatic, 1 telecom, 2 netcom, 3 mobile
};

// Layouts that both sides copy byte for byte.
static_assert(sizeof(_tNetSingScore) == 28, "score block");
static_assert(sizeof(_tNetAvatarPart) == 12, "avatar part");
static_assert(sizeof(_tNetGoodsItem) == 36, "goods record");
static_assert(sizeof(_tNetSpeedTestServer) == 22, "speed-test server");
static_assert(sizeof(_tNetRewardPair) == 8, "reward pair");

// The main program's report interface, in slot order after the destructor.
// Every slot is X(name, (parameters), (arguments)); the table also generates
// recording listeners for tests. Answers to commands start with the result
// (0 succeeded, 1 failed) and the text of the result code. A text pointer
// with its size lives only for the call and is terminated: a NUL stands at
// its size at the latest, whatever the server sent (the domain lists are
// entries of the width they name, the last one terminated). The two
// onKickoutRoom and the two setMissionReward slots are overloads.
#define NET_LISTENER_SLOTS(X) \
    X(onLogin, (int32_t result, const std::string& text), (result, text)) \
    X(onGetLobbyList, (int32_t result, const std::string& text), (result, text)) \
    X(addLobbyListItem, (const _tNetLobbyInfo& lobby), (lobby)) \
    X(updateLobbyListItem, (const _tNetLobbyInfo& lobby), (lobby)) \
    X(deleteLobbyListItem, (int32_t value), (value)) \
    X(onLoginLobby, \
      (int32_t result, const std::string& text, const _tNetLobbyInfo& lobby, const _tNetPlayerInfo& me), \
      (result, text, lobby, me)) \
    X(updateOnlineTime, (int32_t onlineTime, int32_t dayTime), (onlineTime, dayTime)) \
    X(onLogoutLobby, (int32_t result, const std::string& text), (result, text)) \
    X(systemAnnouncement, (int32_t value1, int32_t value2), (value1, value2)) \
    X(onLoginRoom, \
      (int32_t result, int32_t code, const std::string& text, const _tNetRoomInfo& room, \
       const _tNetPlayerInfo& me), \
      (result, code, text, room, me)) \
    X(onLogoutRoom, (int32_t result, const std::string& text), (result, text)) \
    X(_onSpeek2User, \
      (int32_t senderIdx, const std::string& nickName, const std::string& message, const std::string& time), \
      (senderIdx, nickName, message, time)) \
    X(onChat2User, \
      (int32_t senderIdx, const std::string& nickName, const std::string& message, const std::string& time), \
      (senderIdx, nickName, message, time)) \
    X(onChat2Club, \
      (int32_t senderIdx, const std::string& name, const std::string& message, const std::string& time), \
      (senderIdx, name, message, time)) \
    X(onChat2Room, \
      (int32_t result, const std::string& text, int32_t senderIdx, const std::string& name, \
       const std::string& message, const std::string& time), \
      (result, text, senderIdx, name, message, time)) \
    X(onChat2All, (int32_t result, const std::string& text, int32_t gold, int32_t silver), \
      (result, text, gold, silver)) \
    X(onChat2Lobby, (int32_t result, const std::string& text, int32_t gold, int32_t silver), \
      (result, text, gold, silver)) \
    X(speak2All, \
      (int32_t senderIdx, const std::string& name, const std::string& message, const std::string& time), \
      (senderIdx, name, message, time)) \
    X(speak2Lobby, \
      (int32_t senderIdx, const std::string& name, int32_t lobbyIdx, int32_t roomIdx, const std::string& message, \
       const std::string& time), \
      (senderIdx, name, lobbyIdx, roomIdx, message, time)) \
    X(systemSpeak, (const std::string& markup), (markup)) \
    X(systemSpeak2, (const std::string& text, int32_t value1, int32_t value2, int32_t value3, int32_t value4), \
      (text, value1, value2, value3, value4)) \
    X(addRoomListItem, (const _tNetRoomInfo& room), (room)) \
    X(updateRoomListItem, (const _tNetRoomInfo& room), (room)) \
    X(deleteRoomListItem, (int32_t roomIdx, int32_t kind), (roomIdx, kind)) \
    X(addFriendListItem, (const _tNetFriendInfo& item), (item)) \
    X(updateFriendListItem, (const _tNetFriendInfo& item, int32_t locationChange), (item, locationChange)) \
    X(deleteFriendListItem, (int32_t playerIdx), (playerIdx)) \
    X(addBlackListItem, (const _tNetBlackInfo& item), (item)) \
    X(updateBlackListItem, (int32_t value), (value)) \
    X(deleteBlackListItem, (int32_t playerIdx), (playerIdx)) \
    X(onResponseAddFriend, (int32_t result, const std::string& text, const _tNetFriendInfo& item, int32_t value), \
      (result, text, item, value)) \
    X(forwardAddFriend, (const _tNetFriendInfo& requester, const std::string& text), (requester, text)) \
    X(onReplyAddFriend, (int32_t result, const std::string& text, const _tNetFriendInfo& item, int32_t value), \
      (result, text, item, value)) \
    X(onAddBlack, (int32_t result, const std::string& text, const _tNetBlackInfo& item), (result, text, item)) \
    X(onDeleteFriend, (int32_t result, const std::string& text, int32_t playerIdx), (result, text, playerIdx)) \
    X(onDeleteBlack, (int32_t result, const std::string& text, int32_t playerIdx), (result, text, playerIdx)) \
    X(updateMicOrderList, (const std::vector<_tNetRoomPanelMicOrderInfo>& list), (list)) \
    X(addRoomUserListItem, (const _tNetRoomUserInfo& item), (item)) \
    X(updateRoomUserListItem, (const _tNetRoomUserInfo& item), (item)) \
    X(deleteRoomUserListItem, (int32_t playerIdx), (playerIdx)) \
    X(clearRoomUserListItem, (), ()) \
    X(addRoomManageListItem, (const _tNetRoomUserInfo& item), (item)) \
    X(updateRoomManageListItem, (const _tNetRoomUserInfo& item), (item)) \
    X(deleteRoomManageListItem, (int32_t playerIdx), (playerIdx)) \
    X(clearRoomManageListItem, (), ()) \
    X(onGetMicOrder, (int32_t result, const std::string& text), (result, text)) \
    X(onGiveupMicOrder, (int32_t result, const std::string& text), (result, text)) \
    X(onChangeMicOrder, (int32_t result, const std::string& text, int32_t playerIdx, int32_t kind), \
      (result, text, playerIdx, kind)) \
    X(onInviteMicOrder, (int32_t result, const std::string& text, const _tNetRoomPanelMicOrderInfo& item), \
      (result, text, item)) \
    X(onKickMicOrder, (int32_t result, const std::string& text, int32_t playerIdx), (result, text, playerIdx)) \
    X(onGetMic, (int32_t result, const std::string& text, const _tNetSingerMicInfo& mic), (result, text, mic)) \
    X(giveupMic, (int32_t singerIdx, int32_t experience, int32_t silver, const _tNetSingScore& score), \
      (singerIdx, experience, silver, score)) \
    X(onGetVjMic, (int32_t result, const std::string& text, int32_t playerIdx, const std::string& name), \
      (result, text, playerIdx, name)) \
    X(onGiveupVjMic, (int32_t result, const std::string& text, int32_t playerIdx), (result, text, playerIdx)) \
    X(onKickVjMic, (int32_t result, const std::string& text, int32_t playerIdx), (result, text, playerIdx)) \
    X(onSetRoomInfo, (int32_t result, const std::string& text, const _tNetRoomInfo& room), (result, text, room)) \
    X(onGetRoomMemberList, (int32_t result, const std::string& text), (result, text)) \
    X(onStatisticsRoomMember, (int32_t count8, int32_t count4, int32_t count5, int32_t members), \
      (count8, count4, count5, members)) \
    X(addRoomMemberListItem, (const _tNetRoomMemberInfo& item), (item)) \
    X(updateRoomMemberListItem, (const _tNetRoomMemberInfo& item), (item)) \
    X(deleteRoomMemberListItem, (int32_t playerIdx), (playerIdx)) \
    X(onGetRoomMemberApplyList, (int32_t result, const std::string& text), (result, text)) \
    X(addRoomMemberApplyListItem, (const _tNetRoomApplyInfo& item), (item)) \
    X(updateRoomMemberApplyListItem, (int32_t value), (value)) \
    X(deleteRoomMemberApplyListItem, (int32_t playerIdx), (playerIdx)) \
    X(onGetRoomBlackList, (int32_t result, const std::string& text), (result, text)) \
    X(addRoomBlackListItem, (const _tNetRoomBlackInfo& item), (item)) \
    X(updateRoomBlackListItem, (int32_t value), (value)) \
    X(deleteRoomBlackListItem, (int32_t playerIdx), (playerIdx)) \
    X(onSetRoomPlayerPermissions, \
      (int32_t result, const std::string& text, const std::string& notice, int32_t actingIdx, \
       int32_t concernedIdx, int32_t role), \
      (result, text, notice, actingIdx, concernedIdx, role)) \
    X(onSetRoomPlayerPermissions1, (int32_t result, const std::string& text, int32_t playerIdx), \
      (result, text, playerIdx)) \
    X(onApplyRoomMember, (int32_t result, const std::string& text), (result, text)) \
    X(onApplyRoomMemberResult, \
      (int32_t result, const std::string& text, int32_t refused, int32_t operatorIdx, \
       const std::string& operatorName, int32_t applicantIdx, const std::string& applicantName), \
      (result, text, refused, operatorIdx, operatorName, applicantIdx, applicantName)) \
    X(onAddRoomBlackListItem, \
      (int32_t result, const std::string& text, int32_t playerIdx, const std::string& name), \
      (result, text, playerIdx, name)) \
    X(onDeleteRoomBlackListItem, \
      (int32_t result, const std::string& text, int32_t playerIdx, const std::string& name), \
      (result, text, playerIdx, name)) \
    X(onSetRoomMsg, (int32_t result, const std::string& text, const _tNetRoomInfo& room), (result, text, room)) \
    X(onRoomTmpMsg, (int32_t senderIdx, const std::string& name, const std::string& message), \
      (senderIdx, name, message)) \
    X(onUploadRoomPic, (int32_t result, const std::string& text), (result, text)) \
    X(onGetPlayerInfo, \
      (int32_t result, const std::string& text, int32_t playerIdx, const _tNetPlayerInfo& player), \
      (result, text, playerIdx, player)) \
    X(updatePlayerInfo, (const _tNetPlayerInfo& player), (player)) \
    X(onGetLobbyServerInfo, (int32_t result, const std::string& text, const _tNetLobbyInfo& lobby), \
      (result, text, lobby)) \
    X(onGetRoomInfo, (int32_t result, const std::string& text, int32_t roomIdx, const _tNetRoomInfo& room), \
      (result, text, roomIdx, room)) \
    X(onUseItem, (int32_t value1, int32_t value2, int32_t value3), (value1, value2, value3)) \
    X(playerEnterRoom, (const _tNetPlayerInfo& player), (player)) \
    X(playerLeaveRoom, (int32_t playerIdx, const std::string& name, const std::string& reason), \
      (playerIdx, name, reason)) \
    X(kickoutLobby, (int32_t value), (value)) \
    X(onKickoutRoom, (int32_t result, const std::string& text, int32_t playerIdx, const std::string& name), \
      (result, text, playerIdx, name)) \
    X(onKickoutRoom, \
      (int32_t result, const std::string& text, int32_t playerIdx, const std::string& name, int32_t kicksUsed, \
       int32_t kicksLeft), \
      (result, text, playerIdx, name, kicksUsed, kicksLeft)) \
    X(onForbidRoomChat, (int32_t result, const std::string& text, int32_t playerIdx, const std::string& name), \
      (result, text, playerIdx, name)) \
    X(broadcastForbidRoomChat, (int32_t playerIdx, const std::string& name), (playerIdx, name)) \
    X(onUseGift, \
      (int32_t result, const std::string& text, int32_t value1, int32_t value2, int32_t value3, \
       const std::string& text2, int32_t value4, int32_t value5), \
      (result, text, value1, value2, value3, text2, value4, value5)) \
    X(broadcastGiftRunway, \
      (int32_t type, int32_t senderIdx, int32_t receiverIdx, int32_t giftIdx, int32_t number, \
       const std::string& time, int32_t runway, int32_t roomIdx, const std::string& roomName), \
      (type, senderIdx, receiverIdx, giftIdx, number, time, runway, roomIdx, roomName)) \
    X(broadcastSendFlower, (const std::vector<_tNetFlowerInfo>& flowers), (flowers)) \
    X(broadcastRemoveStamp, (int32_t playerIdx), (playerIdx)) \
    X(getStampPlayerList, (int32_t playerIdx, int32_t sealIdx), (playerIdx, sealIdx)) \
    X(broadcastRaffleWinners, (int32_t playerIdx, const std::string& name, int32_t value1, int32_t value2), \
      (playerIdx, name, value1, value2)) \
    X(changeCoin, (int32_t gold, int32_t silver), (gold, silver)) \
    X(onRespondInviteToVJMic, \
      (int32_t result, const std::string& text, int32_t playerIdx, const std::string& name), \
      (result, text, playerIdx, name)) \
    X(onFeedbackInviteToVJMic, \
      (int32_t result, const std::string& text, int32_t playerIdx, const std::string& name, int32_t value), \
      (result, text, playerIdx, name, value)) \
    X(onLoginElsewhere, (int32_t result, const std::string& text), (result, text)) \
    X(_onBuyGoods2, (const std::vector<_tNetBuyGoodsInfo>& items), (items)) \
    X(_onBuyGoods, (int32_t result, const std::string& text, int32_t gold, int32_t silver), \
      (result, text, gold, silver)) \
    X(_onPresentGoods2, (int32_t senderIdx, const std::vector<_tNetPresentGoodsInfo>& goods), (senderIdx, goods)) \
    X(_onPresentGoods, (int32_t result, const std::string& text, int32_t gold, int32_t silver), \
      (result, text, gold, silver)) \
    X(_addBagInfo, (int32_t count, int32_t sameCount, const std::vector<_tNetBagInfo>& rows), \
      (count, sameCount, rows)) \
    X(_updateBagInfo, (int32_t value1, int32_t value2, int32_t value3), (value1, value2, value3)) \
    X(_expiredBagItem, (const std::vector<int32_t>& ids), (ids)) \
    X(_deleteBagInfo, (int32_t value1, int32_t value2, int32_t value3), (value1, value2, value3)) \
    X(_onDeleteBagItem, (int32_t result, const std::string& text, int32_t itemIdx), (result, text, itemIdx)) \
    X(onBagNotice, (), ()) \
    X(_onUseBagItem, (int32_t result, const std::string& text, int32_t itemIdx), (result, text, itemIdx)) \
    X(onFeedbackCreateRoom, (const _tNetRoomInfo& room, int32_t& failed, const std::string& text), \
      (room, failed, text)) \
    X(_onReceiveRankingListGiftInfo, \
      (int32_t count, int32_t sameCount, const std::string& text, const std::vector<_tNetGiftRankInfo>& items), \
      (count, sameCount, text, items)) \
    X(_onFeedbackChangeNickname, (int32_t result, const std::string& text, const std::string& nickName), \
      (result, text, nickName)) \
    X(_onReceiveRoomShareLog, \
      (int32_t result, const std::string& text, const std::vector<_tNetRoomIncomeInfo>& rows, int32_t income), \
      (result, text, rows, income)) \
    X(_onFeedbackGetRoomShare, (int32_t result, const std::string& text), (result, text)) \
    X(_onFeedbackGetRoomPassword, (const std::string& password), (password)) \
    X(_onUpdateAVIpAndPort, (const std::vector<_tNetAvServerInfo>& servers), (servers)) \
    X(_onReceiveSystemNotice, (const std::string& text, int32_t& interval), (text, interval)) \
    X(_onReceiveSystemNotice2, \
      (const std::string& text, int32_t value1, int32_t value2, int32_t value3, int32_t value4), \
      (text, value1, value2, value3, value4)) \
    X(onMissionStepComplete, \
      (int32_t nextStep, int32_t result, const std::string& text, int32_t gold, int32_t silver), \
      (nextStep, result, text, gold, silver)) \
    X(onGetNewUserTask, (int32_t nextStep), (nextStep)) \
    X(_changePower, (), ()) \
    X(_changeGift, (), ()) \
    X(_changeGoods, (), ()) \
    X(netStatisticsMsg, (int32_t playerIdx, int32_t upLevel, int32_t downLevel, const std::string& text), \
      (playerIdx, upLevel, downLevel, text)) \
    X(onInviteJoinRoom, (int32_t result, const std::string& text, int32_t playerIdx, const std::string& name), \
      (result, text, playerIdx, name)) \
    X(forwardInviteJoinRoom, (int32_t playerIdx, const std::string& name), (playerIdx, name)) \
    X(onRecvToken, (const std::string& tokenHex), (tokenHex)) \
    X(uploadLogRecord, (std::string record, int32_t value), (record, value)) \
    X(onGetGiftRecv, (const std::vector<_tNetGiftUserInfo>& rows), (rows)) \
    X(onGetGiftSend, (const std::vector<_tNetGiftUserInfo>& rows), (rows)) \
    X(addRoomGroup, \
      (int32_t groupIdx, const std::string& name, int32_t enabled, const std::vector<int32_t>& roomIdxs), \
      (groupIdx, name, enabled, roomIdxs)) \
    X(updataRoomGroup, (int32_t value1, int32_t value2, int32_t value3, int32_t value4), \
      (value1, value2, value3, value4)) \
    X(deleteRoomGroup, (int32_t groupIdx), (groupIdx)) \
    X(addAvServer, (const std::string& address, int32_t port, std::string name), (address, port, name)) \
    X(testSpeedAvServer, (int32_t count, const std::vector<_tNetSpeedTestServer>& servers), (count, servers)) \
    X(getSongInfo, \
      (int32_t result, const std::string& text, int32_t count, const std::vector<_tNetSongClickInfo>& songs), \
      (result, text, count, songs)) \
    X(onKickPlayerByMac, (int32_t result, const std::string& text, int32_t playerIdx), (result, text, playerIdx)) \
    X(onKickPlayerByIp, (int32_t result, const std::string& text, int32_t playerIdx), (result, text, playerIdx)) \
    X(onSetOnMicTime, (int32_t result, const std::string& text), (result, text)) \
    X(addOnMicTime, (int32_t value), (value)) \
    X(onGetOffLineMsg, (const std::vector<std::string>& messages), (messages)) \
    X(reservedSlot144, (int32_t value1, int32_t value2), (value1, value2)) \
    X(setMissionReward, (int32_t value, const std::vector<_tNetRewardPair>& rewards), (value, rewards)) \
    X(setMissionReward, (const _tNetMachineReport& report), (report)) \
    X(netStateInfoMsg, (int32_t kind, const std::string& text), (kind, text)) \
    X(_onIndulgeTimeUp, (), ()) \
    X(addPrivateVjMic, (const _tNetPrivateMicInfo& item, int32_t value), (item, value)) \
    X(updatePrivateVjMic, (const _tNetPrivateMicInfo& item), (item)) \
    X(deletePrivateVjMic, (int32_t playerIdx), (playerIdx)) \
    X(onGetPrivateVjMic, (int32_t result, const std::string& text, const _tNetPrivateMicInfo& item), \
      (result, text, item)) \
    X(onGiveupPrivateVjMic, (int32_t result, const std::string& text, int32_t playerIdx), \
      (result, text, playerIdx)) \
    X(onKickPrivateVjMic, (int32_t result, const std::string& text, int32_t playerIdx), \
      (result, text, playerIdx)) \
    X(onLookonPrivateVjMic, \
      (int32_t result, const std::string& text, int32_t value, const _tNetPrivateMicInfo& item), \
      (result, text, value, item)) \
    X(onLookonMyPrivateVjMic, (int32_t playerIdx), (playerIdx)) \
    X(onExitPrivateVjMic, (int32_t result, const std::string& text, int32_t playerIdx), \
      (result, text, playerIdx)) \
    X(onInviteToMyPrivateVjMic, (int32_t result, const std::string& text, int32_t playerIdx), \
      (result, text, playerIdx)) \
    X(onInviteToPrivateVjMic, (int32_t playerIdx), (playerIdx)) \
    X(onKickPlayerByIpByRoomMaster, (int32_t result, const std::string& text, int32_t playerIdx), \
      (result, text, playerIdx)) \
    X(addFamilyListItem, (const _tNetFamilyInfo& family), (family)) \
    X(updateFamilyListItem, (const _tNetFamilyInfo& family), (family)) \
    X(deleteFamilyListItem, (int32_t value), (value)) \
    X(updateFamilyPlayerNumber, (int32_t familyIdx, int32_t number), (familyIdx, number)) \
    X(updateAvConfig, (const char* config, int32_t size), (config, size)) \
    X(onRecvDomain, (const char* lobbyDomains, const char* tokenDomains, int32_t textSize, int32_t tokenCount), \
      (lobbyDomains, tokenDomains, textSize, tokenCount)) \
    X(refreshUserInfo, (int32_t playerIdx), (playerIdx)) \
    X(updateSong, (), ()) \
    X(onTopMusicScore, (int32_t songCount, int32_t topScore, const char* songName, int32_t size), \
      (songCount, topScore, songName, size)) \
    X(onRecvGameInfo, (int32_t value, const char* text, int32_t size), (value, text, size)) \
    X(onRecvFlowerCount, (int32_t count), (count)) \
    X(onUserHideChanged, (int32_t playerIdx, int32_t value), (playerIdx, value)) \
    X(onMonthChargeGold, (int32_t value), (value)) \
    X(broadcastLobbyGameReward, \
      (int32_t gameIdx, int32_t playerIdx, const char* name, int32_t size, int32_t reward, int32_t roomIdx), \
      (gameIdx, playerIdx, name, size, reward, roomIdx)) \
    X(broadcastLossRate, (int32_t playerIdx, int32_t lossRate), (playerIdx, lossRate)) \
    X(broadcastRoomGameReward, \
      (int32_t gameIdx, int32_t playerIdx, const char* name, int32_t size, int32_t reward), \
      (gameIdx, playerIdx, name, size, reward)) \
    X(onDiceStart, (int32_t count, const uint8_t* values), (count, values)) \
    X(onDiceNotice, (int32_t playerIdx, int32_t count, const uint8_t* values), (playerIdx, count, values)) \
    X(onDiceTimes, (int32_t playerIdx, int32_t throwsLeft), (playerIdx, throwsLeft)) \
    X(onChangeUserHideInfo, (int32_t value), (value)) \
    X(onChangeUserDefaultHideInfo, (int32_t value), (value)) \
    X(onRecvKtvRoomInfo, (int32_t roomIdx, int32_t userCount, int32_t vjState), (roomIdx, userCount, vjState)) \
    X(onGetKtvRoomInfo, (int32_t value, const char* text, int32_t size, int32_t state), (value, text, size, state))

class INetListener {
public:
    virtual ~INetListener() = default;
#define NET_LISTENER_DECLARE(name, params, args) virtual void name params = 0;
    NET_LISTENER_SLOTS(NET_LISTENER_DECLARE)
#undef NET_LISTENER_DECLARE
};

// The plug-in's command interface, in slot order after the destructor. Every
// slot is X(name, (parameters), stand-in) and returns at once;
// its outcome reaches the listener later, during update, on the main thread.
// A `required` slot is pure; an `optional` one does nothing unless overridden
// (stand-ins of the main program's tests leave those out). The plug-in
// implements every slot; its declarations come from this table too. To add a
// command: add its row, and define CLogicNet::<name> in the plug-in's command
// file of its area (see UI/LogicNet.h).
#define NET_COMMAND_SLOTS(X) \
    X(update, (uint32_t elapsedMs), required) \
    X(login, (const Net::_tNetLoginParam& param), required) \
    X(getLobbyList, (), required) \
    X(loginLobby, (const char* host, uint16_t port, int32_t lobbyId), required) \
    X(logoutLobby, (), required) \
    X(loginRoom, (const std::string& address, uint16_t port, int32_t roomId, const std::string& password), \
      optional) \
    X(logoutRoom, (), required) \
    X(chat2User, (int32_t userId, const std::string& text), optional) \
    X(chat2Club, (const std::string& text), optional) \
    X(chat2Room, (const std::string& text), optional) \
    X(speak2All, (const std::string& text), optional) \
    X(speak2Lobby, (int32_t value, const std::string& text), optional) \
    X(addFriend, (int32_t userId, int32_t unused), optional) \
    X(replyAddFriend, (int32_t userId, int32_t answer), optional) \
    X(addBlack, (int32_t userId), required) \
    X(deleteFriend, (int32_t userId), optional) \
    X(deleteBlack, (int32_t userId), optional) \
    X(getMicOrder, (const Net::_tNetSongInfo& song), optional) \
    X(giveupMicOrder, (), optional) \
    X(changeMicOrder, (int32_t userId, int32_t kind), optional) \
    X(inviteMicOrder, (int32_t value), optional) \
    X(kickMicOrder, (int32_t userId), optional) \
    X(sendRoomScore, (const Net::_tNetSingScore* score), optional) \
    X(getVjMic, (), optional) \
    X(giveupVjMic, (), required) \
    X(kickVjMic, (), required) \
    X(inviteToVjMic, (int32_t userId), optional) \
    X(setRoomInfo, \
      (int32_t roomId, const std::string& name, uint8_t hasPassword, const std::string& password, \
       const Net::_tNetRoomSwitches& switches), \
      optional) \
    X(getRoomMemberList, (), optional) \
    X(setRoomPlayerPermissions, (int32_t roomId, int32_t userId, int32_t role), required) \
    X(getRoomMemberApplyList, (), optional) \
    X(applyRoomMember, (int32_t value1, int32_t value2), optional) \
    X(agreeRoomMemberApply, (int32_t applicantId, int32_t value), optional) \
    X(refuseRoomMemberApply, (int32_t applicantId, int32_t value), optional) \
    X(getRoomBlackList, (), optional) \
    X(addRoomBlackListItem, (int32_t userId), required) \
    X(deleteRoomBlackListItem, (int32_t userId), optional) \
    X(setRoomMsg, (const std::string& notice, const std::string& greeting), optional) \
    X(sendRoomTmpMsg, (const std::string& text), optional) \
    X(uploadRoomPic, (int32_t value1, int32_t value2), optional) \
    X(getPlayerInfo, (int32_t userId), required) \
    X(getLobbyServerInfo, (int32_t lobbyId), optional) \
    X(getRoomInfo, (int32_t roomId), optional) \
    X(roomInfoNotify, (int32_t value1, int32_t value2, int32_t value3), optional) \
    X(kickoutRoom, (int32_t userId), optional) \
    X(crownKickout, (int32_t userId), optional) \
    X(forbidRoomChat, (int32_t userId), optional) \
    X(sendFlower, (int32_t value1, int32_t value2), optional) \
    X(sendFireworks, (int32_t value1, int32_t value2, int32_t value3), optional) \
    X(sendFreeFlower, (int32_t value1, int32_t value2, int32_t value3), optional) \
    X(applyGetVjMic, (int32_t value1, int32_t value2), optional) \
    X(clearData, (), required) \
    X(getRoomListInGroup, (), required) \
    X(statisticsRoomMember, (), required) \
    X(buyGoods, (const std::vector<Net::_tNetGoodsItem>& goods), optional) \
    X(presentGoods, (int32_t receiverId, const std::vector<Net::_tNetPresentItem>& items), optional) \
    X(getBagInfo, (int32_t unused), optional) \
    X(deleteBagItem, (int32_t itemId), optional) \
    X(useBagItem, (int32_t itemId), optional) \
    X(createRoom, (int32_t unused, Net::_tNetCreateRoomParam room), optional) \
    X(getRankingListGiftInfo, (), required) \
    X(changeNickname, (int32_t value, std::string nickName), optional) \
    X(emptyTextCommand, (int32_t value, std::string text), optional) \
    X(showRoomIncome, (), required) \
    X(getRoomIncome, (), required) \
    X(getRoomPanelInfo, (), optional) \
    X(getNewUserTask, (), optional) \
    X(submitNewUserTask, (int32_t step), optional) \
    X(inviteJoinRoom, (int32_t userId), optional) \
    X(replyInviteJoinRoom, (int32_t unused, Net::InviteAnswer answer), optional) \
    X(getGiftRecv, (int32_t unused), optional) \
    X(getGiftSend, (int32_t unused), optional) \
    X(logUseTime, (int32_t what, int32_t milliseconds), optional) \
    X(getSongInfoList, (), optional) \
    X(kickPlayerByMac, (int32_t userId), optional) \
    X(kickPlayerByIp, (int32_t userId), optional) \
    X(nextAvatarParts, (), optional) \
    X(setOnMicTime, (int32_t seconds, int32_t userId), optional) \
    X(getOffLineMsg, (), optional) \
    X(sendPcData, (const std::string& text), optional) \
    X(sendSongRemnantsTime, (int32_t seconds), optional) \
    X(openPrivateVjMic, (int32_t type), optional) \
    X(closePrivateVjMic, (), optional) \
    X(kickPrivateVjMic, (int32_t userId), optional) \
    X(lookonPrivateVjMic, (int32_t userId), optional) \
    X(replyLookonPrivateVjMic, (int32_t userId, int32_t answer), optional) \
    X(exitPrivateVjMic, (int32_t userId), optional) \
    X(inviteToPrivateVjMic, (const std::vector<int32_t>& userIds), optional) \
    X(replyInviteToPrivateVjMic, (int32_t userId, int32_t answer), optional) \
    X(kickPlayerByIpByRoomMaster, (int32_t userId), optional) \
    X(singerScores, (int32_t value, const std::vector<int16_t>& scores), optional) \
    X(updateSong, (int32_t value), required) \
    X(changeUserHideInfo, (uint8_t hidden), optional) \
    X(changeUserDefaultHideInfo, (uint8_t hidden), optional) \
    X(sendGameHandle, (int32_t value, const uint8_t* bytes, int32_t length), optional) \
    X(setDiceNum, (int32_t count), optional) \
    X(diceStart, (), optional) \
    X(diceOpen, (), optional) \
    X(uploss, (uint8_t rate), optional) \
    X(getKtvRoomInfo, (int32_t roomId), required) \
    X(changeAvatar, (int32_t userId, const std::string& picturePath), optional)

#define NET_COMMAND_required(name, params) virtual void name params = 0;
#define NET_COMMAND_optional(name, params) \
    virtual void name params {}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class INet {
public:
    virtual ~INet() = default;
#define NET_COMMAND_DECLARE(name, params, standIn) NET_COMMAND_##standIn(name, params)
    NET_COMMAND_SLOTS(NET_COMMAND_DECLARE)
#undef NET_COMMAND_DECLARE
};
#pragma GCC diagnostic pop
#undef NET_COMMAND_required
#undef NET_COMMAND_optional

// The plug-in's read-only queries over its session store. A record result
// points into the plug-in's cache, which the next query of the same kind
// overwrites: callers copy what they keep. The object is never deleted
// through this interface. Slots the main program's stand-ins may leave out
// answer empty.
class INetGameInfo {
public:
    virtual int32_t getTableCount() { return 0; }
    virtual int32_t getIndexOf(int32_t) { return 0; }
    virtual int32_t getTableValue(int32_t) { return 0; }
    virtual uint8_t getMachineFlag() { return 0; }
    virtual uint8_t getMyFlag() { return 0; }
    virtual _tNetLobbyInfo* getLobbyInfo() { return nullptr; }
    virtual _tNetRoomInfo* getMyRoomInfo() = 0;
    // Appends one record per room of the store, in room id order.
    virtual void getRoomList(std::vector<_tNetRoomInfo>& rooms) = 0;
    virtual _tNetRoomInfo* getRoomInfo(int32_t roomId) = 0;
    virtual _tNetPlayerInfo* getMyPlayerInfo() = 0;
    // The user on the VJ microphone.
    virtual _tNetPlayerInfo* getMicPlayerInfo() = 0;
    virtual _tNetPlayerInfo* getPlayerInfo(int32_t) { return nullptr; }
    virtual bool hasRoomMaster() { return false; }
    virtual void getRoomPlayerList(std::vector<_tNetPlayerInfo>&) {}
    // The users of my room whose role there is 1000-1003, 1007 or 1008.
    virtual void getRoomStaffList(std::vector<_tNetPlayerInfo>& staff) = 0;
    virtual bool isPlayerInRoom(int32_t) { return false; }

protected:
    ~INetGameInfo() = default;
};

}  // namespace Net
