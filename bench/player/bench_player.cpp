// The whole player (graph, decoder, ACM wrapper to 48 kHz, grabber, audio
// renderer on the unpaced null device) against libavcodec and libswresample
// doing the same decode and resample of the same 4-minute song; and opening
// the song to its first audio callback (with the player made before, with
// the player made in the timed part: what a new song costs, and on a player
// that played the song before: the next song of a session) against opening
// it to its first decoded frame handed to a device. The same payload wrapped
// as a song container is opened to its first audio beside the same plain
// path on the ASF file it holds.
// The first-audio runs play on a null device that keeps a sound card's time,
// as a user's card does: the streaming thread fills the device's buffer and
// waits, instead of decoding on as fast as it can while the waiting thread
// (which sleeps until the first callback, so that a run on one core times
// the work and not a spin) waits to be scheduled behind it.
// Each reports wall-clock time and the CPU time of the whole process (every
// thread's), so that the hand-offs between threads show apart from the work.
// The first-audio runs also count, per song, the process CPU time and the
// wall time from the start of the open to the moment the first audio is in
// hand — the player's first callback, the plain path's write to its device:
// what a listener meets, without the waiting thread's wake behind it
// (`first_cpu`, `first_wall`).
#include "Player.h"
#include "PlayerLog.h"
#include "VskWriter.h"
#include "platform/ThreadMessage.h"
#include "platform/audio/AudioDevice.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr double kSongSeconds = 240.0;
constexpr int kOutRate = 48000;

// Seconds on a clock (CLOCK_PROCESS_CPUTIME_ID: every thread's CPU time).
double clockSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Process CPU and wall time from a start to the first audio, summed over
// the songs of a run and reported per song.
struct FirstAudioClock {
    double cpuStart = 0, wallStart = 0;
    double cpuSum = 0, wallSum = 0;
    void start() {
        cpuStart = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
        wallStart = clockSeconds(CLOCK_MONOTONIC);
    }
    void add(double cpuAt, double wallAt) {
        cpuSum += cpuAt - cpuStart;
        wallSum += wallAt - wallStart;
    }
    void report(benchmark::State& state) const {
        state.counters["first_cpu"] = benchmark::Counter(cpuSum, benchmark::Counter::kAvgIterations);
        state.counters["first_wall"] = benchmark::Counter(wallSum, benchmark::Counter::kAvgIterations);
    }
};

// The songs' paths are never destroyed: the handler that removes the files
// at exit runs after the destructors of statics made later than it was
// registered, the paths' own among them (the files had been left behind).
// One ASF payload, written as it is and wrapped as a form-B song container
// (the form the program's songs come in).
struct SongFiles {
    std::string asf, container;
};
const SongFiles& songs() {
    static const SongFiles* files = [] {
        const std::string stem = "/tmp/lumeno_bench_player_" + std::to_string(::getpid());
        auto* f = new SongFiles{stem + ".wma", stem + ".vsk"};
        mkvsk::SongSpec spec;
        spec.seconds = kSongSeconds;
        spec.streams.resize(1);
        std::string error;
        const std::vector<uint8_t> asf = mkvsk::makeAsf(spec, &error);
        mkvsk::writeFile(f->asf, asf, &error);
        spec.form = mkvsk::Form::B;
        mkvsk::writeFile(f->container, mkvsk::wrap(asf, spec), &error);
        std::atexit([] {
            ::unlink(songs().asf.c_str());
            ::unlink(songs().container.c_str());
        });
        return f;
    }();
    return *files;
}
const std::string& song() { return songs().asf; }

struct Counter {
    std::atomic<int64_t> bytes{0};
    std::atomic<bool> first{false};
    std::atomic<bool> ended{false};
    std::mutex m;
    std::condition_variable cv;
    // When the first callback came (process CPU and wall seconds).
    double firstCpu = 0, firstWall = 0;
    // The waiter is woken after the lock is let go, so that it does not wake
    // only to wait for the lock and hand the core back (two more task
    // switches per song that are the harness's, not the player's).
    void onAudio(double, uint8_t*, int32_t n) {
        bytes += n;
        if (!first) {
            const double cpu = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
            const double wall = clockSeconds(CLOCK_MONOTONIC);
            {
                std::lock_guard<std::mutex> g(m);
                firstCpu = cpu;
                firstWall = wall;
                first = true;
            }
            cv.notify_all();
        }
    }
    void awaitFirst() {
        std::unique_lock<std::mutex> lk(m);
        cv.wait(lk, [this] { return first.load(); });
    }
    void onStatus(int s, int) {
        if (s == player::STATUS_PLAYEND)
            ended = true;
    }
};

void pump(const std::atomic<bool>& until) {
    while (!until) {
        plat::ThreadMessage m;
        if (plat::getThreadMessage(&m, 5))
            plat::dispatchMessage(m);
    }
}

player::CPlayer* makePlayer(Counter* c) {
    auto* p = new player::CPlayer;
    p->Initialize(player::playerSampleCallback<&Counter::onAudio>(c),
                  player::playerStatusCallback<&Counter::onStatus>(c), player::PlayerSampleCallback());
    player::PlayerAudioFormat f;
    f.samplesPerSec = kOutRate;
    f.avgBytesPerSec = kOutRate * 4;
    p->SetAudioFormat(f);
    return p;
}

player::CPlayer* openPlayer(Counter* c) {
    player::CPlayer* p = makePlayer(c);
    p->SetMediaFileName(song().c_str(), 0, 0);
    return p;
}

void BM_Song_Player(benchmark::State& state) {
    song();
    player::setAudioSystem(plat::audio::makeNullSystem(plat::audio::freePace()));
    for (auto _ : state) {
        Counter c;
        player::CPlayer* p = openPlayer(&c);
        p->Play();
        pump(c.ended);
        benchmark::DoNotOptimize(c.bytes.load());
        state.counters["bytes"] = static_cast<double>(c.bytes.load());
        p->Release();
    }
    player::setAudioSystem(nullptr);
}
BENCHMARK(BM_Song_Player)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

FirstAudioClock* g_plainClock = nullptr;  // the first-audio run's, while it runs

// Opens the song, decodes and resamples to 48 kHz; stops after the first
// frame when `firstOnly`, having handed it to a device opened and started as
// the player's renderer opens and starts its own (the null device, which
// never waits here: the frame is handed over, not played). Returns the bytes
// made.
void handToDevice(const uint8_t* pcm, int frames) {
    static const auto devices = plat::audio::makeNullSystem(plat::audio::freePace());
    std::string error;
    auto stream = devices->open(plat::audio::Direction::Playback, nullptr, plat::audio::PcmFormat{2, kOutRate, 16},
                                kOutRate / 50, &error);
    if (stream && stream->start())
        stream->write(pcm, frames);
    if (g_plainClock)
        g_plainClock->add(clockSeconds(CLOCK_PROCESS_CPUTIME_ID), clockSeconds(CLOCK_MONOTONIC));
}

int64_t plainDecode(bool firstOnly) {
    AVFormatContext* fmt = nullptr;
    avformat_open_input(&fmt, song().c_str(), nullptr, nullptr);
    avformat_find_stream_info(fmt, nullptr);
    const AVCodecParameters* par = fmt->streams[0]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, par);
    avcodec_open2(dec, codec, nullptr);
    SwrContext* swr = nullptr;
    AVChannelLayout out;
    av_channel_layout_default(&out, 2);
    swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, kOutRate, &dec->ch_layout, dec->sample_fmt,
                        dec->sample_rate, 0, nullptr);
    swr_init(swr);
    std::vector<uint8_t> pcm;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t bytes = 0;
    bool done = false;
    while (!done && av_read_frame(fmt, pkt) >= 0) {
        if (avcodec_send_packet(dec, pkt) >= 0)
            while (avcodec_receive_frame(dec, frame) >= 0) {
                int room = swr_get_out_samples(swr, frame->nb_samples);
                pcm.resize(static_cast<size_t>(room) * 4);
                uint8_t* dst[1] = {pcm.data()};
                int got = swr_convert(swr, dst, room, const_cast<const uint8_t**>(frame->extended_data),
                                      frame->nb_samples);
                bytes += got * 4;
                if (firstOnly) {
                    handToDevice(pcm.data(), got);
                    done = true;
                }
            }
        av_packet_unref(pkt);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    swr_free(&swr);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return bytes;
}

void BM_Song_PlainDecode(benchmark::State& state) {
    song();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainDecode(false));
}
BENCHMARK(BM_Song_PlainDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Opens the song and plays it to its first audio callback; the player is
// made in the timed part when `newPlayer` (its configuration read as the
// process has it), else before.
void firstAudio(benchmark::State& state, bool newPlayer, const std::string& path = song()) {
    song();
    player::setAudioSystem(plat::audio::makeNullSystem(plat::audio::realTimePace()));
    FirstAudioClock clock;
    for (auto _ : state) {
        Counter c;
        if (!newPlayer)
            state.PauseTiming();
        else
            clock.start();
        player::CPlayer* p = makePlayer(&c);
        if (!newPlayer) {
            state.ResumeTiming();
            clock.start();
        }
        p->SetMediaFileName(path.c_str(), 0, 0);
        p->Play();
        c.awaitFirst();
        state.PauseTiming();
        clock.add(c.firstCpu, c.firstWall);
        p->Release();
        state.ResumeTiming();
    }
    clock.report(state);
    player::setAudioSystem(nullptr);
}
void BM_FirstAudio_Player(benchmark::State& state) { firstAudio(state, false); }
void BM_FirstAudio_NewPlayer(benchmark::State& state) { firstAudio(state, true); }
void BM_FirstAudio_PlayerMuted(benchmark::State& state) {
    player::playerLogMute(true);
    BM_FirstAudio_Player(state);
    player::playerLogMute(false);
}
BENCHMARK(BM_FirstAudio_PlayerMuted)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_FirstAudio_Player)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_FirstAudio_NewPlayer)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// The same payload as a song container: its reference is the plain path on
// the ASF file it holds (a user's strongest choice reads the file in place).
void BM_FirstAudio_Container(benchmark::State& state) { firstAudio(state, false, songs().container); }
BENCHMARK(BM_FirstAudio_Container)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The next song on a player that played one: opening it takes the last
// song's graph down first; the player's log stays open.
void BM_FirstAudio_NextSong(benchmark::State& state) {
    song();
    player::setAudioSystem(plat::audio::makeNullSystem(plat::audio::realTimePace()));
    Counter c;
    player::CPlayer* p = makePlayer(&c);
    p->SetMediaFileName(song().c_str(), 0, 0);
    FirstAudioClock clock;
    for (auto _ : state) {
        clock.start();
        p->SetMediaFileName(song().c_str(), 0, 0);
        p->Play();
        c.awaitFirst();
        state.PauseTiming();
        clock.add(c.firstCpu, c.firstWall);
        p->Stop();
        c.first = false;
        state.ResumeTiming();
    }
    clock.report(state);
    p->Release();
    player::setAudioSystem(nullptr);
}
BENCHMARK(BM_FirstAudio_NextSong)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The next song as the program's song player asks for it while a song
// plays: the playing song stopped, the next one opened and played to its
// first audio (the last song's stop is timed here, not in NextSong).
void BM_FirstAudio_NextSongWhilePlaying(benchmark::State& state) {
    song();
    player::setAudioSystem(plat::audio::makeNullSystem(plat::audio::realTimePace()));
    Counter c;
    player::CPlayer* p = makePlayer(&c);
    p->SetMediaFileName(song().c_str(), 0, 0);
    p->Play();
    c.awaitFirst();
    FirstAudioClock clock;
    for (auto _ : state) {
        clock.start();
        p->Stop();
        c.first = false;
        p->SetMediaFileName(song().c_str(), 0, 0);
        p->Play();
        c.awaitFirst();
        state.PauseTiming();
        clock.add(c.firstCpu, c.firstWall);
        state.ResumeTiming();
    }
    clock.report(state);
    p->Release();
    player::setAudioSystem(nullptr);
}
BENCHMARK(BM_FirstAudio_NextSongWhilePlaying)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_FirstAudio_PlainDecode(benchmark::State& state) {
    song();
    FirstAudioClock clock;
    g_plainClock = &clock;
    for (auto _ : state) {
        clock.start();
        benchmark::DoNotOptimize(plainDecode(true));
    }
    g_plainClock = nullptr;
    clock.report(state);
}
BENCHMARK(BM_FirstAudio_PlainDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

// The player's log goes into a folder of the run's own, removed at the end
// (a long run writes hundreds of megabytes of lines).
int main(int argc, char** argv) {
    const std::filesystem::path logs =
        std::filesystem::temp_directory_path() / ("lumeno_bench_player_log_" + std::to_string(::getpid()));
    player::playerLogConfigure(logs.string(), LogClock());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    player::playerLogClose();
    std::error_code ec;
    std::filesystem::remove_all(logs, ec);
    return 0;
}
