// What an object's video did, counted: for its tests, its log and its
// summary lines. Every counter only grows.
//
// Thread contract: any thread (each counter is atomic on its own).
#pragma once

#include <atomic>
#include <cstdint>

namespace avlink {

// name: what it counts
#define AVLINK_VIDEO_COUNTERS(X) \
    X(picturesSent)     /* own pictures coded and sent */ \
    X(partsSent)        /* their datagrams */ \
    X(keyFramesMade)    /* own key frames made on request */ \
    X(keyRequestsTaken) /* requests for them that came */ \
    X(encodeFailures)   /* own pictures the encoder did not code */ \
    X(malformed)        /* datagrams dropped as malformed or truncated (any kind) */ \
    X(refused)          /* video parts refused: beyond the agreed size, or no video agreed */ \
    X(picturesWhole)    /* others' pictures put back together whole */ \
    X(picturesLost)     /* others' pictures found missing or incomplete */ \
    X(picturesSkipped)  /* whole pictures dropped while waiting for a key frame */ \
    X(picturesDecoded)  /* pictures decoded and handed to the listener */ \
    X(decodeFailures)   /* pictures the decoder refused */ \
    X(keyRequestsSent)  /* key frames asked of others */

struct VideoStats {
#define AVLINK_VIDEO_FIELD(name) uint64_t name = 0;
    AVLINK_VIDEO_COUNTERS(AVLINK_VIDEO_FIELD)
#undef AVLINK_VIDEO_FIELD
};

struct VideoCounters {
#define AVLINK_VIDEO_ATOMIC(name) std::atomic<uint64_t> name{0};
    AVLINK_VIDEO_COUNTERS(AVLINK_VIDEO_ATOMIC)
#undef AVLINK_VIDEO_ATOMIC

    VideoStats snapshot() const {
        VideoStats s;
#define AVLINK_VIDEO_COPY(name) s.name = name.load();
        AVLINK_VIDEO_COUNTERS(AVLINK_VIDEO_COPY)
#undef AVLINK_VIDEO_COPY
        return s;
    }
};

}  // namespace avlink
