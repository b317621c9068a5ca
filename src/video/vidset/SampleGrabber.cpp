#include "SampleGrabber.h"

#include <chrono>
#include <cstring>

namespace vidset {

uint64_t steadyMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CSampleGrabberCB::CSampleGrabberCB(MsClock clock)
    : clock_(std::move(clock)), picture_(new uint8_t[kCameraFrameBytes]()) {}

void CSampleGrabberCB::setup(FormatCode format, ICameraOutput* sink) {
    format_ = format;
    sink_ = sink;
    std::memset(picture_.get(), 0, kCameraFrameBytes);
    counter_ = 0;
}

// Frame n may go once the clock reaches n x 1000/15 ms; the first sample of a
// stream only sets n from the clock. Integer arithmetic keeps the 66.67 ms
// step exact. A stream that falls behind catches up with back-to-back frames.
bool CSampleGrabberCB::letThrough() {
    const uint64_t t = clock_();
    if (counter_ == 0) {
        counter_ = t * kFramesPerSecond / 1000;
        return false;
    }
    if (t * kFramesPerSecond < counter_ * 1000)
        return false;
    ++counter_;
    return true;
}

int32_t CSampleGrabberCB::BufferCB(double /*time*/, const uint8_t* data, long length) {
    if (!data || length <= 0)
        return kEPointer;
    const size_t whole = pictureBytes(format_, kCameraWidth, kCameraHeight);
    if (whole != 0 && size_t(length) >= whole)
        convertPicture(format_, data, picture_.get(), kCameraWidth, kCameraHeight);
    else if (format_ == kFormatRGB24)
        convertRgb24Part(data, size_t(length), picture_.get(), kCameraWidth, kCameraHeight);
    if (!letThrough())
        return 0;
    if (sink_)
        sink_->OnCameraFrame(picture_.get(), kCameraFrameBytes);
    return 0;
}

}  // namespace vidset
