/*
 * Turns pinyin text into timed speech and prepares the sound for training. speak() sets voice,
 * rate and pitch, then points the file-level collector at the caller's Speech; during synthesis
 * the library calls onSynth, which appends samples and turns events into phonemes and word ends.
 * The collector is shared state, so two calls of speak() must not overlap. resample() and
 * toPcm16() keep nothing between calls.
 */
#include "Synth.h"

#include <espeak-ng/speak_lib.h>
#include <samplerate.h>

#include <cmath>
#include <cstring>
#include <random>

namespace amtrain {
namespace {

constexpr int kBufferMs = 500;

// Where the synthesis callback collects its output.
struct Collector {
    Speech* speech = nullptr;
    // Kept here and not in the callback, because one text can arrive over several callbacks. -1
    // means that no word has begun.
    int word = -1;
};
Collector g_collector;

int onSynth(short* wav, int count, espeak_EVENT* events) {
    Speech& s = *g_collector.speech;
    if (wav && count > 0)
        for (int i = 0; i < count; ++i)
            s.samples.push_back(static_cast<float>(wav[i]));
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type == espeakEVENT_WORD) {
            ++g_collector.word;
            s.words = g_collector.word + 1;
            // A first value, the word's start; its phonemes and the boundary after it move it
            // later.
            s.wordEndMs.push_back(e->audio_position);
        } else if (e->type == espeakEVENT_PHONEME && g_collector.word >= 0) {
            // The library's field holds 8 bytes with no terminator when full, so the ninth byte
            // ends the string.
            char name[9] = {0};
            std::memcpy(name, e->id.string, 8);
            if (name[0] == '_') {
                // A word boundary or pause: the current word's sound ends here.
                if (std::strcmp(name, "_|") == 0 && !s.wordEndMs.empty())
                    s.wordEndMs.back() = e->audio_position;
                continue;
            }
            s.phonemes.push_back(SpokenPhoneme{e->audio_position, name, g_collector.word});
            // The list cannot be empty here: word >= 0 means that a word event has pushed an
            // entry.
            s.wordEndMs.back() = e->audio_position;
        }
    }
    return 0;
}

}  // namespace

Speaker::Speaker() {
    // Without the DONT_EXIT flag the library ends the process when its data is missing. A failed
    // start returns a value that is not positive, which ok() and speak() test.
    rate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBufferMs, nullptr,
                              espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
    if (rate_ > 0)
        espeak_SetSynthCallback(onSynth);
}

Speaker& Speaker::instance() {
    static Speaker speaker;
    return speaker;
}

bool Speaker::speak(const std::string& text, const std::string& voice, int wordsPerMinute, int pitch,
                    Speech& out) {
    if (rate_ <= 0)
        return false;
    out = Speech();
    out.rate = rate_;
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK)
        return false;
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, pitch, 0);
    g_collector.speech = &out;
    g_collector.word = -1;
    espeak_ERROR r =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    // Synchronous output: the callbacks have all run once espeak_Synth returns.
    g_collector.speech = nullptr;
    // The last word ends with the sound.
    if (!out.wordEndMs.empty() && out.phonemes.size() && out.wordEndMs.back() <= out.phonemes.back().ms)
        out.wordEndMs.back() = static_cast<int>(out.samples.size() * 1000LL / rate_);
    return r == EE_OK && !out.samples.empty();
}

std::vector<float> resample(const std::vector<float>& in, int from, int to) {
    if (from == to || in.empty())
        return in;
    double ratio = double(to) / from;
    // 16 frames to spare for rounding; the resize below cuts the vector to what was really
    // produced.
    std::vector<float> out(size_t(in.size() * ratio) + 16);
    SRC_DATA d;
    std::memset(&d, 0, sizeof d);
    d.data_in = in.data();
    d.input_frames = long(in.size());
    d.data_out = out.data();
    d.output_frames = long(out.size());
    d.src_ratio = ratio;
    if (src_simple(&d, SRC_SINC_MEDIUM_QUALITY, 1) != 0)
        return {};
    out.resize(size_t(d.output_frames_gen));
    return out;
}

std::vector<int16_t> toPcm16(const std::vector<float>& in, double noise, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<int16_t> out(in.size());
    // The draws are 1 to 2^32 divided by 2^32 + 1, so u1 is never 0 and its logarithm stays
    // finite.
    for (size_t i = 0; i < in.size(); ++i) {
        // Box-Muller from two uniform draws, so that the noise is the same everywhere.
        double u1 = (rng() + 1.0) / 4294967297.0, u2 = (rng() + 1.0) / 4294967297.0;
        double g = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
        double v = std::round(in[i] + noise * g);
        // Clipped before the cast, since 40000 does not fit an int16_t; it becomes 32767.
        out[i] = static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
    return out;
}

}  // namespace amtrain
