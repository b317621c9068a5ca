// One graded frame of the pitch engine against aubio's pitch tracker alone
// on the same frame, and one reverb buffer of the effect graph against
// libsox's reverb in an effects chain of its own.
#include "Reverb.h"
#include "tonejudge/PjeCore.h"

#include <aubio/aubio.h>
#include <benchmark/benchmark.h>
#include <sox.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 11025, kFrame = 551;

std::vector<float> toneFrame() {
    std::vector<float> f(kFrame);
    for (int i = 0; i < kFrame; ++i)
        f[static_cast<size_t>(i)] = std::round(90.0 * std::sin(2 * M_PI * 440.0 * i / kRate));
    return f;
}

void BM_GradeFrame_Engine(benchmark::State& state) {
    CPjeCore engine;
    TSongEvalPara p{};
    p.voiceLevelDb = 30;
    p.pitchCeilingHz = 2800;
    p.pitchFloorHz = 30;
    p.frameMs = 50;
    p.frameSamples = kFrame;
    p.zeroScoreSemitones = 6;
    p.fullScoreSemitones = 1;
    p.levelCount = 5;
    engine.PJE_Init(&p);
    LyricStruct lyric;
    tonejudge::writeLyricStruct({{0, 1000000, 0, 1}}, {{0, 1000000, 69.0f}}, &lyric);
    engine.PJE_SetLyricSentenceInfo(lyric);
    auto frame = toneFrame();
    int t = 0;
    for (auto _ : state) {
        float d, s;
        int flag;
        benchmark::DoNotOptimize(engine.PJE_bfDetectSingingVoice(frame.data(), kFrame, kRate));
        float pitch = engine.PJE_frTrackPitch(frame.data(), kFrame, kRate, 0, 1);
        pitch = engine.PJE_frTrackPitchPostProcess(pitch, t);
        engine.PJE_RealTimePitchEval(pitch, t, d, s, flag);
        benchmark::DoNotOptimize(engine.PJE_RealTimeAccumulatedSentenceScore(-1));
        t = (t + 50) % 1000000;
    }
}
BENCHMARK(BM_GradeFrame_Engine);

void BM_GradeFrame_AubioAlone(benchmark::State& state) {
    aubio_pitch_t* pitch = new_aubio_pitch("yinfast", 1024, kFrame, kRate);
    aubio_pitch_set_unit(pitch, "Hz");
    fvec_t* in = new_fvec(kFrame);
    fvec_t* out = new_fvec(1);
    auto frame = toneFrame();
    for (auto _ : state) {
        for (int i = 0; i < kFrame; ++i)
            in->data[i] = frame[static_cast<size_t>(i)] / 128.0f;
        aubio_pitch_do(pitch, in, out);
        benchmark::DoNotOptimize(out->data[0]);
    }
    del_fvec(out);
    del_fvec(in);
    del_aubio_pitch(pitch);
}
BENCHMARK(BM_GradeFrame_AubioAlone);

// 20 ms of stereo 16-bit audio at 44100 Hz: the effect graph's buffer.
constexpr int kReverbFrames = 882;

std::vector<int16_t> noise() {
    std::vector<int16_t> v(kReverbFrames * 2);
    uint32_t x = 1;
    for (auto& s : v) {
        x = x * 1664525u + 1013904223u;
        s = static_cast<int16_t>(x >> 20);
    }
    return v;
}

// The graph's reverb is libsox's: the pair measures the graph's conversion
// and mixing around the same library.
constexpr const char* kSameReverb = "same library on both sides: libsox reverb";

void BM_ReverbBuffer_Graph(benchmark::State& state) {
    micfx::Reverb reverb;
    micfx::ReverbParams params;
    reverb.start(plat::audio::PcmFormat{2, 44100, 16}, params, kReverbFrames);
    auto input = noise();
    std::vector<int16_t> buf(input.size());
    for (auto _ : state) {
        std::memcpy(buf.data(), input.data(), input.size() * 2);
        reverb.process(buf.data(), kReverbFrames, 0.0f);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetLabel(kSameReverb);
}
BENCHMARK(BM_ReverbBuffer_Graph);

// The reference: the same reverb run by libsox's own flow, the effect's
// handler called the way its chain calls it, on 32-bit samples throughout.
void BM_ReverbBuffer_SoxFlow(benchmark::State& state) {
    micfx::Reverb setUp;  // libsox starts once per process, here through the graph's reverb
    setUp.start(plat::audio::PcmFormat{2, 44100, 16}, micfx::ReverbParams{}, kReverbFrames);
    sox_effect_t* e = sox_create_effect(sox_find_effect("reverb"));
    e->flows = 1;
    // The graph's parameters at their defaults: 1000 ms, high-frequency ratio 0.001.
    char wet[] = "-w", reverberance[] = "45", damping[] = "99.9";
    char* args[] = {wet, reverberance, damping};
    sox_signalinfo_t signal{};
    signal.rate = 44100;
    signal.channels = 2;
    signal.precision = 16;
    signal.length = SOX_UNKNOWN_LEN;
    e->in_signal = e->out_signal = signal;
    sox_effect_options(e, 3, args);
    e->handler.start(e);
    auto input = noise();
    std::vector<sox_sample_t> in(input.size()), out(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        in[i] = input[i] * 65536;
    for (auto _ : state) {
        size_t isamp = in.size(), osamp = out.size();
        e->handler.flow(e, in.data(), out.data(), &isamp, &osamp);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(kSameReverb);
    sox_delete_effect(e);
}
BENCHMARK(BM_ReverbBuffer_SoxFlow);

}  // namespace

BENCHMARK_MAIN();
