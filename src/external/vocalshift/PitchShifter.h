// The filter's sound path: 16-bit interleaved blocks through a pitch engine,
// one sample out for every sample in, with the cross-fade at a switch and a
// bit-exact copy while off.
//
// How a block goes, once the engine runs: each piece of at most kMaxChunk
// frames is fed to the engine, what the engine gives is queued, and the
// piece's frames come out. After a start the plain sound comes out while the
// engine settles (kSettleMs; its output comes late at first), then the queue
// is cut to the reserve and from then on the shifted sound is taken from it
// frame by frame, and the two are cross-faded (equal power) over
// the fade time. The reserve left queued covers the engine's uneven output;
// a frame the queue still cannot give is silence, and the shifted sound lags
// one frame more from then on. Switching off fades the other way; at its end the engine rests and
// every block is copied.
#pragma once

#include "vocalshift/Vocalshift.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vocalshift {

// What moves a pitch: planar float samples (full scale 1.0) in and out at one
// pitch scale, the time unchanged.
//
// Thread contract: one thread at a time (the streaming thread).
class ShiftEngine {
public:
    virtual ~ShiftEngine() = default;
    // Forgets all sound and starts afresh at `pitchScale` (2 = an octave up).
    virtual void reset(double pitchScale) = 0;
    virtual void setPitchScale(double pitchScale) = 0;
    // After a reset: the silent frames to feed before the first input, and
    // the output frames to drop then, so that the output lines up with the
    // input (both 0 for an engine whose output lines up by itself).
    virtual int startPad() const = 0;
    virtual int startDelay() const = 0;
    // At most the frames the engine was made for, per call.
    virtual void process(const float* const* in, int frames) = 0;
    virtual int available() const = 0;
    virtual int retrieve(float* const* out, int frames) = 0;
};

// The engine the filter uses: Rubber Band's real-time engine with the
// formants preserved, at most `maxFrames` frames a call.
std::unique_ptr<ShiftEngine> makeRubberBandEngine(int rate, int channels, int maxFrames);

// The switch and the settings as the controls leave them.
//
// Thread contract: written by the controls on any thread, read by the
// streaming thread at each block.
struct ShiftControls {
    std::atomic<bool> on{false};
    std::atomic<float> semitones{kDefaultSemitones};
    std::atomic<int32_t> fadeMs{kDefaultFadeMs};
    std::atomic<int32_t> reserveMs{kDefaultReserveMs};
};

// Thread contract: made and destroyed on one thread while nothing processes;
// process and the queries on the streaming thread; the controls as above.
class PitchShifter {
public:
    // The piece fed to the engine at a time: the engine holds back about
    // one piece more than it needs, so small pieces keep the latency low.
    static constexpr int kMaxChunk = 256;
    static constexpr int kSettleMs = 250;

    // `channels` 1 or 2. The controls are borrowed and outlive the shifter.
    PitchShifter(int rate, int channels, std::unique_ptr<ShiftEngine> engine, const ShiftControls& controls);
    // The same with the engine made when the shift first starts, so that a
    // chain that is never switched on (most songs) never pays for making
    // it; while it cannot be made, every block is copied.
    using EngineMaker = std::function<std::unique_ptr<ShiftEngine>()>;
    PitchShifter(int rate, int channels, EngineMaker makeEngine, const ShiftControls& controls);

    // `frames` interleaved frames of `in` to `out` (the two do not overlap).
    void process(const int16_t* in, int16_t* out, int frames);
    // Forgets the sound held (a flush): a running engine starts afresh.
    void restart() { running_ = false; }

    // Whether the engine runs (on, or fading out).
    bool running() const { return running_; }
    // How far the shifted sound lags its input now, in frames: the latency
    // with which it started and the frames silence had to fill since.
    int64_t delayFrames() const { return fed_ - popped_; }
    // Frames the engine had not given in time (filled with silence).
    int64_t shortFrames() const { return short_; }

private:
    void makeBuffers();
    void start();
    void pull();
    void emit(const int16_t* in, int16_t* out, int frames, bool on, int fade);

    const int rate_;
    const int channels_;
    std::unique_ptr<ShiftEngine> engine_;
    EngineMaker makeEngine_;  // empty once the engine is made
    const ShiftControls& controls_;

    bool running_ = false;
    float semitones_ = 0.0f;  // what the engine was last told
    bool waiting_ = false;    // after a start, until the queue is cut to the reserve
    int settle_ = 0;          // input frames the engine still settles for
    int fadePos_ = 0;         // 0 plain .. fade frames shifted
    int drop_ = 0;            // engine output still to drop after a start
    int64_t fed_ = 0, popped_ = 0, short_ = 0;

    std::vector<float> planar_[2];   // one piece, per channel
    std::vector<float> scratch_[2];  // what the engine gives, per channel
    std::vector<float> ring_[2];     // the shifted sound queued, per channel
    size_t ringMask_ = 0, ringHead_ = 0, ringSize_ = 0;
};

// Semitones as a pitch scale: 2^(s/12).
double pitchScaleOf(float semitones);

}  // namespace vocalshift
