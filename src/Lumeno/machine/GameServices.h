// The operations of the shared services that the game machine's top state,
// its initial and its release state call. Each service implements them; the
// states reach the services through the game box only.
#pragma once

#include "machine/GameDecls.h"
#include "chat/ChatSet.h"
#include "chat/SpeakerSend.h"
#include "chat/SpeakerSet.h"
#include "av/IAv.h"
#include "store/GuiRows.h"
#include "guikit/Guikit.h"
#include "net/DownloadUtil.h"
#include "net/Shop.h"
#include "net/Update.h"
#include "net/UploadHttp.h"
#include "stage/AvListener.h"
#include "stage/SongStorage.h"
#include "platform/Library.h"
#include "verpatch/VersionUpdate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
