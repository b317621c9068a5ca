// The encoder object.
#include "codec/vicodec/VideoEncoder.h"

namespace vicodec {

namespace {

constexpr const char* kLibrary = "libHevenc.so";
constexpr const char* kEntry = "hvGetEncHandle";
constexpr int32_t kSlowRate = 10;  // frames per second below which the base interval is fixed
constexpr int32_t kSlowBaseInterval = 15;

void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

int32_t keyFrameInterval(int32_t framesPerSecond) {
    const int32_t base = framesPerSecond < kSlowRate ? kSlowBaseInterval : framesPerSecond * 3 / 2;
    return base / 4 * 4 + 4;
}

VideoEncoder::~VideoEncoder() { close(); }

void VideoEncoder::close() {
    if (handle_)
        ops_.Destroy(handle_);
    handle_ = nullptr;
    library_.unload();
}

bool VideoEncoder::Open() {
    if (handle_) {
        ops_.Destroy(handle_);
        handle_ = nullptr;
        started_ = false;
    }
    if (!library_.loaded() && !library_.load(kLibrary, kEntry))
        return false;
    if (reinterpret_cast<HevencGetEncHandleFn>(library_.entry())(&ops_) != 0)
        return false;
    return ops_.Create(&handle_) == 0;
}

void VideoEncoder::SetParams(int32_t width, int32_t height, int32_t framesPerSecond, int32_t kilobitsPerSecond) {
    if (width <= 0 || height <= 0 || framesPerSecond <= 0 || kilobitsPerSecond <= 0)
        return;
    width_ = width;
    height_ = height;
    framesPerSecond_ = framesPerSecond;
    kilobitsPerSecond_ = kilobitsPerSecond;
}

int32_t VideoEncoder::Start() {
    if (!handle_)
        return -1;
    // Results are not checked: a value the encoder refuses fails the next Encode.
    const struct {
        uint32_t code;
        int32_t value;
    } params[] = {
        {ENC_PARAM_BIT_RATE, kilobitsPerSecond_ * 1000},
        {ENC_PARAM_FRAME_RATE, framesPerSecond_},
        {ENC_PARAM_WIDTH, width_},
        {ENC_PARAM_HEIGHT, height_},
        {ENC_PARAM_KEY_INTERVAL, keyFrameInterval(framesPerSecond_)},
        {ENC_PARAM_RATE_MODE, ENC_RATE_AVERAGE_BIT_RATE},
    };
    for (const auto& p : params) {
        int32_t value = p.value;
        ops_.Control(handle_, static_cast<int32_t>(p.code), &value);
    }
    startedWidth_ = width_;
    startedHeight_ = height_;
    started_ = true;
    return 0;
}

int32_t VideoEncoder::Encode(const uint8_t* picture, uint8_t* output) {
    if (!started_ || !handle_ || !picture || !output)
        return -1;
    // The buffers are sized by the stored size: it must be the one started.
    if (width_ != startedWidth_ || height_ != startedHeight_)
        return -1;
    const size_t lumaBytes = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // Packed I420 as the peers lay it out: quarter-size chroma, cut for odd sizes (the encoder takes even ones).
    input_.y = picture;
    input_.cb = picture + lumaBytes;
    input_.cr = picture + lumaBytes + lumaBytes / 4;
    output_.buffer = output + kFrameHeaderBytes;
    output_.length = static_cast<int32_t>(lumaBytes * 3);
    if (ops_.Control(handle_, static_cast<int32_t>(ENC_CMD_SET_INPUT), &input_) != 0)
        return -1;
    if (ops_.Encode(handle_, &output_, &info_) != 0)
        return -1;
    if (output_.length < 0 || static_cast<size_t>(output_.length) > lumaBytes * 3)
        return -1;  // an encoder that reports more than the room it was given
    const size_t n = static_cast<size_t>(output_.length);
    const bool key = info_.keyFrame != 0;
    output[kFrameHeaderBytes + n] = key ? 1 : 0;
    output[kFrameHeaderBytes + n + 1] = 1;
    if (key) {
        ++keyFrames_;
        sinceKey_ = 0;
    } else {
        ++sinceKey_;
    }
    putLe32(output, static_cast<uint32_t>(kVideoFrameKind));
    putLe32(output + 4, static_cast<uint32_t>(keyFrames_));
    output[8] = static_cast<uint8_t>(sinceKey_);
    output[9] = static_cast<uint8_t>(sinceKey_ >> 8);
    output[10] = output[11] = 0;
    return static_cast<int32_t>(n + kFrameOverhead);
}

void VideoEncoder::Release() { delete this; }

}  // namespace vicodec
