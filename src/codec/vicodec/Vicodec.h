// The codec factory as its users see it: two exported factories hand out a
// video decoder object and a video encoder object. Encoded frames travel in
// one framing of their own (below); raw pictures are packed I420 (a luma
// plane of width x height bytes, then quarter-size Cb and Cr planes).
//
// Both objects load their codec library (libHevdec.so, libHevenc.so) from
// the folder libVicodec.so itself lies in. Failures are false or -1, never
// exceptions, and nothing is logged.
//
// Thread contract: an object is used by one thread at a time; different
// objects may be used on different threads at once.
#pragma once

#include <cstddef>
#include <cstdint>

#define VICODEC_API __attribute__((visibility("default")))

// The frame around one encoded picture (all integers little-endian):
//   0  int32   kind, always kVideoFrameKind
//   4  int32   key-frame number: key frames the encoder object produced, this one included
//   8  uint16  frames since the last key frame (0 in a key frame; wraps at 65536)
//  10  uint16  reserved, written as 0, not read
//  12  n       the picture's H.265 Annex B payload
//  12 + n      key-frame flag (1 or 0), then a byte 1
namespace vicodec {
constexpr int32_t kVideoFrameKind = 3;
constexpr size_t kFrameHeaderBytes = 12;
constexpr size_t kFrameTrailerBytes = 2;
constexpr size_t kFrameOverhead = kFrameHeaderBytes + kFrameTrailerBytes;
}  // namespace vicodec

class IVideoDecoder0 {
public:
    // Loads the decoder library and creates its decoder for pictures of
    // width x height; true on success.
    virtual bool Open(int32_t width, int32_t height) = 0;
    // Does nothing.
    virtual void Reserved(int32_t, int32_t, int32_t, int32_t) = 0;
    // Decodes one frame; the picture that comes out (perhaps an earlier
    // frame's, held back for reordering) goes into `destination` as packed
    // I420 of the opened size (width x height x 3 / 2 bytes), its size into
    // the out arguments. 0, or -1 when no picture comes out or anything fails.
    virtual int32_t Decode(const uint8_t* frame, int32_t length, uint8_t* destination, int32_t unused,
                           int32_t* width, int32_t* height) = 0;
    // Destroys the decoder, unloads the library and deletes the object.
    virtual void Release() = 0;

protected:
    virtual ~IVideoDecoder0() = default;
};

class IVideoEncoder0 {
public:
    // Loads the encoder library and creates its encoder; true on success.
    virtual bool Open() = 0;
    // Encodes one packed I420 picture of the started size into `output`
    // (room for width x height x 3 + 14 bytes) as one frame; its length, or
    // -1 before Start, while SetParams holds a size not yet started, or
    // when encoding fails.
    virtual int32_t Encode(const uint8_t* picture, uint8_t* output) = 0;
    // Does nothing.
    virtual void Reserved(int32_t, int32_t, int32_t, int32_t) = 0;
    // Hands the parameters to the encoder; 0, or -1 before Open. Started
    // again, the encoder makes its next picture a key frame (and counts its
    // key-frame interval from there): this is how a caller asks for one.
    virtual int32_t Start() = 0;
    // Stores the parameters for the next Start when all four are above 0.
    virtual void SetParams(int32_t width, int32_t height, int32_t framesPerSecond, int32_t kilobitsPerSecond) = 0;
    virtual bool IsStarted() = 0;
    // Destroys the encoder, unloads the library and deletes the object.
    virtual void Release() = 0;

protected:
    virtual ~IVideoEncoder0() = default;
};

extern "C" {
// A new object, or null when memory runs out.
VICODEC_API IVideoDecoder0* CreateVideoDecoder2000();
VICODEC_API IVideoEncoder0* CreateVideoEncoder2000();
typedef IVideoDecoder0* (*CreateVideoDecoderFn)();
typedef IVideoEncoder0* (*CreateVideoEncoderFn)();
}
