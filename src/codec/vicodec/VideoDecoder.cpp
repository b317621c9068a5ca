// The decoder object.
#include "codec/vicodec/VideoDecoder.h"

#include <cstring>

namespace vicodec {

namespace {

constexpr const char* kLibrary = "libHevdec.so";
constexpr const char* kEntry = "hvGetDecHandle";

}  // namespace

VideoDecoder::~VideoDecoder() { close(); }

void VideoDecoder::close() {
    if (handle_)
        ops_.Destroy(handle_);
    handle_ = nullptr;
    library_.unload();
}

bool VideoDecoder::Open(int32_t width, int32_t height) {
    // A second Open starts a new decoder; the first one is not left behind.
    if (handle_) {
        ops_.Destroy(handle_);
        handle_ = nullptr;
    }
    width_ = width;
    height_ = height;
    if (width <= 0 || height <= 0)
        return false;
    if (!library_.loaded() && !library_.load(kLibrary, kEntry))
        return false;
    if (reinterpret_cast<HevdecGetDecHandleFn>(library_.entry())(&ops_) != 0)
        return false;
    return ops_.Create(&handle_) == 0;
}

int32_t VideoDecoder::Decode(const uint8_t* frame, int32_t length, uint8_t* destination, int32_t, int32_t* width,
                             int32_t* height) {
    if (!handle_ || !frame || !destination || length < static_cast<int32_t>(kFrameOverhead))
        return -1;
    chunk_.data = frame + kFrameHeaderBytes;
    chunk_.length = length - static_cast<int32_t>(kFrameOverhead);
    if (ops_.Control(handle_, static_cast<int32_t>(DEC_CMD_APPEND_INPUT), &chunk_) != 0)
        return -1;
    if (ops_.Decode(handle_, &picture_, &info_) != 0 || info_.status == HEVDEC_STATUS_NO_PICTURE)
        return -1;
    // Only a picture of the opened size fills the destination as packed I420.
    if (info_.width != width_ || info_.height != height_)
        return -1;
    const size_t w = static_cast<size_t>(width_), h = static_cast<size_t>(height_);
    uint8_t* out = destination;
    for (size_t y = 0; y < h; ++y, out += w)
        std::memcpy(out, picture_.luma + y * static_cast<size_t>(picture_.lumaStride), w);
    // Chroma planes of w / 2 x h / 2: an odd size loses its last chroma column or row, as the peers' I420 does.
    const uint8_t* chroma[2] = {picture_.cb, picture_.cr};
    const int32_t strides[2] = {picture_.cbStride, picture_.crStride};
    for (int c = 0; c < 2; ++c)
        for (size_t y = 0; y < h / 2; ++y, out += w / 2)
            std::memcpy(out, chroma[c] + y * static_cast<size_t>(strides[c]), w / 2);
    if (width)
        *width = info_.width;
    if (height)
        *height = info_.height;
    return 0;
}

void VideoDecoder::Release() { delete this; }

}  // namespace vicodec
