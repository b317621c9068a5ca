// The exported face of the wire client: one member per server request, plus
// start, stop, connection queries and the token. The members may be called
// from any thread; they check a precondition, copy their arguments and queue
// the request for the network thread, returning 0 (queued) or -1 (precondition,
// argument range, a request that does not fit its frame, or the queue full)
// at once. Replies and events come back through ResponseBase.
#pragma once

#include "RequestTypes.h"
#include "ResponseBase.h"
#include "WirekitApi.h"

class WIREKIT_API RequestBase {
public:
    RequestBase() = default;
    ~RequestBase() = default;

    // The callback object of every event, reply and time-out. Set it before
    // StartClient and keep it alive until after StopClient.
    void SetResponseHandle(ResponseBase* rb);

    // Starts the network thread: 0, or -1 when it already runs or ran before
    // in this process, or could not be created.
    int StartClient();
    // Tells the network thread to stop and waits for it. Tunnels are not
    // closed here: disconnect first.
    void StopClient();

    bool IsConnectAuth();
    bool IsConnectLobby();
    bool IsConnectRoom();
    bool IsTokenLoginLobby();
    bool IsTokenLoginRoom();
    // The stored token (followed by zero bytes up to 256) and its length.
    // Thread contract: only the network thread writes the token, while it
    // decodes an authentication reply, before it reports that reply; read it
    // only after the reply has reached you through ResponseBase (the caller's
    // queue orders the two), and never while a new authentication runs.
    const char* GetToken();
    unsigned int GetTokenlen();

    // Connections (no frame; the network thread acts on the tunnel). host is
    // a dotted IPv4 address (at most 20 characters), timeout in seconds.
    int ConnectAuth(const char* host, short port, int timeout);
    int DisConnectAuth();
    int ConnectLobby(const char* host, short port, int timeout);
    int DisConnectLobby();
    int ConnectChannellist(const char* host, short port, int timeout);
    int DisConnectChannellist();
    // kind 99: full room session; kind 2: room query connection.
    int ConnectRoom(const char* host, short port, int kind, int timeout);
    int DisConnectRoom();

    // Keep-alives; the network thread also queues them every 16 seconds
    // while the tunnel is token-logged.
    int LobbyKeepAlive();
    int RoomKeepAlive();

    // The request members of the authentication, lobby and room catalogues.
#if __has_include("RequestMembers.h")
#include "RequestMembers.h"
#endif
};

// The one static instance.
WIREKIT_API RequestBase& GetRequestInstance();
