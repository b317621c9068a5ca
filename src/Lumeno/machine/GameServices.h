// The operations of the shared services that the game machine's top state,
// its initial and its release state call. Each service implements them; the
// states reach the services through the game box only.
#pragma once

#include "machine/GameDecls.h"
#include "av/IAv.h"
#include "gui/GuiRows.h"
#include "guikit/Guikit.h"
#include "net/DownloadUtil.h"
#include "net/Shop.h"
#include "net/Update.h"
#include "net/UploadHttp.h"
#include "stage/SongStorage.h"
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
