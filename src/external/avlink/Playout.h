// What the transport plays: every remote user a link subscribed to is a
// voice, resampled to the output rate and mixed onto the process's one
// output device (the platform's sound devices: ALSA, or the file and null
// devices the environment names).
#pragma once

#include "platform/audio/AudioDevice.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

typedef struct SRC_STATE_tag SRC_STATE;

namespace avlink {

// The output: 16-bit stereo at 44100 Hz, written in blocks of 1024 frames.
constexpr int kPlayRate = 44100;
constexpr int kPlayChannels = 2;
constexpr int kPlayBlockFrames = 1024;
// A voice starts to play once this much of it is buffered, and plays at most
// kMaxLatencyMs behind its arrival (older audio is skipped).
constexpr int kPrebufferMs = 60;
constexpr int kMaxLatencyMs = 300;

// One remote user's audio. Thread contract: push() from one thread (the
// link's I/O thread), mixInto() from another (the playout thread); the ring
// between them takes no lock.
class Voice {
public:
    Voice();
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Adds `frames` stereo frames at `rate` Hz (resampled to kPlayRate; what
    // does not fit is dropped). Returns the milliseconds of audio ahead of
    // them, the time until they are heard.
    int push(const int16_t* pcm, int frames, int rate);
    // Adds the next `frames` frames to `mix` (nothing while the voice fills).
    void mixInto(int32_t* mix, int frames);
    // Frames buffered and not yet played.
    uint32_t buffered() const;

    static constexpr uint32_t kRingFrames = 1u << 16;
    static constexpr int kMaxPushFrames = 8192;

private:
    void write(const int16_t* frames, uint32_t count);

    SRC_STATE* src_ = nullptr;
    int srcRate_ = 0;
    std::unique_ptr<float[]> in_, out_;
    std::unique_ptr<int16_t[]> conv_;
    std::unique_ptr<int16_t[]> ring_;
    std::atomic<uint32_t> head_{0};  // frames written (writer)
    std::atomic<uint32_t> tail_{0};  // frames read (reader)
    bool playing_ = false;           // reader's
};

// Thread contract: addVoice and removeVoice from any thread (one at a time
// under the control lock); the playout thread mixes the voices without a
// lock and a removed voice is freed only after the thread has let go of it.
class Playout {
public:
    // The process's playout on the device the environment gives.
    static Playout& shared();
    // Without a device (`device` false) voices are kept and filled but
    // nothing plays them.
    explicit Playout(bool device);
    ~Playout();

    // A new voice, or null when kMaxVoices are in use. The device opens with
    // the first voice and closes with the last.
    Voice* addVoice();
    void removeVoice(Voice* voice);
    // One pass of the mixer: every voice's next `frames` frames added into
    // `mix` (the playout thread's step; a playout without a device is
    // driven by hand with it, never while another thread removes voices).
    void mix(int32_t* mix, int frames);

    static constexpr int kMaxVoices = 32;

private:
    void run();
    void stopThread();

    const bool device_;
    std::mutex ctl_;
    std::atomic<Voice*> slots_[kMaxVoices] = {};
    int count_ = 0;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> cycles_{0};
    std::unique_ptr<plat::audio::PcmStream> stream_;  // opened before the thread starts, closed after it ends
};

}  // namespace avlink
