#include "lobby/RoomFlags.h"

bool g_bLeaveRoomAfterMic = false;
bool g_bLeaveGreenRoomAfterMic = false;
bool g_bPracticeRoom = false;
