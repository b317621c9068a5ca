// One libsox effect run by hand on blocks of samples, outside a libsox chain:
// the voice-effect library and the microphone effect graph both run their
// effects through it.
//
// Samples are libsox's 32-bit ones; 16-bit PCM goes in shifted up by
// kSoxShift (toSox) and comes back shifted down (fromSox).
//
// Thread contract: one thread at a time per object. start() and the
// destructor allocate and free; flow() does neither, so an effect may be
// started on one thread and handed to the thread that runs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sox_effect_t;

namespace plat {
namespace sox {

constexpr int kSoxShift = 16;
constexpr float kSoxUnit = 1.0f / (1 << kSoxShift);  // one 16-bit step in libsox's samples
inline int32_t toSox(int16_t v) { return static_cast<int32_t>(v) * (1 << kSoxShift); }

class Effect {
public:
    Effect() = default;
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Makes libsox's effect `name` with its command-line options `args` for
    // `rate` Hz and `channels` channels of 16-bit precision, and starts it.
    // `oneInstance`: refused unless one instance of the effect takes every
    // channel. False (and nothing running) when libsox cannot be set up, has
    // no such effect or refuses the options.
    bool start(const char* name, const std::vector<std::string>& args, int rate, int channels,
               bool oneInstance = false);
    // Stops the effect and frees what it holds.
    void stop();
    bool running() const { return effect_ != nullptr; }

    // Runs `n` samples from `in` (interleaved, as many channels as started);
    // what the effect gives back is in the first samples of `out`, whose
    // other samples up to `n` are cleared. The number it gave back (0 when it
    // failed or is not running).
    size_t flow(const int32_t* in, int32_t* out, size_t n);

private:
    sox_effect_t* effect_ = nullptr;
};

}  // namespace sox
}  // namespace plat
