/*
 * Converts and scales pictures between bottom-up BGR bitmaps and packed I420 with libswscale. The
 * three public conversions only choose the formats and pass on to convert(), which copies when
 * nothing changes and otherwise describes both buffers as planes for the scaler.
 */
#include "Pictures.h"

#include <cstring>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace avlink {

namespace {

// I420 halves the chroma planes both ways, so odd sizes would not divide.
bool evenSize(int w, int h) { return w > 0 && h > 0 && w % 2 == 0 && h % 2 == 0; }

// The planes of a picture as the scaler takes them: a bitmap from its last
// row up (a negative stride turns it the right way up), I420 plane by plane.
void planesOf(const uint8_t* p, bool bitmap, int w, int h, const uint8_t* planes[4], int strides[4]) {
    for (int i = 0; i < 4; ++i) {
        planes[i] = nullptr;
        strides[i] = 0;
    }
    if (bitmap) {
        // For 4x2 the stride is -12 and the start is p + 12, the last row stored, which is the top
        // of the picture; the next row is then p + 0.
        planes[0] = p + (static_cast<size_t>(h) - 1) * w * 3;
        strides[0] = -w * 3;
        return;
    }
    // For 4x2 luma takes 8 bytes, Cb starts at 8 and Cr at 10, each with stride 2: 12 bytes in
    // all, as i420Bytes gives.
    const size_t luma = static_cast<size_t>(w) * h;
    planes[0] = p;
    planes[1] = p + luma;
    planes[2] = p + luma + luma / 4;
    strides[0] = w;
    strides[1] = strides[2] = w / 2;
}

}  // namespace

PictureConverter::~PictureConverter() { sws_freeContext(ctx_); }

bool PictureConverter::convert(const uint8_t* from, bool fromBitmap, int fw, int fh, uint8_t* to, bool toBitmap,
                               int tw, int th) {
    if (!from || !to || !evenSize(fw, fh) || !evenSize(tw, th))
        return false;
    if (fromBitmap == toBitmap && fw == tw && fh == th) {
        std::memcpy(to, from, fromBitmap ? bitmapBytes(fw, fh) : i420Bytes(fw, fh));
        return true;
    }
    const AVPixelFormat ff = fromBitmap ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P;
    const AVPixelFormat tf = toBitmap ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P;
    // Hands back the same context while sizes and formats stay; otherwise it frees the old one, so
    // the result must replace ctx_ even when null.
    ctx_ = sws_getCachedContext(ctx_, fw, fh, ff, tw, th, tf, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!ctx_)
        return false;
    const uint8_t* src[4];
    int srcStrides[4];
    planesOf(from, fromBitmap, fw, fh, src, srcStrides);
    const uint8_t* dst[4];
    int dstStrides[4];
    planesOf(to, toBitmap, tw, th, dst, dstStrides);
    // sws_scale returns the rows it wrote; fewer than th counts as failure.
    return sws_scale(ctx_, src, srcStrides, 0, fh, const_cast<uint8_t* const*>(dst), dstStrides) == th;
}

bool PictureConverter::bitmapToI420(const uint8_t* bitmap, int fw, int fh, uint8_t* i420, int tw, int th) {
    return convert(bitmap, true, fw, fh, i420, false, tw, th);
}

bool PictureConverter::i420ToBitmap(const uint8_t* i420, int fw, int fh, uint8_t* bitmap, int tw, int th) {
    return convert(i420, false, fw, fh, bitmap, true, tw, th);
}

bool PictureConverter::bitmapToBitmap(const uint8_t* from, int fw, int fh, uint8_t* to, int tw, int th) {
    return convert(from, true, fw, fh, to, true, tw, th);
}

}  // namespace avlink
