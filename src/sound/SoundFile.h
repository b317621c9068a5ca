// Plays a WAV file in the background on the default sound device; a new
// file stops the one that plays.
//
// Thread contract: play and stop from one thread at a time (the facade's).
#pragma once

#include "platform/audio/PcmFormat.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace sonmod {

class SoundFilePlayer {
public:
    ~SoundFilePlayer() { stop(); }
    // False when the file is no PCM WAV file (nothing plays then).
    bool play(const std::string& path);
    void stop();
    // Whether a file is still being played (its device not yet closed); any thread.
    bool playing() const { return playing_.load(); }

private:
    // Plays the samples on the default device and closes it.
    void playOut(const std::vector<uint8_t>& pcm, const plat::audio::PcmFormat& format);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> playing_{false};
};

}  // namespace sonmod
