// The GUI library's forms as the sorted lists, the room manager panel and the
// A/V setup drive them: the list views, the room-manager form with its
// listener, the setup form and the small sound-setting form with its listener,
// and the records exchanged with them byte for byte.
//
// The library's own header (guikit/Guikit.h) does not declare these forms yet:
// it names them and its root's getters hand out none of them. Until it does,
// they are declared here, in a namespace of their own so that they can never
// clash with the library's declarations, with the operations in the order of
// the forms' operation tables (further operations of a form lie between). The
// getters at the end stand for the root's getters of these forms; a program
// part that has a form (or a test) installs the getter.
#pragma once

#include "ListRecords.h"

#include "guikit/Guikit.h"

#include <cstddef>
#include <cstdint>
#include <functional>

#pragma pack(push, 1)

// The room-manager form's settings page (527 bytes).
struct RoomPanelSettings {
    char name[260];
    char password[260];
    uint8_t passwordOn;      // room switch 0
    uint8_t roomOpen;        // room switch 3
    uint8_t publicChat;      // room switch 4
    uint8_t micQueue;        // room switch 5
    uint8_t goOnMic;         // room switch 6
    uint8_t entryNotices;    // room switch 1
    uint8_t privateMicsOpen; // room switch 7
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
    int32_t formValue1;     // the form's; not read here
    char* inputDevices;     // allocated by the form; the caller frees it (delete[])
    char inputDevice[260];
    int32_t formValue2;     // the form's; not read here
    char* outputDevices;    // like inputDevices
    char outputDevice[260];
    uint8_t micMonitor;     // stored as "SoundMixing"
    uint8_t micEffect;
    uint8_t pad1[2];
    int32_t reverbPreset;   // 0 "KTV", 1 "HIFI", 2 "CD"
    int32_t dryVolume;
    int32_t reverbVolume;
};

// The setup form's camera page (264 bytes).
struct GuiVideoSettings {
    char devicePath[260];
    uint8_t formValue[4];  // not read here
};

#pragma pack(pop)

static_assert(sizeof(RoomPanelSettings) == 527);
static_assert(sizeof(RoomAuditEntry) == 264);
// Widening of the two addresses: 0 on a 32-bit build.
constexpr size_t kAudioSettingsWidening = 2 * (sizeof(void*) - 4);
static_assert(offsetof(GuiAudioSettings, inputDevices) == 16 &&
              offsetof(GuiAudioSettings, outputDevice) == 288 + kAudioSettingsWidening &&
              offsetof(GuiAudioSettings, micMonitor) == 548 + kAudioSettingsWidening &&
              offsetof(GuiAudioSettings, reverbPreset) == 552 + kAudioSettingsWidening &&
              sizeof(GuiAudioSettings) == 564 + kAudioSettingsWidening);
static_assert(sizeof(GuiVideoSettings) == 264);

namespace GuiForms {

// Form 3's list view.
class IGuiFriendList {
public:
    virtual ~IGuiFriendList() = default;
    virtual void fillFriend(const CFriendData* row) = 0;
    virtual void removeFriend(int id) = 0;
    virtual void appendFriend(const CFriendData* row) = 0;
    // Places the row before the row of beforeId; 0 refreshes the row in place.
    virtual void insertFriend(int beforeId, const CFriendData* row) = 0;
};

// Form 23's player and manager lists.
class IGuiRoomControl {
public:
    virtual ~IGuiRoomControl() = default;
    virtual void updatePlayer(int zero, const CRoomPlayerData* row) = 0;
    virtual void fillPlayer(const CRoomPlayerData* row) = 0;
    virtual void appendPlayer(const CRoomPlayerData* row) = 0;
    virtual void insertPlayer(int beforeId, const CRoomPlayerData* row) = 0;
    virtual void fillManager(const CRoomManageData* row) = 0;
    virtual void appendManager(const CRoomManageData* row) = 0;
    virtual void insertManager(int beforeId, const CRoomManageData* row) = 0;
    virtual void removePlayer(int id) = 0;
    virtual void removeManager(int id) = 0;
    // Refreshes the user's entries of the form from the row.
    virtual void refreshUser(const CRoomPlayerData* row) = 0;
};

// Form 8's room list.
class IGuiRoomList {
public:
    virtual ~IGuiRoomList() = default;
    virtual void updateRoom(const CRoomData* row) = 0;
    // Places the row before the row of beforeId, at the end for 0.
    virtual void insertRoom(const CRoomData* row, int beforeId) = 0;
    // A search found nothing: the condition and copies of its words.
    virtual void showNoMatch(const _tRoomSearchCondition* condition, const char* const* words,
                             int count) = 0;
    virtual void clearRooms() = 0;
    virtual void removeRoom(int id) = 0;
    virtual void refreshRooms() = 0;
};

// Form 49's practice-room list; it places its rows itself.
class IGuiGreenRoomList {
public:
    virtual ~IGuiGreenRoomList() = default;
    virtual void setRoom(const CRoomData* row) = 0;
    virtual void showNoMatch(const _tGreenRoomSearchCondition* condition, const char* text) = 0;
    virtual void clearRooms() = 0;
    virtual void removeRoom(int id) = 0;
};

// Form 68's invitation list; it places its rows itself.
class IGuiPrivateInvite {
public:
    virtual ~IGuiPrivateInvite() = default;
    virtual void addUser(const CRoomPlayerData* row) = 0;
    virtual void updateUser(const CRoomPlayerData* row) = 0;
    virtual void removeUser(int id) = 0;
};

// Form 24, the room-manager form.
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
};

// Form 51, the setup form.
class IGuiSetup {
public:
    virtual ~IGuiSetup() = default;
    virtual void setAudioSettings(const GuiAudioSettings* settings) = 0;
    virtual void getAudioSettings(GuiAudioSettings* settings) = 0;
    virtual void getVideoSettings(GuiVideoSettings* settings) = 0;
    virtual void setVideoSettings(const GuiVideoSettings* settings, int flag) = 0;
    virtual void setSoftwareMix(int on) = 0;
};

// Form 31, the small sound-setting form.
class IGuiSetSound {
public:
    class IListener : public IGuiListener {
    public:
        // values: music, microphone, master, fourth
        virtual int onVolumeChanged(const float values[4]) = 0;
        virtual int onSave() = 0;
    };

    virtual ~IGuiSetSound() = default;
    virtual bool isShown() = 0;
    virtual void hide() = 0;
};

// Getters of these forms on a GUI root (null root or no getter: no form).
struct FormGetters {
    std::function<IGuiRoomManager*(IGuiApplication*)> roomManager;
    std::function<IGuiSetup*(IGuiApplication*)> setup;
    std::function<IGuiSetSound*(IGuiApplication*)> setSound;
    std::function<IGuiRoomList*(IGuiApplication*)> roomList;
};
FormGetters& formGetters();

IGuiRoomManager* getRoomManager(IGuiApplication* gui);
IGuiSetup* getSetup(IGuiApplication* gui);
IGuiSetSound* getSetSound(IGuiApplication* gui);
IGuiRoomList* getRoomList(IGuiApplication* gui);

}  // namespace GuiForms
