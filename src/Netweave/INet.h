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

struct _tNetRoomInfo {
    int32_t roomIdx = 0;
    int32_t lobbyIdx = 0;
    int32_t masterIdx = 0;
    int32_t roomType = 0;
    std::string roomName;
    std::string password;
    std::string introduce;
    std::string content;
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
    char pathText1[260] = {};
    char topSongName[260] = {};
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

struct _tNetLoginParam;

// The main program's report interface (its slots come with the plug-in's listener).
class INetListener;

// The plug-in's command interface. Every operation returns at once; answers
// come back through the plug-in's listener on the main thread.
// The slots used by the application core, in slot order; the full table is
// completed with the plug-in.
class INet {
public:
    virtual ~INet() = default;
    virtual void update(uint32_t elapsedMs) = 0;
    virtual void login(const _tNetLoginParam& param) = 0;
    virtual void getLobbyList() = 0;
    virtual void loginLobby(const char* host, uint16_t port, int32_t lobbyId) = 0;
    virtual void logoutLobby() = 0;
    virtual void logoutRoom() = 0;
    virtual void addBlack(int32_t userId) = 0;
    virtual void giveupVjMic() = 0;
    virtual void kickVjMic() = 0;
    virtual void setRoomPlayerPermissions(int32_t roomId, int32_t userId, int32_t role) = 0;
    virtual void addRoomBlackListItem(int32_t userId) = 0;
    virtual void getPlayerInfo(int32_t userId) = 0;
    virtual void clearData() = 0;
    virtual void getRoomListInGroup() = 0;
    virtual void statisticsRoomMember() = 0;
    virtual void getRankingListGiftInfo() = 0;
    virtual void showRoomIncome() = 0;
    virtual void getRoomIncome() = 0;
    virtual void updateSong(int32_t value) = 0;
    virtual void getKtvRoomInfo(int32_t value) = 0;
};

// The plug-in's read-only queries. A result points into the plug-in's cache,
// which the next query of the same kind overwrites: callers copy what they keep.
// The slots used by the application core, in slot order.
class INetGameInfo {
public:
    virtual _tNetRoomInfo* getMyRoomInfo() = 0;
    virtual void getRoomList(std::vector<_tNetRoomInfo>& rooms) = 0;
    virtual _tNetRoomInfo* getRoomInfo(int32_t roomId) = 0;
    virtual _tNetPlayerInfo* getMyPlayerInfo() = 0;
    virtual _tNetPlayerInfo* getMicPlayerInfo() = 0;
    virtual void getRoomStaffList(std::vector<_tNetPlayerInfo>& staff) = 0;

protected:
    ~INetGameInfo() = default;
};

}  // namespace Net
