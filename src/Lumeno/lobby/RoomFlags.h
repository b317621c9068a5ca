// The process-wide values of the room changes, which the lobby and the
// room states share across their transitions. Main thread only.
#pragma once

// Leave the hundred-seat room (respectively the practice room) once my
// singing microphone has been given up.
extern bool g_bLeaveRoomAfterMic;
extern bool g_bLeaveGreenRoomAfterMic;
// True while the current room is a practice room.
extern bool g_bPracticeRoom;
