// The per-sample step of the camera preview: every sample is converted into
// the preview picture, and at most one picture per 1/15 s on average goes to
// the sink.
#pragma once

#include "PixelFormats.h"
#include "video/vidset/IVideoSetting.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vidset {

// Milliseconds on a monotonic 64-bit clock; the throttle reads it once per
// sample. Tests give their own.
using MsClock = std::function<uint64_t()>;
// The process's steady clock in milliseconds.
uint64_t steadyMs();

constexpr int32_t kFramesPerSecond = 15;
constexpr int32_t kEPointer = int32_t(0x80004003u);  // result for a sample without data

// Thread contract: setup() and the destructor run on the caller's thread while
// no capture thread runs; BufferCB runs on the capture thread, one call at a
// time, and allocates nothing.
class CSampleGrabberCB {
public:
    explicit CSampleGrabberCB(MsClock clock = steadyMs);
    CSampleGrabberCB(const CSampleGrabberCB&) = delete;
    CSampleGrabberCB& operator=(const CSampleGrabberCB&) = delete;

    // Set up for a new stream: its format, the sink, a black picture and the
    // throttle's counter at 0.
    void setup(FormatCode format, ICameraOutput* sink);

    // One sample of `length` bytes at stream time `time` (seconds). An RGB24
    // sample shorter than a whole picture overwrites the bytes it has, the
    // rest of the last picture stays; in the converted formats such a sample
    // is not converted at all. kEPointer without data, else 0.
    int32_t BufferCB(double time, const uint8_t* data, long length);

    FormatCode format() const { return format_; }
    // The picture the sink is handed (kCameraFrameBytes bytes).
    const uint8_t* picture() const { return picture_.get(); }

private:
    bool letThrough();

    MsClock clock_;
    FormatCode format_ = kFormatOther;
    ICameraOutput* sink_ = nullptr;
    std::unique_ptr<uint8_t[]> picture_;
    uint64_t counter_ = 0;  // frames let through, counted from the clock's start
};

}  // namespace vidset
