// The main program's side of the network plug-in: loads the plug-in and keeps
// its command and query objects.
#pragma once

#include "Netweave/INet.h"
#include "platform/Library.h"

#include <string>

namespace Net {

class INetListener;

// Exports of the plug-in, looked up by name.
typedef INet* (*CreateNetPluginFn)(const char* configFolder, INetListener* listener);
typedef INetGameInfo* (*GetNetGameInfoFn)();
typedef void (*AddLogFn)(const char* text);

class CNetMgr {
public:
    // The bridge lives until the process ends; the newest one is kept here.
    CNetMgr() { s_process = this; }
    virtual ~CNetMgr() = default;
    CNetMgr(const CNetMgr&) = delete;
    CNetMgr& operator=(const CNetMgr&) = delete;

    // Loads the plug-in library `pluginPath` once and asks it for its command
    // and query objects, handing it `configFolder` and the listener. Does
    // nothing once loaded; a failed library load leaves everything empty (and
    // is logged), so a later call tries again. The library stays loaded.
    void loadPlugin(const std::string& pluginPath, const std::string& configFolder);

    // The listener handed to the plug-in.
    virtual INetListener* listener() { return nullptr; }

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
