// A library the queue tests open with dlopen, built twice: the post probe
// posts to a thread, the pump probe takes a message from its caller's queue.
// Each links the platform layer as every deliverable does.
#include "platform/ThreadMessage.h"

#include <cstdint>

extern "C" {

#if defined(QUEUE_PROBE_post)
__attribute__((visibility("default"))) bool probePost(uint32_t threadId, uint32_t message, intptr_t lparam) {
    return plat::postThreadMessage(threadId, message, 0, lparam);
}
#endif

#if defined(QUEUE_PROBE_pump)
__attribute__((visibility("default"))) void probeEnsureQueue() { plat::ensureThreadQueue(); }

__attribute__((visibility("default"))) bool probeTake(uint32_t waitMs, uint32_t* message, intptr_t* lparam) {
    plat::ThreadMessage m;
    if (!plat::getThreadMessage(&m, waitMs))
        return false;
    *message = m.message;
    *lparam = m.lparam;
    return true;
}
#endif
}
