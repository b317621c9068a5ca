// Connection, chat and loudspeaker request steps.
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

// My name in a 64-byte field, then the text's bytes.
std::vector<char> namedBlock(const Text& t, size_t prefix, bool withNumber) {
    UserRecord me;
    D().GetUserOrEmpty(me, D().myUserId);
    std::vector<char> block(prefix + static_cast<size_t>(t.length), 0);
    size_t at = 0;
    if (withNumber) {
        char number[16];
        std::snprintf(number, sizeof(number), "%d", D().myUserId);
        std::memcpy(block.data(), number, std::min<size_t>(strnlen(number, 10), 10));
        at = 11;
    }
    std::memcpy(block.data() + at, me.data.nickName, strnlen(me.data.nickName, 63));
    if (t.length > 0)
        std::memcpy(block.data() + prefix, t.text.c_str(), std::min<size_t>(t.text.size() + 1, t.length));
    return block;
}

}  // namespace

// ---- chat and loudspeakers ------------------------------------------------------

void CMngRequest::SendChatToRoom(CBaseTransaction& v, CParamManage* p) {
    const Text t = ReadText(p);
    Refused(v, R().SendChatToRoom(t.text.c_str(), t.length), -8);
}

void CMngRequest::SendChatToUser(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    const Text t = ReadText(p);
    Refused(v, R().SendChatToUser(user, t.text.c_str(), t.length), -6);
}

void CMngRequest::SendChatToClub(CBaseTransaction& v, CParamManage* p) {
    const Text t = ReadText(p);
    const std::vector<char> block = namedBlock(t, 64, false);
    Refused(v, R().SendChatToClub(block.data(), t.length + 64), -7);
}

void CMngRequest::SendSpeakerToAll(CBaseTransaction& v, CParamManage* p) {
    const Text t = ReadText(p);
    const std::vector<char> block = namedBlock(t, 64, false);
    Refused(v, R().SendSpeakerToAll(block.data(), t.length + 64), -9);
}

void CMngRequest::SendSpeakerToLobby(CBaseTransaction& v, CParamManage* p) {
    const int32_t n = Int(p);
    const Text t = ReadText(p);
    const std::vector<char> block = namedBlock(t, 64, false);
    Refused(v, R().SendSpeakerToLobby(n, block.data(), t.length + 64), -10);
}

void CMngRequest::SendRoomNotice(CBaseTransaction& v, CParamManage* p) {
    const Text t = ReadText(p);
    // My user number (10 bytes and a NUL), my name (64 bytes), the text.
    std::vector<char> block = namedBlock(t, 75, true);
    Refused(v, R().SendRoomNotice(block.data(), t.length + 75), -11);
}

// ---- tokens and disconnects --------------------------------------------------------

void CMngRequest::ConfirmToken(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    if (R().ConfirmToken() != 0) {
        LOG_AT(LOG_ERROR, "re token is 0.");
        v.SetResult(25);
    }
}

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

// ---- connections ------------------------------------------------------------------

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
