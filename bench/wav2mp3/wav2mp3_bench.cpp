// A minute of 44.1 kHz 16-bit stereo (a tone over pink noise, made by sox)
// converted to MP3 by lm_wav2mp3 against Debian's lame command at the same
// settings: 128 kbit/s constant, quality 3, no loudness analysis. Both are
// started as processes the way the main program starts the converter, so each
// run counts the start, the reading, the encoding and the writing.
#include "platform/Path.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr double kSeconds = 60;

// Runs `argv` (argv[0] a path or a name in PATH) to its end; true on exit 0.
bool run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The recording, made once, in a folder removed at exit.
struct Input {
    std::string folder, wav;
    Input() {
        char name[] = "/tmp/wav2mp3-bench-XXXXXX";
        folder = mkdtemp(name) ? name : "/tmp";
        wav = folder + "/take.wav";
        if (!run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", std::to_string(kSeconds),
                  "sine", "440", "pinknoise", "remix", "1v0.5,2v0.2", "1v0.2,2v0.4"}))
            wav.clear();
    }
    ~Input() {
        std::error_code e;
        std::filesystem::remove_all(folder, e);
    }
};

const Input& input() {
    static Input in;
    return in;
}

// Both sides encode with the same library (libmp3lame): the pair measures the
// converter's own start, reading and writing, not the encoder.
constexpr const char* kSameLibrary = "same library on both sides: libmp3lame";

void convertWith(benchmark::State& state, const std::vector<std::string>& command) {
    const Input& in = input();
    if (in.wav.empty()) {
        state.SkipWithError("sox could not make the recording");
        return;
    }
    std::vector<std::string> argv = command;
    argv.push_back(in.wav);
    argv.push_back(in.folder + "/out.mp3");
    for (auto _ : state)
        if (!run(argv)) {
            state.SkipWithError((argv[0] + " failed").c_str());
            return;
        }
    state.counters["x_realtime"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(kSameLibrary);
}

void BM_lm_wav2mp3(benchmark::State& state) {
    const std::string self = plat::exePath();
    convertWith(state, {self.substr(0, self.rfind('/')) + "/lm_wav2mp3"});
}

void BM_lame_command(benchmark::State& state) {
    convertWith(state, {"lame", "--quiet", "-b", "128", "-q", "3", "--noreplaygain"});
}

BENCHMARK(BM_lm_wav2mp3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(5);
BENCHMARK(BM_lame_command)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
