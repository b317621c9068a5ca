/*
 * Moves audio between the platform's streams and a looping ring, with one thread per open device.
 * Opening sets up the stream and ring, then starts the thread, which sleeps until the device is
 * activated. For capture, the thread fills blocks and hands the passed ones to the recorder; for
 * render, the caller's writes fill blocks and the thread plays them from the play cursor. The
 * mutex guards the flags the thread sleeps on and, for render, the ring and its cursor.
 */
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
constexpr int kRaisedNice = -10;
// On Linux, passing a thread id changes the nice value of that thread alone. The result is
// ignored: without the right to raise its priority, the thread runs on as it was.
void raisePriority() { ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kRaisedNice); }

// How long a thread waits before it retries a stream that failed.
constexpr auto kRetryAfterError = std::chrono::milliseconds(20);

}  // namespace

// Closes first, because a running thread still uses the ring and sizes replaced here. After a
// failure there is no stream, and the caller must not start the thread.
bool RingDevice::openRing(AudioSystem& system, plat::audio::Direction direction, const char* name,
                          const PcmFormat& format, int blockFrames) {
    close();
    if (blockFrames <= 0 || !format.valid())
        return false;
    stream_ = system.open(direction, name, format, blockFrames, nullptr);
    if (!stream_)
        return false;
    format_ = format;
    blockFrames_ = blockFrames;
    blockBytes_ = blockFrames * format.blockAlign();
    ring_.assign(static_cast<size_t>(blockBytes_) * kRingBlocks, format.bits == 8 ? 0x80 : 0);
    return true;
}

void RingDevice::startThread() {
    quit_ = false;
    thread_ = std::thread([this] {
        raisePriority();
        run();
    });
}

// Relies on an open stream having a thread, as both open methods ensure; join() would throw
// without one. The stream goes last, since run() uses it until the join.
void RingDevice::close() {
    if (!stream_)
        return;
    deactivate();
    {
        std::lock_guard<std::mutex> g(m_);
        quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
    stream_.reset();
}

bool RingDevice::activate() {
    if (!stream_ || !stream_->start())
        return false;
    {
        // Set under the lock, so the thread cannot miss the wake between testing the flag and
        // falling asleep.
        std::lock_guard<std::mutex> g(m_);
        active_.store(true);
    }
    cv_.notify_all();
    return true;
}

void RingDevice::deactivate() {
    if (!stream_)
        return;
    {
        // The flag falls before the stream stops, so that when a read then returns 0, run() takes
        // it for a stop and not for a device error.
        std::lock_guard<std::mutex> g(m_);
        active_.store(false);
    }
    stream_->stop();
}

bool RingDevice::awaitActive() {
    std::unique_lock<std::mutex> g(m_);
    cv_.wait(g, [&] { return quit_ || active_.load(); });
    return !quit_;
}

void RingDevice::pauseAfterError() {
    std::unique_lock<std::mutex> g(m_);
    cv_.wait_for(g, kRetryAfterError, [&] { return quit_; });
}

bool CaptureDevice::open(AudioSystem& system, const char* name, const PcmFormat& format, int blockFrames) {
    if (!openRing(system, plat::audio::Direction::Capture, name, format, blockFrames))
        return false;
    filled_.assign(kRingBlocks, 0);
    block_.assign(static_cast<size_t>(blockBytes_), 0);
    cursor_.reset();
    writeBlock_ = 0;
    startThread();
    return true;
}

void CaptureDevice::run() {
    bool wasCapturing = false;
    while (awaitActive()) {
        if (!wasCapturing) {
            // A new start: the cursor is at the ring's start again.
            wasCapturing = true;
            cursor_.reset();
            writeBlock_ = 0;
            std::fill(filled_.begin(), filled_.end(), 0);
        }
        uint8_t* dst = ring_.data() + static_cast<size_t>(writeBlock_) * blockBytes_;
        const int got = stream_->read(dst, blockFrames_);
        if (got == blockFrames_) {
            filled(writeBlock_);
            writeBlock_ = (writeBlock_ + 1) % kRingBlocks;
            // After a start, filling block 0 calls notify(1), which only fixes block 1 as the
            // next; filling block 1 calls notify(2), which hands out block 1. Filling block 99
            // calls notify(0), which hands out 99.
            notify(writeBlock_);
        } else if (got == 0 && !active_.load()) {
            wasCapturing = false;  // stopped: idle until the next start
        } else {
            pauseAfterError();  // a device error: nothing moves
        }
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
    // Cleared so that each fill is handed out once.
    filled_[static_cast<size_t>(index)] = 0;
    std::memcpy(block_.data(), ring_.data() + static_cast<size_t>(index) * blockBytes_,
                static_cast<size_t>(blockBytes_));
    return true;
}

bool RenderDevice::open(AudioSystem& system, const char* name, const PcmFormat& format, int blockFrames) {
    if (!openRing(system, plat::audio::Direction::Playback, name, format, blockFrames))
        return false;
    chunk_.assign(static_cast<size_t>(blockBytes_), 0);
    play_ = 0;
    firstWrite_ = true;
    startThread();
    return true;
}

bool RenderDevice::start(int leadMs) {
    if (!stream_)
        return false;
    leadMs_ = leadMs;
    firstWrite_ = true;
    writeIndex_ = 0;
    return activate();
}

void RenderDevice::run() {
    const size_t ringBytes = ring_.size();
    while (awaitActive()) {
        {
            // The next block's worth from the play cursor, across the ring's end.
            std::lock_guard<std::mutex> g(m_);
            // With 1000-byte blocks and the cursor at 99400 of 100000, 600 bytes come from the end
            // and 400 from the start, leaving the cursor at 400.
            size_t first = std::min(chunk_.size(), ringBytes - static_cast<size_t>(play_));
            std::memcpy(chunk_.data(), ring_.data() + play_, first);
            std::memcpy(chunk_.data() + first, ring_.data(), chunk_.size() - first);
            play_ = static_cast<int>((static_cast<size_t>(play_) + chunk_.size()) % ringBytes);
        }
        // Outside the lock, so a wait on the device does not hold up write(). The cursor has
        // already moved, so a failed chunk is not retried.
        if (stream_->write(chunk_.data(), blockFrames_) < 0)
            pauseAfterError();
    }
}

int RenderDevice::playCursor() {
    std::lock_guard<std::mutex> g(m_);
    return play_;
}

int RenderDevice::leadBytes(const PcmFormat& format, int leadMs) {
    const int align = format.blockAlign();
    // 64 bits keep the product from overflowing. At 176400 bytes a second and 4-byte frames, 3 ms
    // gives 529 bytes, rounded up to 532.
    const int64_t bytes = static_cast<int64_t>(format.bytesPerSecond()) * leadMs / 1000;
    return static_cast<int>((bytes + align - 1) / align * align);
}

void RenderDevice::write(const void* pcm, int frames) {
    if (!stream_ || !active_.load())
        return;
    if (firstWrite_) {
        // Place the first block the lead time after the play cursor, with
        // silence before it, and move the cursor back to the lead's start.
        const int p = playCursor();
        const int lead = leadBytes(format_, leadMs_);
        // With 1000-byte blocks, p = 40200 and lead = 2500, g is 43: blocks 0 to 42 become silence
        // and the cursor goes to 43000 - 2500 = 40500. The lock is not held throughout, because
        // writeBlock() takes it itself.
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
    // Negative counts are refused before the cast to size_t would make them huge; counts above one
    // block are cut to it.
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
