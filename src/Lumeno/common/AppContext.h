// What the rest of the program reads and changes of the application object:
// its configuration, folders, GUI root, network objects, game machine and the
// values it read at start-up. States, listeners and services include this
// header, never app/FrameApp.h: the application builds the game machine and
// depends on the states, not the other way round.
//
// Thread contract: main thread only, like everything the game machine reaches.
#pragma once

#include "common/FrameConfig.h"
#include "common/FrameMedia.h"
#include "guikit/Guikit.h"

#include <cstdint>
#include <string>

class CStateGameNew;
namespace StateMachine {
template <class T>
class Machine;
}  // namespace StateMachine
namespace Net {
class CNetMgr;
class INet;
class INetGameInfo;
}  // namespace Net

class CAppContext {
public:
    // The application object when it exists, else null (never constructs it).
    static CAppContext* existing();

    explicit CAppContext(const std::u16string& programFolder) : media(programFolder) {}
    virtual ~CAppContext() = default;
    CAppContext(const CAppContext&) = delete;
    CAppContext& operator=(const CAppContext&) = delete;

    // The GUI's main window, or null without a GUI root.
    virtual GuiWindow getGuiWindow() = 0;
    // Reads the installed version from version.dat into `version`.
    virtual void _loadVersion() = 0;

    StateMachine::Machine<CStateGameNew>* machine = nullptr;
    CFrameMedia media;
    FrameConfig config;
    Net::CNetMgr* netMgr = nullptr;
    Net::INet* net = nullptr;
    // The plug-in's queries (its library's object), beside its commands.
    Net::INetGameInfo* netGameInfo = nullptr;
    IGuiApplication* gui = nullptr;
    int32_t version = 0;
    std::string introducerName;
    std::string introducerSubName;
    std::string introducerSubName1;
    std::string introducerMacAddr;
    bool exiting = false;
    bool rendererActive = false;
    std::string loginId;
    std::string loginPassword;
    // The command line _parseCommandLine reads (empty: the process's own).
    std::string commandLine;
    // The newest recording of the stage: a file name in the user's record
    // folder (empty before the first one).
    std::string lastRecordingFile;

protected:
    // The application object makes itself the one existing() returns, and
    // takes that back (null) when it goes.
    static void publish(CAppContext* app);
};

// Whether the system menu's exit is under way.
bool appExiting();
// A folder of the media configuration in the program's code page (empty
// without the application object).
std::string mediaFolder(std::u16string CFrameMedia::*field);
