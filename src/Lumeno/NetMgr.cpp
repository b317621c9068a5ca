/*
 * Opens the plug-in library, looks up its exports by name and stores what they return in the
 * bridge's fields.
 */
#include "NetMgr.h"

#include "GameLog.h"

#include <vector>

namespace Net {

namespace {
// The plug-in libraries stay loaded until the process ends.
std::vector<plat::Library*>& loadedPlugins() {
    // Allocated and never deleted, so the list is not destroyed with the other statics at exit.
    static auto* kept = new std::vector<plat::Library*>;
    return *kept;
}
}  // namespace

void CNetMgr::loadPlugin(const std::string& pluginPath, const std::string& configFolder) {
    if (m_bLoaded)
        return;
    auto* lib = new plat::Library;
    if (!lib->open(pluginPath)) {
        GAME_LOG(ERROR_NET_TAG, "CNetMgr-loadPlugin LoadLibrary ", pluginPath, " failed: ", lib->error());
        delete lib;
        return;
    }
    m_hModule = lib;
    loadedPlugins().push_back(lib);
    m_addLog = lib->function<AddLogFn>("addLog");
    // A missing export leaves its object null, yet the plug-in still counts as loaded.
    if (auto create = lib->function<CreateNetPluginFn>("createNetPlugin"))
        m_pNet = create(configFolder.c_str(), listener());
    if (auto gameInfo = lib->function<GetNetGameInfoFn>("getNetGameInfo"))
        m_pGameInfo = gameInfo();
    m_bLoaded = true;
}

}  // namespace Net
