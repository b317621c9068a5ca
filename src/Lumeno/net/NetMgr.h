// The main program's side of the network plug-in: loads the plug-in, keeps
// its command and query objects, and is the plug-in's listener: every report
// becomes one event of the game machine's current state (NetEvents.def says
// which event, with which arguments, and whether a log line comes first).
#pragma once

#include "Netweave/INet.h"
#include "platform/Library.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Net {

// Exports of the plug-in, looked up by name.
typedef INet* (*CreateNetPluginFn)(const char* configFolder, INetListener* listener);
typedef INetGameInfo* (*GetNetGameInfoFn)();
typedef void (*AddLogFn)(const char* text);

class CNetMgr : public INetListener {
public:
    // The bridge lives until the process ends; the newest one is kept here.
    CNetMgr() { s_process = this; }
    // Destroying the bridge releases neither the plug-in nor its library.
    ~CNetMgr() override = default;
    CNetMgr(const CNetMgr&) = delete;
    CNetMgr& operator=(const CNetMgr&) = delete;

    // Loads the plug-in library `pluginPath` once and asks it for its command
    // and query objects, handing it `configFolder` and this bridge as its
    // listener. Does nothing once loaded; a failed library load leaves
    // everything empty without a word (the caller logs the outcome), so a
    // later call tries again. The library stays loaded.
    void loadPlugin(const std::string& pluginPath, const std::string& configFolder);

    // The listener handed to the plug-in.
    INetListener* listener() { return this; }

#define NET_BRIDGE_DECLARE(slot, params, args) void slot params override;
    NET_LISTENER_SLOTS(NET_BRIDGE_DECLARE)
#undef NET_BRIDGE_DECLARE

    // The bridge's own report, which nothing calls: logged and raised as
    // eventNetPrepareGetMic like the others.
    virtual void prepareGetMic();

    bool m_bLoaded = false;
    INet* m_pNet = nullptr;
    plat::Library* m_hModule = nullptr;
    INetGameInfo* m_pGameInfo = nullptr;
    AddLogFn m_addLog = nullptr;

private:
    static inline CNetMgr* s_process = nullptr;
};

}  // namespace Net

// The plug-in library's file name.
constexpr char kNetPluginLibrary[] = "Netweave";
