// The operations of the shared services that the game machine's top state,
// its initial and its release state call. Each service implements them; the
// states reach the services through the game box only.
#pragma once

#include "machine/GameDecls.h"
#include "av/IAv.h"
#include "gui/GuiRows.h"
#include "guikit/Guikit.h"
#include "net/DownloadUtil.h"
#include "net/Update.h"
#include "net/UploadHttp.h"
#include "platform/Library.h"
#include "verpatch/VersionUpdate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Av {

// The listener handed to the facade. Its sentence-grade state: a started mark
// and the three values kept for the next real-time grade.
class CAvListener : public IAvListener {
public:
    bool sentenceStarted = false;
    int32_t sentenceValue1 = 0;
    float sentenceValue2 = 0.0f;
    float sentenceValue3 = 0.0f;
};

}  // namespace Av

// The records of the shop's lists, handed to the gift and stamp forms as
// they stand (texts of at most 259 characters, zero-terminated).
struct _tShopGiftItem {  // a gift, prop or luxury (580 bytes)
    int32_t id;
    char name[260];
    char picture[260];  // the picture's file name when the file is present
    int32_t cash;
    int32_t coin;
    int32_t luxurious;
    int32_t type3D;
    int32_t id3DLv[5];
    int32_t endpoint[5];
};
static_assert(sizeof(_tShopGiftItem) == 580 && offsetof(_tShopGiftItem, cash) == 524 &&
                  offsetof(_tShopGiftItem, id3DLv) == 540 && offsetof(_tShopGiftItem, endpoint) == 560,
              "shop gift record layout");
// A stamp (540 bytes); a stamp shown on a user has the same layout.
struct _tShopStampItem {
    int32_t id;
    char name[260];
    char picture[260];
    int32_t values[4];  // gold, silver, time, type
};
static_assert(sizeof(_tShopStampItem) == 540 && offsetof(_tShopStampItem, values) == 524,
              "shop stamp record layout");

// Shop catalogues and web tasks.
class CShop {
public:
    // A catalogue item: its name (code page 936), its price in coins (a
    // prop's unit value), its picture and big picture names (a stamp's
    // picture text), and a stamp's four values.
    struct Item {
        std::string name;
        int32_t price = 0;
        std::string picture;
        std::string bigPicture;
        int32_t values[4] = {};
    };

    virtual ~CShop() = default;
    virtual void processFinishedTasks() = 0;
    virtual void setPictureFolder(const std::string& folder) = 0;
    virtual void loadGifts(const std::string& path) = 0;
    virtual void loadProps(const std::string& path) = 0;
    virtual void loadLuxuries(const std::string& path) = 0;
    virtual void loadStamps(const std::string& path) = 0;
    virtual void setUserId(const std::string& userId) = 0;
    virtual const Item* findGift(int32_t id) = 0;
    virtual const Item* findProp(int32_t id) = 0;
    virtual const Item* findStamp(int32_t id) = 0;
    // The room's catalogues asked for again (each a shop task): the room's
    // stamps and gifts, the gift, prop and luxury searches.
    virtual void refreshRoomGifts() = 0;
    virtual void eventGuiShopOnGiftSearch() = 0;
    virtual void searchProps() = 0;
    virtual void eventGuiShopOnLuxurySearch() = 0;
    // Raises eventUpdateVipTitle on the current state with my VIP text.
    virtual void notifyCurrentState() = 0;
};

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

// The local song library's listener; its per-frame step.
class CGuiSong {
public:
    virtual ~CGuiSong() = default;
    virtual void update(uint32_t elapsedMs) = 0;
    // The values the next queue request from the song library carries (the
    // song-selection form's request), and the GUI root the library shows its
    // forms on.
    virtual void setQueueRequest(int32_t first, int16_t second, bool third) = 0;
    virtual IGuiApplication* guiRoot() const = 0;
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

class CChatSet {
public:
    virtual ~CChatSet() = default;
    virtual void loadUserPartial(const std::string& path) = 0;
    // The "ShowGift" switch: gift lines in the chat.
    virtual bool showGift() const = 0;
    // The ShowInRoom switch: users coming and going are shown in the chat.
    virtual bool showInRoom() const { return true; }
};

class CSpeakerSet {
public:
    virtual ~CSpeakerSet() = default;
    virtual void loadUserPartial(const std::string& path) = 0;
    // The loudspeakers' sound switch.
    virtual bool voiceOn() const = 0;
};

class CSpeakerSend {
public:
    virtual ~CSpeakerSend() = default;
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
