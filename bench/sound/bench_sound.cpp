// One captured frame with the voice effects on, from the capture call-back
// through the processing thread to the transport, against the 46.44 ms the
// frame lasts (its 99th percentile is the figure: a frame must never take
// as long as the next one needs to arrive), once with the grade part and
// the lyric engine at work on a loaded song and once without them (the
// reference: what grading and the lyric feed add); and the send resampler
// (44100 → 16000 Hz, one frame) against libsamplerate's linear converter
// doing the same conversion of 16-bit stereo.
#include "Config.h"
#include "PartAvModule.h"
#include "PcmFunctions.h"
#include "SoundFakes.h"
#include "SoundProcess.h"
#include "sonmod/PartGrade.h"

#include <aubio/aubio.h>
#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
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

// Counts the grades the module reports.
class CountingGrades final : public IAvGradeListener {
public:
    std::atomic<long> frames{0}, sentences{0};
    void OnRealtimeGrade(const GradeRecord* r) override {
        ++frames;
        sentences += r->words.sentenceScore >= 0.0f;
    }
    void OnTotalGrade(const float*) override {}
    void OnGradeValue(int) override {}
    void OnGradePair(int, int) override {}
    void PushGradeValue(int) override {}
    void PushGradePair(int, int) override {}
};

// A song of 120 s in the song-data format: sentences of four notes of
// 500 ms from 2 s on, each ending a second after its last note.
std::string writeSong() {
    char dir[] = "/tmp/bench_sound_XXXXXX";
    if (!mkdtemp(dir))
        return {};
    const std::string path = std::string(dir) + "/song.txt";
    const char* words[] = {"\xC4\xE3", "\xBA\xC3", "\xC5\xF3", "\xD3\xD1"};  // 你好朋友
    const double hz[] = {164.81, 185.0, 196.0, 185.0};
    std::string lyric, pitch, lines;
    for (int start = 2000; start + 3000 <= 120000; start += 3000) {
        for (int n = 0; n < 4; ++n) {
            const int a = start + n * 500, b = a + 500;
            lyric += "lyric " + std::to_string(a) + " " + words[n] + "\n";
            pitch += "pitch " + std::to_string(a) + " " + std::to_string(hz[n]) + " " + std::to_string(b) + " " +
                     std::to_string(hz[n]) + "\n";
        }
        lines += "sentence " + std::to_string(start + 3000) + "\n";
    }
    std::ofstream(path, std::ios::binary) << "LMSONG 1\nduration 120\n" << lyric << pitch << lines;
    return path;
}

// A manager on the scripted player and the benchmark's sound card and
// transport; with `graded`, the module's own grade part with the song loaded.
struct Module {
    SignalLink link;
    sonmod::CAVStatus status;
    CountingGrades grades;
    soundtest::FakeHost host;
    soundtest::ScriptedPlayer* player = nullptr;
    sonmod::CSoundProcess* manager = nullptr;
    std::string song;
    bool ready = false;

    explicit Module(bool graded) {
        sonmod::soundConfig().setMode441(true);
        sonmod::PartMakers makers = sonmod::defaultPartMakers();
        auto p = std::make_unique<soundtest::ScriptedPlayer>();
        player = p.get();
        makers.player = [&p] { return std::move(p); };
        makers.vstHost = [this] { return &host; };
        makers.avlink = [this] { return &link; };
        if (!graded)
            makers.grade = [] { return std::make_unique<soundtest::FakeGrade>(); };
        manager = new sonmod::CSoundProcess(std::move(makers));
        manager->init();
        if (!graded) {
            ready = manager->InitGradeModule(reinterpret_cast<IAvGradeListener*>(&status), "/tmp") == 0;
            return;
        }
        song = writeSong();
        SongInfo* info = nullptr;
        ready = manager->InitGradeModule(&grades, sonmod::programFolder().c_str()) == 0 &&
                manager->GetPartGrade()->LoadLyricAndFto(song.c_str(), &info) == 0;
    }
    ~Module() {
        manager->release();
        if (!song.empty())
            std::system(("rm -rf '" + song.substr(0, song.rfind('/')) + "'").c_str());
    }
};

std::vector<std::vector<uint8_t>> voiceFrames() {
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < 16; ++k)
        frames.push_back(voiceFrame(k));
    return frames;
}

constexpr const char* kNoGradePart = "the grade part cannot load the song (libGradex.so beside the program)";

void runFrames(benchmark::State& state, bool graded) {
    Module m(graded);
    if (!m.ready) {
        state.SkipWithError(kNoGradePart);
        return;
    }
    sonmod::CSoundProcess* manager = m.manager;
    manager->InitAvModule(&m.status);
    std::vector<uint8_t> room(160, 0), video(32, 0), audio(32, 0);
    const int32_t rate = 44100;
    std::memcpy(&audio[12], &rate, 4);
    manager->GetPartAvModule()->EnterRoom(room.data(), video.data(), audio.data());
    manager->GetPartAvModule()->InstertInput();
    IPartAudio* part = manager->GetPartAudio();
    part->EnableMicReverb(true);
    part->setParaFloat("LINE_reverbVolume", 0.3f);
    part->setParaFloat("LINE_echoVolume", 0.3f);
    m.player->playing = true;
    manager->startSend(MICUSE_SING);

    const auto frames = voiceFrames();
    const std::vector<uint8_t> music = soundtest::block(kFrameFrames, 2000, 2000);
    // Packets of one frame each, back to back; the capture position is the
    // end of the packet the frame is mixed with.
    int packetMs = 2000;
    const int frameMs = kFrameFrames * 4 * 1000 / 176400;  // 46, as the ring counts
    std::vector<double> took;
    long k = 0;
    for (auto _ : state) {
        m.player->ring.WritePackage(music.data(), static_cast<int>(music.size()), packetMs);
        m.player->positionS = (packetMs + frameMs) / 1000.0;
        packetMs += frameMs;
        const auto start = std::chrono::steady_clock::now();
        m.host.recorder.load()->OnOriginalMicData(frames[static_cast<size_t>(k % 16)].data(), kFrameFrames * 4);
        {
            std::unique_lock<std::mutex> g(m.link.m);
            m.link.cv.wait(g, [&] { return m.link.sent > k; });
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        took.push_back(s * 1000.0);
        ++k;
    }
    manager->StopInput();
    if (graded) {
        state.counters["graded_frames"] = static_cast<double>(m.grades.frames.load());
        state.counters["sentences"] = static_cast<double>(m.grades.sentences.load());
    }
    std::sort(took.begin(), took.end());
    const double p50 = took[took.size() / 2], p99 = took[std::min(took.size() - 1, took.size() * 99 / 100)];
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["p99_per_frame"] = p99 / kFrameMs;
}

// The reference: the same frames with a grade part that does nothing.
void BM_MessageFiveFrame_EffectsOn(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_MessageFiveFrame_EffectsOn)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Each frame graded by libGradex.so and fed to the lyric engine at 16 kHz.
void BM_MessageFiveFrame_EffectsOnGraded(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_MessageFiveFrame_EffectsOnGraded)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The grade part's own work on one frame (the lyric feed at 16 kHz, the
// 11025 Hz grade buffer, the pitch grader), called as the processing thread
// calls it, against the same conversions and pitch tracking done straight
// by libsamplerate and aubio.
void BM_GradeFrame(benchmark::State& state) {
    Module m(true);
    if (!m.ready) {
        state.SkipWithError(kNoGradePart);
        return;
    }
    m.player->playing = true;
    const auto frames = voiceFrames();
    sonmod::GradePart* grade = m.manager->grade();
    int timeMs = 2000;
    long k = 0;
    for (auto _ : state) {
        grade->GradeFrame(timeMs, frames[static_cast<size_t>(k++ % 16)].data(), kFrameFrames * 4);
        timeMs += 46;
    }
    state.counters["graded"] = static_cast<double>(m.grades.frames.load());
}
BENCHMARK(BM_GradeFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_GradeFrame_Libraries(benchmark::State& state) {
    constexpr int kGradeSamples = 512, kHop = 551, kWindow = 1024;
    int error = 0;
    SRC_STATE* lyric = src_new(SRC_LINEAR, 1, &error);
    SRC_STATE* grade = src_new(SRC_LINEAR, 2, &error);
    aubio_pitch_t* tracker = new_aubio_pitch("yinfast", kWindow, kHop, 11025);
    aubio_pitch_set_unit(tracker, "Hz");
    fvec_t* in = new_fvec(kHop);
    fvec_t* out = new_fvec(1);
    const auto frames = voiceFrames();
    std::vector<float> left(kFrameFrames), stereo(2 * kFrameFrames), lyricOut(kFrameFrames),
        gradeOut(2 * kFrameFrames);
    std::vector<int16_t> lyricPcm(kFrameFrames);
    long k = 0;
    float pitch = 0;
    for (auto _ : state) {
        const auto* pcm = reinterpret_cast<const int16_t*>(frames[static_cast<size_t>(k++ % 16)].data());
        for (int i = 0; i < kFrameFrames; ++i)
            left[static_cast<size_t>(i)] = pcm[2 * i] / 32768.0f;
        SRC_DATA d{};
        d.data_in = left.data();
        d.input_frames = kFrameFrames;
        d.data_out = lyricOut.data();
        d.output_frames = kFrameFrames;
        d.src_ratio = 16000.0 / 44100.0;
        src_process(lyric, &d);
        src_float_to_short_array(lyricOut.data(), lyricPcm.data(), static_cast<int>(d.output_frames_gen));
        src_short_to_float_array(pcm, stereo.data(), 2 * kFrameFrames);
        SRC_DATA g{};
        g.data_in = stereo.data();
        g.input_frames = kFrameFrames;
        g.data_out = gradeOut.data();
        g.output_frames = kFrameFrames;
        g.src_ratio = 11025.0 / 44100.0;
        src_process(grade, &g);
        const long n = g.output_frames_gen;
        for (int i = 0; i < kHop; ++i) {
            const long at = n - kGradeSamples + i;
            // the high byte of the left sample, on the 8-bit scale
            in->data[i] = i < kGradeSamples && at >= 0
                              ? std::floor(gradeOut[static_cast<size_t>(2 * at)] * 128.0f) / 128.0f
                              : 0.0f;
        }
        aubio_pitch_do(tracker, in, out);
        pitch = out->data[0];
        benchmark::DoNotOptimize(lyricPcm.data());
        benchmark::DoNotOptimize(pitch);
    }
    del_fvec(out);
    del_fvec(in);
    del_aubio_pitch(tracker);
    src_delete(grade);
    src_delete(lyric);
}
BENCHMARK(BM_GradeFrame_Libraries)->Iterations(2000)->Unit(benchmark::kMicrosecond);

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
