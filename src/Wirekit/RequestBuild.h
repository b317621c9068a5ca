// What the request members of the lobby and the room tunnel share
// (Requests<Area>.cpp): the request of a tunnel, its queueing behind the
// token login, id lists and text lengths. Not exported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Wire.h"

namespace wk {
namespace requests {

// Chat and speaker texts are cut here.
constexpr int kChatMax = 65523;

// A text of `len` bytes; a negative length or a missing text with a positive
// length is refused.
inline bool lengthOk(const char* text, int len) { return len >= 0 && (text || len == 0); }

inline Request lobby(int code, uint16_t cmd, uint32_t capacity, Seq seq = Seq::Fresh, Send send = Send::Auto) {
    return Request({code, kLobby, cmd, send, capacity, seq});
}

inline int queueIf(bool precondition, Request& r, int extra = 0) { return precondition ? r.queue(extra) : -1; }

// u32 count, then count x u32 id.
inline bool idList(Request& r, const int* ids, int count, int max) {
    if (count < 0 || count > max || (count > 0 && !ids))
        return false;
    r.u32(uint32_t(count));
    for (int i = 0; i < count; ++i)
        r.u32(uint32_t(ids[i]));
    return true;
}

inline Request room(int code, uint16_t cmd, Send send, uint32_t capacity, Seq seq = Seq::Fresh) {
    return Request({code, kRoom, cmd, send, capacity, seq});
}

inline int queueRoom(Request& r, int extra = 0) { return roomTokenLogged() ? r.queue(extra) : -1; }

// The members of the named request codes log their refusals.
inline int queueLogged(Request& r, const char* name) {
    if (!roomTokenLogged()) {
        WK_LOG(LOG_ERROR, "is not token login");
        return -1;
    }
    if (r.queue() != 0) {
        WK_LOG(LOG_ERROR, "PostMessage %s error", name);
        return -1;
    }
    return 0;
}

inline int seqOnly(int code, uint16_t cmd, Send send, uint32_t capacity) {
    Request r = room(code, cmd, send, capacity);
    return queueRoom(r);
}

// u32 1 (or 0) in the sequence position, then the idx.
inline int constIdx(int code, uint16_t cmd, Send send, uint32_t capacity, Seq seq, int idx) {
    Request r = room(code, cmd, send, capacity, seq);
    r.u32(uint32_t(idx));
    return queueRoom(r);
}

}  // namespace requests
}  // namespace wk
