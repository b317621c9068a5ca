// The faces of the game box's services that live above the machine: the GUI
// bridge's (the form registry, the friend list, the setup, the room
// manager), the shop's and the updater's, the song library's and the
// recordings', the A/V listener's; beside them the two small services of the
// machine itself (the archive library and the version listener). The chat
// family's faces are machine/ChatServices.h. The box owns each service
// through its face, so the states that fill and empty it include none of the
// classes' headers.
//
// To add an operation another layer calls: declare it here, pure virtual,
// and override it in the service's class. Main thread only, as every service
// of the box.
#pragma once

#include "common/MsgHandler.h"
#include "machine/GameDecls.h"
#include "store/GuiRows.h"
#include "av/IAv.h"
#include "guikit/Guikit.h"
#include "platform/Library.h"
#include "verpatch/VersionUpdate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDataPack;
class CSongStorage;
class IRoomManagerEvents;
struct RoomApplyEntry;
struct RoomMemberEntry;
struct SongFileRecord;
struct _tShopGift;
struct _tShopProp;
struct _tShopStamp;

// Owner of the GUI listener objects.
class CGuiMgr {
public:
    virtual ~CGuiMgr() = default;
    virtual void registerListeners(IGuiApplication* gui) = 0;
    virtual void removeMessageHandlers() = 0;
    // The system menu's title-bar drag: in progress, and one step after the cursor.
    virtual bool systemMenuDragging() = 0;
    virtual void dragMainWindow() = 0;
    // The song-select window's drag step; false when that listener is missing.
    virtual bool songSelectOnDrag(uint32_t accumulatedMs) = 0;
};

class CSongReplay {
public:
    virtual ~CSongReplay() = default;
    virtual void update() = 0;
    // Converts `wavName` in `folder` into an MP3 named from the record, in the
    // background.
    virtual void convertToMp3(const std::string& folder, const RecordingInfo& record,
                              const std::string& wavName) = 0;
    // The recordings of `folder` again, in the window's order. Rows are
    // indices into that list; one outside it does nothing.
    virtual void refreshList(const std::string& folder, std::vector<RecordingInfo>& out) = 0;
    virtual void playRecording(const std::string& folder, int row) = 0;
    virtual void deleteRecording(const std::string& folder, int row) = 0;
    virtual void openFolder(const std::string& folder, int row) = 0;
};

class CFriendList {
public:
    virtual ~CFriendList() = default;
    // What the GUI root keeps as form 3's listener.
    virtual IGuiListener* guiListener() = 0;
};

// The archive library's unpack export, looked up once.
class C7zMgr {
public:
    typedef int (*FileDecoFn)(const char* archive, const char* folder);

    C7zMgr();
    virtual ~C7zMgr() = default;

    FileDecoFn fileDeco = nullptr;

private:
    plat::Library m_library;
};

// The version-update library's listener: raises the version result on the
// game machine's current state.
class CVersionListener : public VersionUpdate::IListener {
public:
    virtual ~CVersionListener() = default;
    void onVersionResult() override;
};

// The shop (net/Shop.h): its catalogues, the gift panels' lists and the
// web tasks, reported once per frame.
class IShop {
public:
    virtual ~IShop() = default;

    // The folder of the picture files.
    virtual void setWebConfig(const std::string& folder) = 0;
    // The logged-in user's numeric id, as decimal text, for the web holder.
    virtual void setLoginData(const std::string& userId) = 0;

    // Replace one catalogue from its file (the full path).
    virtual void loadGifts(const std::string& path) = 0;
    virtual void loadProps(const std::string& path) = 0;
    virtual void loadLuxuries(const std::string& path) = 0;
    virtual void loadStamps(const std::string& path) = 0;

    // Look-ups (store/ShopCatalogues.h); null when absent. A gift is looked
    // for among the gifts, then the luxuries. Valid until the catalogue is
    // loaded again.
    virtual const _tShopGift* findGift(int32_t id) = 0;
    virtual const _tShopProp* findProp(int32_t id) = 0;
    virtual const _tShopStamp* findStamp(int32_t id) = 0;

    // Sends the user's VIP line to the current state.
    virtual void notifyCurrentState() = 0;

    // List requests: each queues its task and returns; the list follows,
    // in queue order, from processFinishedTasks.
    virtual void eventGuiShopOnGiftSearch() = 0;
    virtual void searchProps() = 0;
    virtual void eventGuiShopOnLuxurySearch() = 0;
    virtual void refreshRoomGifts() = 0;  // the stamps
    // The web tasks; the passwords are queued as their MD5 only.
    virtual void changePassword(const std::string& oldPassword, const std::string& newPassword) = 0;
    virtual void loginPay(const std::string& password) = 0;

    // Once per frame, main thread: delivers arrived pictures and reports
    // every finished task in queue order.
    virtual void processFinishedTasks() = 0;

    // The folder of the picture files.
    virtual const std::string& pictureFolder() const = 0;
};

// The resource updater (net/Update.h). The process owns it; the box borrows it.
class IUpdate {
public:
    virtual ~IUpdate() = default;
    // Main thread: an idle item of `type` is queried at the worker's next
    // pass; any other item, or a type not in the setting file, is left alone.
    virtual void requestUpdate(int type) = 0;
    // Main thread, once per frame: the reload of at most one finished item.
    virtual void processFinished() = 0;
    // Ends a running query, waits for an install under way, joins the worker
    // and gives the download manager back. At program end; nothing is
    // queried or installed afterwards.
    virtual void stop() = 0;
};

// The setup and sound-setting forms' values, their files and the A/V
// facade's settings (gui/GameSetting.h).
class IGameSetting : public IGuiSetSound::IListener {
public:
    // Loads the setup, shows it on the setup form and applies it; false when
    // the facade or the GUI root is absent.
    virtual bool loadSettings(int userId) = 0;
    // Takes the setup form's values, writes the files and applies them.
    // Nothing without a user id, a GUI root or the setup form.
    virtual void saveSettings(int userId) = 0;
    // Writes the voice-effect settings of preset index 0..2 ("KTV", "HIFI",
    // "CD"), naming the preset in presetName; other indexes write nothing.
    virtual void saveLineEffectIni(int presetIndex, int dryVolume, int reverbVolume, bool effectOn,
                                   std::string& presetName) const = 0;
    // Writes the application's stage switch into the configuration file.
    virtual void saveDisableStage() const = 0;
    // Hides the sound-setting form when it is shown.
    virtual void onLeaveRoom() = 0;
};

// The room-manager form's listener (gui/RoomManager.h), which also hears of
// refreshed user records through the message centre.
class IRoomManager : public IGuiRoomManager::IListener, public CMsgHandler {
public:
    // Operations of the room states.
    virtual void openManagePanel() = 0;
    virtual void closeManagePanel() = 0;
    virtual void showRoomInfo() = 0;
    // The settings page from the settings answer's room (the settings as the
    // server took them: its notices may reach the store only after the answer).
    virtual void showRoomInfo(const Net::_tNetRoomInfo& answered) {
        (void)answered;
        showRoomInfo();
    }
    virtual void showRoomMessage() = 0;
    // The rows of the member list and of the application and black lists.
    virtual void fillMemberRecord(const RoomMemberEntry& entry) = 0;
    virtual void fillApplyRecord(const RoomApplyEntry& entry) = 0;
    virtual void fillBlackRecord(const RoomApplyEntry& entry) = 0;
    virtual void applyRoomSettings(const RoomPanelSettings* settings, const char* nameBefore) = 0;
    virtual void queueCommand6(int userId) = 0;
    virtual void queueCommand13(int userId, int roleCode) = 0;
    virtual void queueSetRole(int userId, int roleCode) = 0;
    virtual void onMessageBoxResult(int roleCode) = 0;
    virtual void applyCommand14(const std::vector<RoomAuditEntry>& entries, bool approve) = 0;
};

// The song-library window's listener, which owns the local song library
// (stage/SongStorage.h).
class ISongLibrary : public IGuiSong::IListener {
public:
    // 0 and a copy of the song the local user queued when its id is
    // `songId`; 1 otherwise.
    virtual int getSongInfo(int32_t songId, SongFileRecord& out) const = 0;
    // The library itself (null in stand-ins without one).
    virtual CSongStorage* storage() const = 0;
    // The song-selection form's request (three values), kept for the next
    // queue request from the library.
    virtual void setQueueRequest(int32_t first, int16_t second, bool third) = 0;
    // The GUI root the library shows its forms on (null without one).
    virtual IGuiApplication* guiRoot() const = 0;
};

// The A/V facade's listener as the box keeps it (Av::CAvListener,
// stage/AvListener.h).
class IGameAvListener : public Av::IAvListener {
public:
    // The facade is running: frames and the camera preview need it.
    virtual bool facadeRunning() const = 0;
    // The lobby's initialisation: the facade runs from now on; when it did
    // not run before, the grade script is loaded.
    virtual void facadeStarted() = 0;
    // The facade is gone: nothing runs, and a sentence grade kept for the
    // next realtime grade is dropped.
    virtual void facadeEnded() = 0;
};
