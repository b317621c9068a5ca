// The application object: one per process. It brings the program up, runs
// the GUI's main loop, turns each frame into the game machine's update event
// and takes everything down again at process exit.
//
// Other parts reach it through its context (common/AppContext.h).
#pragma once

#include "common/AppContext.h"
#include "guikit/Guikit.h"
#include "platform/Library.h"

#include <cstdint>
#include <string>

class CFrameApp : public CAppContext, public IGuiApplicationListener {
public:
    // The one object; the first call constructs it for the running program.
    static CFrameApp* instance();
    // Runs the release steps and destroys the object; called once at
    // process exit, after the program's main function has finished.
    static void destroyInstance();
    // The object when it exists, else null (never constructs it).
    static CFrameApp* existing();

    // An object for a program living in `programFolder` (tests build their
    // own; the program uses instance()).
    explicit CFrameApp(const std::u16string& programFolder);
    ~CFrameApp() override;

    // The program's main body; returns when the GUI loop has ended.
    void run();
    // The GUI's main window, or null without a GUI root.
    GuiWindow getGuiWindow() override;
    // Delivers the update event with `ms` to the game machine, if any.
    void updateMachine(uint32_t ms);

    void onFrame() override;
    void onActivate() override;
    void onExitRequest() override;

    // Steps of run and of the destruction.
    void create();
    void createGui();
    void destroyGui();
    void release();
    void _parseCommandLine(std::string& id, std::string& pwd);
    void _loadConfig();
    void _loadNetConfig();
    void _saveConfig();
    void _saveNetConfig();
    void _loadVersion() override;
    // The four introducer values from Introducer.ini in the program folder.
    void _loadIntroducer();

    bool winsockStarted = false;
    // System time of the last counted frame in 100-nanosecond units since
    // 1601; 0 while no frame was counted.
    uint64_t lastFrameTime = 0;
    CreateGuiFn createGuiFn = nullptr;
    DestroyGuiFn destroyGuiFn = nullptr;
    plat::Library* guiModule = nullptr;

    // The clock onFrame reads (tests set their own).
    uint64_t (*systemTime)() = &currentSystemTime;
    // The GUI library's name (tests point it elsewhere).
    std::string guiLibrary = "Guikit";

    static uint64_t currentSystemTime();

private:
    std::string narrow(const std::u16string& text) const;
    std::string configPath(const std::u16string& file) const;
};

// Creates a folder and its missing parents; failures are ignored.
void makeDirectoryTree(const std::string& path);

// Called each frame on the main thread: its message windows (the players'
// end of play and their timers among them) get what was posted to them, as a
// window message loop would hand it over; messages for the thread itself
// stay queued, in their order, for whoever takes them there (the mixer's
// change notices).
void dispatchWindowMessages();

// The elapsed whole milliseconds between two frames and the new stored time:
// the stored time advances by whole milliseconds only, and more than 1000 is
// sent as 1000.
struct FrameStep {
    uint32_t ms;
    uint64_t stored;
};
FrameStep frameStep(uint64_t last, uint64_t now);
