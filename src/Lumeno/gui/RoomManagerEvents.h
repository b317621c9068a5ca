// The room-manager form's game events raised on the application's game
// machine (the room states answer them). Main thread only.
#pragma once

#include "gui/RoomManager.h"

// The one object of the process that CRoomManager raises its events through.
IRoomManagerEvents* roomManagerEventsToMachine();
