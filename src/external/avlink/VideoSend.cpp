/*
 * Reads the room's video settings out of a raw block and carries the own camera's frames from
 * capture to datagrams. The capture side copies a frame that is due into latest_ under m_ and
 * wakes the worker, which swaps it out, converts it to the room's size, shows it, codes it and
 * sends it in parts. Only the newest frame waits, so a slow encoder drops frames instead of
 * falling behind. start sizes the buffers before the thread exists, and stop joins the thread
 * before the encoder goes.
 */
#include "VideoSend.h"

#include "Log.h"

#include <algorithm>
#include <cstring>

namespace avlink {

namespace {

constexpr size_t kCameraOffset = 0, kWidthOffset = 4, kHeightOffset = 8, kRateOffset = 12, kBitRateOffset = 20;
constexpr int kMinKilobits = 20, kMaxKilobits = 8000;
constexpr int64_t kUsPerSecond = 1000000;

// Copied as bytes because the block is raw memory with no alignment promised; the value is in the
// machine's own byte order.
int32_t intAt(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

size_t VideoBlock::maxPictureBytes() const {
    return std::min(bitmapBytes(width, height) + vicodec::kFrameOverhead, avwire::kMaxVideoPictureBytes);
}

VideoBlock VideoBlock::parse(const void* block) {
    VideoBlock v;
    if (!block)
        return v;
    const auto* b = static_cast<const uint8_t*>(block);
    const int w = intAt(b + kWidthOffset), h = intAt(b + kHeightOffset);
    v.camera = std::max(0, intAt(b + kCameraOffset));
    // A fresh block goes back, so the camera read above is dropped too and width 0 makes
    // carriesVideo false.
    if (!videoSizeCarried(w, h))
        return VideoBlock();
    v.width = w;
    v.height = h;
    const int fps = intAt(b + kRateOffset);
    v.framesPerSecond = fps >= 1 && fps <= kMaxFramesPerSecond ? fps : kDefaultFramesPerSecond;
    const int tens = intAt(b + kBitRateOffset);
    // A tenth of a bit a pixel, in kilobits: 640 x 480 at 15 gives 460, while 32 x 32 at 15 gives
    // 1 and is raised to 20.
    const int64_t byPixels = static_cast<int64_t>(w) * h * v.framesPerSecond / 10000;
    v.kilobitsPerSecond = tens >= 1 && tens <= kMaxRateTens
                              ? tens * 10
                              : static_cast<int>(std::clamp<int64_t>(byPixels, kMinKilobits, kMaxKilobits));
    return v;
}

VideoSender::VideoSender(const VideoBlock& block, Hooks hooks, std::atomic<bool>& keyWanted,
                         VideoCounters& counters, Codecs& codecs)
    : block_(block), hooks_(std::move(hooks)), keyWanted_(keyWanted), counters_(counters), codecs_(codecs) {}

VideoSender::~VideoSender() { stop(); }

bool VideoSender::start() {
    if (thread_.joinable())
        return true;
    if (!block_.carriesVideo())
        return false;
    encoder_ = codecs_.encoder();
    if (!encoder_ || !encoder_->Open()) {
        logLine("no video encoder: the own pictures stay here");
        encoder_.reset();
        return false;
    }
    encoder_->SetParams(block_.width, block_.height, block_.framesPerSecond, block_.kilobitsPerSecond);
    if (encoder_->Start() != 0) {
        encoder_.reset();
        return false;
    }
    latest_.assign(bitmapBytes(kCameraWidth, kCameraHeight), 0);
    frame_.assign(latest_.size(), 0);
    i420_.assign(i420Bytes(block_.width, block_.height), 0);
    window_.assign(bitmapBytes(block_.width, block_.height), 0);
    coded_.assign(bitmapBytes(block_.width, block_.height) + vicodec::kFrameOverhead, 0);
    keyWanted_.store(false);  // the first picture is a key frame anyway
    {
        std::lock_guard<std::mutex> g(m_);
        stop_ = fresh_ = haveDue_ = false;
    }
    thread_ = std::thread(&VideoSender::run, this);
    return true;
}

void VideoSender::stop() {
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> g(m_);
        stop_ = true;
    }
    cv_.notify_all();
    // Joined with m_ released, since the worker needs the lock to leave its wait and see stop_.
    thread_.join();
    encoder_.reset();
}

// The block's rate out of the camera's: a frame is taken when it is no more
// than half a period early; after a pause the count starts again.
bool VideoSender::due(int64_t captureUs) {
    const int64_t period = kUsPerSecond / block_.framesPerSecond;
    // Without this, frames after a pause would all count as late and be taken until dueUs_ had
    // caught up.
    if (!haveDue_ || captureUs - dueUs_ > period) {
        haveDue_ = true;
        dueUs_ = captureUs;
    }
    if (captureUs + period / 2 < dueUs_)
        return false;
    // Steps on from the due time, not from the capture time, so frames taken early do not raise
    // the rate. At 10 a second, after a frame at 0 the one at 33333 us is refused (83333 <
    // 100000), the one at 66666 is taken, and the next is due at 200000.
    dueUs_ += period;
    return true;
}

void VideoSender::onCameraFrame(const uint8_t* bitmap, int64_t captureUs) {
    if (!bitmap)
        return;
    {
        std::lock_guard<std::mutex> g(m_);
        // due comes last because it moves the clock on; a frame refused for another reason must
        // not use up a turn. Before the first start latest_ is empty.
        if (stop_ || latest_.empty() || !due(captureUs))
            return;
        std::memcpy(latest_.data(), bitmap, latest_.size());
        latestUs_ = captureUs;
        fresh_ = true;
    }
    cv_.notify_one();
}

void VideoSender::run() {
    for (;;) {
        int64_t captureUs = 0;
        {
            std::unique_lock<std::mutex> g(m_);
            cv_.wait(g, [&] { return fresh_ || stop_; });
            if (stop_)
                return;
            // Both buffers have one size, so the swap hands over the frame without a copy and the
            // lock is free while it is converted and coded.
            frame_.swap(latest_);
            fresh_ = false;
            captureUs = latestUs_;
        }
        // Asked for a key frame: one at most every kMinKeySpacingMs, so that
        // askers (one that keeps asking, or many at once) cannot make every
        // picture one; a request that comes sooner waits.
        if (keyWanted_.load() && (!madeKey_ || captureUs - keyMadeUs_ >= kMinKeySpacingMs * 1000)) {
            // Cleared before the restart, so a request that comes in meanwhile stays for a later
            // picture.
            keyWanted_.store(false);
            madeKey_ = true;
            keyMadeUs_ = captureUs;
            if (encoder_->Start() == 0)
                ++counters_.keyFramesMade;
        }
        const int w = block_.width, h = block_.height;
        if (!toCodec_.bitmapToI420(frame_.data(), kCameraWidth, kCameraHeight, i420_.data(), w, h))
            continue;
        if (hooks_.show) {
            if (w == kCameraWidth && h == kCameraHeight)
                hooks_.show(frame_.data(), static_cast<int>(frame_.size()));
            else if (toWindow_.bitmapToBitmap(frame_.data(), kCameraWidth, kCameraHeight, window_.data(), w, h))
                hooks_.show(window_.data(), static_cast<int>(window_.size()));
        }
        const int32_t n = encoder_->Encode(i420_.data(), coded_.data());
        // Negative and too short results count as failures, and the upper bound keeps the trailer
        // read below inside coded_.
        if (n <= static_cast<int32_t>(vicodec::kFrameOverhead) || static_cast<size_t>(n) > coded_.size()) {
            ++counters_.encodeFailures;
            continue;
        }
        // The frame's trailer: the key-frame flag, then a 1.
        const bool key = coded_[static_cast<size_t>(n) - vicodec::kFrameTrailerBytes] == 1;
        sendPicture(static_cast<size_t>(n), key, static_cast<uint32_t>(captureUs / 1000));
    }
}

void VideoSender::sendPicture(size_t bytes, bool key, uint32_t captureMs) {
    if (bytes > avwire::kMaxVideoPictureBytes) {
        ++counters_.encodeFailures;
        return;
    }
    avwire::Video v;
    // Counted up only after the size check, so a picture refused there leaves no gap that a
    // receiver would count as lost.
    v.picture = ++picture_;
    v.parts = static_cast<uint16_t>(avwire::videoParts(bytes));
    v.pictureBytes = static_cast<uint32_t>(bytes);
    v.width = static_cast<uint16_t>(block_.width);
    v.height = static_cast<uint16_t>(block_.height);
    v.key = key;
    v.captureMs = captureMs;
    for (uint16_t part = 0; part < v.parts; ++part) {
        v.part = part;
        v.data = coded_.data() + static_cast<size_t>(part) * avwire::kVideoPartBytes;
        v.dataBytes = avwire::videoPartBytes(bytes, part);
        const size_t n = avwire::writeVideo(datagram_, sizeof datagram_, hooks_.header(), v);
        if (n) {
            hooks_.send(datagram_, n);
            ++counters_.partsSent;
        }
    }
    ++counters_.picturesSent;
}

}  // namespace avlink
