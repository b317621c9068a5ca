// The recording encoder library of the factory's tests.
#include "RecordingEncoder.h"

#include "Hevenc.h"

#include <cstring>
#include <new>
#include <vector>

// Stands in for libHevenc.so: hvGetEncHandle fills the caller's table with the functions here,
// which compress nothing but log Control calls and write predictable payloads. The log and the
// over-report switch are globals, shared by all handles and by whoever else opens the same loaded
// library. That is how a test reads what the encoder object sent.
#define RECORDING_API __attribute__((visibility("default")))

struct HevencHandle {
    // With 1, every frame is a key frame until an interval arrives.
    int32_t interval = 1;
    int32_t frames = 0;
    bool haveInput = false;
};

namespace {

std::vector<RecordedControl> gCalls;
bool gOverreport = false;

int32_t create(HevencHandle** out) {
    *out = new (std::nothrow) HevencHandle;
    return *out ? 0 : static_cast<int32_t>(ENC_ERR_NO_MEMORY);
}

int32_t control(HevencHandle* h, int32_t code, void* argument) {
    const bool input = static_cast<uint32_t>(code) == ENC_CMD_SET_INPUT;
    // The input command's argument is a picture struct, so it is not read as an int32.
    const int32_t value = input ? 0 : *static_cast<const int32_t*>(argument);
    gCalls.push_back({code, value});
    if (input)
        h->haveInput = true;
    if (static_cast<uint32_t>(code) == ENC_PARAM_KEY_INTERVAL)
        h->interval = value;
    return 0;
}

int32_t query(HevencHandle*, int32_t, int32_t*) { return static_cast<int32_t>(ENC_ERR_UNKNOWN_CODE); }

int32_t encode(HevencHandle* h, EncOutput* out, EncFrameInfo* info) {
    if (!h->haveInput)
        return static_cast<int32_t>(ENC_ERR_NO_INPUT);
    // 5, 6 or 7 bytes in turn: frame 16 gives 5 + 16 % 3 = 6.
    const int32_t n = 5 + h->frames % 3;
    if (n > out->length)
        return static_cast<int32_t>(ENC_ERR_OVERFLOW);
    std::memset(out->buffer, h->frames & 0xFF, static_cast<size_t>(n));
    out->length = gOverreport ? out->length + 1 : n;
    info->frameNumber = h->frames;
    info->payloadLength = n;
    info->keyFrame = h->frames % h->interval == 0;
    ++h->frames;
    return 0;
}

int32_t destroy(HevencHandle* h) {
    delete h;
    return 0;
}

}  // namespace

extern "C" RECORDING_API int32_t hvGetEncHandle(EncoderOps* ops) {
    if (!ops)
        return static_cast<int32_t>(ENC_ERR_BAD_ARGUMENT);
    *ops = EncoderOps{create, encode, control, query, destroy};
    return 0;
}

// The pointer holds only until the next Control call or reset, so callers copy first.
extern "C" RECORDING_API const RecordedControl* recordedControls(int32_t* count) {
    *count = static_cast<int32_t>(gCalls.size());
    return gCalls.data();
}

extern "C" RECORDING_API void resetRecording() { gCalls.clear(); }

extern "C" RECORDING_API void overreport(int32_t on) { gOverreport = on != 0; }
