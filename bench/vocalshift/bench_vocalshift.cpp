// One module frame (2048 frames, 46.44 ms of 44.1 kHz stereo) of a sung take
// through the filter's sound path, shifted +3 or -4 semitones: on its own
// engine (Rubber Band, formants kept) against the same path on SoundTouch
// (time-domain, formants shifted with the pitch), on the same blocks; the
// path switched off as the floor. Counters: core_pct, the share of one core
// the block's processing takes of the block's duration; latency_ms, how far
// the shifted sound lags its input once settled (the engine's own delay and
// the reserve, and what silence had to fill when the engine was late);
// short_ms, that filled silence.
#include "DemoSong.h"
#include "PitchShifter.h"

#include <benchmark/benchmark.h>
#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100, kChannels = 2, kBlock = 2048;

class SoundTouchEngine final : public vocalshift::ShiftEngine {
public:
    SoundTouchEngine(int rate, int channels, int maxFrames)
        : channels_(channels), buffer_(static_cast<size_t>(4 * maxFrames * channels)) {
        st_.setSampleRate(static_cast<unsigned>(rate));
        st_.setChannels(static_cast<unsigned>(channels));
    }
    void reset(double pitchScale) override {
        st_.clear();
        st_.setPitch(pitchScale);
    }
    void setPitchScale(double pitchScale) override { st_.setPitch(pitchScale); }
    int startPad() const override { return 0; }
    int startDelay() const override { return 0; }
    void process(const float* const* in, int frames) override {
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels_; ++c)
                buffer_[static_cast<size_t>(i * channels_ + c)] = in[c][i];
        st_.putSamples(buffer_.data(), static_cast<unsigned>(frames));
    }
    int available() const override { return static_cast<int>(st_.numSamples()); }
    int retrieve(float* const* out, int frames) override {
        const int room = static_cast<int>(buffer_.size()) / channels_;
        const int got =
            static_cast<int>(st_.receiveSamples(buffer_.data(), static_cast<unsigned>(std::min(frames, room))));
        for (int i = 0; i < got; ++i)
            for (int c = 0; c < channels_; ++c)
                out[c][i] = buffer_[static_cast<size_t>(i * channels_ + c)];
        return got;
    }

private:
    mutable soundtouch::SoundTouch st_;
    const int channels_;
    std::vector<float> buffer_;
};

// The good take of the demo song, made once: the blocks every run cycles through.
const std::vector<int16_t>& take() {
    static const std::vector<int16_t> pcm = demosong::sing(demosong::makeSong(20.0), demosong::Take::Good);
    return pcm;
}

enum class Engine { RubberBand, SoundTouch };

void runBlocks(benchmark::State& state, Engine which, bool on) {
    const float semitones = static_cast<float>(state.range(0));
    vocalshift::ShiftControls controls;
    controls.on = on;
    controls.semitones = semitones;
    std::unique_ptr<vocalshift::ShiftEngine> engine =
        which == Engine::RubberBand
            ? vocalshift::makeRubberBandEngine(kRate, kChannels, vocalshift::PitchShifter::kMaxChunk)
            : std::make_unique<SoundTouchEngine>(kRate, kChannels, vocalshift::PitchShifter::kMaxChunk);
    vocalshift::PitchShifter shifter(kRate, kChannels, std::move(engine), controls);
    const std::vector<int16_t>& pcm = take();
    const size_t blocks = pcm.size() / (kBlock * kChannels);
    std::vector<int16_t> out(kBlock * kChannels);
    // Settled first: a second of the take, so that the engine's start is not timed.
    size_t next = 0;
    auto one = [&] {
        shifter.process(pcm.data() + next * kBlock * kChannels, out.data(), kBlock);
        next = (next + 1) % blocks;
    };
    for (int i = 0; i < kRate / kBlock + 1; ++i)
        one();
    for (auto _ : state) {
        one();
        benchmark::DoNotOptimize(out.data());
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / kRate;
    state.counters["core_pct"] =
        benchmark::Counter(audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["latency_ms"] = on ? 1000.0 * static_cast<double>(shifter.delayFrames()) / kRate : 0.0;
    state.counters["short_ms"] = 1000.0 * static_cast<double>(shifter.shortFrames()) / kRate;
}

void BM_VocalBlock_RubberBand(benchmark::State& state) { runBlocks(state, Engine::RubberBand, true); }
BENCHMARK(BM_VocalBlock_RubberBand)->Arg(3)->Arg(-4)->Unit(benchmark::kMicrosecond);

void BM_VocalBlock_SoundTouch(benchmark::State& state) { runBlocks(state, Engine::SoundTouch, true); }
BENCHMARK(BM_VocalBlock_SoundTouch)->Arg(3)->Arg(-4)->Unit(benchmark::kMicrosecond);

void BM_VocalBlock_Off(benchmark::State& state) { runBlocks(state, Engine::RubberBand, false); }
BENCHMARK(BM_VocalBlock_Off)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
