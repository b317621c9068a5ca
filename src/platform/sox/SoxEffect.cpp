/*
 * Drives a single libsox effect by calling its handler directly. start() finds the handler,
 * configures one instance and starts it, flow() pushes blocks through it and stop() releases it.
 * effect_ is the only state they share: it stays set after a start() that succeeded, until the
 * next stop(), and flow() tests it before each block.
 */
#include "platform/sox/SoxEffect.h"

#include <sox.h>

#include <algorithm>
#include <mutex>

namespace plat {
namespace sox {

namespace {

// libsox's process-wide set-up, once; quiet, since its failures are results here.
bool soxReady() {
    static std::once_flag once;
    static bool ok = false;
    // Threads arriving together wait here until the first has stored ok, so the plain bool needs
    // no lock. A failed set-up is not tried again.
    std::call_once(once, [] {
        ok = sox_init() == SOX_SUCCESS;
        sox_get_globals()->verbosity = 0;
    });
    return ok;
}

}  // namespace

Effect::~Effect() { stop(); }

bool Effect::start(const char* name, const std::vector<std::string>& args, int rate, int channels,
                   bool oneInstance) {
    stop();
    if (!name || rate <= 0 || channels <= 0 || !soxReady())
        return false;
    const sox_effect_handler_t* handler = sox_find_effect(name);
    if (!handler || (oneInstance && !(handler->flags & SOX_EFF_MCHAN)))
        return false;
    effect_ = sox_create_effect(handler);
    if (!effect_)
        return false;
    effect_->flows = 1;                       // one instance of the effect: libsox stops and frees what it holds
    std::vector<std::string> options = args;  // libsox takes them as char*
    std::vector<char*> argv;
    // These pointers lead into options, which must not change size before libsox has read them.
    for (std::string& a : options)
        argv.push_back(a.data());
    sox_signalinfo_t signal{};
    signal.rate = rate;
    signal.channels = static_cast<unsigned>(channels);
    signal.precision = 16;
    signal.length = SOX_UNKNOWN_LEN;
    effect_->in_signal = signal;
    effect_->out_signal = signal;
    if (sox_effect_options(effect_, static_cast<int>(argv.size()), argv.data()) != SOX_SUCCESS ||
        effect_->handler.start(effect_) != SOX_SUCCESS) {
        sox_delete_effect(effect_);
        effect_ = nullptr;
        return false;
    }
    return true;
}

void Effect::stop() {
    if (effect_)
        sox_delete_effect(effect_);  // stops the effect, then frees it
    effect_ = nullptr;
}

size_t Effect::flow(const int32_t* in, int32_t* out, size_t n) {
    size_t isamp = n, osamp = n;
    if (!effect_ || effect_->handler.flow(effect_, in, out, &isamp, &osamp) != SOX_SUCCESS)
        osamp = 0;
    // Keeps the fill inside out: with n = 512 and 500 samples given back, the last 12 become 0.
    osamp = std::min(osamp, n);
    std::fill(out + osamp, out + n, 0);
    return osamp;
}

}  // namespace sox
}  // namespace plat
