// One captured frame with the voice effects on, from the capture call-back
// through the processing thread to the transport, against the 46.44 ms the
// frame lasts (its 99th percentile is the figure: a frame must never take
// as long as the next one needs to arrive); and the send resampler
// (44100 → 16000 Hz, one frame) against libsamplerate's linear converter
// doing the same conversion of 16-bit stereo.
#include "PartAvModule.h"
#include "PcmFunctions.h"
#include "SoundFakes.h"
#include "SoundProcess.h"

#include <benchmark/benchmark.h>
#include <samplerate.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

constexpr double kFrameMs = 46.44;
constexpr int kFrameFrames = 2048;

// A transport that only tells when a frame arrived.
class SignalLink final : public IAvlink {
public:
    std::mutex m;
    std::condition_variable cv;
    long sent = 0;

    bool SetWaveIn(int) override { return true; }
    bool Init(IAvStatusListener*, const void*, const void*, const void*) override { return true; }
    void SwitchServer(const void*) override {}
    void SetParamA(int) override {}
    void SetParamB(int) override {}
    int GetNetRate() override { return 0; }
    bool InstertInput() override { return true; }
    bool DeleteInput() override { return true; }
    bool InstertOutput(int) override { return true; }
    bool DeleteOutput(int) override { return true; }
    void EnableInputVideo(int) override {}
    void EnableInputAudio(int) override {}
    void EnableOutputVideo(int, int) override {}
    void EnableOutputAudio(int, int) override {}
    int GetInputAudioSampleSize() override { return kFrameFrames * 4; }
    bool SendAudio(const void*, int, const void*, int) override {
        std::lock_guard<std::mutex> g(m);
        ++sent;
        cv.notify_all();
        return true;
    }
    void Close() override {}
    void Release() override {}  // owned by the benchmark
    void SetOption(uint8_t) override {}
};

// A voice-like frame: a few harmonics.
std::vector<uint8_t> voiceFrame(int k) {
    std::vector<int16_t> s(2 * kFrameFrames);
    for (int i = 0; i < kFrameFrames; ++i) {
        const double t = (k * kFrameFrames + i) / 44100.0;
        const double v = 6000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 660 * t);
        s[static_cast<size_t>(2 * i)] = s[static_cast<size_t>(2 * i + 1)] = static_cast<int16_t>(v);
    }
    std::vector<uint8_t> b(s.size() * 2);
    std::memcpy(b.data(), s.data(), b.size());
    return b;
}

void BM_MessageFiveFrame_EffectsOn(benchmark::State& state) {
    sonmod::soundConfig().setMode441(true);
    SignalLink link;
    sonmod::CAVStatus status;
    soundtest::FakeHost host;
    sonmod::PartMakers makers = sonmod::defaultPartMakers();
    auto p = std::make_unique<soundtest::ScriptedPlayer>();
    soundtest::ScriptedPlayer* player = p.get();
    makers.player = [&p] { return std::move(p); };
    makers.vstHost = [&host] { return &host; };
    makers.avlink = [&link] { return &link; };
    makers.grade = [] { return std::make_unique<soundtest::FakeGrade>(); };
    auto* manager = new sonmod::CSoundProcess(std::move(makers));
    manager->init();
    manager->InitGradeModule(reinterpret_cast<IAvGradeListener*>(&status), "/tmp");
    manager->InitAvModule(&status);
    std::vector<uint8_t> room(160, 0), video(32, 0), audio(32, 0);
    const int32_t rate = 44100;
    std::memcpy(&audio[12], &rate, 4);
    manager->GetPartAvModule()->EnterRoom(room.data(), video.data(), audio.data());
    manager->GetPartAvModule()->InstertInput();
    IPartAudio* part = manager->GetPartAudio();
    part->EnableMicReverb(true);
    part->setParaFloat("LINE_reverbVolume", 0.3f);
    part->setParaFloat("LINE_echoVolume", 0.3f);
    player->playing = true;
    manager->startSend(MICUSE_SING);

    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < 16; ++k)
        frames.push_back(voiceFrame(k));
    const std::vector<uint8_t> music = soundtest::block(kFrameFrames, 2000, 2000);
    // Packets of one frame each, back to back; the capture position is the
    // end of the packet the frame is mixed with.
    int packetMs = 2000;
    const int frameMs = kFrameFrames * 4 * 1000 / 176400;  // 46, as the ring counts
    std::vector<double> took;
    long k = 0;
    for (auto _ : state) {
        player->ring.WritePackage(music.data(), static_cast<int>(music.size()), packetMs);
        player->positionS = (packetMs + frameMs) / 1000.0;
        packetMs += frameMs;
        const auto start = std::chrono::steady_clock::now();
        host.recorder.load()->OnOriginalMicData(frames[static_cast<size_t>(k % 16)].data(), kFrameFrames * 4);
        {
            std::unique_lock<std::mutex> g(link.m);
            link.cv.wait(g, [&] { return link.sent > k; });
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        took.push_back(s * 1000.0);
        ++k;
    }
    manager->StopInput();
    manager->release();
    std::sort(took.begin(), took.end());
    const double p50 = took[took.size() / 2], p99 = took[std::min(took.size() - 1, took.size() * 99 / 100)];
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["p99_per_frame"] = p99 / kFrameMs;
}
BENCHMARK(BM_MessageFiveFrame_EffectsOn)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

std::vector<int16_t> toneInput() {
    std::vector<int16_t> in(2 * kFrameFrames);
    for (int i = 0; i < kFrameFrames; ++i)
        in[static_cast<size_t>(2 * i)] = in[static_cast<size_t>(2 * i + 1)] =
            static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 44100.0));
    return in;
}

void BM_Resample_SendStep(benchmark::State& state) {
    const auto in = toneInput();
    sonmod::Resampler r;
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.resample(44100, in.data(), 16000, kFrameFrames, &n));
        benchmark::ClobberMemory();
    }
    state.counters["frames_out"] = n;
}
BENCHMARK(BM_Resample_SendStep);

void BM_Resample_LibsamplerateLinear(benchmark::State& state) {
    const auto in = toneInput();
    int error = 0;
    SRC_STATE* src = src_new(SRC_LINEAR, 2, &error);
    std::vector<float> fin(in.size()), fout(in.size());
    std::vector<int16_t> out(in.size());
    SRC_DATA d{};
    d.src_ratio = 16000.0 / 44100.0;
    long n = 0;
    for (auto _ : state) {
        src_short_to_float_array(in.data(), fin.data(), static_cast<int>(in.size()));
        d.data_in = fin.data();
        d.data_out = fout.data();
        d.input_frames = kFrameFrames;
        d.output_frames = kFrameFrames;
        src_process(src, &d);
        src_float_to_short_array(fout.data(), out.data(), static_cast<int>(d.output_frames_gen * 2));
        n = d.output_frames_gen;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames_out"] = static_cast<double>(n);
    src_delete(src);
}
BENCHMARK(BM_Resample_LibsamplerateLinear);

}  // namespace

BENCHMARK_MAIN();
