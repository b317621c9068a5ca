// The reply forms, handler ids and reply kinds of the tunnels' connection events (ResponseConnect.cpp).
// See ReplyForm.h for how a form is declared, Replies.h for how the slots and
// handlers use them.
#pragma once

// A tunnel's event (kinds 1, 3 to 6): 0 connected, 2 failed, -1 closed; the
// detail (the error); a lobby close handed back once behind a waiting notice
// carries 1 after them.
#define NW_FORM_ConnEvent(F, IF) F(Int, event) F(Int, detail) F(Maybe<Int>, handedBack)

#define NW_FORMS_CONNECT(X) X(ConnEvent)

// The handlers of the area's slots: X(handler id, form).
#define NW_HANDLERS_CONNECT(X) \
    X(OnAuthClose, ConnEvent) \
    X(OnAuthTunnelError, ConnEvent) \
    X(OnConnectAuth, ConnEvent) \
    X(OnConnectAuthError, ConnEvent) \
    X(OnConnectLobby, ConnEvent) \
    X(OnConnectLobbyError, ConnEvent) \
    X(OnConnectRoom, ConnEvent) \
    X(OnConnectRoomError, ConnEvent) \
    X(OnLobbyClose, ConnEvent) \
    X(OnLobbyTunnelError, ConnEvent) \
    X(OnRoomClose, ConnEvent) \
    X(OnRoomTunnelError, ConnEvent)

// The reply kinds the area's slots push: X(kind, number, form).
#define NW_KINDS_CONNECT(X) \
    X(kReplyAuthConnect, 1, ConnEvent) /* the authentication tunnel connected, failed or closed */ \
    X(kReplyLobbyConnect, 3, ConnEvent) \
    X(kReplyLobbyClose, 4, ConnEvent) /* the lobby tunnel closed or broke */ \
    X(kReplyRoomConnect, 5, ConnEvent) \
    X(kReplyRoomClose, 6, ConnEvent) \
    X(kReplyLobbyRelogin, 7, None) /* the automatic lobby login put me back in my lobby */
