// Connection requests and keep-alives.
#include <arpa/inet.h>

#include <cstring>

#include "NetApp.h"
#include "Wire.h"

namespace {

struct ConnectArgs : wk::RequestBlock {
    char host[21] = {};
    uint16_t port = 0;
    int timeout = 0;
};

bool validHost(const char* host) {
    if (!host)
        return false;
    char copy[21] = {};
    std::strncpy(copy, host, 20);
    in_addr a;
    return inet_pton(AF_INET, copy, &a) == 1;
}

int queueConnect(int code, const char* host, short port, int timeout) {
    if (!validHost(host))
        return -1;
    auto args = std::make_unique<ConnectArgs>();
    std::strncpy(args->host, host, 20);
    args->port = uint16_t(port);
    args->timeout = timeout;
    return wk::pushRequest(code, std::move(args));
}

int queueClose(int code) { return wk::pushRequest(code, nullptr); }

int onConnect(wk::QueuedRequest& q) {
    auto* a = static_cast<ConnectArgs*>(q.block.get());
    switch (q.code) {
        case 1:
            WK_LOG(LOG_INFO, "conn auth: host=%s port=%d, authaddress=%d", a->host, a->port, a->timeout);
            wk::connectTunnel(wk::kAuth, a->host, a->port, a->timeout);
            break;
        case 7:
            WK_LOG(LOG_INFO, "conn lobby: host=%s port=%d, lobbyaddress=%d", a->host, a->port, a->timeout);
            wk::connectTunnel(wk::kLobby, a->host, a->port, a->timeout);
            break;
        case 9:
            WK_LOG(LOG_INFO, "conn channel list: host=%s port=%d", a->host, a->port);
            wk::connectTunnel(wk::kChannel, a->host, a->port, a->timeout);
            break;
        default:  // 67 full room session, 68 room query
            wk::setRoomConnectKind(q.code);
            WK_LOG(LOG_INFO, "conn room: host=%s port=%d", a->host, a->port);
            wk::connectTunnel(wk::kRoom, a->host, a->port, a->timeout);
            break;
    }
    return 0;
}

int onDisconnect(wk::QueuedRequest& q) {
    switch (q.code) {
        case 2: wk::closeTunnel(wk::kAuth); break;
        case 8: wk::closeTunnel(wk::kLobby); break;
        case 10: wk::closeTunnel(wk::kChannel); break;
        default: {
            wk::Tunnel& room = wk::NetApp::instance().tunnel(wk::kRoom);
            WK_LOG(LOG_TRACE, "close room, fd=%d tunnel=%p", room.fd, static_cast<void*>(&room));
            wk::closeTunnel(wk::kRoom);
            break;
        }
    }
    return 0;
}

wk::RequestRegistrar regConnect({1, 7, 9, 67, 68}, onConnect);
wk::RequestRegistrar regDisconnect({2, 8, 10, 69}, onDisconnect);

}  // namespace

int RequestBase::ConnectAuth(const char* host, short port, int timeout) {
    return queueConnect(1, host, port, timeout);
}
int RequestBase::DisConnectAuth() { return queueClose(2); }
int RequestBase::ConnectLobby(const char* host, short port, int timeout) {
    return queueConnect(7, host, port, timeout);
}
int RequestBase::DisConnectLobby() { return queueClose(8); }
int RequestBase::ConnectChannellist(const char* host, short port, int timeout) {
    return queueConnect(9, host, port, timeout);
}
int RequestBase::DisConnectChannellist() { return queueClose(10); }
int RequestBase::ConnectRoom(const char* host, short port, int kind, int timeout) {
    if (kind == 99)
        return queueConnect(67, host, port, timeout);
    if (kind == 2)
        return queueConnect(68, host, port, timeout);
    return -1;
}
int RequestBase::DisConnectRoom() {
    wk::Tunnel& room = wk::NetApp::instance().tunnel(wk::kRoom);
    WK_LOG(LOG_TRACE, "DisConnectRoom, fd=%d tunnel=%p", room.fd, static_cast<void*>(&room));
    return queueClose(69);
}

int RequestBase::LobbyKeepAlive() {
    if (!wk::lobbyTokenLogged())
        return -1;
    return wk::Request({13, wk::kLobby, 4, wk::Send::Auto, 64, wk::Seq::Zero}).queue();
}
int RequestBase::RoomKeepAlive() {
    if (!wk::roomTokenLogged())
        return -1;
    return wk::Request({73, wk::kRoom, 1004, wk::Send::Enciphered, 512}).queue();
}
