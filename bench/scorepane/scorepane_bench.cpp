// DrawRealtime at 640 x 480, in the staff view and in the sentence view with
// a sentence being sung, against the frame handling alone (the same frames in
// and out through a count-down of no dots). The images are the build's own.
#include "GradeView.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Each benchmark builds its own Fixture before the timed loop, so buffer allocation, view set-up
// and song loading stay out of the figures. The loop then hands the same input and output frames
// to the view again and again. main must create the Qt application before the benchmarks run,
// since the fixtures are made inside them.
constexpr int W = 640, H = 480;

// The SongInfo holds raw pointers into these vectors and strings, so a Song must stay where it was
// built and its vectors must not change afterwards; a copy would still point into the source.
struct Song {
    std::vector<SongPitch> pitches[2] = {{{1000, 1800, 62}, {1800, 2600, 64}, {2600, 4000, 60}},
                                         {{4500, 6000, 67}, {6000, 8000, 65}}};
    std::vector<std::u16string> texts = {u"我们", u"一起", u"唱歌", u"明天", u"会更好"};
    std::vector<SongWord> words[2];
    std::vector<SongSentence> sentences;
    SongInfo info{};
    Song() {
        words[0] = {{1000, 1800, texts[0].c_str(), 2},
                    {1800, 2600, texts[1].c_str(), 2},
                    {2600, 4000, texts[2].c_str(), 2}};
        words[1] = {{4500, 6000, texts[3].c_str(), 2}, {6000, 8000, texts[4].c_str(), 3}};
        for (int i = 0; i < 2; ++i)
            sentences.push_back({pitches[i].front().start, pitches[i].back().end, words[i].data(),
                                 int32_t(words[i].size()), pitches[i].data(), int32_t(pitches[i].size())});
        info = SongInfo{70, 55, 1000, 8000, 9000, sentences.data(), 2};
    }
};

struct Fixture {
    // Both buffers hold 640 * 480 * 3 = 921600 bytes and must be declared before the frames, which
    // take their addresses and sizes.
    std::vector<uint8_t> in = std::vector<uint8_t>(size_t(W) * H * 3, 90), out = in;
    GradeFrame inFrame{W, H, int32_t(in.size()), in.data()}, outFrame{W, H, int32_t(out.size()), out.data()};
    Song song;
    scorepane::CGradeView* view = new scorepane::CGradeView();
    Fixture() {
        view->Init();
        view->DrawCountdown(0, &inFrame, &outFrame);  // lays out at 640 x 480
        view->SetSongInfo(&song.info);
    }
    ~Fixture() { view->Release(); }
};

void frameHandling(benchmark::State& state) {
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.view->DrawCountdown(0, &f.inFrame, &f.outFrame));
}

void drawRealtime(benchmark::State& state) {
    Fixture f;
    const int32_t staff = int32_t(state.range(0));
    uint32_t t = 2000;
    for (auto _ : state) {
        RealtimeGradeRecord r{};
        r.time = t;
        r.pitch = 63;
        r.sentence = 0;
        r.activeSentence = 0;
        r.sentenceScore = -1;
        // Steps by 20 from 2000 to 3900, then starts over: 96 positions, all inside the first
        // sentence (1000 to 4000) and crossing from its second note to its third at 2600.
        t = t < 3900 ? t + 20 : 2000;
        benchmark::DoNotOptimize(f.view->DrawRealtime(&r, &f.inFrame, &f.outFrame, staff));
    }
}

BENCHMARK(frameHandling)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawRealtime)->Arg(1)->ArgName("staff")->Unit(benchmark::kMicrosecond);
BENCHMARK(drawRealtime)->Arg(0)->ArgName("staff")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt gets its own argument list, leaving the real one to the benchmark library.
    // QGuiApplication keeps references to both, so they must outlive it.
    int qtArgc = 3;
    char a0[] = "bench_scorepane", a1[] = "-platform", a2[] = "offscreen";
    char* qtArgv[] = {a0, a1, a2, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    scorepane::installFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
