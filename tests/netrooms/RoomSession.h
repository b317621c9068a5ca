// What the room tests of the network plug-in share: the room tunnel's event
// handler where the plug-in's own is not linked in, its room objects made
// ready, and real updates until a condition holds.
#pragma once

#include "HandlerTable.h"
#include "RoomObjects.h"
#include "ThingsManage.h"
#include "GameApp.h"
#include "UI/LogicNet.h"
#include "Wirekit/RequestBase.h"
#include "platform/Sync.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace nwrooms {

// The room tunnel is up once its connection is made.
inline void roomTunnelUp(ac::CBaseTransaction& v, ac::CParamManage*) {
    ac::CParamManage* p = static_cast<ac::CNetTransaction&>(v).GetParam();
    const int32_t state = p ? p->ReadInt() : 0;
    ac::CTransactionStore::GetInstance().roomUp = state == 0;
    if (state != 0)
        v.SetResult(10000);
}

// The room objects registered and empty, the room tunnel's handler in place.
inline void prepareRoom() {
    ac::RegisterRoomObjects();
    ac::ClearRoomObjects();
    if (!ac::GetHandler(ac::HandlerId::OnConnectRoom))
        ac::SetHandler(ac::HandlerId::OnConnectRoom, &roomTunnelUp);
}

// Real updates until `done` holds (at most `seconds` of a loaded machine).
inline bool waitFor(const std::function<bool()>& done, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        ac::CLogicNet::GetInstance().update(10);
        if (done())
            return true;
        plat::sleepMs(5);
    }
    return done();
}

// The plug-in started on `folder` (a fresh one) and the wire client logged in
// through the auth server to the lobby, as a user would.
inline bool logInToLobby(const std::string& folder, int authPort, int lobbyPort, const std::string& id,
                         const std::string& password, const char* name) {
    if (folder.empty() || !ac::CGameApp::GetInstance().Init(folder.c_str()))
        return false;
    RequestBase& r = GetRequestInstance();
    return r.ConnectAuth("127.0.0.1", static_cast<short>(authPort), 5) == 0 &&
           waitFor([&] { return r.IsConnectAuth(); }) && r.IdPassAuth(id.c_str(), password.c_str()) == 0 &&
           waitFor([&] { return r.GetTokenlen() > 0; }) &&
           r.ConnectLobby("127.0.0.1", static_cast<short>(lobbyPort), 5) == 0 &&
           waitFor([&] { return r.IsConnectLobby(); }) && r.LoginLobby(name) == 0 &&
           waitFor([&] { return r.IsTokenLoginLobby(); });
}

}  // namespace nwrooms
