// The five operations of the decoder and the handle behind them.
#include "codec/hevdec/DecoderApi.h"

#include "codec/hevdec/FrameLog.h"
#include "codec/hevdec/FrontEnd.h"
#include "codec/hevdec/Memory.h"

#include <cstring>
#include <ctime>
#include <new>

// The opaque handle (fields in this order).
struct HevdecHandle {
    // Both this struct and the input buffer come from allocBlock, while the context comes from
    // newInBlock, so each is released by its own counterpart in destroyHandle.
    int32_t tag;                 // kAllocationTag
    void* allocatorHook;         // always null: the built-in allocator serves
    // Decode reports this as inputLength, including on calls that only hand out a queued picture.
    int32_t lastAppendedLength;  // of the last DEC_CMD_APPEND_INPUT chunk
    uint8_t* input;              // HEVDEC_INPUT_BUFFER_BYTES bytes
    // Stays inside the input buffer: Decode advances it past the consumed bytes, and the next
    // append moves it back to the start.
    uint8_t* readPosition;       // first unread byte
    int32_t unread;              // bytes from readPosition to the end of the data
    // While this is above zero, Decode skips the front end and only takes further output.
    int32_t morePending;         // `more` of the last DecodeInfo returned
    hevdec::DecoderContext* context;
    int32_t frameCounter;  // Decode calls that reached the output step
};

namespace hevdec {

namespace {

constexpr int32_t kLibraryVersion = 1;

// The status and operation codes are compared and masked as unsigned values, while the interface
// returns int32_t; this converts between the two.
int32_t code(uint32_t c) { return static_cast<int32_t>(c); }

struct LocalTime {
    int year, month, day, hour, minute, second, millisecond;
};

// Local wall-clock time, used only for the log. The tm fields count years from 1900 and months
// from 0, hence the two corrections; 999999999 ns divides down to 999, so the milliseconds always
// fit three digits.
LocalTime now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    return {tm.tm_year + 1900,
            tm.tm_mon + 1,
            tm.tm_mday,
            tm.tm_hour,
            tm.tm_min,
            tm.tm_sec,
            static_cast<int>(ts.tv_nsec / 1000000)};
}

// The handle's block goes after the context and the input buffer because both pointers are read
// from it.
int32_t destroyHandle(HevdecHandle* h) {
    deleteInBlock(h->context);
    freeBlock(h->input);
    freeBlock(h);
    frameLog().close();
    return 0;
}

// Moves every waiting picture to the output queue and drops what is queued.
// Nothing is handed out: a flush comes with a seek or a stop, and pictures
// of the stretch left behind would show out of place.
void flush(HevdecHandle* h) {
    PictureStore& store = h->context->store;
    // Bumping has to come first: the loop below empties only the output queue, so pictures still
    // waiting in the store would survive it.
    store.bump(0);
    while (store.popOutput()) {
    }
    // With nothing left queued, the next Decode must go back to the front end instead of trying to
    // drain output.
    h->morePending = 0;
}

// One call either parses all unread input and then takes output, or, when the previous call left
// more pictures pending, only takes output. In the second case the unread bytes stay untouched and
// the result is 0.
int32_t decodeImpl(HevdecHandle* h, DecodedPicture* picture, DecodeInfo* info) {
    const LocalTime start = now();
    FrameLog& log = frameLog();
    int32_t result = 0;
    if (h->morePending <= 0) {
        // Cleared up front so that an early error return does not leave the caller with a stale
        // `more`.
        info->more = 0;
        const int32_t before = h->unread;
        result = runFrontEnd(*h->context, h->readPosition, static_cast<size_t>(h->unread));
        log.print("p_h265dec_front->left_buf_len = %d, used_len = %d, ret = %d\n", before, before, result);
        // The whole buffer counts as consumed whatever the front end returned, so a chunk that
        // failed is not parsed again on the next call.
        h->readPosition += before;
        h->unread = 0;
        // Any of these three bits ends the call before the output step: no picture is taken and
        // frameCounter stays as it is. Bit 31 is among them, so every negative result stops here.
        // Other nonzero results still go through output and are returned at the end.
        if (static_cast<uint32_t>(result) & 0x82100000u)
            return result;
    }
    takeOutput(*h->context, *picture, *info);
    h->morePending = info->more;
    info->inputLength = h->lastAppendedLength;
    ++h->frameCounter;
    // Kept: an unbounded log, timed by the time of day (negative across midnight), in the lines its readers know.
    const LocalTime end = now();
    log.print("FrameNum = %d \t, System Time: %4d/%02d/%02d %02d:%02d:%02d.%03d\n", h->frameCounter, end.year,
              end.month, end.day, end.hour, end.minute, end.second, end.millisecond);
    // Milliseconds since midnight: 01:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 =
    // 3723004.
    auto ms = [](const LocalTime& t) { return ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond; };
    log.print("Frame decoder time = %d ms\n", ms(end) - ms(start));
    return result;
}

// The meaning of `argument` depends on the operation: a chunk, a pointer to a 32-bit value, a
// plain value, or ignored.
int32_t controlImpl(HevdecHandle* h, int32_t op, void* argument) {
    DecoderContext& ctx = *h->context;
    switch (static_cast<uint32_t>(op)) {
        case DEC_CMD_APPEND_INPUT: {
            const InputChunk* chunk = static_cast<const InputChunk*>(argument);
            // A null data pointer is accepted only with length 0; such an append adds nothing but
            // still sets lastAppendedLength to 0.
            if (!chunk || chunk->length < 0 || (chunk->length > 0 && !chunk->data))
                return code(DEC_ERR_BAD_ARGUMENT);
            // Summed in 64 bits so that a length near INT32_MAX cannot wrap past the check.
            // Filling the buffer exactly is allowed; a chunk that does not fit is refused whole,
            // with the buffer unchanged.
            if (int64_t{h->unread} + chunk->length > HEVDEC_INPUT_BUFFER_BYTES)
                return code(DEC_ERR_BAD_ARGUMENT);
            // Unread bytes slide to the front so the free room is one piece behind them. Source
            // and destination can overlap, which is why this is memmove and not memcpy.
            std::memmove(h->input, h->readPosition, static_cast<size_t>(h->unread));
            if (chunk->length > 0)
                std::memcpy(h->input + h->unread, chunk->data, static_cast<size_t>(chunk->length));
            h->readPosition = h->input;
            h->unread += chunk->length;
            h->lastAppendedLength = chunk->length;
            return 0;
        }
        // Parses one chunk directly, bypassing the handle's input buffer: bytes appended earlier
        // stay unread and lastAppendedLength keeps its value.
        case DEC_CMD_DECODE_CHUNK: {
            const InputChunk* chunk = static_cast<const InputChunk*>(argument);
            if (!chunk || chunk->length < 0 || (chunk->length > 0 && !chunk->data))
                return code(DEC_ERR_BAD_ARGUMENT);
            if (chunk->length == 0)
                return code(DEC_ERR_NEED_DATA);
            // The front end works on a temporary copy, released on leaving this case, so the
            // caller's buffer is only read.
            AlignedBlock copy = makeBlock(static_cast<size_t>(chunk->length));
            if (!copy)
                return code(DEC_ERR_NO_MEMORY);
            std::memcpy(copy.get(), chunk->data, static_cast<size_t>(chunk->length));
            // Remains set after this call until DEC_PARAM_OUTPUT_NOW stores another value.
            ctx.outputNow = 1;
            runFrontEnd(ctx, copy.get(), static_cast<size_t>(chunk->length));
            return 0;
        }
        case DEC_CMD_FLUSH: flush(h); return 0;
        case DEC_CMD_CLEAR_HOLD: ctx.hold = 0; return 0;
        case DEC_CMD_SINGLE_THREAD: return 0;
        case DEC_CMD_ADD_PICTURE_BUFFERS: {
            const uint32_t* count = static_cast<const uint32_t*>(argument);
            if (!count)
                return code(DEC_ERR_BAD_ARGUMENT);
            const uint32_t current = static_cast<uint32_t>(ctx.store.bufferCount);
            // Comparing with the remaining room, not with a sum, keeps a huge count such as
            // 0xFFFFFFFF from wrapping round to a small total.
            if (*count > HEVDEC_MAX_PICTURE_BUFFERS - current)
                return code(DEC_ERR_UNKNOWN_CODE);
            // Takes effect when the buffers are allocated, at activation.
            if (!ctx.store.allocated)
                ctx.store.bufferCount = static_cast<int>(current + *count);
            return 0;
        }
        // The pointer's own value is stored and never dereferenced, so null is valid here and
        // stores 0.
        case DEC_PARAM_TAG: ctx.tag = reinterpret_cast<uintptr_t>(argument); return 0;
        case DEC_PARAM_RATE:
            if (!argument)
                return code(DEC_ERR_BAD_ARGUMENT);
            ctx.rate = *static_cast<const int32_t*>(argument);
            return 0;
        case DEC_PARAM_OUTPUT_NOW:
            if (!argument)
                return code(DEC_ERR_BAD_ARGUMENT);
            // Choosing an output mode also lifts the hold, as DEC_CMD_CLEAR_HOLD does.
            ctx.hold = 0;
            ctx.outputNow = *static_cast<const int32_t*>(argument);
            return 0;
        case DEC_PARAM_FILTER_SKIP:
            if (!argument)
                return code(DEC_ERR_BAD_ARGUMENT);
            ctx.filterSkip = *static_cast<const int32_t*>(argument);
            return 0;
        default: return code(DEC_ERR_UNKNOWN_CODE);
    }
}

}  // namespace

// Allocates the handle, then the input buffer, then the context; a step that returns null frees
// the earlier ones. *out is written only on success, so after an error the caller's pointer keeps
// its old value.
int32_t decoderCreate(HevdecHandle** out) {
    if (!out)
        return code(DEC_ERR_BAD_ARGUMENT);
    try {
        HevdecHandle* h = static_cast<HevdecHandle*>(allocBlock(sizeof(HevdecHandle)));
        if (!h)
            return code(DEC_ERR_NO_MEMORY);
        h->tag = kAllocationTag;
        h->input = static_cast<uint8_t*>(allocBlock(HEVDEC_INPUT_BUFFER_BYTES));
        if (!h->input) {
            freeBlock(h);
            return code(DEC_ERR_NO_MEMORY);
        }
        // An empty buffer starts with the read position at its beginning, which the first append
        // relies on when it moves unread bytes.
        h->readPosition = h->input;
        h->context = newInBlock<DecoderContext>();
        if (!h->context) {
            freeBlock(h->input);
            freeBlock(h);
            return code(DEC_ERR_NO_MEMORY);
        }
        initContext(*h->context);
        FrameLog& log = frameLog();
        log.open();
        log.print("Dec Version No.%d\n", kLibraryVersion);
        h->frameCounter = 0;
        *out = h;
        return 0;
    } catch (...) {
        return code(DEC_ERR_NO_MEMORY);
    }
}

int32_t decoderDecode(HevdecHandle* h, DecodedPicture* picture, DecodeInfo* info) {
    if (!h || !picture || !info)
        return code(DEC_ERR_BAD_ARGUMENT);
    // Exceptions stop here and become a status code, so none passes through the function table to
    // the caller.
    try {
        return decodeImpl(h, picture, info);
    } catch (...) {
        return code(DEC_ERR_NO_MEMORY);
    }
}

int32_t decoderControl(HevdecHandle* h, int32_t op, void* argument) {
    if (!h)
        return code(DEC_ERR_BAD_ARGUMENT);
    try {
        return controlImpl(h, op, argument);
    } catch (...) {
        return code(DEC_ERR_NO_MEMORY);
    }
}

int32_t decoderQuery(HevdecHandle* h, int32_t op, int32_t* value) {
    if (!h)
        return code(DEC_ERR_BAD_ARGUMENT);
    // The operation is checked before the pointer, so an unknown code with a null value reports
    // DEC_ERR_UNKNOWN_CODE.
    if (static_cast<uint32_t>(op) != DEC_PARAM_FILTER_SKIP)
        return code(DEC_ERR_UNKNOWN_CODE);
    if (!value)
        return code(DEC_ERR_BAD_ARGUMENT);
    *value = h->context->filterSkip;
    return 0;
}

// Frees the handle, its input buffer and its context, so pointers obtained from decoderContext end
// with it too.
int32_t decoderDestroy(HevdecHandle* h) {
    if (!h)
        return code(DEC_ERR_BAD_ARGUMENT);
    return destroyHandle(h);
}

DecoderContext* decoderContext(HevdecHandle* h) { return h ? h->context : nullptr; }

// The table receives the argument-checking entry points, not the Impl functions, which assume a
// valid handle.
void fillDecoderOps(DecoderOps& ops) {
    ops.Create = decoderCreate;
    ops.Decode = decoderDecode;
    ops.Control = decoderControl;
    ops.Query = decoderQuery;
    ops.Destroy = decoderDestroy;
}

}  // namespace hevdec
