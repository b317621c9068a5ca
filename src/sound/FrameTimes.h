// How long the processing thread takes for each frame it sends on: counts
// per microsecond up to kLimitUs (slower frames share the last count), so
// that recording a frame costs one increment and no allocation, and the
// median and the 99th percentile are read from the counts.
//
// Thread contract: add() and reset() on the processing thread; read the
// figures there too (the thread logs them when the module ends).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sonmod {

class FrameTimes {
public:
    static constexpr int kLimitUs = 20000;

    void add(int64_t us) {
        const int64_t at = us < 0 ? 0 : (us > kLimitUs ? kLimitUs : us);
        ++counts_[static_cast<std::size_t>(at)];
        ++frames_;
    }
    void reset() {
        counts_.fill(0);
        frames_ = 0;
    }
    uint64_t frames() const { return frames_; }
    // The time within which `fraction` (0 to 1) of the frames were done, in
    // microseconds; 0 without frames.
    int percentileUs(double fraction) const {
        if (frames_ == 0)
            return 0;
        double want = fraction * static_cast<double>(frames_);
        if (want < 1.0)
            want = 1.0;
        uint64_t seen = 0;
        for (std::size_t us = 0; us < counts_.size(); ++us) {
            seen += counts_[us];
            if (static_cast<double>(seen) >= want)
                return static_cast<int>(us);
        }
        return kLimitUs;
    }

private:
    std::array<uint32_t, kLimitUs + 1> counts_{};
    uint64_t frames_ = 0;
};

}  // namespace sonmod
