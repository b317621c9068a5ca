// Flat records with fixed-size text fields that the GUI library takes by
// value: the level block, the friend, black-list, microphone-queue, room-player
// and family rows, the user-information record, the room-manager form's
// settings page and audit entry, the setup form's audio and camera pages, the
// share-log line, the singer's card, the dice form's throws, a recording and
// a gift-statistics row.
// Offsets and sizes are fixed (checked below); text fields are narrow
// code-page text, a field of N characters carrying at most N - 1 and its
// terminating zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)

// A wealth or singer level: a table entry, and the block inside the rows.
struct GuiLevelInfo {
    uint8_t isLowest;
    uint8_t isHighest;
    uint8_t pad0[2];
    int32_t value;
    int32_t exp;
    char currentTitle[260];
    char nextTitle[260];
    char image[260];
    char tooltip[1024];
};

struct GuiFriendItem {
    int32_t userId;
    char name[260];
    uint8_t isMale;
    uint8_t pad0[3];
    int32_t lobbyId;
    int32_t roomId;
    char lobbyName[260];
    char roomName[260];
    char vipImage[1024];
    char pathText[1024];
    uint8_t isHidden;
};

// A row of the gift ranking: the gift, the entry's third and second values,
// the gift's picture, the name and the period ("2012年05月").
struct GuiGiftRankRow {
    int32_t giftId;
    int32_t value3;
    int32_t value2;
    char picture[1024];
    char name[260];
    char period[260];
};

struct GuiBlackItem {
    int32_t userId;
    char name[260];
    uint8_t isMale;
    char vipImage[1024];
    char pathText[1024];
};

struct GuiMicOrderItem {
    int32_t userId;
    char name[260];
    char songName[260];
    int32_t songValue;  // the song part's int before its flag
    uint8_t isPk;
    uint8_t pad0[3];
    int32_t songType;
    char vipImage[1024];
};

struct GuiRoomPlayerItem {
    int32_t userId;
    char name[260];
    uint8_t isMale;
    uint8_t pad0[3];
    int32_t userByte;
    int32_t roomRole;
    int32_t vipLevel;
    int32_t reserved;
    int32_t isVip;
    char vipImage[1024];
    GuiLevelInfo wealth;
    GuiLevelInfo singer;
    char province[260];
    char city[260];
    char pathText[1024];
    uint8_t isHidden;
};

// The family row. Deviation from the 32-bit layout: the last field holds an
// address, which is pointer-sized on this 64-bit build, so the row is 10536
// bytes instead of 10532 (the offsets before it are unchanged).
struct GuiFamilyItem {
    int32_t familyId;
    int32_t value2;
    int32_t value3;
    char name[260];
    char text2[1024];
    char text3[1024];
    char text4[8192];
    int32_t value4;
    int32_t value5;
    uint8_t flag;
    uint8_t pad0[3];
    int32_t roomCount;
    int32_t* roomIds;  // newly allocated when roomCount > 0; the receiver frees it
};

struct GuiAvatarPart {
    int32_t value1;
    int32_t value2;
    int32_t part;
};

// The user-information record of the user panel and the player card. A fresh
// record is all zero but for the male flag (1) and the membership role (1005).
struct GuiUserInfo {
    GuiUserInfo() {
        std::memset(static_cast<void*>(this), 0, sizeof(GuiUserInfo));
        isMale = 1;
        roomRole = 1005;
    }

    int32_t userId;
    char userText[260];
    char name[260];
    uint8_t isMale;
    uint8_t pad0;
    int16_t age;
    int32_t userByte;
    int32_t extraBlock3;
    char province[260];
    char city[260];
    int32_t vipLevel;
    int32_t vipSpecial;
    int32_t isVip;
    char userText2[260];
    char avatarModel[260];
    uint8_t pad1[4];
    GuiAvatarPart avatarParts[20];
    int32_t lobbyId;
    char lobbyName[260];
    int32_t roleRoomId;
    char roleRoomName[260];
    int32_t roomRole;
    uint8_t pad2[260];
    int32_t currentRoomRole;
    char vipImage[1024];
    GuiLevelInfo wealth;
    GuiLevelInfo singer;
    char pathText1[260];
    char topSongName[260];
    int32_t dataInt5;
    int32_t songCount;
    int32_t flowerCount;
    uint8_t isHidden;
    uint8_t hideOnEnter;
    uint8_t pad3[2];
    int32_t topScore;
};

// The room-manager form's settings page (527 bytes).
struct RoomPanelSettings {
    char name[260];
    char password[260];
    uint8_t passwordOn;       // room switch 0
    uint8_t roomOpen;         // room switch 3
    uint8_t publicChat;       // room switch 4
    uint8_t micQueue;         // room switch 5
    uint8_t goOnMic;          // room switch 6
    uint8_t entryNotices;     // room switch 1
    uint8_t privateMicsOpen;  // room switch 7
};

// One membership application handed to the audit operation (264 bytes).
struct RoomAuditEntry {
    int32_t userId;
    char text[260];
};

// The setup form's audio page. Deviation from the 32-bit layout: the two
// device-array addresses are pointer-sized: the fields between them sit 4
// bytes later, those after the second 8 bytes later, and the record is 572
// bytes instead of 564 (on this 64-bit build); the fields before the first
// address are unchanged.
struct GuiAudioSettings {
    float micVolume;
    float musicVolume;
    uint8_t softwareMix;
    uint8_t pad0[3];
    int32_t formValue1;  // the form's; not read here
    char* inputDevices;  // allocated by the form; the caller frees it (delete[])
    char inputDevice[260];
    int32_t formValue2;   // the form's; not read here
    char* outputDevices;  // like inputDevices
    char outputDevice[260];
    uint8_t micMonitor;  // stored as "SoundMixing"
    uint8_t micEffect;
    uint8_t pad1[2];
    int32_t reverbPreset;  // 0 "KTV", 1 "HIFI", 2 "CD"
    int32_t dryVolume;
    int32_t reverbVolume;
};

// The setup form's camera page (264 bytes): the camera's name, and its place
// in the camera list the form was given.
struct GuiVideoSettings {
    char devicePath[260];
    int32_t cameraIndex;
};

// A line of the room's share log on the room-manager form (268 bytes): its
// position in the answer from 0, the entry's value and its text.
struct RoomShareLogRow {
    int32_t index;
    int32_t value;
    char text[260];
};

// The singer's card on the stage form: the name, and the flag a fresh card
// carries.
struct GuiStageCard {
    char name[260];
    uint8_t shown;
    uint8_t pad0[3];
};

// A user's throws as the dice form takes them (12 bytes).
struct GuiDiceTimes {
    uint8_t mine;
    uint8_t pad0[3];
    int32_t userId;
    int32_t times;
};

// A recorded song (784 bytes): the song's text, the singer's nickname, the
// time of the recording ("hh-mm-ss") and the score.
struct RecordingInfo {
    char songName[260];
    char singerName[260];
    char timeText[260];
    uint32_t score;
};

// A row of the gift-statistics form (532 bytes): the item name from the shop
// catalogues, the entry's id and numbers, and its text.
struct GiftStatRow {
    char itemName[260];
    int32_t id;
    int32_t first;
    char text[260];
    int32_t second;
};

#pragma pack(pop)

static_assert(sizeof(GuiLevelInfo) == 1816);
static_assert(offsetof(GuiLevelInfo, tooltip) == 792);
static_assert(sizeof(GuiFriendItem) == 2845);
static_assert(offsetof(GuiFriendItem, pathText) == 1820 && offsetof(GuiFriendItem, isHidden) == 2844);
static_assert(sizeof(GuiBlackItem) == 2313);
static_assert(offsetof(GuiBlackItem, vipImage) == 265 && offsetof(GuiBlackItem, pathText) == 1289);
static_assert(sizeof(GuiMicOrderItem) == 1560);
static_assert(offsetof(GuiMicOrderItem, songType) == 532 && offsetof(GuiMicOrderItem, vipImage) == 536);
static_assert(sizeof(GuiRoomPlayerItem) == 6489);
static_assert(offsetof(GuiRoomPlayerItem, wealth) == 1312 && offsetof(GuiRoomPlayerItem, singer) == 3128);
static_assert(offsetof(GuiRoomPlayerItem, province) == 4944 && offsetof(GuiRoomPlayerItem, isHidden) == 6488);
static_assert(offsetof(GuiFamilyItem, text4) == 2320 && offsetof(GuiFamilyItem, roomIds) == 10528);
static_assert(sizeof(GuiFamilyItem) == 10528 + sizeof(void*));
static_assert(offsetof(GuiUserInfo, isMale) == 524 && offsetof(GuiUserInfo, age) == 526);
static_assert(offsetof(GuiUserInfo, vipLevel) == 1056 && offsetof(GuiUserInfo, userText2) == 1068);
static_assert(offsetof(GuiUserInfo, avatarParts) == 1592 && offsetof(GuiUserInfo, lobbyId) == 1832);
static_assert(offsetof(GuiUserInfo, roleRoomId) == 2096 && offsetof(GuiUserInfo, roomRole) == 2360);
static_assert(offsetof(GuiUserInfo, currentRoomRole) == 2624 && offsetof(GuiUserInfo, vipImage) == 2628);
static_assert(offsetof(GuiUserInfo, wealth) == 3652 && offsetof(GuiUserInfo, singer) == 5468);
static_assert(offsetof(GuiUserInfo, pathText1) == 7284 && offsetof(GuiUserInfo, topSongName) == 7544);
static_assert(offsetof(GuiUserInfo, dataInt5) == 7804 && offsetof(GuiUserInfo, isHidden) == 7816);
static_assert(sizeof(GuiUserInfo) == 7824);

static_assert(sizeof(RoomPanelSettings) == 527);
static_assert(sizeof(RoomShareLogRow) == 268 && offsetof(RoomShareLogRow, text) == 8);
static_assert(sizeof(GuiStageCard) == 264 && offsetof(GuiStageCard, shown) == 260);
static_assert(sizeof(GuiDiceTimes) == 12 && offsetof(GuiDiceTimes, times) == 8);
static_assert(sizeof(RecordingInfo) == 784 && offsetof(RecordingInfo, timeText) == 520 &&
              offsetof(RecordingInfo, score) == 780);
static_assert(sizeof(RoomAuditEntry) == 264);
static_assert(sizeof(GiftStatRow) == 532 && offsetof(GiftStatRow, text) == 268 &&
              offsetof(GiftStatRow, second) == 528);
// Widening of the two addresses: 0 on a 32-bit build.
constexpr size_t kAudioSettingsWidening = 2 * (sizeof(void*) - 4);
static_assert(offsetof(GuiAudioSettings, inputDevices) == 16 &&
              offsetof(GuiAudioSettings, outputDevice) == 288 + kAudioSettingsWidening &&
              offsetof(GuiAudioSettings, micMonitor) == 548 + kAudioSettingsWidening &&
              offsetof(GuiAudioSettings, reverbPreset) == 552 + kAudioSettingsWidening &&
              sizeof(GuiAudioSettings) == 564 + kAudioSettingsWidening);
static_assert(sizeof(GuiVideoSettings) == 264);

// Makes the record a fresh one: zeros but for the male flag (1) and the room
// role 1005 (no role).
void initGuiUserInfo(GuiUserInfo& info);

// Copies text into a field of `size` characters: at most size - 1 bytes, never
// splitting a double-byte character of the program's code page, terminated.
void copyGuiText(char* field, size_t size, const char* text);
template <size_t N>
void copyGuiText(char (&field)[N], const char* text) {
    copyGuiText(field, N, text);
}
