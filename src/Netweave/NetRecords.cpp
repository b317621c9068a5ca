/*
 * Turns the session store's fixed-size records into the Net records given to the main program, and
 * works out a user's role. The Make functions fill the caller's record field by field, asking
 * CMngData for what the source holds only as an index, such as lobby names, or keeps for the whole
 * session, such as the current room's password. Char arrays are read through bounded helpers,
 * because a full field may carry no NUL. Users go through the same sex and VIP helpers in each
 * list, so one user looks alike everywhere. Roles come from GetUserPower, which GetRoomPower then
 * narrows to a single room.
 */
#include "NetRecords.h"

#include "DebugOut.h"
#include "SystemIni.h"
#include "base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ac {

namespace {

// Reads stop at the first NUL, at max or at the array's end, whichever comes first, so a field
// filled to its last byte is fine. A char[20] holding 20 characters with max 19 gives 19 of them.
template <size_t N>
std::string text(const char (&field)[N], size_t max = N) {
    return std::string(field, strnlen(field, max < N ? max : N));
}

// The bounded copy gives atoi a terminated string even when digits fill the whole field. Empty or
// non-numeric text gives 0, and "12ab" gives 12.
int toInt(const char* field, size_t size) { return std::atoi(std::string(field, strnlen(field, size)).c_str()); }

// The second byte is tested too, so only the exact text "1" counts; "10", "0" and an empty text
// are all false.
bool isMale(const UserData& d) { return d.sexText[0] == '1' && (d.sexText[1] == 0); }

// VIP code 3 is shown as level 0 because GetUserPower reports the same code as the role
// kRoleSpecial. Other codes pass unchanged.
int32_t vipShown(int32_t code) { return code == 3 ? 0 : code; }

// Must stay in step with vipShown: the flag is 1 exactly when the shown level is not 0.
int32_t vipFlag(int32_t code) { return code != 0 && code != 3 ? 1 : 0; }

// Index 0 means no lobby and is not looked up. An index the store does not hold gives an empty
// name too, so callers cannot tell the two apart. The entry starts uninitialised and may be read
// only after GetLobby has returned true.
std::string lobbyName(int32_t lobbyIdx) {
    LobbyEntry entry;
    if (lobbyIdx == 0 || !CMngData::GetInstance().GetLobby(entry, lobbyIdx))
        return std::string();
    return text(entry.name);
}

// The counterpart of lobbyName for rooms, with the same empty result for index 0 and for an
// unknown room.
std::string roomName(int32_t roomIdx) {
    RoomRecord room;
    std::string name;
    if (roomIdx != 0 && CMngData::GetInstance().GetRoom(room, roomIdx))
        name = text(room.name);
    return name;
}

}  // namespace

int32_t CrowdLevel(int32_t userCount) {
    // The limits must be tested from the highest down, since the first match wins: 6500 fails
    // 8000, passes 6000 and gives 2. Testing 3000 first would make every larger lobby level 1.
    if (userCount >= 8000)
        return 3;
    if (userCount >= 6000)
        return 2;
    if (userCount >= 3000)
        return 1;
    return 0;
}

// Joins one lobby's entry with two values kept for the whole session, the broadcast text and the
// login value, which are the same whichever lobby is asked for.
void MakeLobbyInfo(const LobbyEntry& entry, Net::_tNetLobbyInfo& out) {
    CMngData& data = CMngData::GetInstance();
    out.lobbyIdx = entry.lobbyIdx;
    out.lobbyName = text(entry.name);
    out.lobbyAddress = text(entry.address);
    out.lobbyPort = entry.port;
    out.crowdLevel = CrowdLevel(entry.userCount);
    // With no broadcast text stored, out.broadcastText is not touched, so out should come in as a
    // fresh record.
    if (data.broadcastText[0])
        WrapBroadcastText(text(data.broadcastText).c_str(), out.broadcastText);
    out.loginValue = data.loginValue;
}

void MakeAvServerList(const std::vector<wk::AvServerEntry>& first, const std::vector<wk::AvServerEntry>& second,
                      std::vector<Net::_tNetAvServerInfo>& out) {
    // Runs to the length of the longer list and skips the shorter one once it is used up: A1 A2 A3
    // with B1 gives A1 B1 A2 A3. The result is appended, so what out already holds stays in front.
    for (size_t i = 0; i < first.size() || i < second.size(); ++i) {
        for (const auto* list : {&first, &second}) {
            if (i >= list->size())
                continue;
            Net::_tNetAvServerInfo s;
            // The address is cut at 19 characters, the same limit AvAddress passes when it stores
            // one.
            s.address = text((*list)[i].address, 19);
            s.port = (*list)[i].port;
            out.push_back(s);
        }
    }
}

// The password, the address and the A/V servers depend on the session as well as on the room, so
// the same RoomRecord gives a different result once the user has entered it or the net type has
// changed.
bool MakeRoomInfo(const RoomRecord& room, Net::_tNetRoomInfo& out) {
    // Tested before the cast to Net::RoomType below, so that a code isRoomType turns down never
    // gets into the enum.
    if (!Net::isRoomType(room.type)) {
        LOG_AT(LOG_ERROR, "room %d: type %d is no kind of room, refused", room.idx, room.type);
        out = Net::_tNetRoomInfo();
        return false;
    }
    CMngData& data = CMngData::GetInstance();
    out.roomIdx = room.idx;
    out.lobbyIdx = room.hallid;
    out.masterIdx = room.masterid;
    out.roomType = static_cast<Net::RoomType>(room.type);
    out.roomName = text(room.name);
    out.password.clear();
    // The store keeps one password, that of the session's current room, so it must not be given
    // out for another room. The test for index 0 keeps an empty room record from matching while
    // roomId is 0.
    if (room.idx != 0 && room.idx == data.roomId && room.pwdflag == 1 && data.roomPassword[0])
        out.password = text(data.roomPassword);
    out.introduce = text(room.introduce);
    out.content = text(room.content);
    out.greeting = text(room.panelText);
    out.roomAddress.clear();
    // A room has three addresses with one port, and the net type picks one: 0 and 1 take ip, 2
    // takes ip2, 3 takes mobileIp. With any other type the address stays empty.
    switch (data.EffectiveNetType()) {
        case 0:
        case 1: out.roomAddress = text(room.ip); break;
        case 2: out.roomAddress = text(room.ip2); break;
        case 3: out.roomAddress = text(room.mobileIp); break;
        default: break;
    }
    out.roomPort = room.port;
    // One state code carries two flags: 2 sets A, 3 sets B, 4 sets both, and any other value sets
    // neither.
    out.stateFlagA = room.state == 2 || room.state == 4;
    out.stateFlagB = room.state == 3 || room.state == 4;
    // These switches are on only at exactly 1; any other non-zero value reads as off.
    out.hasPassword = room.pwdflag == 1;
    out.getMicSwitch = room.getMicSwitch == 1;
    out.onMicSwitch = room.onMicSwitch == 1;
    out.inOutSwitch = room.inoutflag == 1;
    out.userOnlySwitch = room.useronlyflag == 1;
    out.closeSwitch = room.closeflag == 1;
    out.chatSwitch = room.chatflag == 1;
    out.privateMicSwitch = room.privateMicFlag == 1;
    out.userCount = room.counters[0];
    out.counter2 = room.counters[1];
    out.counter3 = room.counters[2];
    out.maxUserNum = room.maxusernum;
    out.counter4 = room.counters[3];
    out.familyIdx = room.familyIdx;
    out.isKtv = room.isKtv;
    out.showGame = room.showGame;
    out.avConfig = text(room.avConfig);
    out.logo = text(room.logo);
    // The stored A/V servers belong to the current room, so other rooms get none. Net type 2 puts
    // avServers2 in front, the list AvAddress also chooses for that type. MakeAvServerList
    // appends, so out.avServers has to come in empty or servers would be listed twice.
    if (room.idx != 0 && room.idx == data.roomId) {
        if (data.EffectiveNetType() == 2)
            MakeAvServerList(data.avServers2, data.avServers1, out.avServers);
        else
            MakeAvServerList(data.avServers1, data.avServers2, out.avServers);
    }
    return true;
}

void MakeAvatarInfo(const AvatarBlock& avatar, Net::_tNetAvatarInfo& out) {
    out.parts.clear();
    // Without parts the model is not looked at, and out.model keeps what the caller had in it.
    if (avatar.count == 0)
        return;
    if (avatar.model == 0)
        out.model = "yadang";
    else if (avatar.model == 1)
        out.model = "xiawa";
    // The count comes from the record, so it is bounded again here; 76 is also where
    // RecvTokenAuth4Lobby cuts the part list of the login reply. A model other than 0 or 1 gets no
    // name, but its parts are still copied.
    for (int i = 0; i < avatar.count && i < 76; ++i) {
        Net::_tNetAvatarPart p;
        p.part = avatar.parts[i];
        out.parts.push_back(p);
    }
}

void MakePlayerInfo(const UserRecord& user, Net::_tNetPlayerInfo& out) {
    const UserData& d = user.data;
    out.playerIdx = d.userIdx;
    out.userText = text(d.userText, 20);
    out.nickName = text(d.nickName, 63);
    out.isMale = isMale(d);
    // The age is stored as text; an empty field becomes 0.
    out.age = static_cast<int16_t>(toInt(d.ageText, sizeof(d.ageText)));
    out.userByte = d.userByte;
    out.extraBlock3 = user.extraBlock[2];
    out.province = text(d.province);
    out.city = text(d.city);
    out.vipLevel = vipShown(d.vipLevel);
    out.vipSpecial = 0;
    out.isVip = vipFlag(d.vipLevel);
    out.userText2 = text(d.userText2, 50);
    MakeAvatarInfo(user.avatar, out.avatar);
    out.lobbyIdx = user.lobbyIdx;
    out.lobbyName = lobbyName(user.lobbyIdx);
    out.roleRoomIdx = toInt(d.roleRoomText, sizeof(d.roleRoomText));
    out.roleRoomName = text(d.roleRoomName, 49);
    // This is the role without regard to any room; roleRoomIdx above tells which room it belongs
    // to.
    out.roomRole = GetUserPower(user);
    out.extraShort = static_cast<int16_t>(user.extraShort);
    out.extraFlag = user.extraFlag == 1;
    out.extraInt = user.extraLast;
    out.dataShort1 = d.dataShort1;
    out.dataInt1 = d.dataInt1;
    out.dataShort2 = d.dataShort2;
    out.dataInt2 = d.dataInt2;
    out.familyIdx = CMngData::GetInstance().FamilyOfHead(d.userIdx);
    // This text and topSongName stay char arrays in the output, so each is cleared first;
    // otherwise the tail of a longer earlier text would show behind a shorter one.
    std::memset(out.pathText1, 0, sizeof(out.pathText1));
    std::memcpy(out.pathText1, d.pathText1, strnlen(d.pathText1, 258));
    std::memset(out.topSongName, 0, sizeof(out.topSongName));
    std::memcpy(out.topSongName, d.topSongName, strnlen(d.topSongName, 258));
    out.dataInt5 = d.dataInt5;
    out.songCount = d.songCount;
    out.flowerCount = d.flowerCount;
    out.isHidden = user.hidden != 0;
    out.hideOnEnter = user.hideOnEnter != 0;
    out.topScore = d.topScore;
}

// The part MakeRoomUserItem and MakeRoomManageItem have in common. It leaves roomRole unset, since
// that is the one field in which they differ, so a new caller has to set it.
static void fillRoomUser(const UserRecord& user, Net::_tNetRoomUserInfo& out) {
    const UserData& d = user.data;
    out.playerIdx = d.userIdx;
    out.nickName = text(d.nickName);
    out.isMale = isMale(d);
    out.userByte = d.userByte;
    out.vipLevel = vipShown(d.vipLevel);
    out.isVip = vipFlag(d.vipLevel);
    out.dataShort1 = d.dataShort1;
    out.dataInt1 = d.dataInt1;
    out.dataShort2 = d.dataShort2;
    out.dataInt2 = d.dataInt2;
    out.province = text(d.province);
    out.city = text(d.city);
    out.pathText1 = text(d.pathText1);
    out.isHidden = user.hidden != 0;
}

void MakeRoomUserItem(const UserRecord& user, Net::_tNetRoomUserInfo& out) {
    fillRoomUser(user, out);
    out.roomRole = GetUserPower(user);
}

// The role is narrowed to the session's current room. A manager of room 5 listed while roomId is 7
// gets kRoleNone here, but kRoleManager from MakeRoomUserItem.
void MakeRoomManageItem(const UserRecord& user, Net::_tNetRoomUserInfo& out) {
    fillRoomUser(user, out);
    out.roomRole = GetRoomPower(CMngData::GetInstance().roomId, user);
}

void MakeRoomMemberItem(const UserRecord& user, Net::_tNetRoomMemberInfo& out) {
    out.pathText1 = text(user.data.pathText1);
    out.playerIdx = user.data.userIdx;
    out.nickName = text(user.data.nickName);
    out.roomRole = GetRoomPower(CMngData::GetInstance().roomId, user);
    out.inLobby = user.lobbyIdx != 0;
    out.isMale = isMale(user.data);
}

// The lobby and room names are looked up in the store for each friend. They stay empty for a place
// the store does not hold, while the indexes are passed on all the same.
void MakeFriendInfo(const UserRecord& user, Net::_tNetFriendInfo& out) {
    const UserData& d = user.data;
    out.playerIdx = d.userIdx;
    out.nickName = text(d.nickName);
    out.lobbyIdx = user.lobbyIdx;
    out.roomIdx = user.roomIdx;
    out.isMale = isMale(d);
    out.lobbyName = lobbyName(user.lobbyIdx);
    out.roomName = roomName(user.roomIdx);
    out.vipLevel = vipShown(d.vipLevel);
    out.isVip = vipFlag(d.vipLevel);
    out.pathText1 = text(d.pathText1);
    out.isHidden = user.hidden != 0;
}

void MakeBlackInfo(const UserRecord& user, Net::_tNetBlackInfo& out) {
    const UserData& d = user.data;
    out.playerIdx = d.userIdx;
    out.nickName = text(d.nickName);
    out.isMale = isMale(d);
    out.vipLevel = vipShown(d.vipLevel);
    out.isVip = vipFlag(d.vipLevel);
    out.pathText1 = text(d.pathText1);
}

void MakeRoomBlackItem(const UserRecord& user, Net::_tNetRoomBlackInfo& out) {
    out.playerIdx = user.data.userIdx;
    out.nickName = text(user.data.nickName);
    out.userByte = user.data.userByte;
    out.isMale = isMale(user.data);
    out.pathText1 = text(user.data.pathText1);
}

void MakeRoomApplyItem(const UserRecord& user, Net::_tNetRoomApplyInfo& out) {
    out.playerIdx = user.data.userIdx;
    out.nickName = text(user.data.nickName);
    out.userByte = user.data.userByte;
    out.isMale = isMale(user.data);
}

// userCount, roomCount and roomIdxs are added to, not set, so out must come in as a fresh record;
// filling the same one twice would double the figures.
void MakeFamilyInfo(const wk::FamilyEntry& family, Net::_tNetFamilyInfo& out) {
    CMngData& data = CMngData::GetInstance();
    out.familyIdx = family.familyId;
    out.familyInt2 = family.familyManageIdx;
    out.familyShort = static_cast<int16_t>(family.familyState);
    out.familyText1 = text(family.familyName);
    out.familyText2 = text(family.familyIntroduce);
    out.familyText3 = text(family.familyImage);
    out.familyText4 = text(family.familyLogo);
    RoomRecord room;
    // The cap keeps the loop inside the rooms array whatever roomsize says; a negative roomsize
    // gives no rooms.
    const int n = family.roomsize < wk::kFamilyRoomsMax ? family.roomsize : wk::kFamilyRoomsMax;
    for (int i = 0; i < n; ++i) {
        const int32_t id = family.rooms[i];
        // A room the store does not know adds no users but is still listed and counted. Rooms 5
        // and 6, with only 5 stored at 40 users, give userCount 40 and roomCount 2.
        if (data.GetRoom(room, id))
            out.userCount += room.counters[0];
        out.roomIdxs.push_back(id);
        ++out.roomCount;
    }
}

// The table's key is a pair of user and giftValue1, so one user can have several rows. Rows come
// in the table's own order and are appended to out.
static void makeGiftList(const CMngData::GiftTable& table, std::vector<Net::_tNetGiftUserInfo>& out) {
    CMngData& data = CMngData::GetInstance();
    for (const auto& kv : table) {
        Net::_tNetGiftUserInfo row;
        row.playerIdx = kv.first.first;
        row.giftValue1 = kv.first.second;
        row.giftValue2 = kv.second;
        row.nickName = data.UserName(kv.first.first);
        out.push_back(row);
    }
}

void MakeGiftRecvList(std::vector<Net::_tNetGiftUserInfo>& out) {
    makeGiftList(CMngData::GetInstance().giftRecv, out);
}

void MakeGiftSendList(std::vector<Net::_tNetGiftUserInfo>& out) {
    makeGiftList(CMngData::GetInstance().giftSend, out);
}

// Used alone when there is no microphone entry; the type and value then stay as the caller's
// record has them.
void MakePrivateMicItem(const UserRecord& user, Net::_tNetPrivateMicInfo& out) {
    out.playerIdx = user.data.userIdx;
    out.nickName = text(user.data.nickName);
}

void MakePrivateMicItem(const UserRecord& user, const PrivateMicEntry& entry, Net::_tNetPrivateMicInfo& out) {
    MakePrivateMicItem(user, out);
    out.micType = entry.type == 1 || entry.type == 2 ? entry.type : 0;
    out.micValue = entry.value1;
}

void MakeBagInfo(const wk::PackList& entry, Net::_tNetBagInfo& out) {
    out.globalIdx = entry.globalid;
    out.goodsIdx = static_cast<int16_t>(entry.goods_id);
    out.status = static_cast<int8_t>(entry.status);
    out.isUse = entry.is_use == 1 ? 1 : 0;
    out.count = entry.count;
    out.valid = 1;
    // This day count marks goods that do not expire, so it must not reach the date calculation.
    if (entry.day_num == 999999999) {
        out.expireText = "无过期";
    } else {
        // The buffer is zeroed first so that the bytes behind the copied buy_day read as NUL.
        char date[52] = {};
        std::memcpy(date, entry.buy_day, sizeof(entry.buy_day));
        char expiry[16];
        AddDaysToDate(date, entry.day_num, expiry);
        out.expireText.assign(expiry, strnlen(expiry, sizeof(expiry)));
    }
    char line[96];
    std::snprintf(line, sizeof(line), "goods_id:%d,global_id:%d,time:%d\r\n", static_cast<int16_t>(entry.goods_id),
                  entry.globalid, entry.day_num);
    DebugOutput(line);
}

void MakeSongClickInfo(const wk::SongInfoList& entry, Net::_tNetSongClickInfo& out) {
    out.musicIdx = entry.m_musicid;
    out.topScore = static_cast<int16_t>(entry.m_topscores);
    out.topPlayerIdx = entry.m_topidx;
    // The length is measured within the field, so a name that fills it completely is not read past
    // its end.
    out.topName = ToWideText(entry.m_topname, strnlen(entry.m_topname, sizeof(entry.m_topname)));
    out.dayClicks = static_cast<int16_t>(entry.m_dayclicks);
    out.weekClicks = static_cast<int16_t>(entry.m_weekclicks);
    out.monthClicks = static_cast<int16_t>(entry.m_monthclicks);
    out.totalClicks = entry.m_totalclicks;
}

// The order of the tests is the order of precedence: VIP code 3, then heading a family, then the
// stored role code. A user with role code 1 who also heads a family gets kRoleFamilyHead, not
// kRoleOwner.
int32_t GetUserPower(const UserRecord& user) {
    if (user.data.vipLevel == 3)
        return kRoleSpecial;
    if (CMngData::GetInstance().FamilyOfHead(user.data.userIdx) != 0)
        return kRoleFamilyHead;
    // The role code is stored as text and its numbers do not follow the order of RoomRole. Empty
    // or non-numeric text becomes 0 and ends as kRoleNone.
    switch (toInt(user.data.roleCodeText, sizeof(user.data.roleCodeText))) {
        case 1: return kRoleOwner;
        case 8: return kRoleHost;
        case 4: return kRoleManager;
        case 5: return kRoleAssistant;
        case 6: return kRoleMember;
        case 2:
        case 3:
        case 7: return kRoleCrown;
        default: return kRoleNone;
    }
}

int32_t GetRoomPower(int32_t roomIdx, const UserRecord& user) {
    const int32_t power = GetUserPower(user);
    // Index 0 stands for no particular room, so the general role is returned unchanged.
    if (roomIdx == 0)
        return power;
    // These three roles are tied to no room, so there is nothing to compare.
    if (power == kRoleNone || power == kRoleSpecial || power == kRoleCrown)
        return power;
    // A family head keeps the role only in rooms of his own family. userFamily cannot be 0 here,
    // because GetUserPower gives this role only for a non-zero family, so a room with familyIdx 0
    // does not match.
    if (power == kRoleFamilyHead) {
        RoomRecord room;
        CMngData::GetInstance().GetRoomOrEmpty(room, roomIdx);
        const int32_t roomFamily = room.familyIdx;
        const int32_t userFamily = CMngData::GetInstance().FamilyOfHead(user.data.userIdx);
        return roomFamily == userFamily ? power : kRoleNone;
    }
    // The roles left, from owner to member, belong to one room. With the role room text "5" the
    // user keeps his role in room 5 and is kRoleNone in room 7.
    const int32_t roleRoom = toInt(user.data.roleRoomText, sizeof(user.data.roleRoomText));
    return roleRoom == roomIdx ? power : kRoleNone;
}

}  // namespace ac
