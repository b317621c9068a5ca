// Requests of authentication, the token logins and the channel list.
#include "RequestBase.h"
#include "Wire.h"

using namespace wk;

namespace {

// The client version sent with the token logins: 1.0 formatted with "%f".
const char kVersionText[] = "1.000000";

}  // namespace

int RequestBase::IdPassAuth(const char* id, const char* password) {
    Request r({3, kAuth, 1, Send::Plain, 256});
    r.str(id, 20).str(password, 32);
    return r.queue();
}

int RequestBase::IdxPassAuth(int idx, const char* password) {
    Request r({4, kAuth, 2, Send::Plain, 256});
    r.u32(uint32_t(idx)).str(password, 32);
    return r.queue();
}

int RequestBase::TouristAuth() {
    Request r({5, kAuth, 9, Send::Plain, 32});
    return r.queue();
}

int RequestBase::GetNewestToken() {
    if (!tokenPresent())
        return -1;
    Request r({6, kAuth, 8, Send::Plain, 512});
    r.token().keep(PendingKind::V);
    return r.queue();
}

static int loginLobby(const char* text, uint16_t automatic, int value) {
    if (lobbyTokenLogged())
        return -1;
    Request r({11, kLobby, 1, Send::Plain, 512});
    r.token().str(kVersionText, 8).str(text, 32).u16(automatic).u32(uint32_t(value)).u32(0);
    r.keep(PendingKind::V, 0);
    return r.queue();
}

int RequestBase::LoginLobby(const char* text) { return loginLobby(text, 0, 0); }

int RequestBase::LoginLobbyAuto(const char* text, int value) { return loginLobby(text, 1, value); }

int RequestBase::ConfirmToken() {
    if (roomTokenLogged())
        return -1;
    Request r({70, kRoom, 1001, Send::Plain, 512});
    r.token().str(kVersionText, 8).keep(PendingKind::V);
    return r.queue();
}

int RequestBase::GetChannellist(int value, const char* text) {
    if (!tunnelConnected(kLobby))
        return -1;
    Request r({24, kLobby, 37, Send::Plain, 256});
    r.token().u32(uint32_t(value)).str(text, 32);
    return r.queue();
}

int RequestBase::GetLobbyOnlineNum() {
    if (!tunnelConnected(kChannel))
        return -1;
    Request r({41, kChannel, 1001, Send::Plain, 256});
    r.token().keep(PendingKind::V);
    return r.queue();
}
