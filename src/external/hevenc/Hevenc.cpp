// The encoder library over libx265: the five operations and the handle.
//
// The encoder is opened at the first Encode after the parameters changed,
// so that the six parameters may arrive in any order; a picture encoded
// under new parameters starts with a key frame. Parameters sent again
// unchanged keep the encoder but make the next picture a key frame: that
// is how a caller asks for one.
#include "Hevenc.h"

#include <x265.h>

#include <cstring>
#include <new>

struct HevencHandle {
    int32_t bitRate = 0;  // bits per second
    int32_t frameRate = 0;
    int32_t width = 0, height = 0;
    int32_t keyInterval = 0;
    int32_t rateMode = ENC_RATE_AVERAGE_BIT_RATE;
    EncInputPicture input{};
    bool haveInput = false;
    bool dirty = true;    // the parameters changed since the encoder was opened
    bool keyNext = true;  // parameters were sent: the next picture is a key frame
    x265_param* param = nullptr;
    x265_encoder* encoder = nullptr;
    int32_t frames = 0;  // pictures encoded since the encoder was opened
};

namespace {

int32_t code(uint32_t c) { return static_cast<int32_t>(c); }

void closeEncoder(HevencHandle* h) {
    if (h->encoder)
        x265_encoder_close(h->encoder);
    if (h->param)
        x265_param_free(h->param);
    h->encoder = nullptr;
    h->param = nullptr;
}

// libx265 settings for the parameters: fastest preset without latency, no
// B-frames, one reference, parameter sets repeated on every key frame (IDR),
// average bit rate; no wavefronts, no information SEI, no thread pool.
int32_t openEncoder(HevencHandle* h) {
    closeEncoder(h);
    if (h->width <= 0 || h->height <= 0 || (h->width & 1) || (h->height & 1) || h->frameRate <= 0 ||
        h->bitRate <= 0 || h->keyInterval <= 0 || h->rateMode != ENC_RATE_AVERAGE_BIT_RATE)
        return code(ENC_ERR_ENCODER);
    x265_param* p = x265_param_alloc();
    if (!p)
        return code(ENC_ERR_NO_MEMORY);
    h->param = p;
    if (x265_param_default_preset(p, "ultrafast", "zerolatency") != 0)
        return code(ENC_ERR_ENCODER);
    p->logLevel = X265_LOG_NONE;
    p->sourceWidth = h->width;
    p->sourceHeight = h->height;
    p->internalCsp = X265_CSP_I420;
    p->fpsNum = static_cast<uint32_t>(h->frameRate);
    p->fpsDenom = 1;
    p->bframes = 0;
    p->maxNumReferences = 1;
    p->keyframeMax = h->keyInterval;
    p->keyframeMin = h->keyInterval;
    p->bOpenGOP = 0;
    p->bRepeatHeaders = 1;
    p->bAnnexB = 1;
    p->bEmitInfoSEI = 0;
    p->bEnableWavefront = 0;
    p->frameNumThreads = 1;
    p->rc.rateControlMode = X265_RC_ABR;
    p->rc.bitrate = h->bitRate / 1000 > 0 ? h->bitRate / 1000 : 1;  // kilobits per second
    if (x265_param_parse(p, "pools", "none") != 0)
        return code(ENC_ERR_ENCODER);
    h->encoder = x265_encoder_open(p);
    if (!h->encoder)
        return code(ENC_ERR_ENCODER);
    h->dirty = false;
    h->frames = 0;
    return 0;
}

int32_t encoderCreate(HevencHandle** out) {
    if (!out)
        return code(ENC_ERR_BAD_ARGUMENT);
    *out = new (std::nothrow) HevencHandle;
    return *out ? 0 : code(ENC_ERR_NO_MEMORY);
}

int32_t* parameter(HevencHandle* h, int32_t c) {
    switch (static_cast<uint32_t>(c)) {
        case ENC_PARAM_BIT_RATE: return &h->bitRate;
        case ENC_PARAM_FRAME_RATE: return &h->frameRate;
        case ENC_PARAM_WIDTH: return &h->width;
        case ENC_PARAM_HEIGHT: return &h->height;
        case ENC_PARAM_KEY_INTERVAL: return &h->keyInterval;
        case ENC_PARAM_RATE_MODE: return &h->rateMode;
        default: return nullptr;
    }
}

int32_t encoderControl(HevencHandle* h, int32_t c, void* argument) {
    if (!h || !argument)
        return code(ENC_ERR_BAD_ARGUMENT);
    if (static_cast<uint32_t>(c) == ENC_CMD_SET_INPUT) {
        const auto* in = static_cast<const EncInputPicture*>(argument);
        if (!in->y || !in->cb || !in->cr)
            return code(ENC_ERR_BAD_ARGUMENT);
        h->input = *in;
        h->haveInput = true;
        return 0;
    }
    int32_t* p = parameter(h, c);
    if (!p)
        return code(ENC_ERR_UNKNOWN_CODE);
    const int32_t v = *static_cast<const int32_t*>(argument);
    if (v <= 0 || (static_cast<uint32_t>(c) == ENC_PARAM_RATE_MODE && v != ENC_RATE_AVERAGE_BIT_RATE))
        return code(ENC_ERR_BAD_ARGUMENT);
    if (*p != v)
        h->dirty = true;
    *p = v;
    h->keyNext = true;
    return 0;
}

int32_t encoderQuery(HevencHandle* h, int32_t c, int32_t* value) {
    if (!h || !value)
        return code(ENC_ERR_BAD_ARGUMENT);
    const int32_t* p = parameter(h, c);
    if (!p)
        return code(ENC_ERR_UNKNOWN_CODE);
    *value = *p;
    return 0;
}

int32_t encoderEncode(HevencHandle* h, EncOutput* output, EncFrameInfo* info) {
    if (!h || !output || !info || !output->buffer || output->length < 0)
        return code(ENC_ERR_BAD_ARGUMENT);
    if (!h->haveInput)
        return code(ENC_ERR_NO_INPUT);
    if (h->dirty || !h->encoder)
        if (int32_t rc = openEncoder(h))
            return rc;
    x265_picture in;
    x265_picture_init(h->param, &in);
    in.colorSpace = X265_CSP_I420;
    in.bitDepth = 8;
    in.planes[0] = const_cast<uint8_t*>(h->input.y);
    in.planes[1] = const_cast<uint8_t*>(h->input.cb);
    in.planes[2] = const_cast<uint8_t*>(h->input.cr);
    in.stride[0] = h->width;
    in.stride[1] = in.stride[2] = h->width / 2;
    in.pts = h->frames;
    if (h->keyNext)
        in.sliceType = X265_TYPE_IDR;
    x265_picture out;
    x265_picture_init(h->param, &out);
    x265_nal* nals = nullptr;
    uint32_t count = 0;
    // Without look-ahead and B-frames every picture comes out of its own call.
    if (x265_encoder_encode(h->encoder, &nals, &count, &in, &out) != 1)
        return code(ENC_ERR_ENCODER);
    size_t size = 0;
    for (uint32_t i = 0; i < count; ++i)
        size += nals[i].sizeBytes;
    if (size > static_cast<size_t>(output->length))
        return code(ENC_ERR_OVERFLOW);
    uint8_t* at = output->buffer;
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(at, nals[i].payload, nals[i].sizeBytes);
        at += nals[i].sizeBytes;
    }
    output->length = static_cast<int32_t>(size);
    info->frameNumber = h->frames++;
    info->payloadLength = static_cast<int32_t>(size);
    info->keyFrame = out.sliceType == X265_TYPE_IDR ? 1 : 0;
    h->keyNext = false;
    info->reserved = 0;
    return 0;
}

int32_t encoderDestroy(HevencHandle* h) {
    if (!h)
        return code(ENC_ERR_BAD_ARGUMENT);
    closeEncoder(h);
    delete h;
    return 0;
}

}  // namespace

extern "C" HEVENC_API int32_t hvGetEncHandle(EncoderOps* ops) {
    if (!ops)
        return code(ENC_ERR_BAD_ARGUMENT);
    ops->Create = encoderCreate;
    ops->Encode = encoderEncode;
    ops->Control = encoderControl;
    ops->Query = encoderQuery;
    ops->Destroy = encoderDestroy;
    return 0;
}
