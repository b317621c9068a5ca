// The forms of the GUI whose user actions reach the program through a
// listener, with their listener interfaces, and the records they pass.
// Included by Guikit.h; not meant to be included on its own.
//
// Listener operations are in interface order after the virtual destructor.
// Texts are narrow strings in code page 936; every operation returns 0 unless
// its comment says otherwise. Form operations that the program does not call
// hold their place as reserved slots. Operations a form gained after its
// first users have a do-nothing body, so that list views and test doubles
// that show nothing of them need not declare them.
//
// To add a form operation: declare it here; the headless GUI's form shows it
// (src/external/guikit/<Area>Forms.h); a listener operation also gets its
// row in src/external/guikit/ListenerOps.cpp, by which scripts call it.
#pragma once

#include <cstddef>
#include <cstdint>

// The do-nothing bodies name parameters they do not use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// The user-information record (7,824 bytes) the program hands to forms; the
// forms read these fields of it.
struct GuiUserInfo;
namespace GuiUserInfoField {
constexpr int kUserId = 0;          // int32
constexpr int kDisplayName = 264;   // 260 bytes of text
constexpr int kIsMale = 524;        // byte, 1 male
constexpr int kCrownRank = 1056;    // int32
constexpr int kAvatarFile = 7284;   // 260 bytes of text
constexpr int kFlowerCount = 7812;  // int32, the flowers received
constexpr int kSize = 7824;
}  // namespace GuiUserInfoField

// The rows and records the list forms, the room-manager form and the setup
// form exchange with the program. The program defines them; a form reads a
// row's id and name at the offsets below and passes everything else through.
struct GuiFriendItem;      // friend row
struct GuiBlackItem;       // black-list row of the friend-list form
struct GuiFamilyItem;      // family row of the family panel
struct GuiRoomPlayerItem;  // player row of the room-control form
struct GuiMicOrderItem;    // queue row of the room-control form
struct CRoomManageData;    // the same row, for the room's managers
struct CRoomData;          // room row
struct RoomMemberRow;      // member row of the room-manager form (532 bytes)
struct RoomUserRow;        // application and black-list row (532 bytes)
struct RoomPanelSettings;  // the room-manager form's settings page (527 bytes)
struct RoomAuditEntry;     // one membership application (264 bytes)
struct GuiAudioSettings;   // the setup form's audio page
struct GuiVideoSettings;   // the setup form's camera page (264 bytes)
struct GuiGiftRankRow;     // a row of the gift ranking
struct _tShopGiftItem;     // a gift, prop or luxury of the shop's catalogues (580 bytes)
struct _tShopStampItem;    // a stamp of the shop's catalogue, and the stamp on a user (540 bytes)
struct RoomShareLogRow;    // a line of the room's share log (268 bytes)
struct GuiStageCard;       // the singer's card on the stage
struct RecordingInfo;      // a recorded song (784 bytes)
struct GiftStatRow;        // a row of the gift statistics (532 bytes)
struct HostDice;           // the dice of one throw (292 bytes)
struct GuiDiceTimes;       // a user's throws (12 bytes)
struct _tRoomSearchCondition;
struct _tGreenRoomSearchCondition;
namespace GuiRowField {
constexpr int kId = 0;            // int32: every row's id
constexpr int kName = 4;          // 260 bytes: friend, player, room, application and black-list rows
constexpr int kMemberName = 270;  // 260 bytes: member rows
constexpr int kNameSize = 260;
constexpr int kRoomPicture = 264;        // 260 bytes: room rows, the local picture file
constexpr int kMicOrderItemSize = 1560;  // a queue row
}  // namespace GuiRowField
// The family row: its id, name, logo and poster (local files or addresses).
namespace GuiFamilyField {
constexpr int kId = 0;
constexpr int kName = 12;      // 260 bytes
constexpr int kLogo = 272;     // 1024 bytes
constexpr int kPoster = 1296;  // 1024 bytes
constexpr int kPictureSize = 1024;
}  // namespace GuiFamilyField
// A shop catalogue's list record (580 bytes a record).
namespace GuiShopGiftField {
constexpr int kId = 0;
constexpr int kName = 4;       // 260 bytes
constexpr int kPicture = 264;  // 260 bytes: the picture file's name when it is present
constexpr int kCoin = 528;     // int32
constexpr int kSize = 580;
}  // namespace GuiShopGiftField
// The audio page: the two volumes, the software-mixing flag and the two
// device arrays, whose addresses are pointer-sized.
namespace GuiAudioSettingsField {
constexpr int kPointer = static_cast<int>(sizeof(void*));
constexpr int kMicVolume = 0;                // float
constexpr int kMusicVolume = 4;              // float
constexpr int kSoftwareMix = 8;              // byte
constexpr int kInputDevices = 16;            // char*, allocated by the form, freed by the caller
constexpr int kInputDevice = 16 + kPointer;  // 260 bytes of text
constexpr int kOutputDevices = 280 + kPointer;
constexpr int kOutputDevice = 280 + 2 * kPointer;  // 260 bytes of text
constexpr int kMicMonitor = 540 + 2 * kPointer;    // byte
constexpr int kMicEffect = 541 + 2 * kPointer;     // byte
constexpr int kReverbPreset = 544 + 2 * kPointer;  // int32: 0 "KTV", 1 "HIFI", 2 "CD"
constexpr int kDryVolume = 548 + 2 * kPointer;     // int32
constexpr int kReverbVolume = 552 + 2 * kPointer;  // int32
constexpr int kSize = 556 + 2 * kPointer;
}  // namespace GuiAudioSettingsField
// The camera page starts with the device path, then the camera's place in
// the camera list (int32); the settings page starts with the room name (260
// bytes each).
constexpr int kGuiVideoSettingsSize = 264;
constexpr int kGuiVideoSettingsIndex = 260;
// The room-manager form's settings page: the room's name and password (260
// bytes of text each), then seven switch bytes (password on, room open,
// public chat, mic queue, going on the mic, entry notices, private mics).
namespace RoomPanelSettingsField {
constexpr int kName = 0;
constexpr int kPassword = 260;
constexpr int kSwitches = 520;
constexpr int kSwitchCount = 7;
constexpr int kSize = 527;
}  // namespace RoomPanelSettingsField
// A membership application starts with the applicant's user id (int32).
constexpr int kRoomAuditEntrySize = 264;
// A recorded song: the song, the singer and the time (260 bytes of text
// each), then the score.
namespace RecordingField {
constexpr int kSongName = 0;
constexpr int kSingerName = 260;
constexpr int kTimeText = 520;
constexpr int kScore = 780;  // uint32
constexpr int kSize = 784;
}  // namespace RecordingField
// A gift-statistics row: the item's name, its id, the first number, the
// text and the second number.
namespace GiftStatRowField {
constexpr int kItemName = 0;  // 260 bytes of text
constexpr int kId = 260;      // int32
constexpr int kFirst = 264;   // int32
constexpr int kText = 268;    // 260 bytes of text
constexpr int kSecond = 528;  // int32
constexpr int kSize = 532;
}  // namespace GiftStatRowField

// The stage's records. A turn's result as the stage form shows it
// (552 bytes, zero-filled; texts cut to their field): the song, the queue
// entry's owner, score values 3 to 7, score value 1, the two values of the
// microphone's release.
struct StageScoreRecord {
    char songName[260];
    char nickName[260];
    int32_t levels[5];
    int32_t total;
    int32_t release1;
    int32_t release2;
};
static_assert(sizeof(StageScoreRecord) == 552, "stage score record layout");
// The song and the singer of a turn as the stage and the song-info forms
// show them (1340 bytes, zero-filled; texts code page 936, cut to their
// field): the time text, four values the form keeps, the singer's nickname,
// the player record's flag byte and the value after it, the song name.
struct StageSongInfoRecord {
    char timeText[260];
    float value1;
    float value2;
    int32_t value3;
    int32_t value4;
    char nickName[260];
    uint8_t playerFlag;
    uint8_t reserved1[3];
    int32_t playerValue;
    char songName[260];
    uint8_t reserved2[536];
};
static_assert(sizeof(StageSongInfoRecord) == 1340 && offsetof(StageSongInfoRecord, nickName) == 276 &&
                  offsetof(StageSongInfoRecord, playerFlag) == 536 &&
                  offsetof(StageSongInfoRecord, playerValue) == 540 &&
                  offsetof(StageSongInfoRecord, songName) == 544,
              "stage song info record layout");

// The header of a video frame handed to a form: the 40-byte bitmap header
// (uncompressed rows, bottom-up when the height is positive).
struct GuiBitmapHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
static_assert(sizeof(GuiBitmapHeader) == 40, "bitmap header layout");

// One entry of a free-singing turn's result list; its layout is the form's.
constexpr int kStageResultEntrySize = 792;

// One song of the local library as the song form lists it (780 bytes): the
// id text, the song name and the extra text, each zero-terminated.
struct SongListEntry {
    char idText[260];
    char songName[260];
    char extra[260];
};
static_assert(sizeof(SongListEntry) == 780, "song list entry layout");

// A library song the user queues: eight values, then the label (the file
// name's part after the id and its separator), zero-terminated.
struct SongQueueEntry {
    int32_t musicSpeed;
    int32_t songId;
    int32_t fadeOff;
    int32_t rangeStart;
    int32_t rangeEnd;
    int32_t playerParam;
    int32_t mediaSize;
    int32_t dataSize;
    char label[260];
};
static_assert(sizeof(SongQueueEntry) == 292, "song queue entry layout");

// The create-room form's record (528 bytes).
struct GuiCreateRoomRecord {
    char name[260];
    char password[260];
    uint8_t firstFlag;
    uint8_t secondFlag;
    uint8_t pad0[2];
    int32_t number;
};
static_assert(sizeof(GuiCreateRoomRecord) == 528, "create-room record layout");

// One group of the room list's group filter: `count` room ids at `roomIds`
// (none when the count is 0 or the address null), owned by the form.
struct GuiRoomGroupItem {
    int32_t id;
    char name[260];
    bool flag;
    int32_t count;
    int32_t* roomIds;
};

// Form 3: the friend list.
class IGuiFriendList {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onFriendMenu(int userId) = 0;
        virtual int onFriendMenu2(int userId) = 0;
        virtual int onSelectChatTarget(int userId) = 0;
        virtual int onCopyNickname(int userId) = 0;
        virtual int onAddBlack(int userId) = 0;
        virtual int onShowOffline(int userId) = 0;
        virtual int onAddFriend(int userId) = 0;
        virtual int onDeleteBlack(int userId) = 0;
        virtual int onSearch(const char* text) = 0;
    };

    virtual ~IGuiFriendList() = default;
    virtual void fillFriend(const GuiFriendItem* row) = 0;    // slot 1
    virtual void removeFriend(int id) = 0;                    // slot 2
    virtual void appendFriend(const GuiFriendItem* row) = 0;  // slot 3
    // Places the row before the row of beforeId; 0 refreshes the row in place.
    virtual void insertFriend(int beforeId, const GuiFriendItem* row) = 0;  // slot 4
    virtual void reserved5() {}
    // The user is on the local user's black list.
    virtual bool isInBlackList(int userId) {  // slot 6
        return false;
    }
    virtual void reset() = 0;  // slot 7: back to the empty list of the login screen
    // The friends online and in all; a row of the black-list page.
    virtual void setFriendCounts(int online, int total) {}  // slot 8
    virtual void addBlackRow(const GuiBlackItem* row) {}    // slot 9
    // The lobby's lists: a row of the black-list page goes.
    virtual void removeBlackRow(int userId) {}
};

// Form 4: the user's own panel.
class IGuiMyInfo {
public:
    class IListener : public IGuiListener {};

    virtual ~IGuiMyInfo() = default;
    virtual void setCoins(int gold, int silver) = 0;           // slot 1
    virtual void updateUserInfo(const GuiUserInfo* info) = 0;  // slot 2
    // My record with the gold I charged this month; the minutes online; the
    // room's top score (song count and score in the order the server sends
    // them, the top song's name); the flowers I received.
    virtual void setUserInfo(const GuiUserInfo* info, int monthChargeGold) {}  // slot 3
    virtual void setOnlineMinutes(int minutes) {}                              // slot 4
    virtual void setTopMusicScore(const char* songName, int a, int b) {}       // slot 5
    virtual void setFlowerCount(int count) {}                                  // slot 6
};

// The bar with my coins, my record and my minutes online.
class IGuiUserInfoBar {
public:
    virtual ~IGuiUserInfoBar() = default;
    virtual void setCoins(int gold, int silver) {}                             // slot 1
    virtual void setUserInfo(const GuiUserInfo* info, int monthChargeGold) {}  // slot 2
    virtual void setOnlineMinutes(int minutes) {}                              // slot 3
};

// Form 5: the room's chat.
// One row of a context menu: its caption id, caption text (code page 936,
// zero-terminated) and flag; the rows are one contiguous array.
struct _tGuiMenuRow {
    int32_t id;
    char text[260];
    uint8_t flag;
};
static_assert(sizeof(_tGuiMenuRow) == 268, "layout of the 32-bit client");

// Form 14: the context menus on players and the room's buttons.
class IGuiMenu {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClickedMenuItem(int captionId) = 0;  // slot 1
        virtual int onSelectPlayer(int userId) = 0;        // slot 2
    };
    virtual ~IGuiMenu() = default;
    // code: 0 the list menus, 8 the singer video window.
    virtual void showMenu(const _tGuiMenuRow* rows, int count, int code) = 0;         // slot 1
    virtual void showButtonMenu(const _tGuiMenuRow* rows, int count) = 0;             // slot 2
    virtual void showVideoMenu(const _tGuiMenuRow* rows, int count, int userId) = 0;  // slot 3
};

// The chat input's font: its id, size label, font name and colour
// (AARRGGBB), each text zero-terminated in code page 936.
struct _tChatFontInfo {
    int32_t id;
    char sizeLabel[260];
    char fontName[260];
    char colour[260];
};
static_assert(sizeof(_tChatFontInfo) == 784, "layout of the 32-bit client");

// The send record of the chat input and the loudspeaker input: what the
// input holds when the user presses its send button, filled by the form from
// its own state and handed to its listener's onSend (valid for the call;
// zero-filled; texts zero-terminated in code page 936, cut to their field).
// The flag is 1. The kind is the input's: 1 private, 2 family, 3 room (by the
// chat window's tab), 4 big and 5 small loudspeaker. The receiver is the
// chosen target (IGuiChat::kWholeRoom for the whole room or family, 0 on the
// loudspeaker), the text the input's markup (its fonts and colours in it) or,
// when the input cannot give markup, the text as typed. No field holds an
// address. The sender and the room are the program's to fill (0 here).
struct GuiChatSendRecord {
    static constexpr int kNameSize = 260;
    static constexpr int kTextSize = 65536;
    uint8_t flag;
    uint8_t pad0[3];
    int32_t senderId;
    int32_t receiverId;
    char senderName[kNameSize];
    char receiverName[kNameSize];
    char text[kTextSize];
    int32_t kind;
    int32_t roomId;
};
static_assert(offsetof(GuiChatSendRecord, senderId) == 4 && offsetof(GuiChatSendRecord, receiverId) == 8 &&
                  offsetof(GuiChatSendRecord, senderName) == 12 &&
                  offsetof(GuiChatSendRecord, receiverName) == 272 && offsetof(GuiChatSendRecord, text) == 532 &&
                  offsetof(GuiChatSendRecord, kind) == 66068 && offsetof(GuiChatSendRecord, roomId) == 66072 &&
                  sizeof(GuiChatSendRecord) == 66076,
              "layout of the 32-bit client");

class IGuiChat {
public:
    class IListener : public IGuiListener {
    public:
        // The input's send record; the result is the event's.
        virtual int onSend(const GuiChatSendRecord* message) = 0;
        virtual int onOpenFaces() = 0;
        virtual int onOpenPhrase() = 0;
        virtual int onClicked4(int a) = 0;
        virtual int onClickedLink(const char* link) = 0;
        virtual int onSelectChannel(const char* channel) = 0;
        virtual int onPrivateMicWatch(int a) = 0;
        virtual int onPrivateMicRequest(int a, int b) = 0;
        virtual int onPrivateMicInvite(int a, int b) = 0;
        virtual int onShowHistory() = 0;
        virtual int onClicked11(int a, int b) = 0;
        virtual int onClicked12() = 0;
        virtual int onCrownFace() = 0;
        virtual int onCrownFaceSend(const char* text) = 0;  // the event's result
    };
    // The chat window's targets: -2 is the whole room (or family).
    static constexpr int kWholeRoom = -2;

    virtual ~IGuiChat() = default;
    // Lines of a channel (0 private, 1 family, 2 room, 3 loudspeaker lines):
    // a line is opened, gets its pieces and is closed; the flag is the
    // caller's, passed through. A link piece reports its value to the
    // listener (onClickedLink) when clicked.
    virtual void beginLine(int /*channel*/, int /*flag*/) {}  // slot 1
    virtual void appendLink(int /*channel*/, const char* /*font*/, const char* /*normal*/, const char* /*hover*/,
                            const char* /*click*/, const char* /*shown*/, const char* /*link*/) {}  // slot 2
    virtual void appendImage(int /*channel*/, const char* /*set*/, const char* /*image*/) {}        // slot 3
    // The lobby's chat or a room's; a practice room's layout; the row of the
    // room entered.
    virtual void setLobbyMode(bool on) {}  // slot 4
    virtual void appendText(int /*channel*/, const char* /*font*/, const char* /*colour*/, const char* /*text*/) {
    }                                                       // slot 5
    virtual void endLine(int /*channel*/, int /*flag*/) {}  // slot 6
    virtual void clearChannel(int /*channel*/) {}           // slot 7
    virtual void setPracticeRoomMode(bool on) {}            // slot 8
    // The selected target tab: 0 the room, 1 private, any other family.
    virtual int getSelectedTab() { return 0; }        // slot 9
    virtual void setRoomRow(const CRoomData* row) {}  // slot 10
    // An A/V server the room's chat offers (two texts and a number).
    virtual void addAvServer(const char* text1, int number, const char* text2) {}  // slot 11
    virtual void setInputFont(const _tChatFontInfo* /*font*/) {}                   // slot 12
    // The input box's colour text.
    virtual const char* getInputColour() { return ""; }  // slot 13
    virtual void reserved14() {}
    virtual void addChatTarget(const int* /*id*/, const char* /*nickname*/) {}  // slot 15
    virtual void reserved16() {}
    virtual void reserved17() {}
    virtual void enableChatTarget(const int* /*id*/, const bool* /*on*/) {}  // slot 18
    virtual void selectChatTarget(int /*id*/, const char* /*nickname*/) {}   // slot 19
    virtual void reserved20() {}
    virtual void reserved21() {}
    virtual void reserved22() {}
    virtual void reserved23() {}
    // The chat markup of the input into buffer (*size its capacity in, the
    // length out); false when the input holds an image the window does not
    // know.
    virtual bool getInputMessage(char* /*buffer*/, int* /*size*/) { return false; }  // slot 24
    // The input's text (*size the capacity in, the length out).
    virtual void getInputText(char* buffer, int* size) {  // slot 25
        if (buffer && size && *size > 0)
            buffer[0] = '\0';
        if (size)
            *size = 0;
    }
    virtual void setInputText(const char* /*text*/) {}  // slot 26
    // True when the same line was sent again within the repeat interval.
    virtual void notifyRepeatedLine(bool /*on*/) {}  // slot 27
    virtual void reserved28() {}
    virtual void reserved29() {}
    // Called once after channels 0 to 3 were cleared.
    virtual void reset() {}  // slot 30
    // The window's layout: 2 the lobby's.
    virtual void setLayout(int layout) {}
    // The room's people: a departed user leaves the chat's user choice.
    virtual void removeUser(int userId) {}
    // The lobby's data: the notice button (friend requests wait), the offline
    // messages' flag, a phrase into the input, the crown faces' switch.
    virtual void setNoticeFlag(bool on) {}
    virtual void setOffLineMsgFlag(bool on) {}
    virtual void insertText(const char* text) {}
    virtual void setCrownFacesEnabled(bool on) {}
};

// The lobby's chat window: one stream of lines, pieces as in the room chat
// window's lines.
class IGuiLobbyChat {
public:
    virtual ~IGuiLobbyChat() = default;
    virtual void beginLine() {}  // slot 1
    virtual void appendLink(const char* /*font*/, const char* /*normal*/, const char* /*hover*/,
                            const char* /*click*/, const char* /*shown*/, const char* /*link*/) {}  // slot 2
    virtual void appendImage(const char* /*set*/, const char* /*image*/) {}                         // slot 3
    // An animated face: its image and its definition line (chat_ani.cfg).
    virtual void appendAnimation(const char* /*set*/, const char* /*image*/, const char* /*definition*/) {}  // 4
    virtual void appendText(const char* /*font*/, const char* /*colour*/, const char* /*text*/) {}  // slot 5
    virtual void endLine() {}                                                                       // slot 6
    virtual void reserved7() {}
    virtual void reserved8() {}
    virtual void reserved9() {}
    // 0 when a room's chat channel opens.
    virtual void setState(int /*state*/) {}  // slot 10
};

// Form 7: the chat settings.
class IGuiChatSet {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onSave(int a, int b, int c, int d, int e, const char* text) = 0;
    };
    virtual ~IGuiChatSet() = default;
    virtual void reserved1() {}
    virtual void reserved2() {}
    // The switches as the window shows them.
    virtual void setShowPublic(const bool* on) {}       // slot 3
    virtual void setShowPrivate(const bool* on) {}      // slot 4
    virtual void setShowInRoom(const bool* on) {}       // slot 5
    virtual void setShowGift(const bool* on) {}         // slot 6
    virtual void setAutoReply(const bool* on) {}        // slot 7
    virtual void setAutoReplyText(const char* text) {}  // slot 8
};

// Form 8: the room list.
class IGuiRoomList {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onEnterRoom(int roomId) = 0;
        virtual int onUpdateRoomPictures(int& value, const char* const* texts, int textCount,
                                         const GuiRoomGroupItem* items, int itemCount) = 0;
        virtual int onRefresh() = 0;
        virtual int onClicked4() = 0;
        virtual int onSelectKind(int kind) = 0;
        virtual int onSearch(int a, int b) = 0;
        virtual int onSort(int value) = 0;
        virtual int onSort2(int a, int b) = 0;
        virtual int onSort3(int value) = 0;
        virtual int onClicked10(int a, int b) = 0;
        virtual int onClicked11() = 0;
        virtual int onClicked12(int value) = 0;
    };
    virtual ~IGuiRoomList() = default;
    virtual void updateRoom(const CRoomData* row) = 0;  // slot 1
    // Places the row before the row of beforeId, at the end for 0.
    virtual void insertRoom(const CRoomData* row, int beforeId) = 0;  // slot 2
    // A search found nothing: the condition and copies of its words.
    virtual void showNoMatch(const _tRoomSearchCondition* condition, const char* const* words,
                             int count) = 0;  // slot 3
    virtual void clearRooms() = 0;            // slot 4
    virtual void removeRoom(int id) = 0;      // slot 5
    virtual void refreshRooms() = 0;          // slot 6
    // Only the rooms of the family.
    virtual void showFamilyRooms(int familyId) {}  // slot 7
    // The lobby's data: room groups (`count` room ids at `roomIds`, none when
    // null), a refresh about to come, the families' page.
    virtual void addRoomGroup(int groupId, const char* name, int enabled, const int32_t* roomIds, int count) {}
    virtual void updateRoomGroup(int groupId, const char* name, int enabled, const int32_t* roomIds, int count) {}
    virtual void deleteRoomGroup(int groupId) {}
    virtual void prepareRefresh() {}
    virtual void updateFamily(const GuiFamilyItem* row) {}
    virtual void updateFamilyPlayerNumber(const GuiFamilyItem* row) {}
    virtual void deleteFamily(int familyId) {}
    // The rooms sorted again after their priorities changed; the first
    // button of the lobby's control bar.
    virtual void resort() {}            // slot 8
    virtual void lobbyCtrlAction1() {}  // slot 9
    // The VIP rooms' page, open to a VIP.
    virtual void setVipMode(bool on) {}
};

// Form 9: the recently entered rooms.
class IGuiRecentEnterRoom {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onEnterRoom(int roomId) = 0;
    };
    virtual ~IGuiRecentEnterRoom() = default;
    // A room entered; the name of a room the panel asked for.
    virtual void addRoom(int roomId, const char* name) {}      // slot 1
    virtual void setRoomName(int roomId, const char* name) {}  // slot 2
    // Reads the recent rooms again.
    virtual void refresh() {}
};

// Form 10: the family's rooms.
class IGuiFamilyRoomList {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClicked1() = 0;
        virtual int onClicked2() = 0;
        virtual int onEnterRoom(int roomId) = 0;
        virtual int onSelect(int a) = 0;
    };
    virtual ~IGuiFamilyRoomList() = default;
};

// Form 11: the loudspeaker.
class IGuiSpeaker {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClickedLink(const char* link) = 0;
        // The loudspeaker input's send record (as IGuiSpeakerSend's).
        virtual int onSend(const GuiChatSendRecord* message) = 0;
    };
    virtual ~IGuiSpeaker() = default;
    virtual void reserved1() {}
    virtual void setNoCrown(bool noCrown) = 0;  // slot 2
    // Loudspeaker lines, pieces as in the chat window's lines.
    virtual void beginLine() {}  // slot 3
    virtual void appendLink(const char* /*font*/, const char* /*normal*/, const char* /*hover*/,
                            const char* /*click*/, const char* /*shown*/, const char* /*link*/) {}  // slot 4
    virtual void appendImage(const char* /*set*/, const char* /*image*/) {}                         // slot 5
    virtual void reserved6() {}
    virtual void appendText(const char* /*font*/, const char* /*colour*/, const char* /*text*/) {}  // slot 7
    virtual void endLine(int /*flag*/) {}                                                           // slot 8
    virtual void clear() {}                                                                         // slot 9
};

// Form 12: the loudspeaker settings.
class IGuiSpeakerSet {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onChange(int value) = 0;
        virtual int onSave(int value) = 0;
    };
    virtual ~IGuiSpeakerSet() = default;
    virtual void setVoice(bool on) {}  // slot 1
};

// Form 13: the loudspeaker input.
class IGuiSpeakerSend {
public:
    class IListener : public IGuiListener {
    public:
        // The input's send record (kind 4 or 5).
        virtual int onSend(const GuiChatSendRecord* message) = 0;
        virtual int onOpenFaces() = 0;
        virtual int onOpenPhrase() = 0;
        virtual int onCrownFace() = 0;
    };
    virtual ~IGuiSpeakerSend() = default;
    virtual void reserved1() {}
    virtual void reserved2() {}
    // A face picked in the face picker (its three texts).
    virtual void insertFace(const char* a, const char* b, const char* c) {}  // slot 3
    virtual void reserved4() {}
    virtual void reserved5() {}
    // False when the text holds an image that cannot be sent.
    virtual bool checkText(const char* text, int* size) {  // slot 6
        return true;
    }
    // The typed markup into buffer (*size the capacity in, the length out).
    virtual void getText(char* buffer, int* size) {  // slot 7
        if (buffer && size && *size > 0)
            buffer[0] = '\0';
        if (size)
            *size = 0;
    }
    virtual void setText(const char* text) {}  // slot 8
    // A phrase, the font colour and the crown faces' switch.
    virtual void insertText(const char* text) {}
    virtual void setFontColour(const char* colour) {}
    virtual void setCrownFacesEnabled(bool on) {}
};

// Form 15: the tip.
class IGuiTip {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClicked1(int ignored) = 0;
    };
    virtual ~IGuiTip() = default;
    // A tip bubble on the window named `target` for `seconds`.
    virtual void showTip(const char* target, const char* text, const char* caption, const float& seconds,
                         int flags) {}  // slot 1
};

// Form 30: the local song library. The form fills its list in two calls of
// getSongList: first with a null buffer (the count), then with a buffer of
// that many entries.
class IGuiSong {
public:
    class IListener : public IGuiListener {
    public:
        // Null buffer: stores the number of entries, returns 1; a buffer:
        // copies at most *count entries into it, stores how many, returns 0.
        virtual int getSongList(SongListEntry* buffer, int* count) = 0;
        // The user puts a library song in the microphone queue.
        virtual void queueSong(const SongQueueEntry* entry) = 0;
        virtual void downloadSong(int songId, const char* label, int mediaSize, const char* mediaUrl,
                                  const char* mediaMd5, int dataSize, const char* dataUrl,
                                  const char* dataMd5) = 0;
        virtual void cancelDownload(int songId) = 0;
        virtual void deleteSong(int songId, const char* label) = 0;
        // Once per frame, from the game's frame step.
        virtual void update(uint32_t elapsedMs) = 0;
    };
    virtual ~IGuiSong() = default;
    // Opens the library (1, 0).
    virtual void open(int a, int b) {}  // slot 1
    virtual void reserved2() {}
    virtual void reserved3() {}
    virtual void reserved4() {}
    virtual void showSelect(int a, int b) {}  // slot 5
    // The song the user queued passed the file checks.
    virtual void confirmQueue() {}                                // slot 6
    virtual void setDownloadProgress(int songId, int percent) {}  // slot 7
    virtual void addSong(const SongListEntry* entry) {}           // slot 8
    // The entry whose id text is `idText` went.
    virtual void removeSong(const char* idText) {}  // slot 9
};

// The form that collects the room's gift broadcasts, whose list a
// free-singing turn shows as its result.
class IGuiResultListSource {
public:
    virtual ~IGuiResultListSource() = default;
    // Null buffer: stores its record count in *count, true when it has a
    // list. A buffer: copies at most *count records (kStageResultEntrySize
    // bytes each).
    virtual bool getResultList(void* buffer, int* count) {  // slot 1
        return false;
    }
    virtual void clearResultList() {}  // slot 2
};

// Form 16: the box whose kind selects the answer's meaning.
class IGuiMsgBox {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClickBtnOK(int kind) = 0;
        virtual int onClickBtnCancel(int kind) = 0;
    };
    virtual ~IGuiMsgBox() = default;
};

// The video of a video window (the host's, the singer's and a private
// microphone's): what the A/V listener and the stage hand it. A window
// derives from this before its own operations.
class IGuiVideoWindow {
public:
    virtual ~IGuiVideoWindow() = default;
    virtual void setMuteState(int state) {}
    virtual void setVideoState(bool on, int force) {}
    virtual bool isVideoOpen() { return false; }
    virtual void resetVideo() {}
    // A frame: its pixels and header, valid during the call.
    virtual void drawFrame(const void* pixels, const GuiBitmapHeader* header, const int32_t* overlay,
                           int overlayBytes) {}
    virtual void showGradeValue(int value) {}
};

// Form 18: the host's video window.
class IGuiMasterVideo : public IGuiVideoWindow {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClickedUpMic() = 0;
        virtual int onClickedDownMic() = 0;
        virtual int onClicked3() = 0;
        virtual int onClicked4() = 0;
        virtual int onClicked5() = 0;
        virtual int onClicked6(int value) = 0;
        virtual int onMenu(int value) = 0;
    };
    ~IGuiMasterVideo() override = default;
    virtual void reset() {}                  // slot 1
    virtual void showPracticeLayout() {}     // slot 2
    virtual void showHundredSeatLayout() {}  // slot 3
    // The user shown ("" and 0 clear it).
    virtual void setCaption(const char* name, int userId) {}  // slot 4
    virtual void enableDownMic(bool on) {}                    // slot 5
    virtual void enableButton3(bool on) {}                    // slot 6
    virtual void enableButton4(bool on) {}                    // slot 7
    virtual void enableButton5(bool on) {}                    // slot 8
    // A user's network quality class (0 to 3) and its text.
    virtual void setNetQuality(int userId, int qualityClass, const char* text) {}  // slot 9
    // The room's people: the host microphone's up button, by my role.
    virtual void enableUpMic(bool on) {}
    // The window's six buttons, the up-microphone button first.
    virtual void setButtonStates(int b1, int b2, int b3, int b4, int b5, int b6) {}
};

// Form 19: the stage panel.
class IGuiStage {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClicked1() = 0;
        virtual int onClickedOrigin() = 0;
        virtual int onClicked3() = 0;
        virtual int onClicked4() = 0;
        virtual int onClicked5() = 0;
        virtual int onClicked6() = 0;
        virtual int onClicked7(int a, int b, int c) = 0;
        virtual bool isStageDisabled() = 0;
        virtual int onConvertRecording(const char* name, int value) = 0;
        virtual int onAvServItemClicked(int value) = 0;
    };
    virtual ~IGuiStage() = default;
    virtual void setInMicOrder(bool on) {}  // slot 1
    // The room's A/V servers (addresses with the first part in the low
    // byte), my flag and the server in use.
    virtual void setAvServerList(int myFlag, const int32_t* addresses, int count, int current) {}  // slot 2
    virtual void clearSong() {}                                                                    // slot 3
    virtual void resetButtons() {}                                                                 // slot 4
    virtual void setRoomMode(bool on) {}                                                           // slot 5
    // Marks the A/V server in use in the list.
    virtual void selectAvServer(int index) {}  // slot 6
    // The microphone time left in whole seconds; the form counts it down.
    virtual void setMicRemainTime(int seconds) {}  // slot 7
    // Puts away what the stage shows (a score, a result list, the song).
    virtual void clearStage() {}  // slot 8
    // A turn's result; mine: the local user sang it.
    virtual void showScore(const StageScoreRecord* record, bool mine) {}  // slot 9
    // The result list of a free-singing turn: `count` records of
    // kStageResultEntrySize bytes (null and 0 for none).
    virtual void showResultList(const void* records, int count) {}  // slot 10
    // The singer's card (its name and shown flag).
    virtual void setSingerCard(const GuiStageCard* card) {}  // slot 11
    // A special-effect gift line (chat markup) over the stage.
    virtual void showGiftMsg(const char* markup) {}  // slot 12
    // Whether I wait for the microphone with a song of my own.
    virtual void setWaitMicFlag(bool on) {}  // slot 13
    // ---- a turn on the stage ----
    // The layout value (0, or the lyric layout: 1 game) and free singing.
    virtual void setDisplayMode(int layout, bool freeSinging) {}
    // The free-singing time left, "mm:ss" and in whole seconds.
    virtual void setRemainingTime(const char* text, int seconds) {}
    virtual void setSongCredits(const char* song, const char* singer, const char* lyricist, const char* composer) {
    }
    virtual void setStageInfo(const StageSongInfoRecord* record) {}
    virtual void setSingerMuteState(int state) {}
    virtual void setSingerMuteMark(bool on) {}
    virtual void setOriginState(int state) {}
    // What the form still counts down (s).
    virtual int getMicRemainTime() { return 0; }
    // What the lyrics renderer is told as a turn goes on: the lyric line it
    // draws now (its index from 0, code page 936), and the grades of the
    // turn's n-th graded line (from 1: the sentence grade 1 to 5, its score,
    // its lyric score, -1 for none).
    virtual void showLyricLine(int sentence, const char* text) {}
    virtual void showSentenceGrade(int sentence, int grade, float score, float lyricScore) {}
};

// The form beside the stage that shows the song and the singer of a turn.
class IGuiSongInfoView {
public:
    virtual ~IGuiSongInfoView() = default;
    virtual void setStageInfo(const StageSongInfoRecord* record) {}
};

// Form 20: the system menu (title bar).
class IGuiSystemMenu {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClicked1() = 0;
        virtual int onClicked2() = 0;
        virtual int onClicked3() = 0;
        virtual int onOpenSongLibrary() = 0;
        virtual int onOpenSetup() = 0;
        virtual int onLeave() = 0;
        virtual int onExitGame() = 0;
        virtual int onOpenReplay() = 0;
        virtual int onBeginDrag() = 0;
        virtual int onEndDrag() = 0;
        virtual int onMinimize() = 0;
        virtual int onRenderPos(int a, int b) = 0;
        virtual int onRenderRect(int x, int y, int width, int height) = 0;
        virtual int onRenderShow(bool show) = 0;
        virtual int onQuitMember() = 0;
    };
    virtual ~IGuiSystemMenu() = default;
};

// Form 21: the lobby.
class IGuiLobbyForm {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClicked1(int a, int b, int c) = 0;
        virtual bool isStageDisabled() = 0;
    };
    virtual ~IGuiLobbyForm() = default;
};

// Form 22: the lobby's buttons.
class IGuiLobbyCtrl {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClicked1() = 0;
        virtual int onClicked2() = 0;
        virtual int onOpenWeb() = 0;
        virtual int onClicked4() = 0;
    };
    virtual ~IGuiLobbyCtrl() = default;
};

// Form 23: the room's player, microphone-queue and manager lists.
class IGuiRoomControl {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onJoinMicOrder(int value) = 0;
        virtual int onSearchPlayer(const char* text) = 0;
        virtual int onManage() = 0;
        virtual int onPlayerMenu(int value) = 0;
        virtual int onMicOrderMenu(int value) = 0;
        virtual int onManagerMenu(int value) = 0;
        virtual int onClicked7(int ignored) = 0;
        virtual int onMicOrderItem(int value) = 0;
        virtual int onLeaveMicOrder() = 0;
        virtual int onClicked10() = 0;
        virtual int onSearch() = 0;
        virtual int onClearSearch() = 0;
        virtual int onPrivateMic() = 0;
        virtual int onPrivateMicWatch(int value) = 0;
        virtual int onPerformMicMenu() = 0;
        virtual int onSetInvisible(bool invisible) = 0;
    };
    virtual ~IGuiRoomControl() = default;
    // The player list (placed before the row of beforeId) and the manager list.
    virtual void updatePlayer(int zero, const GuiRoomPlayerItem* row) = 0;      // slot 1
    virtual void fillPlayer(const GuiRoomPlayerItem* row) = 0;                  // slot 2
    virtual void appendPlayer(const GuiRoomPlayerItem* row) = 0;                // slot 3
    virtual void insertPlayer(int beforeId, const GuiRoomPlayerItem* row) = 0;  // slot 4
    virtual void fillManager(const CRoomManageData* row) = 0;                   // slot 5
    virtual void appendManager(const CRoomManageData* row) = 0;                 // slot 6
    virtual void insertManager(int beforeId, const CRoomManageData* row) = 0;   // slot 7
    virtual void removePlayer(int id) = 0;                                      // slot 8
    virtual void removeManager(int id) = 0;                                     // slot 9
    virtual void updateUserInfo1(const GuiUserInfo* info) = 0;                  // slot 10
    virtual void updateUserInfo2(const GuiUserInfo* info) = 0;                  // slot 11
    // Refreshes the user's entries of the form from the row.
    virtual void refreshUser(const GuiRoomPlayerItem* row) = 0;  // slot 12
    virtual void updateUserInfo3(const GuiUserInfo* info) = 0;   // slot 13
    // The queue buttons, the room kind's layout and my own values.
    virtual void setInMicOrder(bool on) {}                   // slot 14
    virtual void setHundredSeatMode(bool on) {}              // slot 15
    virtual void showPracticeLayout() {}                     // slot 16
    virtual void showHundredSeatLayout() {}                  // slot 17
    virtual void setMyInfo(const GuiUserInfo* info) {}       // slot 18
    virtual void setUserValues(int vipLevel, int hidden) {}  // slot 19
    // The room's people: the user count, a departed user's queue row and
    // stamp, a stamp put on a user, a manager's row and a user's row redrawn.
    virtual void setUserCount(int count) {}
    virtual void removeMicOrderRow(int userId, bool redraw) {}
    virtual void removeUserStamp(int userId, int zero) {}
    virtual void setUserStamp(const void* stamp, int userId) {}
    virtual void updateManagerRow(const GuiRoomPlayerItem* row) {}
    virtual void updateUserRow(const GuiRoomPlayerItem* row) {}
    // The private microphones: the button shows that I hold one; a user's
    // mark in the player list (on, with the microphone's type).
    virtual void setPrivateMicState(bool on) {}
    virtual void setPlayerPrivateMic(int userId, bool on, int micType) {}
    // The microphone queue's view: its rows in order (the count without a
    // buffer; else at most `capacity` rows copied, and their number), a row
    // appended under its user id, every row dropped.
    virtual int getMicOrderRows(GuiMicOrderItem* rows, int capacity) { return 0; }
    virtual void addMicOrderRow(int userId, const GuiMicOrderItem* row) {}
    virtual void clearMicOrderRows() {}
    // The name a queue row shows for the record's user.
    virtual void updateMicOrderUser(const GuiUserInfo* info) {}
};

// Form 24: the room-manager form.
class IGuiRoomManager {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onSaveRoomSettings(const RoomPanelSettings* settings, const char* nameBefore) = 0;
        virtual int onSaveRoomMessage(const char* notice, const char* welcome) = 0;
        virtual int onRequestMyRole() = 0;
        virtual int onRequestMyRole2() = 0;
        virtual int onSendTempNotice(const char* text) = 0;
        virtual int onAddRoomBlack(int userId) = 0;
        virtual int onDeleteRoomBlack(int userId) = 0;
        virtual int onRemoveMember(int userId, const char* nickName) = 0;
        virtual int onSetMember(int userId, const char* nickName) = 0;
        virtual int onSetAssistant(int userId, const char* nickName) = 0;
        virtual int onSetHost(int userId, const char* nickName) = 0;
        virtual int onSetDeputyOwner(int userId, const char* nickName) = 0;
        virtual int onClickMemberItem(int userId, int roleCode) = 0;
        // `count` entries in; the number taken out.
        virtual int onAuditApplications(const RoomAuditEntry* entries, int* count, bool approve) = 0;
        virtual int onChangeRoomIcon(const char* path) = 0;
        virtual int onSearchMembers(const char* text) = 0;
        virtual int onSearchApplications(const char* text) = 0;
        virtual int onCollectIncome() = 0;
        virtual int onShowIncome() = 0;
        virtual int onOpenSettings() = 0;
        virtual int onOpenWeb() = 0;
        virtual int onRefreshApplications() = 0;
        virtual void onSelectPage(int8_t page) = 0;
        virtual int onShowMemberLists() = 0;
        virtual int onClearSearch() = 0;
    };

    virtual ~IGuiRoomManager() = default;
    virtual void updateUserInfo(const GuiUserInfo* info) = 0;
    virtual void show() = 0;
    virtual void setRoomSettings(const RoomPanelSettings* settings, const char* picture) = 0;
    // The member, application and black lists place their rows themselves.
    virtual void addMemberItem(const RoomMemberRow* row) = 0;
    virtual void removeMemberItem(int userId) = 0;
    virtual void addApplyItem(const RoomUserRow* row) = 0;
    virtual void removeApplyItem(int userId) = 0;
    virtual void addBlackItem(const RoomUserRow* row) = 0;
    virtual void removeBlackItem(int userId) = 0;
    virtual void setRoomMessage(const char* notice, const char* welcome) = 0;
    virtual void setRightFlags(const bool* flags, int count) = 0;
    virtual void setViewState(int a, int b, int c, int d, int e) = 0;
    virtual void lockSwitch(int index, bool locked) = 0;
    virtual void lockBlackListAdd(bool locked) = 0;
    virtual void setRoomPicture(const char* image) = 0;
    virtual void enablePage(int page, bool enabled) = 0;
    virtual void setMyRoomRole1(int roleCode) = 0;
    virtual void setMyRoomRole2(int roleCode) = 0;
    virtual void close() {}
    virtual void refreshMemberPage(bool on) {}
    // Back to the empty form, in the lobby.
    virtual void reset() {}
    // The share of the room's income: its log's lines, the amount to
    // collect, the collect button; the room's password.
    virtual void addShareLogRow(const RoomShareLogRow* row) {}
    virtual void clearShareLog() {}
    virtual void setShareAmount(int amount) {}
    virtual void setGetShareEnabled(bool enabled) {}
    // The room's people: member count and role, the second member
    // statistic, a refused black-list change, the icon upload's progress,
    // the room password of the settings page.
    virtual void setMemberCount(int count) {}
    virtual void setMemberRole(int userId, int roleCode) {}
    virtual void setStatisticsValue(int value) {}
    virtual void blackListActionFailed() {}
    virtual void setUploadProgress(float progress) {}
    virtual void setRoomPassword(const char* password) {}
    // The answer to a role change the server's record refused (1); the
    // second and fourth values of the member statistics; and which of the
    // five member choices (roles 1004, 1003, 1002, 1001, 1005, in that order)
    // the user's rights refuse: the form enables the others.
    virtual void setRoleChangeResult(int result) {}
    virtual void setMemberStatistics(int second, int fourth) {}
    virtual void setMemberChoices(const bool* refused, int count) {}
};

// Form 26: the faces.
class IGuiFaces {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onSelect(const char* a, const char* b, const char* c) = 0;
    };
    virtual ~IGuiFaces() = default;
};

// Form 27: the font colours.
class IGuiFontColor {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onSelect(const char* color) = 0;
    };
    virtual ~IGuiFontColor() = default;
};

// Form 28: the singer's video window.
class IGuiPlayerVideo : public IGuiVideoWindow {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClicked1() = 0;
        virtual int onClickedDownMic() = 0;
        virtual int onClickedMute() = 0;
        virtual int onClickedTakePic() = 0;
        virtual int onClickedVideo() = 0;
        virtual int onClicked6(int value) = 0;
        virtual int onMenu(int value) = 0;
    };
    ~IGuiPlayerVideo() override = default;
    virtual void reset() {}               // slot 1
    virtual void showPracticeLayout() {}  // slot 2
    // The singer the window shows (null and 0: nobody).
    virtual void setSinger(const char* nickName, int userId) {}  // slot 3
    virtual void closeVideoView() {}                             // slot 4
    // The window's six buttons (what each state means is the form's).
    virtual void setButtonStates(int b1, int b2, int b3, int b4, int b5, int b6) {}  // slot 5
    // The caption of the window (a name and a user id; "" and 0 clear it).
    virtual void setCaption(const char* name, int userId) {}  // slot 6
    virtual void clearSinger() {}
    // The singer's network statistics: a class 0 to 3 and its text.
    virtual void showNetStatistics(int kind, const char* text) {}
};

// Form 29: song selection.
class IGuiSongSelect {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onRequestList(int a, int b, int c) = 0;
        virtual int onQueueSong(int a, int b, int c) = 0;
        virtual int onBeginDrag() = 0;
        virtual int onEndDrag() = 0;
        virtual int onClicked5(int value) = 0;
        virtual void onDrag(int ignored) = 0;
    };
    virtual ~IGuiSongSelect() = default;
    virtual void show(int a, int b) {}  // slot 1
};

// Form 31: the small sound-setting form.
class IGuiSetSound {
public:
    class IListener : public IGuiListener {
    public:
        // values: music, microphone, master, fourth
        virtual int onVolumeChanged(const float values[4]) = 0;
        virtual int onSave() = 0;
    };

    virtual ~IGuiSetSound() = default;
    virtual bool isShown() = 0;  // slot 1
    virtual void hide() = 0;     // slot 2
};

// Form 32: the gifts.
class IGuiGifts {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onSendGift(int a, int b, int c, int d, int e, int f) = 0;
        virtual int onClose() = 0;
    };
    virtual ~IGuiGifts() = default;
    virtual void reserved1() {}
    virtual void updateUserInfo(const GuiUserInfo* info) = 0;  // slot 2
    virtual void setCoins(int gold, int silver) {}             // slot 3
    virtual void reset() {}                                    // slot 4
    virtual void setOnlineMinutes(int minutes) {}              // slot 5
    // Which page of the form is showing: the gifts, or the luxuries.
    virtual bool isGiftTab() { return false; }    // slot 6
    virtual bool isLuxuryTab() { return false; }  // slot 7
    // The receiver chosen on the panel (never null), and a new name for a
    // receiver.
    virtual const char* getReceiverName() { return ""; }          // slot 8
    virtual void renameReceiver(int userId, const char* name) {}  // slot 9
    // The picture of item `id` is now the file at `path`.
    virtual void setItemPicture(int id, const char* path) {}  // slot 10
};

// Form 33: the player card.
class IGuiToolTip {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onRequestInfo(int userId) = 0;
        virtual int onClicked2() = 0;
        virtual int onClicked3() = 0;
    };
    virtual ~IGuiToolTip() = default;
    virtual void reserved1() {}
    // Shows the card of the user the record describes; the form copies what
    // it keeps.
    virtual void show(const GuiUserInfo* info) {}  // slot 2
};

// The items card.
class IGuiToolTipItems {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClicked1(int a) = 0;
    };
    virtual ~IGuiToolTipItems() = default;
};

// Form 34: the phrases.
class IGuiPhrase {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onSelect(const char* text, int b) = 0;
    };
    virtual ~IGuiPhrase() = default;
    // Opens the phrases of the user for the chat input (true) or the
    // loudspeaker input.
    virtual void open(int userId, bool forChat, bool third) {}
};

// Form 37: the gift window of a player.
class IGuiGiveGifts {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onSendGift(int a, int b, int c) = 0;
        virtual int onOpenWeb() = 0;
    };
    virtual ~IGuiGiveGifts() = default;
    virtual void clearGoods() {}  // slot 1
    virtual void hide() {}        // slot 2
    // A catalogue: `count` records from `first` (null when empty), whether
    // the room is a practice room, the kind (2 gifts, 3 props, 4 luxuries).
    virtual void setGoodsList(const _tShopGiftItem* first, int count, bool practiceRoom, int kind) {}  // slot 3
    virtual void setFreeGiftCount(int giftId, int count) {}                                            // slot 4
    virtual void setCoins(int gold, int silver) {}                                                     // slot 5
};

// Form 38: a friend request.
class IGuiAddFriendMsg {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onReply(int a, int b) = 0;
    };
    virtual ~IGuiAddFriendMsg() = default;
    virtual void show(int userId, const char* name, const char* text) {}
};

// Form 39: a removed friend.
class IGuiDeleteFriendMsg {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onOK(int a) = 0;
    };
    virtual ~IGuiDeleteFriendMsg() = default;
    virtual void reserved1() {}
    // Asks whether the friend is to be deleted; OK reports the id.
    virtual void show(int userId, const char* nickname, const char* text) {}  // slot 2
};

// Form 41: the room password.
class IGuiRoomPswConfirm {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onOK(const char* address, int port, int roomId, const char* password) = 0;
        virtual int onClicked2() = 0;
    };
    virtual ~IGuiRoomPswConfirm() = default;
    // Asks for the password of the room at that server.
    virtual void show(const char* host, int port, int roomId, const char* roomName) {}  // slot 1
};

// Forms 44 to 48, 55, 59 and 62: the tip boxes.
class IGuiMsgTips {
public:
    class IListener : public IGuiListener {
    public:
        // 0 for a button the box knows, 1 for any other.
        virtual int onClickBtn(int button) = 0;
        virtual int onClose() = 0;
    };
    virtual ~IGuiMsgTips() = default;
};

// Form 49: the practice rooms.
class IGuiGreenRoomList {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onEnterRoom(int roomId) = 0;
        virtual int onSelect(int a, const char* text) = 0;
        virtual int onEnter() = 0;
        virtual int onClicked4() = 0;
        virtual int onClicked5() = 0;
        virtual int onSearch(int a, int b) = 0;
    };
    virtual ~IGuiGreenRoomList() = default;
    // Shows the row: a new row is placed by the form, a shown one refreshed.
    virtual void setRoom(const CRoomData* row) = 0;  // slot 1
    virtual void showNoMatch(const _tGreenRoomSearchCondition* condition,
                             const char* text) = 0;  // slot 2
    virtual void clearRooms() = 0;                   // slot 3
    virtual void removeRoom(int id) = 0;             // slot 4
    // The families' page.
    virtual void updateFamily(const GuiFamilyItem* row) {}
    virtual void updateFamilyPlayerNumber(const GuiFamilyItem* row) {}
    virtual void deleteFamily(int familyId) {}
    // The second button of the lobby's control bar.
    virtual void lobbyCtrlAction2() {}  // slot 5
};

// Form 50: creating a practice room.
class IGuiCreateGreenRoom {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onCreate(const GuiCreateRoomRecord* record) = 0;
        virtual int onClicked2() = 0;
    };
    virtual ~IGuiCreateGreenRoom() = default;
    virtual void setOwnerName(const char* name) {}               // slot 1
    virtual void setOwnerLine(const GuiRoomPlayerItem* line) {}  // slot 2
    virtual void show() {}                                       // slot 3
    virtual void setVipMode(bool on) {}                          // slot 4
};

// Form 51: the setup.
class IGuiSetup {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onRequestUserInfo() = 0;
        virtual int onOpenVideoPreview() = 0;
        virtual int onEnumAudioDevices() = 0;
        virtual int onClose() = 0;
        virtual int onChangeDevice(bool stageDevice) = 0;
        virtual int onLoadSettings() = 0;
        virtual int onChangeVideoDevice(int camera) = 0;
        virtual int onSetAudioDevice(const char* input, const char* output) = 0;
        virtual int onSetReverb(int preset) = 0;
        virtual int onChangeReverbMix(int value) = 0;
        virtual int onEnableMicEffect(bool on) = 0;
        virtual int onEnableMicMonitor(bool on) = 0;
        virtual int onEnableAutoTone(bool on) = 0;
        virtual int onEnableSoftwareMix(bool on) = 0;
        virtual int onMicTestStart() = 0;
        virtual int onMicTestStop() = 0;
        virtual int onChangePassword(const char* oldPassword, const char* newPassword) = 0;
        virtual int onChangeNickname(const char* nickname) = 0;
        virtual int onSetDefaultHide(int value) = 0;
        virtual int onChangeAvatar(const char* path) = 0;
        virtual int onChangeSingSetting() = 0;
        virtual int onSetDisableStage(bool disable) = 0;
        virtual int onRequestDisableStage() = 0;
        virtual int onSetStageMicVolume(float volume) = 0;
        virtual int onSetStageMasterVolume(float volume) = 0;
        virtual int onSetMicVolume(float volume) = 0;
        virtual int onSetMusicVolume(float volume) = 0;
        virtual int onSetMasterVolume(float volume) = 0;
        virtual int onSetReverbMixValue(float value) = 0;
    };
    virtual ~IGuiSetup() = default;
    // The operations in slot order. The program's callers find slots 4, 8,
    // 10 to 13, 16, 19 and 24 where they are; the others fill the free
    // places, and the rest of the free places hold reserved slots.
    //
    // The audio page (its device arrays stay null: the form allocates none)
    // and the software-mixing switch.
    virtual void setAudioSettings(const GuiAudioSettings* settings) = 0;  // slot 1
    virtual void getAudioSettings(GuiAudioSettings* settings) = 0;        // slot 2
    virtual void setSoftwareMix(int on) = 0;                              // slot 3
    // The personal page: my account, my user id as decimal text, my
    // nickname, my sex ("男" or "女") and two values of my record.
    virtual void setMyInfo(const char* account, const char* userId, const char* nickname, const char* sex,
                           int value1, int value2) {}  // slot 4
    // The device pages' switches and the stage switch.
    virtual void setOffMic(bool on) {}        // slot 5
    virtual void setOutOfAvRoom(bool on) {}   // slot 6
    virtual void setDisableStage(bool on) {}  // slot 7
    // The camera page as the user has chosen it: the camera's name and its
    // place in the camera list (GuiVideoSettings). True when the choice
    // differs from the page the program handed over last.
    virtual bool getVideoSettings(GuiVideoSettings* settings) = 0;  // slot 8
    // The form opened on its page (the system menu 0), for a guest or not.
    virtual void open(int page, bool guest) {}  // slot 9
    // The cameras, for the camera page's choice; the form copies the names.
    virtual void setCameraList(const char* const* names, int count) {}  // slot 10
    // The camera page; `flag` 1 once the camera's preview is open.
    virtual void setVideoSettings(const GuiVideoSettings* settings, int flag) = 0;  // slot 11
    // The audio devices, for the device page's choices (null and 0 for a
    // list there is not); the form copies the names.
    virtual void setAudioDevices(const char* const* inputs, int inputCount, const char* const* outputs,
                                 int outputCount) {}  // slot 12
    // The microphone's level.
    virtual void setMicValue(int value) {}  // slot 13
    virtual void reserved14() {}
    virtual void reserved15() {}
    // The reverb page as the user has set it: the preset index (0 "KTV", 1
    // "HIFI", 2 "CD"), the microphone effect's switch, the dry and the
    // reverb level.
    virtual void getReverbSettings(int* presetIndex, uint8_t* effectOn, int* dryVolume, int* reverbVolume) {
    }  // slot 16
    virtual void reserved17() {}
    virtual void reserved18() {}
    virtual void close() {}  // slot 19
    virtual void reserved20() {}
    virtual void reserved21() {}
    virtual void reserved22() {}
    virtual void reserved23() {}
    // The camera preview's frames.
    virtual void drawPreviewFrame(const void* pixels, const GuiBitmapHeader* header) {}  // slot 24
};

// Form 52: the stamps.
class IGuiStampBox {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onSend(int a, int b) = 0;
        virtual int onClose() = 0;
    };
    virtual ~IGuiStampBox() = default;
    virtual void hide() {}  // slot 1
    virtual void show() {}  // slot 2
    // The user the stamp is for; the stamp catalogue (null when empty).
    virtual void setTarget(int userId) {}                                  // slot 3
    virtual void setStampList(const _tShopStampItem* first, int count) {}  // slot 4
    // The picture of stamp `id` is now the file at `path`.
    virtual void setItemPicture(int id, const char* path) {}  // slot 5
};

// Form 53: the ranking list.
class IGuiRankingList {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onRequest() = 0;
        virtual int onRequest2(const char* a, const char* b, int c) = 0;
    };
    virtual ~IGuiRankingList() = default;
    virtual void addGiftEntry(const GuiGiftRankRow* row) {}
    // The picture of gift `id` is now the file at `path`.
    virtual void setItemPicture(int id, const char* path) {}
};

// Form 62: the gift panel.
class IGuiGiftPanel {
public:
    virtual ~IGuiGiftPanel() = default;
    // The picture of gift `id` is now the file at `path`.
    virtual void setItemPicture(int id, const char* path) {}
    virtual void reserved2() {}
    virtual void reserved3() {}
    virtual void reserved4() {}
    virtual void reserved5() {}
    // The user who receives the gifts sent from the panel.
    virtual void setReceiver(int userId) {}  // slot 6
};

// Form 54: the gift statistics.
class IGuiGiftStat {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onRequestSend() = 0;
        virtual int onRequestRecv() = 0;
    };
    virtual ~IGuiGiftStat() = default;
    virtual void reserved1() {}
    virtual void reserved2() {}
    // The rows of the first and of the second list, `count` rows from
    // `first` (none: an empty list); they live only for the call.
    virtual void setFirstList(const GiftStatRow* first, int count) {}   // slot 3
    virtual void setSecondList(const GiftStatRow* first, int count) {}  // slot 4
};

// The chat's input line (root slot 53).
class IGuiChatInput {
public:
    virtual ~IGuiChatInput() = default;
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual void reserved3() {}
    virtual void reserved4() {}
    virtual void reserved5() {}
    virtual void reserved6() {}
    // The user the input addresses: id and name.
    virtual void setUser(int32_t userId, const char* name) {}  // slot 7
};

// The counters of the user's own panel (root slot 61).
class IGuiMyInfoCounters {
public:
    virtual ~IGuiMyInfoCounters() = default;
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual void reserved3() {}
    virtual void reserved4() {}
    virtual void reserved5() {}
    virtual void reserved6() {}
    virtual void reserved7() {}
    virtual void reserved8() {}
    // The two counters, in the order shown.
    virtual void setCounters(int first, int second) {}  // slot 9
};

// Form 63: offline messages.
class IGuiOffLine {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onRead() = 0;
        virtual int onClose() = 0;
    };
    virtual ~IGuiOffLine() = default;
    virtual void show(const char* text) {}
    virtual void close() {}
};

// Form 65: an invitation into a room.
class IGuiInviteJoinRoomMsg {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onReply(int answer, int b) = 0;
    };
    virtual ~IGuiInviteJoinRoomMsg() = default;
};

// Form 67: the private-microphone video window.
class IGuiPrivateVideo : public IGuiVideoWindow {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onClicked1(int value) = 0;
        virtual int onClicked2(int value) = 0;
        virtual int onClicked3(int value) = 0;
        virtual int onClicked4(int value) = 0;
        virtual int onClicked5(int value) = 0;
        virtual int onClicked6(int value) = 0;
        virtual int onMenu(int value) = 0;
    };
    ~IGuiPrivateVideo() override = default;
    virtual void setCaption(const char* name, int userId) {}  // slot 1
    // Whether its close (kick) button, button 1, works.
    virtual void setKickEnabled(bool on) {}
};

// Form 68: private-microphone invitations.
class IGuiPrivateInvite {
public:
    class IListener : public IGuiListener {
    public:
        // The filter the user picked (an index of the form's filter list).
        virtual int onFilter(int filter) = 0;
        // The users picked to be invited (`count` ids; may be none).
        virtual int onInvite(const int32_t* userIds, int count) = 0;
    };
    virtual ~IGuiPrivateInvite() = default;
    virtual void reserved1() {}
    virtual void open() {}   // slot 2
    virtual void close() {}  // slot 3
    // The form places the row itself.
    virtual void addUser(const GuiRoomPlayerItem* row) = 0;     // slot 4
    virtual void updateUser(const GuiRoomPlayerItem* row) = 0;  // slot 5
    virtual void removeUser(int id) = 0;                        // slot 6
};

// Form 69: the recorded songs.
class IGuiReplaySong {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onPlay(int item) = 0;
        virtual int onDelete(int item) = 0;
        virtual int onOpenFolder(int item) = 0;
    };
    virtual ~IGuiReplaySong() = default;
    // True when the window is shown; one row per recording.
    virtual bool show() { return false; }                      // slot 1
    virtual void addRecording(const RecordingInfo* record) {}  // slot 2
};

// Form 70: the player list.
class IGuiPlayerList {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onSelect() = 0;
        virtual int onAction2(int a) = 0;
    };
    virtual ~IGuiPlayerList() = default;
    // The music players' keys; the form copies what it keeps.
    virtual void setPlayers(const int32_t* keys, int count) {}  // slot 1
    virtual void reserved2() {}
    virtual void reserved3() {}
    virtual void reserved4() {}
    virtual void reserved5() {}
    // Selects the user's row.
    virtual void selectUser(int32_t userId) {}  // slot 6
};

// Form 72: the room's information.
class IGuiRoomInfo {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onQuitMember() = 0;
    };
    virtual ~IGuiRoomInfo() = default;
};

// Form 73: the sea-bet game.
class IGuiFormGameSeaBet {
public:
    class IListener : public IGuiListener {
    public:
        // A game action: the game, its JSON text (UTF-16) and the text's
        // length in characters.
        virtual int onSendGameHandle(int gameId, const char16_t* json, int length) = 0;
        virtual int onClose(int32_t* result) = 0;
    };
    virtual ~IGuiFormGameSeaBet() = default;
    // The game's state as the server sent it (UTF-16, length in characters).
    virtual void setGameInfo(int gameId, const char16_t* json, int length) {}  // slot 1
};

// Form 75: the dice.
class IDicingView {
public:
    class IListener : public IGuiListener {
    public:
        virtual int onStart() = 0;
        virtual int onOpen() = 0;
        virtual int onClickedSetDiceNum(int number) = 0;
    };
    virtual ~IDicingView() = default;
    // A user's dice (their number stays 0 when there were more than 16), and
    // a user's throws.
    virtual void setDiceRecord(const HostDice* record) {}     // slot 1
    virtual void setDiceTimes(const GuiDiceTimes* record) {}  // slot 2
};

// The room's header: its users, fourth counter, id and name, and whether I
// belong to the room.
class IGuiRoomHeader {
public:
    virtual ~IGuiRoomHeader() = default;
    virtual void setRoom(int users, int fourthCounter, int roomId, const char* name) = 0;  // slot 1
    virtual void setMemberFlag(bool member) = 0;                                           // slot 2
    // The room's people: the number of users in the room.
    virtual void setUserCount(int count) {}
};

// The room's extra panel.
class IGuiRoomExtra {
public:
    virtual ~IGuiRoomExtra() = default;
    virtual void reset(int a, int b) = 0;  // slot 1
};

// The gifts the current singer received.
class IGuiSingerGift {
public:
    virtual ~IGuiSingerGift() = default;
    virtual void clear() = 0;        // slot 1
    virtual void hide() = 0;         // slot 2
    virtual void resetLayout() = 0;  // slot 3
    // A gift the singer received: the gift's picture, id and count, its
    // sender, and its big picture.
    virtual void showGift(const char* picture, int giftId, int count, const char* senderName, int senderId,
                          const char* bigPicture) {}  // slot 4
};

// The room notice as chat markup.
class IGuiRoomNotice {
public:
    virtual ~IGuiRoomNotice() = default;
    virtual void showMarkup(const char* markup) = 0;  // slot 1
};

// A family's panel.
class IGuiFamilyPanel {
public:
    virtual ~IGuiFamilyPanel() = default;
    virtual void showFamily(const GuiFamilyItem* row, int flag) = 0;  // slot 1
    // The room list form's actions 7, 8 and 9, passed on.
    virtual void roomListClicked7(int a) {}
    virtual void roomListClicked8(int a, int b) {}
    virtual void roomListClicked9(int a) {}
    // The family rooms' VIP page, open to a VIP.
    virtual void setVipMode(bool on) {}
};

#pragma GCC diagnostic pop
