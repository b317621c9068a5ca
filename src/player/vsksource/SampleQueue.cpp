/*
 * Keeps decoded bytes in a fixed ring guarded by one mutex. write() copies in pieces and sleeps on
 * spaceFreed_ while the ring is full; read() takes what is there and wakes it. A second condition,
 * full_, with the flag fullSignal_ tells waitFull() that filling has come to a halt, because the
 * ring is full, stopped or has had its last data. After stop() nothing moves until reset() clears
 * the flag.
 */
#include "SampleQueue.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace feedsrc {

void SampleQueue::resize(size_t bytes) {
    std::lock_guard<std::mutex> g(m_);
    buffer_.assign(bytes, 0);
    readPos_ = writePos_ = 0;
    readWraps_ = writeWraps_ = 0;
}

// Equal positions mean either empty or full, and the wrap counters decide: the writer being a lap
// ahead means full. With size 10, read 8 and write 3, the fill is 10 - 8 + 3 = 5.
size_t SampleQueue::fillLocked() const {
    if (writePos_ > readPos_)
        return writePos_ - readPos_;
    if (writePos_ < readPos_)
        return buffer_.size() - readPos_ + writePos_;
    return writeWraps_ > readWraps_ ? buffer_.size() : 0;
}

size_t SampleQueue::fill() {
    std::lock_guard<std::mutex> g(m_);
    return fillLocked();
}

size_t SampleQueue::write(const uint8_t* data, size_t bytes) {
    std::unique_lock<std::mutex> lk(m_);
    size_t written = 0;
    while (written < bytes && !buffer_.empty()) {
        size_t room = buffer_.size() - fillLocked();
        if (room == 0) {
            if (stopped_)
                break;
            // Signalled before sleeping, or a waitFull() caller would miss a ring filled by a
            // block that does not fit whole.
            fullSignal_ = true;
            full_.notify_all();
            spaceFreed_.wait(lk, [this] { return stopped_ || fillLocked() < buffer_.size(); });
            continue;
        }
        if (stopped_)
            break;
        // Size 10, write 8, read 4, 5 bytes to store: the first pass copies 2 up to the edge, the
        // second 3 from the start.
        size_t n = std::min({room, bytes - written, buffer_.size() - writePos_});
        std::memcpy(buffer_.data() + writePos_, data + written, n);
        written += n;
        writePos_ += n;
        if (writePos_ == buffer_.size()) {
            writePos_ = 0;
            ++writeWraps_;
        }
    }
    if (stopped_ || (!buffer_.empty() && fillLocked() == buffer_.size())) {
        fullSignal_ = true;
        full_.notify_all();
    }
    return written;
}

size_t SampleQueue::read(uint8_t* out, size_t bytes) {
    size_t taken = 0;
    {
        std::lock_guard<std::mutex> g(m_);
        if (stopped_)
            return 0;
        size_t want = std::min(fillLocked(), bytes);
        while (taken < want) {
            size_t n = std::min(want - taken, buffer_.size() - readPos_);
            std::memcpy(out + taken, buffer_.data() + readPos_, n);
            taken += n;
            readPos_ += n;
            if (readPos_ == buffer_.size()) {
                readPos_ = 0;
                ++readWraps_;
            }
        }
    }
    spaceFreed_.notify_all();
    return taken;
}

void SampleQueue::reset() {
    std::lock_guard<std::mutex> g(m_);
    std::fill(buffer_.begin(), buffer_.end(), 0);
    readPos_ = writePos_ = 0;
    readWraps_ = writeWraps_ = 0;
    stopped_ = false;
    fullSignal_ = false;
}

void SampleQueue::stop() {
    {
        std::lock_guard<std::mutex> g(m_);
        stopped_ = true;
        fullSignal_ = true;
    }
    spaceFreed_.notify_all();
    full_.notify_all();
}

void SampleQueue::writerDone() {
    {
        std::lock_guard<std::mutex> g(m_);
        fullSignal_ = true;
    }
    full_.notify_all();
}

bool SampleQueue::waitFull(uint32_t ms) {
    std::unique_lock<std::mutex> lk(m_);
    bool got = full_.wait_for(lk, std::chrono::milliseconds(ms), [this] { return fullSignal_; });
    // Cleared on a time-out too, so each signal satisfies one wait.
    fullSignal_ = false;  // auto-reset
    return got;
}

}  // namespace feedsrc
