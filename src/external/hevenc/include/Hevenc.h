// The H.265 encoder library as its users see it: one exported function,
// hvGetEncHandle, fills a table of five operations in the order of the
// decoder library's table (create, encode, control, query, destroy).
//
// A caller sets the six parameters with Control, then per picture hands the
// packed I420 planes over with ENC_CMD_SET_INPUT and calls Encode, which
// writes the picture's Annex B payload (parameter sets on every key frame,
// no B-frames, one reference picture) into the caller's buffer. Key frames
// come at the key-frame interval and at the first picture after any
// parameter was set, changed or not: sending the parameters again is how a
// caller asks for a key frame.
//
// Thread contract: a handle is used by one thread at a time; different
// handles may be used on different threads at once.
#pragma once

#include <cstddef>
#include <cstdint>

#define HEVENC_API __attribute__((visibility("default")))

enum HevencCode : uint32_t {
#define HEVENC_RESULT(name, value) name = value,
#define HEVENC_CONTROL(name, value) name = value,
#include "HevencCodes.def"
#undef HEVENC_RESULT
#undef HEVENC_CONTROL
};

// Values of ENC_PARAM_RATE_MODE.
enum : int32_t { ENC_RATE_AVERAGE_BIT_RATE = 2 };

extern "C" {

typedef struct HevencHandle* HevencHandlePtr;

// Argument of ENC_CMD_SET_INPUT: the planes of one packed I420 picture of
// the configured size (luma rows of width bytes, then quarter-size Cb and
// Cr). They must stay valid until Encode returns. The plane words were 32
// bits; they are pointer-sized here.
struct EncInputPicture {
    const uint8_t* y;
    const uint8_t* cb;
    const uint8_t* cr;
};

// Where Encode writes: the caller's buffer, and in `length` its capacity on
// the way in and the payload's length on the way out. The buffer pointer is
// pointer-sized (it was a 32-bit word).
struct EncOutput {
    uint8_t* buffer;
    int32_t length;
};

// What one Encode produced.
struct EncFrameInfo {
    int32_t frameNumber;    // pictures encoded before this one
    int32_t payloadLength;  // bytes written
    int32_t keyFrame;       // non-zero for a key frame (an IDR picture)
    int32_t reserved;       // 0
};

typedef int32_t (*HevencCreateFn)(HevencHandlePtr* handle);
typedef int32_t (*HevencEncodeFn)(HevencHandlePtr handle, EncOutput* output, EncFrameInfo* info);
typedef int32_t (*HevencControlFn)(HevencHandlePtr handle, int32_t code, void* argument);
typedef int32_t (*HevencQueryFn)(HevencHandlePtr handle, int32_t code, int32_t* value);
typedef int32_t (*HevencDestroyFn)(HevencHandlePtr handle);

// The operation table, in this order.
struct EncoderOps {
    HevencCreateFn Create;
    HevencEncodeFn Encode;
    HevencControlFn Control;
    HevencQueryFn Query;
    HevencDestroyFn Destroy;
};

// Fills `ops`; gives ENC_ERR_BAD_ARGUMENT for a null table. Allocates nothing.
HEVENC_API int32_t hvGetEncHandle(EncoderOps* ops);
typedef int32_t (*HevencGetEncHandleFn)(EncoderOps* ops);

}  // extern "C"

static_assert(offsetof(EncOutput, length) == sizeof(void*), "the length follows the buffer pointer");
static_assert(offsetof(EncFrameInfo, keyFrame) == 8, "the key-frame flag is the third word");
static_assert(sizeof(EncoderOps) == 5 * sizeof(void*), "five operations");
