// The response intake of the tunnels' connection events: connected, failed, closed, broken.
#include "ResponseIntake.h"

#include "DataManage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ac {

using namespace intake;

// clang-format off
NW_CONN_EVENT(OnConnectAuth, (), 0, 0, kReplyAuthConnect)
NW_CONN_EVENT(OnConnectLobby, (), 0, 0, kReplyLobbyConnect)
NW_CONN_EVENT(OnConnectRoom, (), 0, 0, kReplyRoomConnect)
NW_IGNORE(OnConnectChannellist, ())
NW_IGNORE(OnConnectAuthTimeout, ())
NW_IGNORE(OnConnectLobbyTimeout, ())
NW_IGNORE(OnConnectRoomTimeout, ())
NW_IGNORE(OnConnectChannellistTimeout, ())
NW_CONN_EVENT(OnConnectAuthError, (int), 2, 0, kReplyAuthConnect)
NW_CONN_EVENT(OnConnectLobbyError, (int error), 2, error, kReplyLobbyConnect)
NW_CONN_EVENT(OnConnectRoomError, (int), 2, 0, kReplyRoomConnect)
NW_IGNORE(OnConnectChannellistError, (int))
NW_CONN_EVENT(OnAuthClose, (), -1, 1, kReplyAuthConnect)
NW_CONN_EVENT(OnLobbyClose, (), -1, 0, kReplyLobbyClose)
NW_CONN_EVENT(OnRoomClose, (), -1, 0, kReplyRoomClose)
NW_IGNORE(OnChannellistClose, ())
NW_CONN_EVENT(OnAuthTunnelError, (int), 2, 2, kReplyAuthConnect)
NW_CONN_EVENT(OnLobbyTunnelError, (int error), 2, error, kReplyLobbyClose)
NW_CONN_EVENT(OnRoomTunnelError, (int error), 2, error + 171, kReplyRoomClose)
NW_IGNORE(OnChannellistTunnelError, (int))
// clang-format on

}  // namespace ac
