// Handlers of the authentication server's replies: the authentication
// itself, the channel (lobby) list, the login time limit, the lobby online
// figures, and the lobby-server and token reports of a login.
#include "Access.h"
#include "DataManage.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "MngStr.h"
#include "Net/MngRequest.h"
#include "NetRecords.h"
#include "NetThings_Rest.h"
#include "Replies.h"
#include "Steps.h"
#include "UI/LoginFlow.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ac {

namespace {

// A failed authentication leaves its code in the transaction for the steps that follow. Either way
// the authentication connection is then closed and a connection event is posted.
void RecvAuth(CBaseTransaction& v, const reply::Result& r, CParamManage*) {
    const int32_t ret = r.result;
    LOG_AT(LOG_INFO, "get token with ret=%d", ret);
    if (ret != 0) {
        v.SetResult(ret);
    } else {
        D().authCountdown = 5;
        // A woken transaction goes on with its own steps. Otherwise no command was waiting for
        // this reply, so TokenReport is pushed here to get the new token to the listener.
        if (v.GetState() != kStepWoken) {
            LOG_AT(LOG_INFO, "auto auth successful");
            v.PopStep();
            v.PushCall(&TokenReport, View::Listener, nullptr);
        }
    }
    GetRequestInstance().DisConnectAuth();
    Store().PushConnEvent(8, 101, 10, true);
}

void RecvChannelList(CBaseTransaction& v, const reply::ChannelList& r, CParamManage*) {
    // Result 2006 is the login time limit: the reply brings the minutes left, or 0 if it has none,
    // instead of lobbies. This is why OnLoginTimeLimit can share this handler.
    if (r.result == 2006) {
        D().loginTimeLimit = r.minutesLeft.value_or(0);
        v.SetResult(2006);
        return;
    }
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    for (const wk::ChannelEntry& e : r.lobbies) {
        LobbyEntry lobby;
        // GetLobby's result is not tested below, so a lobby new to the store has to start from
        // zeros.
        std::memset(&lobby, 0, sizeof(lobby));
        D().GetLobby(lobby, e.lobbyid);  // keeps what the online numbers stored
        lobby.lobbyIdx = e.lobbyid;
        CopyField(lobby.name, e.lobbyname, sizeof(e.lobbyname));
        CopyField(lobby.address, e.lobbyip_1, sizeof(e.lobbyip_1));
        lobby.port = e.lobbyport_1;
        D().SetLobby(lobby);
    }
}

void RecvLobbyOnlineNum(CBaseTransaction& v, const reply::OnlineNumbers& r, CParamManage*) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    for (const wk::OnlinePair& pair : r.lobbies) {
        LobbyEntry lobby;
        std::memset(&lobby, 0, sizeof(lobby));
        // Online numbers may arrive before the lobby list. An unknown id then gets an entry with
        // just its index and user count, which RecvChannelList completes later.
        if (!D().GetLobby(lobby, pair.first))
            lobby.lobbyIdx = pair.first;
        lobby.userCount = pair.second;
        D().SetLobby(lobby);
    }
}

NW_ON_KIND(OnAuth, kReplyAuth, RecvAuth);

NW_ON_KIND(OnGetChannellist, kReplyChannelList, RecvChannelList);

NW_ON_KIND(OnLoginTimeLimit, kReplyChannelList, RecvChannelList);

NW_ON_KIND(OnGetLobbyOnlineNum, kReplyLobbyOnlineNum, RecvLobbyOnlineNum);

}  // namespace

// Both failures, a failed transaction and an unknown lobby, reach the listener as code 1 with a
// message and an empty record. Without a parameter block the id is 0.
void LobbyServerInfoReport(CBaseTransaction& v, CParamManage* p) {
    const int32_t id = p ? p->ReadInt() : 0;
    Net::INetListener* l = GetListener();
    if (!l)
        return;
    Net::_tNetLobbyInfo info;
    const int result = v.GetResult();
    LobbyEntry entry;
    if (result != 0)
        l->onGetLobbyServerInfo(1, CMngStr::GetInstance().GetMsg(nullptr, result), info);
    else if (!D().GetLobby(entry, id))
        l->onGetLobbyServerInfo(1, "大厅不存在！", info);
    else {
        MakeLobbyInfo(entry, info);
        l->onGetLobbyServerInfo(0, "", info);
    }
}

void TokenReport(CBaseTransaction&, CParamManage*) {
    char token[256];
    const uint32_t len = std::min<uint32_t>(D().GetToken(token), 256);
    char text[513] = {};
    // Two lower-case hex digits for each byte: 0x0a 0xff becomes "0aff". The cast keeps bytes
    // above 0x7f from being sign-extended, which would print 0x8a as ffffff8a and leave only "ff"
    // of it.
    for (uint32_t i = 0; i < len; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", static_cast<unsigned char>(token[i]));
    if (Net::INetListener* l = GetListener())
        l->onRecvToken(text);
}

}  // namespace ac
