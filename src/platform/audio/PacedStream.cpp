/*
 * Turns frame counts into deadlines on a pace and moves audio through produce() or consume() once
 * a deadline has passed. start() sets the time origin, read() and write() count frames from it,
 * and stop() ends a wait, so that the waiting call returns 0.
 */
#include "platform/audio/PacedStream.h"

namespace plat::audio {

namespace {
constexpr int64_t kUsPerSecond = 1000000;
}

PacedStream::PacedStream(Direction direction, std::string deviceName, const PcmFormat& format, int blockFrames,
                         std::shared_ptr<Pace> pace)
    : direction_(direction),
      name_(std::move(deviceName)),
      format_(format),
      blockFrames_(blockFrames),
      pace_(std::move(pace)) {}

bool PacedStream::start() {
    if (running_.load())
        return true;
    cancel_.store(false);
    startUs_ = pace_->nowUs();
    frames_ = 0;
    running_.store(true);
    return true;
}

void PacedStream::stop() {
    running_.store(false);
    cancel_.store(true);
    pace_->wake();
}

bool PacedStream::waitFor(int64_t frameEnd) {
    if (frameEnd <= 0)
        return !cancel_.load();
    // Counting from start() rather than from the last block keeps rounding from adding up: 441
    // frames at 44100 Hz end at 10000 us.
    return pace_->waitUntil(startUs_ + frameEnd * kUsPerSecond / format_.rate, cancel_);
}

int PacedStream::read(void* dst, int frames) {
    if (direction_ != Direction::Capture || frames < 0)
        return -1;
    if (!running_.load())
        return 0;
    // Captured frames are there once their time has passed.
    if (!waitFor(frames_ + frames))
        return 0;
    if (!produce(dst, frames))
        return -1;
    frames_ += frames;
    return frames;
}

// With blocks of 441 frames the third write waits for frame 1323 - 882 = 441, the end of the first
// block.
int PacedStream::write(const void* src, int frames) {
    if (direction_ != Direction::Playback || frames < 0)
        return -1;
    if (!running_.load())
        return 0;
    // The device takes frames while its buffer has room for them.
    if (!waitFor(frames_ + frames - static_cast<int64_t>(kPlaybackBlocks) * blockFrames_))
        return 0;
    if (!consume(src, frames))
        return -1;
    frames_ += frames;
    return frames;
}

}  // namespace plat::audio
