// The lyric engine's pitch tracker beside aubio's YIN on the same audio:
// steady tones and glides within the tracker's range (110 to 554 Hz; its
// ceiling is 600 Hz), and sung takes (espeak-ng syllables moved onto the
// notes of a song, whose pitch is known exactly). Each benchmark times one
// tracker over its whole set and reports, in the same run, the share of
// voiced frames within half a semitone, the gross errors (more than 20 %
// off), the voiced frames missed and the unvoiced frames given a pitch.
// Aim: as accurate as YIN, within twice its time.
#include <aubio/aubio.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "PitchTracker.h"
#include "SungTake.h"

namespace {

constexpr int kRate = 16000;
constexpr int kHop = 160;        // 10 ms, both trackers
constexpr int kYinBuffer = 512;  // 32 ms, lags up to 256 samples (62.5 Hz): our window is 34 ms
constexpr int kChunk = 800;      // the engine's 50 ms chunks
constexpr double kGrossRatio = 0.2;

// One input: samples and the true pitch at any time (MIDI; 0 unvoiced,
// negative: not counted).
struct Clip {
    std::vector<int16_t> pcm;
    std::function<double(double)> truth;
};

std::vector<int16_t> synth(double seconds, const std::function<double(double)>& midiAt) {
    std::vector<int16_t> s(size_t(seconds * kRate));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double hz = lyrictake::MidiToHz(midiAt(double(i) / kRate));
        phase += 2 * M_PI * hz / kRate;
        s[i] = int16_t(std::lround(8000 * std::sin(phase)));
    }
    return s;
}

std::vector<Clip> tones() {
    std::vector<Clip> clips;
    for (int midi = 45; midi <= 73; midi += 4) {
        auto at = [midi](double) { return double(midi); };
        clips.push_back({synth(1.0, at), at});
    }
    return clips;
}

std::vector<Clip> glides() {
    std::vector<Clip> clips;
    for (auto range : {std::pair<double, double>{45, 73}, {72, 48}, {55, 67}}) {
        auto at = [range](double t) { return range.first + (range.second - range.first) * t / 3.0; };
        clips.push_back({synth(3.0, at), at});
    }
    return clips;
}

// The song's notes sung by a man, and by a woman ten semitones higher.
std::vector<Clip> sung() {
    const lyrictake::Song song = {
        {{"ni", 0.5, 1.0, 52}, {"hao", 1.0, 1.5, 54}, {"peng", 1.5, 2.0, 55}, {"you", 2.0, 2.7, 54}},
        {{"wo", 3.2, 3.7, 55}, {"men", 3.7, 4.2, 57}, {"chang", 4.2, 4.7, 59}, {"ge", 4.7, 5.6, 55}},
        {{"yi", 6.0, 6.4, 59}, {"qi", 6.4, 6.8, 60}, {"zou", 6.8, 7.3, 62}, {"ba", 7.3, 8.2, 57}},
    };
    std::vector<Clip> clips;
    for (int singer = 0; singer < 4; ++singer) {
        lyrictake::TakeOptions o;
        o.male = singer < 2;
        o.voice = singer;
        o.transpose = o.male ? 0 : 10;
        o.seed = uint32_t(singer + 1);
        auto perMs = std::make_shared<std::vector<float>>();
        std::vector<int16_t> pcm = lyrictake::Sing(song, o, kRate, perMs.get());
        // Where the syllable was voiced, the note's pitch; its consonants
        // and the time between notes are unvoiced.
        auto truth = [perMs](double t) {
            const long ms = std::lround(t * 1000);
            return ms >= 0 && size_t(ms) < perMs->size() ? double((*perMs)[size_t(ms)]) : 0.0;
        };
        clips.push_back({std::move(pcm), truth});
    }
    return clips;
}

struct Score {
    int64_t voiced = 0, within = 0, gross = 0, missed = 0, unvoiced = 0, falseVoiced = 0, frames = 0;
    void add(double truth, double estimate) {
        ++frames;
        if (truth < 0)
            return;
        if (truth == 0) {
            ++unvoiced;
            falseVoiced += estimate > 0;
            return;
        }
        ++voiced;
        if (estimate <= 0) {
            ++missed;
            return;
        }
        within += std::fabs(estimate - truth) <= 0.5;
        const double ratio = std::pow(2.0, (estimate - truth) / 12);
        gross += std::fabs(ratio - 1) > kGrossRatio;
    }
    void report(benchmark::State& state) const {
        auto pct = [](int64_t a, int64_t b) { return b ? 100.0 * double(a) / double(b) : 0.0; };
        state.counters["within_half_st_%"] = pct(within, voiced);
        state.counters["gross_%"] = pct(gross, voiced);
        state.counters["missed_%"] = pct(missed, voiced);
        state.counters["false_voiced_%"] = pct(falseVoiced, unvoiced);
        state.counters["frames"] = double(frames);
    }
};

// The engine's tracker: frame i's window starts at sample 160 i.
Score runOurs(const std::vector<Clip>& clips, lyrisco::CPitchTracker& tracker) {
    Score score;
    std::vector<float> out(lyrisco::CPitchTracker::kMaxOutput);
    for (const Clip& c : clips) {
        tracker.Reset();
        int64_t frame = 0;
        for (size_t at = 0; at < c.pcm.size(); at += kChunk) {
            const int n = int(std::min(c.pcm.size() - at, size_t(kChunk)));
            const int got = tracker.Process(c.pcm.data() + at, n, out.data());
            for (int k = 0; k < got; ++k, ++frame) {
                const double centre = (double(frame) * kHop + 275) / kRate;
                score.add(c.truth(centre), out[size_t(k)]);
            }
        }
    }
    return score;
}

// aubio's YIN: frame j analyses the 512 samples that end with hop j.
Score runYin(const std::vector<Clip>& clips, aubio_pitch_t* yin) {
    Score score;
    fvec_t* in = new_fvec(kHop);
    fvec_t* out = new_fvec(1);
    for (const Clip& c : clips) {
        for (size_t at = 0; at + kHop <= c.pcm.size(); at += kHop) {
            for (int k = 0; k < kHop; ++k)
                in->data[k] = c.pcm[at + size_t(k)] / 32768.0f;
            aubio_pitch_do(yin, in, out);
            const double centre = (double(at + kHop) - kYinBuffer / 2.0) / kRate;
            if (centre >= 0)
                score.add(c.truth(centre), out->data[0]);
        }
    }
    del_fvec(in);
    del_fvec(out);
    return score;
}

const std::vector<Clip>& clipsOf(int set) {
    static const std::vector<Clip> t = tones(), g = glides(), s = sung();
    return set == 0 ? t : set == 1 ? g : s;
}

void BM_EngineTracker(benchmark::State& state) {
    const std::vector<Clip>& clips = clipsOf(int(state.range(0)));
    lyrisco::CPitchTracker tracker;
    tracker.Init(lyrisco::PitchParams16k());
    Score score;
    for (auto _ : state)
        benchmark::DoNotOptimize(score = runOurs(clips, tracker));
    score.report(state);
    state.SetItemsProcessed(state.iterations() * score.frames);
}

void BM_AubioYin(benchmark::State& state) {
    const std::vector<Clip>& clips = clipsOf(int(state.range(0)));
    Score score;
    for (auto _ : state) {
        aubio_pitch_t* yin = new_aubio_pitch("yin", kYinBuffer, kHop, kRate);
        aubio_pitch_set_unit(yin, "midi");
        aubio_pitch_set_silence(yin, -50);
        benchmark::DoNotOptimize(score = runYin(clips, yin));
        del_aubio_pitch(yin);
    }
    score.report(state);
    state.SetItemsProcessed(state.iterations() * score.frames);
}

// 0 tones, 1 glides, 2 sung takes.
BENCHMARK(BM_EngineTracker)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AubioYin)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
