// The decoder object: frames in, packed I420 pictures out, over libHevdec.so.
#pragma once

#include "codec/hevdec/Hevdec.h"
#include "codec/vicodec/CodecLibrary.h"
#include "codec/vicodec/Vicodec.h"

namespace vicodec {

// Open loads the library, fills the operation table and creates the decoder; Decode strips the
// frame's header and trailer, hands the payload over and copies the planes out row by row.
class VideoDecoder final : public IVideoDecoder0 {
public:
    ~VideoDecoder() override;
    bool Open(int32_t width, int32_t height) override;
    void Reserved(int32_t, int32_t, int32_t, int32_t) override {}
    int32_t Decode(const uint8_t* frame, int32_t length, uint8_t* destination, int32_t unused, int32_t* width,
                   int32_t* height) override;
    void Release() override;

private:
    void close();

    DecoderOps ops_{};
    HevdecHandlePtr handle_ = nullptr;
    InputChunk chunk_{};
    DecodedPicture picture_{};
    DecodeInfo info_{};
    CodecLibrary library_;
    // The opened size; Decode refuses a picture of any other size.
    int32_t width_ = 0, height_ = 0;
};

}  // namespace vicodec
