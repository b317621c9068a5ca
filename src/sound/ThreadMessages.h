// The processing thread's messages: (name, id). Ids 10, 15 and 16 and every
// id above 21 are taken from the list and ignored (22 is posted to wait for
// the thread).
//
// To add a message: a line here, its poster, and its case in
// CSoundProcessThread::OnMessage.
#pragma once

#define SONMOD_THREAD_MESSAGES(X) \
    X(MSG_INIT, 1)                  /* manager init: wparam the manager */ \
    X(MSG_UNINIT, 2)                /* manager release */ \
    X(MSG_START_LYRIC_TIMER, 3)     /* singing without a microphone */ \
    X(MSG_STOP_LYRIC_TIMER, 4)      /* StopInput */ \
    X(MSG_SEND_REMIXDATA, 5)        /* one captured frame: frame number and capture position, or a FILETIME */ \
    X(MSG_SEND_MIC, 6)              /* one raw host-microphone frame */ \
    X(MSG_SOFTMIX_MUSIC, 7)         /* one music frame to the soft-mix output */ \
    X(MSG_SEND_VC_MUSIC, 8)         /* one virtual-camera music frame */ \
    X(MSG_SET_RECORD_COUNTER, 9)    /* wparam: the next record's sequence number */ \
    X(MSG_STOP_SEND, 10)            /* ignored */ \
    X(MSG_RECORDING_MUTE, 11)       /* capture could not start */ \
    X(MSG_MIC_LEVEL, 12)            /* wparam: a captured block's level */ \
    X(MSG_PLAYER_STATUS, 13)        /* a player's status change */ \
    X(MSG_PLAYER_LEVEL, 14)         /* a player's block level */ \
    X(MSG_OPEN_DUMPS, 17)           /* startSend */ \
    X(MSG_CLOSE_DUMPS, 18)          /* StopInput */ \
    X(MSG_FLUSH_EFFECTS, 19)        /* StopInput: the effects' tails */ \
    X(MSG_PLAYER_DATA, 20)          /* a block the song player played */ \
    X(MSG_PLAYER_SHARED_MEMORY, 21) /* text: the mapping name; wparam: its size */ \
    X(MSG_SYNC, 22)                 /* nothing: the poster waits until the frames before it are done */

namespace sonmod {

enum ThreadMessageId : int {
#define SONMOD_MSG_ID(name, id) name = id,
    SONMOD_THREAD_MESSAGES(SONMOD_MSG_ID)
#undef SONMOD_MSG_ID
};

}  // namespace sonmod
