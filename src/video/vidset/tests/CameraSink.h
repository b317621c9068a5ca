// The tests' sink for preview frames: it keeps a copy of every frame and lets
// a test wait for the capture thread to have delivered some.
#pragma once

#include "video/vidset/IVideoSetting.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vidset::test {

// Thread contract: frames arrive on the capture thread; the test reads on its own.
class CameraSink : public ICameraOutput {
public:
    void OnCameraFrame(const unsigned char* data, int32_t size) override {
        std::lock_guard<std::mutex> lock(m_);
        frames_.emplace_back(data, data + size);
        cv_.notify_all();
    }
    // True once `n` frames have arrived, false after 5 s without them.
    bool waitFor(size_t n) {
        std::unique_lock<std::mutex> lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return frames_.size() >= n; });
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(m_);
        return frames_.size();
    }
    std::vector<std::vector<uint8_t>> frames() {
        std::lock_guard<std::mutex> lock(m_);
        return frames_;
    }
    std::vector<uint8_t> last() {
        std::lock_guard<std::mutex> lock(m_);
        return frames_.empty() ? std::vector<uint8_t>() : frames_.back();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::vector<uint8_t>> frames_;
};

}  // namespace vidset::test
