// The common part of the file and null devices: a stream that keeps time by
// its pace instead of a sound card.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <atomic>

namespace plat::audio {

class PacedStream : public PcmStream {
public:
    PacedStream(Direction direction, std::string deviceName, const PcmFormat& format, int blockFrames,
                std::shared_ptr<Pace> pace);

    Direction direction() const override { return direction_; }
    const PcmFormat& format() const override { return format_; }
    int blockFrames() const override { return blockFrames_; }
    const std::string& deviceName() const override { return name_; }
    bool start() override;
    void stop() override;
    bool running() const override { return running_.load(); }
    int read(void* dst, int frames) override;
    int write(const void* src, int frames) override;

    // The blocks a playback device holds before write() has to wait.
    static constexpr int kPlaybackBlocks = 2;

protected:
    // Fills or takes `frames` frames once the pace allows; false on an error.
    virtual bool produce(void* dst, int frames) = 0;
    virtual bool consume(const void* src, int frames) = 0;

private:
    bool waitFor(int64_t frameEnd);

    const Direction direction_;
    const std::string name_;
    const PcmFormat format_;
    const int blockFrames_;
    const std::shared_ptr<Pace> pace_;
    std::atomic<bool> running_{false};
    std::atomic<bool> cancel_{false};
    int64_t startUs_ = 0;
    int64_t frames_ = 0;  // moved since start()
};

}  // namespace plat::audio
