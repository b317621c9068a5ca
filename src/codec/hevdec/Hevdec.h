// The H.265 decoder library as its users see it: one exported function,
// hvGetDecHandle, fills a table of five operations; everything else goes
// through that table and an opaque handle.
//
// A caller appends one access unit with Control(DEC_CMD_APPEND_INPUT), calls
// Decode, and while DecodeInfo::more is 1 calls Decode again (without new
// input) to collect the next picture. Pictures come out in display order.
//
// Thread contract: a handle is used by one thread at a time; different
// handles may be used on different threads at once.
#pragma once

#include <cstddef>
#include <cstdint>

#define HEVDEC_API __attribute__((visibility("default")))

enum HevdecCode : uint32_t {
#define HEVDEC_RESULT(name, value) name = value,
#define HEVDEC_CONTROL(name, value) name = value,
#include "codec/hevdec/HevdecCodes.def"
#undef HEVDEC_RESULT
#undef HEVDEC_CONTROL
};

// Sizes the library fixes.
enum : int32_t {
    HEVDEC_INPUT_BUFFER_BYTES = 1048576,  // bytes Control may hold unread
    HEVDEC_MAX_PICTURE_BUFFERS = 64,      // picture buffers after DEC_CMD_ADD_PICTURE_BUFFERS
    HEVDEC_STATUS_PICTURE = 0,            // DecodeInfo::status: a picture is returned
    HEVDEC_STATUS_NO_PICTURE = 5,         // DecodeInfo::status: nothing is returned
};

extern "C" {

typedef struct HevdecHandle* HevdecHandlePtr;

// A decoded picture. The planes are the picture's own decoding buffer: they
// stay valid until a later Decode or Control call reuses that buffer. They
// point at the top-left sample of the conformance window.
// The record was ten 32-bit words; its three plane pointers are widened to
// pointer size here, so the layout below is that of the build's pointers.
struct DecodedPicture {
    uint8_t* luma;
    uint8_t* cb;
    uint8_t* cr;
    int32_t lumaStride;   // bytes: the coded width rounded up to a multiple of 32
    int32_t cbStride;     // bytes: half the coded width rounded up to a multiple of 16
    int32_t crStride;     // the same as cbStride
    int32_t planeCount;   // always 3
    int32_t unused;       // not written
    int32_t reserved[2];  // always 0
};

struct DecodeInfo {
    int32_t width;        // the conformance window's width
    int32_t height;       // the conformance window's height
    int32_t status;       // HEVDEC_STATUS_PICTURE or HEVDEC_STATUS_NO_PICTURE
    int32_t inputLength;  // length of the most recently appended chunk
    int32_t more;         // 1 when a further picture waits for the next Decode call
};

// Argument of DEC_CMD_APPEND_INPUT and DEC_CMD_DECODE_CHUNK. The data pointer
// is widened to pointer size (it was a 32-bit word).
struct InputChunk {
    const uint8_t* data;
    int32_t length;
};

typedef int32_t (*HevdecCreateFn)(HevdecHandlePtr* handle);
typedef int32_t (*HevdecDecodeFn)(HevdecHandlePtr handle, DecodedPicture* picture, DecodeInfo* info);
typedef int32_t (*HevdecControlFn)(HevdecHandlePtr handle, int32_t code, void* argument);
typedef int32_t (*HevdecQueryFn)(HevdecHandlePtr handle, int32_t code, int32_t* value);
typedef int32_t (*HevdecDestroyFn)(HevdecHandlePtr handle);

// The operation table, in this order.
struct DecoderOps {
    HevdecCreateFn Create;
    HevdecDecodeFn Decode;
    HevdecControlFn Control;
    HevdecQueryFn Query;
    HevdecDestroyFn Destroy;
};

// Fills `ops`; gives DEC_ERR_BAD_ARGUMENT for a null table. Allocates nothing.
HEVDEC_API int32_t hvGetDecHandle(DecoderOps* ops);
typedef int32_t (*HevdecGetDecHandleFn)(DecoderOps* ops);

}  // extern "C"

static_assert(sizeof(DecodeInfo) == 20, "DecodeInfo is five 32-bit words");
static_assert(offsetof(DecodedPicture, lumaStride) == 3 * sizeof(void*), "strides follow the three planes");
static_assert(offsetof(DecodedPicture, reserved) == 3 * sizeof(void*) + 5 * 4,
              "two reserved words close the record");
static_assert(offsetof(InputChunk, length) == sizeof(void*), "the length follows the data pointer");
static_assert(sizeof(DecoderOps) == 5 * sizeof(void*), "five operations");
