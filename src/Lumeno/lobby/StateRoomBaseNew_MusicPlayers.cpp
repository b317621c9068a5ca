// The music players a room can take its sound from: the list of the known
// ones with where they are installed, and the choice of one, which finds its
// process (or starts it) and arms the room tick's attempts at the audio hook.
#include "lobby/StateRoomBaseNew.h"

#include "lobby/MusicPlayers.h"
#include "machine/BoxGui.h"
#include "common/AppContext.h"

#include "common/FrameMedia.h"

#include "platform/Process.h"

#include <vector>

namespace {
// How long the room tick tries to attach the hook to a chosen player.
constexpr int32_t kHookWindowMs = 10000;
}  // namespace

void CStateRoomBaseNew::refreshMusicPlayers() {
    m_mapMusicPlayers.clear();
    const std::string file = mediaFolder(&CFrameMedia::DirConfig) + musicplayers::kUninstallFile;
    for (const musicplayers::KnownPlayer& p : musicplayers::kKnownPlayers)
        m_mapMusicPlayers[p.key] = musicplayers::playerPath(
            musicplayers::uninstallValue(file, p.entryName, "DisplayIcon"),
            musicplayers::uninstallValue(file, p.entryName, "UninstallString"), p.programFile);
}

void CStateRoomBaseNew::eventGuiPlayerListOnClicked1() {
    refreshMusicPlayers();
    std::vector<int32_t> keys;
    for (const auto& player : m_mapMusicPlayers)
        keys.push_back(player.first);
    if (IGuiPlayerList* list = boxgui::form(box(), &IGuiApplication::getPlayerList))
        list->setPlayers(keys.data(), static_cast<int>(keys.size()));
}

void CStateRoomBaseNew::eventGuiPlayerListOnClicked2(int32_t key) {
    const auto it = m_mapMusicPlayers.find(key);
    if (it == m_mapMusicPlayers.end())
        return;
    const std::string& path = it->second;
    const size_t slash = path.find_last_of('/');
    const std::string programFile = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    m_nHookFlag = 1;
    int pid = musicplayers::findProcess(programFile);
    if (pid == -1 && !path.empty())
        pid = plat::startProcess({path});
    m_nPlayerProcessId = pid;
    if (pid != -1)
        m_nHookCountdown = kHookWindowMs;
}
