// Request steps of the tunnels: connecting, checking a connection and
// disconnecting; the plug-in's one request object.
#include "Net/RequestCommon.h"

#include <cstdio>

namespace ac {

using namespace req;

RequestBase& GetRequestBase() { return GetRequestInstance(); }

std::string CMngRequest::lastHost;

uint16_t CMngRequest::lastPort = 0;

int CMngRequest::lobbyRetries = 0;

int CMngRequest::roomRetries = 0;

namespace {

void noteConnect(const char* what, const char* host, uint16_t port) {
    CMngRequest::lastHost = host ? host : "";
    CMngRequest::lastPort = port;
    LOG_AT(LOG_INFO, "connect %s %s:%d", what, CMngRequest::lastHost.c_str(), port);
}

}  // namespace

void CMngRequest::DisConnectRoom(CBaseTransaction& v, CParamManage*) {
    LOG_AT(LOG_INFO, "CMngRequest::DisConnectRoom");
    if (R().DisConnectRoom() != 0) {
        LOG_AT(LOG_ERROR, "re dis conn room is 0.");
        v.SetResult(24);
    }
}

void CMngRequest::DisConnectLobby(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    Refused(v, R().DisConnectLobby(), -4);
}

void CMngRequest::ConnectAuth(CBaseTransaction& v, CParamManage*) {
    CMngData& d = D();
    if (!d.authAddress[0] || d.authPort == 0) {
        v.SetResult(-1);
        return;
    }
    v.SetTimeOutLeft(21);
    const int attempt = static_cast<CRequestMgr&>(v).RetryCounter();
    const char* host = d.authAddress;
    uint16_t port = d.authPort;
    // Odd attempts take the second address; a login without one keeps the first.
    if (attempt % 2 != 0 && d.authAddress2[0] && d.authPort2 != 0) {
        host = d.authAddress2;
        port = d.authPort2;
    }
    noteConnect("auth", host, port);
    Refused(v, R().ConnectAuth(host, static_cast<short>(port), 60), 3);
}

void CMngRequest::ConnectLobby(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    CMngData& d = D();
    if (!d.lobbyAddress[0] || d.lobbyPort == 0) {
        v.SetResult(-2);
        return;
    }
    v.SetTimeOutLeft(21);
    noteConnect("lobby", d.lobbyAddress, d.lobbyPort);
    Refused(v, R().ConnectLobby(d.lobbyAddress, static_cast<short>(d.lobbyPort), 60), -3);
}

void CMngRequest::ConnectRoom(CBaseTransaction& v, CParamManage*) {
    if (!R().IsTokenLoginLobby()) {
        v.SetResult(33);
        return;
    }
    CMngData& d = D();
    if (d.roomId == 0) {
        v.SetResult(-5);
        return;
    }
    RoomRecord room;
    d.GetRoomOrEmpty(room, d.roomId);
    const int kind = room.type == 2 ? 2 : 99;
    const char* field = nullptr;
    switch (d.EffectiveNetType()) {
        case 0:
        case 1: field = room.ip; break;
        case 2: field = room.ip2; break;
        case 3: field = room.mobileIp; break;
        default:
            // An unknown network type has no address: fail now instead of
            // waiting for a connection that was never asked for.
            LOG_AT(LOG_ERROR, "no room address for network type %d", d.EffectiveNetType());
            v.SetResult(24);
            return;
    }
    const std::string host(field, strnlen(field, 20));
    v.SetTimeOutLeft(21);
    noteConnect("room", host.c_str(), room.port);
    if (R().ConnectRoom(host.c_str(), static_cast<short>(room.port), kind, 60) != 0) {
        LOG_AT(LOG_ERROR, "re conn room is 0.");
        v.SetResult(24);
    }
}

namespace {

// After the wait for a connection event: on a time-out, try again while the
// counter allows; any other failure drops the tunnel.
void checkConnect(CBaseTransaction& v, int& counter, int attempts, int kind, HandlerId handler,
                  StepHandler connect, int (*disconnect)()) {
    const int result = v.GetResult();
    if (result != 0)
        disconnect();
    if (result == kResultTimeOut) {
        ++counter;
        if (counter < attempts) {
            v.SetResult(0);
            v.PushWait(GetHandler(handler), View::Net, kind, nullptr, false);
            v.PushCall(connect, View::Request, nullptr);
            v.RestartTimeOut();
            return;
        }
    }
    v.RestartTimeOut();
    counter = 0;
}

}  // namespace

void CMngRequest::CheckAuthConnect(CBaseTransaction& v, CParamManage*) {
    checkConnect(v, static_cast<CRequestMgr&>(v).RetryCounter(), 3, 1, HandlerId::OnConnectAuth,
                 &CMngRequest::ConnectAuth, [] { return R().DisConnectAuth(); });
}

void CMngRequest::CheckLobbyConnect(CBaseTransaction& v, CParamManage*) {
    checkConnect(v, lobbyRetries, 3, 3, HandlerId::OnConnectLobby, &CMngRequest::ConnectLobby,
                 [] { return R().DisConnectLobby(); });
}

void CMngRequest::CheckRoomConnect(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        LOG_AT(LOG_INFO, "CheckRoomConnect.");
    checkConnect(v, roomRetries, 5, 5, HandlerId::OnConnectRoom, &CMngRequest::ConnectRoom,
                 [] { return R().DisConnectRoom(); });
}

// Request steps that the timer events and the response intake push.
static HandlerRegistrar g_authConnect(HandlerId::AuthConnectRequest, &CMngRequest::ConnectAuth);

}  // namespace ac
