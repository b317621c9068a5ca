#include "Devices.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace soundport {

namespace {

// The capture and render threads run above the others, so that the sound
// card paces the whole pipeline. A real-time class is left alone: on a shared
// machine a runaway real-time thread stops everything else.
void raisePriority() { ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), -10); }

// How long a thread waits before it retries a stream that failed.
constexpr auto kRetryAfterError = std::chrono::milliseconds(20);

}  // namespace

bool CaptureDevice::open(AudioSystem& system, const char* name, const PcmFormat& format, int blockFrames) {
    close();
    if (blockFrames <= 0 || !format.valid())
        return false;
    stream_ = system.open(plat::audio::Direction::Capture, name, format, blockFrames, nullptr);
    if (!stream_)
        return false;
    blockFrames_ = blockFrames;
    blockBytes_ = blockFrames * format.blockAlign();
    ring_.assign(static_cast<size_t>(blockBytes_) * kRingBlocks, 0);
    filled_.assign(kRingBlocks, 0);
    block_.assign(static_cast<size_t>(blockBytes_), 0);
    cursor_.reset();
    writeBlock_ = 0;
    quit_ = false;
    capturing_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void CaptureDevice::close() {
    if (!stream_)
        return;
    stop();
    {
        std::lock_guard<std::mutex> g(m_);
        quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
    stream_.reset();
}

bool CaptureDevice::start() {
    if (!stream_ || !stream_->start())
        return false;
    {
        std::lock_guard<std::mutex> g(m_);
        capturing_ = true;
    }
    cv_.notify_all();
    return true;
}

void CaptureDevice::stop() {
    if (!stream_)
        return;
    {
        std::lock_guard<std::mutex> g(m_);
        capturing_ = false;
    }
    stream_->stop();
}

void CaptureDevice::run() {
    raisePriority();
    bool wasCapturing = false;
    for (;;) {
        {
            std::unique_lock<std::mutex> g(m_);
            cv_.wait(g, [&] { return quit_ || capturing_; });
            if (quit_)
                return;
        }
        if (!wasCapturing) {
            // A new start: the cursor is at the ring's start again.
            wasCapturing = true;
            cursor_.reset();
            writeBlock_ = 0;
            std::fill(filled_.begin(), filled_.end(), 0);
        }
        uint8_t* dst = ring_.data() + static_cast<size_t>(writeBlock_) * blockBytes_;
        int got = stream_->read(dst, blockFrames_);
        if (got == blockFrames_) {
            filled(writeBlock_);
            writeBlock_ = (writeBlock_ + 1) % kRingBlocks;
            notify(writeBlock_);
            continue;
        }
        std::unique_lock<std::mutex> g(m_);
        if (got == 0 && !capturing_)
            wasCapturing = false;  // stopped: idle until the next start
        else
            cv_.wait_for(g, kRetryAfterError, [&] { return quit_; });  // a device error: nothing moves
    }
}

void CaptureDevice::filled(int index) {
    if (index >= 0 && index < kRingBlocks)
        filled_[static_cast<size_t>(index)] = 1;
}

void CaptureDevice::notify(int cursor) {
    cursor_.advance(cursor, [this](int index) {
        // A block that could not be read is not handed out.
        if (!readBlock(index))
            return;
        if (IRecorder* r = recorder_.load())
            r->OnOriginalMicData(block_.data(), blockBytes_);
    });
}

bool CaptureDevice::readBlock(int index) {
    if (index < 0 || index >= kRingBlocks || !filled_[static_cast<size_t>(index)])
        return false;
    filled_[static_cast<size_t>(index)] = 0;
    std::memcpy(block_.data(), ring_.data() + static_cast<size_t>(index) * blockBytes_,
                static_cast<size_t>(blockBytes_));
    return true;
}

bool RenderDevice::open(AudioSystem& system, const char* name, const PcmFormat& format, int blockFrames) {
    close();
    if (blockFrames <= 0 || !format.valid())
        return false;
    stream_ = system.open(plat::audio::Direction::Playback, name, format, blockFrames, nullptr);
    if (!stream_)
        return false;
    format_ = format;
    blockFrames_ = blockFrames;
    blockBytes_ = blockFrames * format.blockAlign();
    const int silence = format.bits == 8 ? 0x80 : 0;
    ring_.assign(static_cast<size_t>(blockBytes_) * kRingBlocks, static_cast<uint8_t>(silence));
    chunk_.assign(static_cast<size_t>(blockBytes_), 0);
    play_ = 0;
    firstWrite_ = true;
    quit_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void RenderDevice::close() {
    if (!stream_)
        return;
    stop();
    {
        std::lock_guard<std::mutex> g(m_);
        quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
    stream_.reset();
}

bool RenderDevice::start(int leadMs) {
    if (!stream_)
        return false;
    leadMs_ = leadMs;
    firstWrite_ = true;
    writeIndex_ = 0;
    if (!stream_->start())
        return false;
    {
        std::lock_guard<std::mutex> g(m_);
        playing_.store(true);
    }
    cv_.notify_all();
    return true;
}

void RenderDevice::stop() {
    if (!stream_)
        return;
    {
        std::lock_guard<std::mutex> g(m_);
        playing_.store(false);
    }
    stream_->stop();
}

void RenderDevice::run() {
    raisePriority();
    const size_t ringBytes = ring_.size();
    for (;;) {
        {
            std::unique_lock<std::mutex> g(m_);
            cv_.wait(g, [&] { return quit_ || playing_.load(); });
            if (quit_)
                return;
            // The next block's worth from the play cursor, across the ring's end.
            size_t first = std::min(chunk_.size(), ringBytes - static_cast<size_t>(play_));
            std::memcpy(chunk_.data(), ring_.data() + play_, first);
            std::memcpy(chunk_.data() + first, ring_.data(), chunk_.size() - first);
            play_ = static_cast<int>((static_cast<size_t>(play_) + chunk_.size()) % ringBytes);
        }
        int done = stream_->write(chunk_.data(), blockFrames_);
        if (done < 0) {
            std::unique_lock<std::mutex> g(m_);
            cv_.wait_for(g, kRetryAfterError, [&] { return quit_; });
        }
    }
}

int RenderDevice::playCursor() {
    std::lock_guard<std::mutex> g(m_);
    return play_;
}

int RenderDevice::leadBytes(const PcmFormat& format, int leadMs) {
    const int align = format.blockAlign();
    const int64_t bytes = static_cast<int64_t>(format.bytesPerSecond()) * leadMs / 1000;
    return static_cast<int>((bytes + align - 1) / align * align);
}

void RenderDevice::write(const void* pcm, int frames) {
    if (!stream_ || !playing_.load())
        return;
    if (firstWrite_) {
        // Place the first block the lead time after the play cursor, with
        // silence before it, and move the cursor back to the lead's start.
        const int p = playCursor();
        const int lead = leadBytes(format_, leadMs_);
        int g = (p + lead + blockBytes_ - 1) / blockBytes_ % kRingBlocks;
        writeIndex_ = g;
        for (int i = 0; i < g; ++i)
            writeBlock(i, nullptr, blockFrames_);
        writeBlock(g, pcm, frames);
        const int cursor = g * blockBytes_ - lead;
        if (cursor >= 0) {
            std::lock_guard<std::mutex> lock(m_);
            play_ = cursor;
        }
        firstWrite_ = false;
    } else {
        writeBlock(writeIndex_, pcm, frames);
    }
    writeIndex_ = (writeIndex_ + 1) % kRingBlocks;
}

void RenderDevice::writeBlock(int index, const void* pcm, int frames) {
    if (index < 0 || index >= kRingBlocks || frames < 0)
        return;
    const int align = format_.blockAlign();
    const size_t bytes = std::min(static_cast<size_t>(frames) * align, static_cast<size_t>(blockBytes_));
    uint8_t* dst = ring_.data() + static_cast<size_t>(index) * blockBytes_;
    std::lock_guard<std::mutex> g(m_);
    if (pcm)
        std::memcpy(dst, pcm, bytes);
    else
        std::memset(dst, format_.bits == 8 ? 0x80 : 0, bytes);
}

}  // namespace soundport
