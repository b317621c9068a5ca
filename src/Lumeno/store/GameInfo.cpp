/*
 * Holds the client's tables of rooms, friends, families, bag goods, players and private
 * microphones, and answers questions that need several of them. Room data is copied from
 * netGameInfo, which may be null, and gets the locally stored picture on top. Server records flow
 * into the bag and player tables through the add and update methods, and updatePlayer also
 * announces the change through the message centre. The player objects are owned here and freed by
 * clearPlayers. No method here locks.
 */
#include "store/GameInfo.h"

#include "common/MsgCenter.h"
#include "store/PermissionManagerEx.h"

#include "base/DataPack.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

CGameInfo::CGameInfo(CPermissionManagerEx* permissions, const std::string& configFolder)
    : permissions(permissions), configFolder_(configFolder) {
    // Clearing by bytes works only while these stay plain structures; a member with a constructor
    // would be overwritten. The usable defaults come with resetForLobby.
    std::memset(&avc_player, 0, sizeof avc_player);
    std::memset(&avc_vj, 0, sizeof avc_vj);
    std::memset(&avc_private, 0, sizeof avc_private);
    loadLevelTables();
    loadTrustedLinks();
    loadFreeGiftSteps();
    rankings.clear();
    families.clear();
}

CGameInfo::~CGameInfo() { clearPlayers(); }

// Bag, players and families are not touched here; only the social lists, the private microphones
// and the A/V settings start afresh.
void CGameInfo::resetForLobby() {
    hasSinger = false;
    pendingFriendRequests.clear();
    friends.clear();
    blackList.clear();
    privateMics.clear();
    lookonPrivateMics.clear();
    avc_player = AvConfig::defaults();
    avc_vj = AvConfig::defaults();
    avc_private = AvConfig::defaults();
}

// ---- room records ---------------------------------------------------------

void CGameInfo::applyPicture(Net::_tNetRoomInfo& room) const {
    // A stored picture replaces the logo the server sent; a room without one keeps its own.
    auto it = roomPictures.find(room.roomIdx);
    if (it != roomPictures.end())
        room.logo = it->second;
}

// The result refers to currentRoom, which getRoomInfo fills as well, so the next call of either
// changes what an earlier caller holds. Copy the record to keep it.
Net::_tNetRoomInfo& CGameInfo::getMyRoomInfo() {
    if (netGameInfo)
        if (const Net::_tNetRoomInfo* r = netGameInfo->getMyRoomInfo())
            currentRoom = *r;
    applyPicture(currentRoom);
    return currentRoom;
}

// An id that is not found leaves the earlier record in place, so roomIdx tells which room came
// back.
Net::_tNetRoomInfo& CGameInfo::getRoomInfo(int roomId) {
    if (netGameInfo)
        if (const Net::_tNetRoomInfo* r = netGameInfo->getRoomInfo(roomId))
            currentRoom = *r;
    applyPicture(currentRoom);
    return currentRoom;
}

void CGameInfo::getRoomList(std::vector<Net::_tNetRoomInfo>& rooms) {
    if (!netGameInfo)
        return;
    // Rooms are appended to the caller's list; starting at the old size leaves the rows that were
    // already there unchanged.
    size_t first = rooms.size();
    netGameInfo->getRoomList(rooms);
    for (size_t i = first; i < rooms.size(); ++i)
        applyPicture(rooms[i]);
}

// ---- questions over several tables -----------------------------------------

bool CGameInfo::hasRoomUserWithRight(int option) {
    if (!permissions || !netGameInfo)
        return false;
    std::vector<Net::_tNetPlayerInfo> staff;
    netGameInfo->getRoomStaffList(staff);
    for (const Net::_tNetPlayerInfo& p : staff) {
        // The role is worked out for the current room, so staff whose role belongs to another room
        // are tested as 1005, not with their stored role.
        int role = getPlayerRoomRole(currentRoomId, p);
        if (permissions->hasRight(role, option, p.vipLevel, p.isVip, -1, -1, -1))
            return true;
    }
    return false;
}

bool CGameInfo::hasRoomUserWithRight45() { return hasRoomUserWithRight(45); }
bool CGameInfo::hasRoomUserWithRight46() { return hasRoomUserWithRight(46); }

void CGameInfo::setRankingEntry(const std::string& key, const std::string& name, int value) {
    RankingEntry e;
    copyGuiText(e.name, name.c_str());
    e.value = value;
    rankings[key] = e;
}

// Appends exactly one word per address, 0 when it does not have four pieces, so the results keep
// the order and number of the input.
void CGameInfo::collectIpAddresses(const std::vector<AddressItem>& addresses, std::vector<int32_t>& out) {
    for (const AddressItem& item : addresses) {
        std::vector<std::string> pieces;
        std::string piece;
        // The added dot closes the last piece, which would otherwise never be stored. Empty pieces
        // are dropped, so doubled dots do not count.
        for (char c : item.address + ".") {
            if (c != '.') {
                piece += c;
            } else if (!piece.empty()) {
                pieces.push_back(piece);
                piece.clear();
            }
        }
        uint32_t word = 0;
        if (pieces.size() == 4) {
            for (int i = 0; i < 4; ++i) {
                // A decimal number; a piece without digits reads as 0, as
                // the C library's conversion does.
                unsigned long v = std::strtoul(pieces[i].c_str(), nullptr, 10);
                // The first piece lands in the lowest byte: pieces 1, 2, 3, 4 give 0x04030201. The
                // mask keeps a piece above 255 from spilling into its neighbours, so 256 becomes
                // 0.
                word |= static_cast<uint32_t>(v & 0xFF) << (8 * i);
            }
        }
        out.push_back(static_cast<int32_t>(word));
    }
}

int CGameInfo::nextBroadcastSeq() {
    // Wraps before the signed limit, where adding one would be undefined: 2147483645 is followed
    // by 2147483646, and that by 0.
    broadcastSeq = broadcastSeq >= 2147483646 ? 0 : broadcastSeq + 1;
    return broadcastSeq;
}

// ---- friends, requests, black list, families -------------------------------

Net::_tNetFriendInfo* CGameInfo::findFriend(int userId) {
    // The pointer leads into the table itself, so changes through it are stored. It must not be
    // used after the entry is removed or resetForLobby has run.
    auto it = friends.find(userId);
    return it == friends.end() ? nullptr : &it->second;
}

Net::_tNetBlackInfo* CGameInfo::findBlack(int userId) {
    auto it = blackList.find(userId);
    return it == blackList.end() ? nullptr : &it->second;
}

// Hands out the oldest request first. When the queue is empty, `out` is left untouched.
bool CGameInfo::popQueuedFriendRecord(Net::_tNetFriendInfo& out) {
    if (pendingFriendRequests.empty())
        return false;
    out = pendingFriendRequests.front();
    pendingFriendRequests.pop_front();
    return true;
}

// An unknown family yields one shared empty record instead of null. getPlayerRoomRole relies on
// this: it finds no rooms there and falls back to 1005.
const Net::_tNetFamilyInfo& CGameInfo::getFamilyInfo(int familyId) const {
    static const Net::_tNetFamilyInfo empty;
    auto it = families.find(familyId);
    return it == families.end() ? empty : it->second;
}

void CGameInfo::removeFamily(int familyId) { families.erase(familyId); }

// ---- bag --------------------------------------------------------------------

namespace {

CGameInfo::BagItem toBagItem(const Net::_tNetBagInfo& in) {
    CGameInfo::BagItem item;
    item.entryId = in.globalIdx;
    item.goodsId = in.goodsIdx;
    item.expiry = in.expireText;
    item.count = in.count;
    item.expired = in.status;
    item.used = in.isUse;
    item.extra = in.valid;
    return item;
}

// A YYYY-MM-DD date plus `days`; false when the text is not such a date.
bool addDays(const std::string& date, int64_t days, std::string& out) {
    // The shape is checked first because the Boost parser also takes other spellings, such as
    // month names. A well-formed but impossible date like 2023-02-30 passes this test and fails in
    // the parser, where the exception becomes false.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return false;
    for (size_t i = 0; i < date.size(); ++i)
        if (i != 4 && i != 7 && (date[i] < '0' || date[i] > '9'))
            return false;
    try {
        boost::gregorian::date d = boost::gregorian::from_simple_string(date);
        if (d.is_special())
            return false;
        // Beyond the calendar's range (year 9999) the date cannot be written.
        if (days > 3000000 || days < -3000000)
            return false;
        d += boost::gregorian::days(static_cast<long>(days));
        if (d.is_special())
            return false;
        // Reached only on success, so a failed call leaves `out` alone. For example, 2024-01-31
        // plus 30 days gives 2024-03-01.
        out = boost::gregorian::to_iso_extended_string(d);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// The bag is keyed by goods id and emplace does not replace: goods already present keep their old
// record. updateBagItems is the one that overwrites.
void CGameInfo::addBagItems(const std::vector<Net::_tNetBagInfo>& items) {
    for (const Net::_tNetBagInfo& in : items)
        bag.emplace(in.goodsIdx, toBagItem(in));
}

void CGameInfo::updateBagItems(const std::vector<Net::_tNetBagInfo>& items) {
    for (const Net::_tNetBagInfo& in : items)
        bag[in.goodsIdx] = toBagItem(in);
}

// The server names the entry id while the key is the goods id, hence the search. It has to return
// right after the erase, which invalidates the iterator.
bool CGameInfo::deleteBagItem(int entryId) {
    for (auto it = bag.begin(); it != bag.end(); ++it)
        if (it->second.entryId == entryId) {
            bag.erase(it);
            return true;
        }
    return false;
}

void CGameInfo::deleteBagItems(const std::vector<int32_t>& entryIds) {
    for (int32_t id : entryIds)
        deleteBagItem(id);
}

bool CGameInfo::markBagItemUsed(int entryId) {
    for (auto& kv : bag)
        if (kv.second.entryId == entryId) {
            kv.second.used = 1;
            return true;
        }
    return false;
}

void CGameInfo::addBoughtGoods(const std::vector<Net::_tNetBuyGoodsInfo>& records) {
    for (const Net::_tNetBuyGoodsInfo& r : records) {
        // Each unit bought is worth 30 days. The 64-bit product keeps a huge quantity from
        // overflowing, and addDays then rejects the excessive span.
        const int64_t days = 30 * int64_t(r.quantity);
        auto it = bag.find(r.goodsIdx);
        if (it == bag.end()) {
            BagItem item;
            item.entryId = r.globalIdx;
            item.goodsId = r.goodsIdx;
            // A record whose date is not a valid date still enters the bag,
            // with its date as sent; the other records are applied all the same.
            if (!addDays(r.dateText, days, item.expiry))
                item.expiry = r.dateText;
            item.count = 1;
            bag.emplace(r.goodsIdx, item);
            continue;
        }
        BagItem& item = it->second;
        // Goods still running are extended from their stored expiry, expired ones from the
        // record's date. With quantity 2, a running 2024-03-10 becomes 2024-05-09, while an
        // expired item with record date 2024-05-01 gets 2024-06-30.
        const std::string& start = item.expired == 0 ? item.expiry : r.dateText;
        std::string expiry;
        // An extension of a stored date that cannot be read starts a new
        // period from the record's date.
        if (addDays(start, days, expiry) || addDays(r.dateText, days, expiry))
            item.expiry = expiry;
        // Bought again, a VIP item counts as unused, so getUnusedVipItems lists it once more.
        if (r.goodsIdx == kGoodsVipTimed || r.goodsIdx == kGoodsVipLifetime)
            item.used = 0;
    }
}

void CGameInfo::getUnusedVipItems(std::vector<int32_t>& entryIds) const {
    for (const auto& kv : bag)
        if (kv.second.used == 0 && (kv.first == kGoodsVipTimed || kv.first == kGoodsVipLifetime))
            entryIds.push_back(kv.second.entryId);
}

bool CGameInfo::getVipText(std::string& text) const {
    // The lifetime item wins over the timed one and is accepted whatever its expired flag says.
    // When neither applies, `text` keeps its old content.
    if (bag.count(kGoodsVipLifetime)) {
        text = "您是终身VIP";
        return true;
    }
    auto it = bag.find(kGoodsVipTimed);
    if (it != bag.end() && it->second.expired == 0) {
        text = "VIP到期时间:" + it->second.expiry;
        return true;
    }
    return false;
}

// ---- players -------------------------------------------------------------------

void CGameInfo::updatePlayer(const Net::_tNetPlayerInfo& record) {
    // A known player's record is overwritten in place, so pointers obtained from findPlayer stay
    // valid and show the new data.
    auto it = players.find(record.playerIdx);
    if (it == players.end())
        players.emplace(record.playerIdx, new CPlayer(record));
    else
        it->second->info = record;

    GuiUserInfo info;
    initGuiUserInfo(info);
    getLevelUpgradeTip(record, info);
    bool self = false;
    if (netGameInfo)
        if (const Net::_tNetPlayerInfo* me = netGameInfo->getMyPlayerInfo())
            self = me->playerIdx == record.playerIdx;
    if (CMsgCenter* center = CMsgCenter::instance()) {
        CDataPack pack;
        // The message carries the address of a local variable, so a receiver must copy what it
        // needs during the call and not keep the pointer.
        pack.writePointer(&info);
        pack.writeBool(self);
        center->sendMessage(CMsgCenter::MSG_PLAYER_UPDATED, &pack);
    }
}

namespace {

// Sets only the fields a list row has. Others, such as familyIdx and roleRoomIdx, keep the values
// of an earlier full record, which getPlayerRoomRole needs.
void applyListItem(Net::_tNetPlayerInfo& p, const Net::_tNetRoomUserInfo& item) {
    p.playerIdx = item.playerIdx;
    p.nickName = item.nickName;
    p.isMale = item.isMale;
    p.userByte = item.userByte;
    p.roomRole = item.roomRole;
    p.vipLevel = item.vipLevel;
    p.isVip = item.isVip;
}

}  // namespace

// Creates the player if the list names an unknown one. Unlike updatePlayer, it sends no message.
void CGameInfo::updateRoomUserPlayer(const Net::_tNetRoomUserInfo& item) {
    auto it = players.find(item.playerIdx);
    if (it == players.end())
        it = players.emplace(item.playerIdx, new CPlayer()).first;
    applyListItem(it->second->info, item);
}

void CGameInfo::updateRoomManagerPlayer(const Net::_tNetRoomUserInfo& item) { updateRoomUserPlayer(item); }

Net::_tNetPlayerInfo* CGameInfo::findPlayer(int userId) {
    auto it = players.find(userId);
    return it == players.end() ? nullptr : &it->second->info;
}

// The table holds owning raw pointers, so each object is deleted before the entries go. Pointers
// from findPlayer are dead afterwards.
void CGameInfo::clearPlayers() {
    for (auto& kv : players)
        delete kv.second;
    players.clear();
}

// Roles 1006 and 1007 hold in every room, 1008 only in the rooms of the player's family, and the
// others only in roleRoomIdx. A player with role 1000 for room 12 gets 1000 there and 1005 in room
// 13.
int CGameInfo::getPlayerRoomRole(int roomId, const Net::_tNetPlayerInfo& record) const {
    const int r = record.roomRole;
    if (r == 1006 || r == 1007)
        return r;
    if (r == 1008) {
        const std::vector<int32_t>& rooms = getFamilyInfo(record.familyIdx).roomIdxs;
        return std::find(rooms.begin(), rooms.end(), roomId) != rooms.end() ? 1008 : 1005;
    }
    return roomId == record.roleRoomIdx ? r : 1005;
}

bool CGameInfo::isInRoomSet(int userId) const { return roomPlayerRows.count(userId) != 0; }

// ---- private microphones ------------------------------------------------------------

void CGameInfo::addPrivateVjMic(const Net::_tNetPrivateMicInfo& entry) {
    // Keeps one entry per user: a second add for the same id is ignored, and new values have to
    // come through updatePrivateVjMic.
    if (!hasPrivateVjMic(entry.playerIdx))
        privateMics.push_back(entry);
}

// Changes an existing entry only; an unknown user is not added.
void CGameInfo::updatePrivateVjMic(const Net::_tNetPrivateMicInfo& entry) {
    if (Net::_tNetPrivateMicInfo* e = findPrivateVjMic(entry.playerIdx)) {
        e->nickName = entry.nickName;
        e->micValue = entry.micValue;
        e->micType = entry.micType;
    }
}

void CGameInfo::removePrivateVjMic(int userId) {
    auto it = std::find_if(privateMics.begin(), privateMics.end(),
                           [userId](const Net::_tNetPrivateMicInfo& e) { return e.playerIdx == userId; });
    if (it != privateMics.end())
        privateMics.erase(it);
}

// Points into the list, so do not hold the result across an add, remove or clear.
Net::_tNetPrivateMicInfo* CGameInfo::findPrivateVjMic(int userId) {
    for (Net::_tNetPrivateMicInfo& e : privateMics)
        if (e.playerIdx == userId)
            return &e;
    return nullptr;
}

bool CGameInfo::hasPrivateVjMic(int userId) const {
    return std::any_of(privateMics.begin(), privateMics.end(),
                       [userId](const Net::_tNetPrivateMicInfo& e) { return e.playerIdx == userId; });
}

void CGameInfo::removeLookonPrivateMic(int userId) {
    auto it = std::find(lookonPrivateMics.begin(), lookonPrivateMics.end(), userId);
    if (it != lookonPrivateMics.end())
        lookonPrivateMics.erase(it);
}

// Each user is listed once, which is why removeLookonPrivateMic can stop at the first match.
void CGameInfo::addLookonPrivateMic(int userId) {
    if (!isLookingOnPrivateMic(userId))
        lookonPrivateMics.push_back(userId);
}

void CGameInfo::clearPrivateVjMics() { privateMics.clear(); }

// Separate from privateMics: clearing one list leaves the other as it is.
void CGameInfo::clearLookonPrivateMics() { lookonPrivateMics.clear(); }

bool CGameInfo::isLookingOnPrivateMic(int userId) const {
    return std::find(lookonPrivateMics.begin(), lookonPrivateMics.end(), userId) != lookonPrivateMics.end();
}
