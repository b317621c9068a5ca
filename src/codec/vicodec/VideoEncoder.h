// The encoder object: packed I420 pictures in, frames out, over libHevenc.so.
#pragma once

#include "Hevenc.h"
#include "codec/vicodec/CodecLibrary.h"
#include "codec/vicodec/Vicodec.h"

namespace vicodec {

// The key-frame interval sent for a frame rate: 15 below 10 frames per
// second, else 1.5 times the rate, rounded down to a multiple of 4 and
// raised by 4.
int32_t keyFrameInterval(int32_t framesPerSecond);

class VideoEncoder final : public IVideoEncoder0 {
public:
    ~VideoEncoder() override;
    bool Open() override;
    int32_t Encode(const uint8_t* picture, uint8_t* output) override;
    void Reserved(int32_t, int32_t, int32_t, int32_t) override {}
    int32_t Start() override;
    void SetParams(int32_t width, int32_t height, int32_t framesPerSecond, int32_t kilobitsPerSecond) override;
    bool IsStarted() override { return started_; }
    void Release() override;

private:
    void close();

    EncoderOps ops_{};
    HevencHandlePtr handle_ = nullptr;
    EncInputPicture input_{};
    EncOutput output_{};
    EncFrameInfo info_{};
    int32_t keyFrames_ = 0;  // key frames produced, the current one included
    uint16_t sinceKey_ = 0;  // frames since the last key frame
    int32_t width_ = 176, height_ = 144;
    int32_t framesPerSecond_ = 7, kilobitsPerSecond_ = 60;
    int32_t startedWidth_ = 0, startedHeight_ = 0;  // the size the encoder was last started with
    bool started_ = false;
    CodecLibrary library_;
};

}  // namespace vicodec
