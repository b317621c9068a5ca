// Conversions of the network records into the GUI's rows.
#include "store/GameInfo.h"
#include "store/GuiRows.h"
#include "store/ListRecords.h"

#include "guikit/Guikit.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// The GUI library reads these fields of the rows and records at fixed offsets.
static_assert(offsetof(GuiUserInfo, userId) == GuiUserInfoField::kUserId &&
              offsetof(GuiUserInfo, name) == GuiUserInfoField::kDisplayName &&
              offsetof(GuiUserInfo, vipLevel) == GuiUserInfoField::kCrownRank &&
              offsetof(GuiUserInfo, flowerCount) == GuiUserInfoField::kFlowerCount &&
              sizeof(GuiUserInfo) == GuiUserInfoField::kSize);
static_assert(offsetof(GuiFriendItem, userId) == GuiRowField::kId &&
              offsetof(GuiFriendItem, name) == GuiRowField::kName);
static_assert(offsetof(GuiRoomPlayerItem, userId) == GuiRowField::kId &&
              offsetof(GuiRoomPlayerItem, name) == GuiRowField::kName);
static_assert(offsetof(CRoomData, id) == GuiRowField::kId && offsetof(CRoomData, name) == GuiRowField::kName);
static_assert(offsetof(RoomMemberRow, userId) == GuiRowField::kId &&
              offsetof(RoomMemberRow, nickName) == GuiRowField::kMemberName);
static_assert(offsetof(RoomUserRow, userId) == GuiRowField::kId &&
              offsetof(RoomUserRow, nickName) == GuiRowField::kName);
static_assert(offsetof(GuiAudioSettings, micVolume) == GuiAudioSettingsField::kMicVolume &&
              offsetof(GuiAudioSettings, musicVolume) == GuiAudioSettingsField::kMusicVolume &&
              offsetof(GuiAudioSettings, softwareMix) == GuiAudioSettingsField::kSoftwareMix &&
              offsetof(GuiAudioSettings, inputDevices) == GuiAudioSettingsField::kInputDevices &&
              offsetof(GuiAudioSettings, inputDevice) == GuiAudioSettingsField::kInputDevice &&
              offsetof(GuiAudioSettings, outputDevices) == GuiAudioSettingsField::kOutputDevices &&
              offsetof(GuiAudioSettings, outputDevice) == GuiAudioSettingsField::kOutputDevice &&
              offsetof(GuiAudioSettings, micMonitor) == GuiAudioSettingsField::kMicMonitor &&
              offsetof(GuiAudioSettings, micEffect) == GuiAudioSettingsField::kMicEffect &&
              offsetof(GuiAudioSettings, reverbPreset) == GuiAudioSettingsField::kReverbPreset &&
              offsetof(GuiAudioSettings, dryVolume) == GuiAudioSettingsField::kDryVolume &&
              offsetof(GuiAudioSettings, reverbVolume) == GuiAudioSettingsField::kReverbVolume &&
              sizeof(GuiAudioSettings) == GuiAudioSettingsField::kSize);
static_assert(sizeof(GuiVideoSettings) == kGuiVideoSettingsSize && offsetof(GuiVideoSettings, devicePath) == 0 &&
              offsetof(GuiVideoSettings, cameraIndex) == kGuiVideoSettingsIndex);
static_assert(offsetof(RoomPanelSettings, name) == RoomPanelSettingsField::kName &&
              offsetof(RoomPanelSettings, password) == RoomPanelSettingsField::kPassword &&
              offsetof(RoomPanelSettings, passwordOn) == RoomPanelSettingsField::kSwitches &&
              sizeof(RoomPanelSettings) == RoomPanelSettingsField::kSize);
static_assert(offsetof(GuiUserInfo, isMale) == GuiUserInfoField::kIsMale &&
              offsetof(GuiUserInfo, pathText1) == GuiUserInfoField::kAvatarFile);
static_assert(offsetof(GiftStatRow, itemName) == GiftStatRowField::kItemName &&
              offsetof(GiftStatRow, id) == GiftStatRowField::kId &&
              offsetof(GiftStatRow, first) == GiftStatRowField::kFirst &&
              offsetof(GiftStatRow, text) == GiftStatRowField::kText &&
              offsetof(GiftStatRow, second) == GiftStatRowField::kSecond &&
              sizeof(GiftStatRow) == GiftStatRowField::kSize);
static_assert(sizeof(GuiMicOrderItem) == GuiRowField::kMicOrderItemSize && offsetof(GuiMicOrderItem, userId) == 0);
static_assert(sizeof(RoomAuditEntry) == kRoomAuditEntrySize && offsetof(RoomAuditEntry, userId) == 0);
static_assert(offsetof(RecordingInfo, songName) == RecordingField::kSongName &&
              offsetof(RecordingInfo, singerName) == RecordingField::kSingerName &&
              offsetof(RecordingInfo, timeText) == RecordingField::kTimeText &&
              offsetof(RecordingInfo, score) == RecordingField::kScore &&
              sizeof(RecordingInfo) == RecordingField::kSize);

void initGuiUserInfo(GuiUserInfo& info) {
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    info.isMale = 1;
    info.roomRole = 1005;
}

void copyGuiText(char* field, size_t size, const char* text) {
    if (size == 0)
        return;
    size_t n = 0;
    if (text) {
        const size_t limit = size - 1;
        const auto* p = reinterpret_cast<const unsigned char*>(text);
        while (p[n]) {
            // A lead byte of the code page starts a two-byte character, which
            // is kept whole or not at all.
            size_t len = (p[n] >= 0x81 && p[n] <= 0xFE && p[n + 1]) ? 2 : 1;
            if (n + len > limit)
                break;
            n += len;
        }
        std::memcpy(field, text, n);
    }
    field[n] = '\0';
}

namespace {

// What is still needed to reach the next level.
int remaining(const GuiLevelInfo& b) {
    int64_t r = int64_t(b.exp) - b.value;
    return static_cast<int>(r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : r);
}

void copyName(char (&field)[260], const std::string& name, int userId) {
    if (!name.empty()) {
        copyGuiText(field, name.c_str());
    } else {
        char id[16];
        std::snprintf(id, sizeof id, "%d", userId);
        copyGuiText(field, id);
    }
}

void wealthTip(GuiLevelInfo& b) {
    if (b.isLowest == 1)
        std::snprintf(b.tooltip, sizeof b.tooltip, "你当前还没有开启财富等级图标，升级到%s还需要消费%d金币",
                      b.nextTitle, remaining(b));
    else if (b.isHighest == 1)
        std::snprintf(b.tooltip, sizeof b.tooltip, "%s", "你已经是最高级的了，还想升什么！！");
    else
        std::snprintf(b.tooltip, sizeof b.tooltip, "你当前财富等级为%s，升级到%s还需要消费%d金币", b.currentTitle,
                      b.nextTitle, remaining(b));
}

void singerTip(GuiLevelInfo& b) {
    if (b.exp == 0)
        return;
    if (b.isLowest == 1)
        std::snprintf(b.tooltip, sizeof b.tooltip, "你当前还没有开启歌手等级图标，升级到%s还需要收到%d金币的礼物",
                      b.nextTitle, remaining(b));
    else if (b.isHighest == 1)
        std::snprintf(b.tooltip, sizeof b.tooltip, "%s", "你已经是最高级的了，还想升什么！！");
    else
        std::snprintf(b.tooltip, sizeof b.tooltip, "你当前歌手等级为%s，升级到%s还需要收到%d金币的礼物",
                      b.currentTitle, b.nextTitle, remaining(b));
}

}  // namespace

void CGameInfo::fillLevelBlocks(int16_t wealthLevel, int32_t wealthAmount, int16_t singerLevel,
                                int32_t singerAmount, GuiLevelInfo& wealth, GuiLevelInfo& singer) const {
    getWealthLevel(wealth, wealthLevel);
    wealth.value = wealthAmount;
    wealthTip(wealth);
    getSingerLevel(singer, singerLevel);
    singer.value = singerAmount;
    singerTip(singer);
}

void CGameInfo::makeGuiFriendItem(const Net::_tNetFriendInfo& src, GuiFriendItem& row) const {
    row.userId = src.playerIdx;
    copyName(row.name, src.nickName, src.playerIdx);
    row.isMale = src.isMale ? 1 : 0;
    row.lobbyId = src.lobbyIdx;
    row.roomId = src.roomIdx;
    copyGuiText(row.lobbyName, src.lobbyName.c_str());
    copyGuiText(row.roomName, src.roomName.c_str());
    std::string image;
    getVipImage(src.vipLevel, image);
    copyGuiText(row.vipImage, image.c_str());
    copyGuiText(row.pathText, src.pathText1.c_str());
    row.isHidden = src.isHidden ? 1 : 0;
}

void CGameInfo::makeGuiBlackItem(const Net::_tNetBlackInfo& src, GuiBlackItem& row) const {
    row.userId = src.playerIdx;
    copyName(row.name, src.nickName, src.playerIdx);
    row.isMale = src.isMale ? 1 : 0;
    std::string image;
    getVipImage(src.vipLevel, image);
    copyGuiText(row.vipImage, image.c_str());
    copyGuiText(row.pathText, src.pathText1.c_str());
}

void CGameInfo::makeGuiMicOrderItem(const Net::_tNetRoomPanelMicOrderInfo& src, GuiMicOrderItem& row) const {
    row.userId = src.playerIdx;
    copyName(row.name, src.playerName, src.playerIdx);
    copyGuiText(row.songName, src.songName.c_str());
    row.songValue = src.extra3;
    row.isPk = src.isPk;
    row.songType = src.songType;
    std::string image;
    getVipImage(src.vipLevel, image);
    copyGuiText(row.vipImage, image.c_str());
}

namespace {

void fillListItemRow(const CGameInfo& store, const Net::_tNetRoomUserInfo& src, GuiRoomPlayerItem& row) {
    row.userId = src.playerIdx;
    row.isMale = src.isMale ? 1 : 0;
    row.userByte = src.userByte;
    row.roomRole = src.roomRole;
    row.vipLevel = src.vipLevel;
    row.reserved = 0;
    row.isVip = src.isVip;
    std::string image;
    store.getVipImage(src.vipLevel, image);
    copyGuiText(row.vipImage, image.c_str());
    copyGuiText(row.province, src.province.c_str());
    copyGuiText(row.city, src.city.c_str());
    copyGuiText(row.pathText, src.pathText1.c_str());
    row.isHidden = src.isHidden ? 1 : 0;
}

}  // namespace

void CGameInfo::makeGuiRoomPlayerItem(const Net::_tNetRoomUserInfo& src, GuiRoomPlayerItem& row) const {
    fillListItemRow(*this, src, row);
    if (!src.nickName.empty()) {
        copyGuiText(row.name, src.nickName.c_str());
    } else {
        char guest[64];
        std::snprintf(guest, sizeof guest, "%s%d", "游客", src.playerIdx % 100000000);
        copyGuiText(row.name, guest);
    }
    fillLevelBlocks(src.dataShort2, src.dataInt2, src.dataShort1, src.dataInt1, row.wealth, row.singer);
}

void CGameInfo::makeGuiRoomManagerItem(const Net::_tNetRoomUserInfo& src, GuiRoomPlayerItem& row) const {
    fillListItemRow(*this, src, row);
    copyName(row.name, src.nickName, src.playerIdx);
    fillLevelBlocks(src.dataShort2, src.dataInt2, src.dataShort1, src.dataInt1, row.wealth, row.singer);
}

void CGameInfo::makeGuiPlayerLine(const Net::_tNetPlayerInfo& src, GuiRoomPlayerItem& row) const {
    row.userId = src.playerIdx;
    copyName(row.name, src.nickName, src.playerIdx);
    row.isMale = src.isMale ? 1 : 0;
    row.userByte = src.userByte;
    row.roomRole = src.roomRole;
    row.vipLevel = src.vipLevel;
    row.isVip = src.isVip;
    std::string image;
    getVipImage(src.vipLevel, image);
    copyGuiText(row.vipImage, image.c_str());
    fillLevelBlocks(src.dataShort2, src.dataInt2, src.dataShort1, src.dataInt1, row.wealth, row.singer);
    row.wealth.image[0] = '\0';
    row.singer.image[0] = '\0';
}

void CGameInfo::makeGuiFamilyItem(const Net::_tNetFamilyInfo& src, GuiFamilyItem& row) const {
    row.familyId = src.familyIdx;
    row.value2 = src.familyInt2;
    row.value3 = src.familyShort;
    copyGuiText(row.name, src.familyText1.c_str());
    copyGuiText(row.text2, src.familyText4.c_str());
    copyGuiText(row.text3, src.familyText3.c_str());
    copyGuiText(row.text4, src.familyText2.c_str());
    row.value4 = src.roomCount;
    row.value5 = src.userCount;
    row.flag = src.flag;
    row.roomCount = static_cast<int32_t>(src.roomIdxs.size());
    if (row.roomCount > 0) {
        row.roomIds = new int32_t[src.roomIdxs.size()];
        std::memcpy(row.roomIds, src.roomIdxs.data(), src.roomIdxs.size() * sizeof(int32_t));
    }
}

void CGameInfo::getLevelUpgradeTip(const Net::_tNetPlayerInfo& src, GuiUserInfo& info) const {
    info.userId = src.playerIdx;
    copyGuiText(info.userText, src.userText.c_str());
    copyName(info.name, src.nickName, src.playerIdx);
    info.isMale = src.isMale ? 1 : 0;
    info.age = src.age;
    info.userByte = src.userByte;
    info.extraBlock3 = src.extraBlock3;
    copyGuiText(info.province, src.province.c_str());
    copyGuiText(info.city, src.city.c_str());
    info.vipLevel = src.vipLevel;
    info.vipSpecial = src.vipSpecial;
    info.isVip = src.isVip;
    copyGuiText(info.userText2, src.userText2.c_str());
    copyGuiText(info.avatarModel, src.avatar.model.c_str());
    const size_t parts = src.avatar.parts.size() < 20 ? src.avatar.parts.size() : 20;
    for (size_t i = 0; i < parts; ++i) {
        info.avatarParts[i].value1 = src.avatar.parts[i].value1;
        info.avatarParts[i].value2 = src.avatar.parts[i].value2;
        info.avatarParts[i].part = src.avatar.parts[i].part;
    }
    info.lobbyId = src.lobbyIdx;
    copyGuiText(info.lobbyName, src.lobbyName.c_str());
    info.roleRoomId = src.roleRoomIdx;
    copyGuiText(info.roleRoomName, src.roleRoomName.c_str());
    info.roomRole = src.roomRole;
    info.currentRoomRole = getPlayerRoomRole(currentRoomId, src);
    std::string image;
    getVipImage(src.vipLevel, image);
    copyGuiText(info.vipImage, image.c_str());
    fillLevelBlocks(src.dataShort2, src.dataInt2, src.dataShort1, src.dataInt1, info.wealth, info.singer);
    // The record's arrays may lack a terminating zero: read within their width.
    std::string path1(src.pathText1, strnlen(src.pathText1, sizeof src.pathText1));
    std::string song(src.topSongName, strnlen(src.topSongName, sizeof src.topSongName));
    copyGuiText(info.pathText1, 259, path1.c_str());
    copyGuiText(info.topSongName, 259, song.c_str());
    info.dataInt5 = src.dataInt5;
    info.songCount = src.songCount;
    info.flowerCount = src.flowerCount;
    info.isHidden = src.isHidden ? 1 : 0;
    info.hideOnEnter = src.hideOnEnter ? 1 : 0;
    info.topScore = src.topScore;
}
