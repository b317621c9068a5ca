// The names of the reply forms (Replies.h), for the headers that declare
// handlers and steps taking them.
#pragma once

#include "RepliesAuth.h"
#include "RepliesConnect.h"
#include "RepliesLobby.h"
#include "RepliesLobbyRooms.h"
#include "RepliesRoom.h"
#include "RepliesRoomManage.h"
#include "RepliesShared.h"

namespace ac {
namespace reply {
#define NW_FORM_NAME(name) struct name;
NW_FORMS_SHARED(NW_FORM_NAME)
NW_FORMS_AUTH(NW_FORM_NAME)
NW_FORMS_CONNECT(NW_FORM_NAME)
NW_FORMS_LOBBY(NW_FORM_NAME)
NW_FORMS_LOBBY_ROOMS(NW_FORM_NAME)
NW_FORMS_ROOM(NW_FORM_NAME)
NW_FORMS_ROOM_MANAGE(NW_FORM_NAME)
#undef NW_FORM_NAME
}  // namespace reply
}  // namespace ac
