// Plays a WAV file in the background on the default sound device; a new
// file stops the one that plays.
//
// Thread contract: play and stop from one thread at a time (the facade's).
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace sonmod {

class SoundFilePlayer {
public:
    ~SoundFilePlayer() { stop(); }
    // False when the file is no PCM WAV file (nothing plays then).
    bool play(const std::string& path);
    void stop();

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

}  // namespace sonmod
