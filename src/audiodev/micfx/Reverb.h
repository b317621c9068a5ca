// The reverb of the effect graph: libsox's reverb, wet only, mixed under the
// dry signal at the reverb mix level.
#pragma once

#include "platform/audio/PcmFormat.h"
#include "platform/sox/SoxEffect.h"

#include <cstdint>
#include <vector>

namespace micfx {

// The reverb's parameters, in the units of a Waves-style reverb.
struct ReverbParams {
    float inputGainDb = 0.0f;
    float mixDb = 0.0f;      // the wet signal's level under the dry one, -96 to 0
    float timeMs = 1000.0f;  // the decay time
    float highFrequencyRatio = 0.001f;
};

// Thread contract: one thread at a time (the graph's streaming thread).
class Reverb {
public:
    // False when the format cannot take a reverb (16-bit samples, one or two
    // channels) or libsox refuses; the graph then runs without one.
    bool start(const plat::audio::PcmFormat& format, const ReverbParams& params, int maxFrames);
    void stop();
    bool running() const { return effect_.running(); }
    // Adds the reverb to `pcm` (16-bit interleaved), in place.
    void process(int16_t* pcm, int frames, float mixDb);

private:
    plat::sox::Effect effect_;
    int channels_ = 0;
    float inputGain_ = 1.0f;
    std::vector<int32_t> in_, out_;
};

}  // namespace micfx
