// Writing one line to the daily log file, flushed per line: the logger
// against spdlog's synchronous file sink (the multi-threaded one, which locks
// per line as the logger does) with the same prefixes, and against a bare
// write(2) of a line of the same length to a file opened the same way (the
// floor: the system call every line makes).
#include "base/Log.h"
#include "base/log/LogState.h"
#include "platform/SharedMemory.h"

#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

const char kFormat[] = "message number %d with some text behind it";

std::string tempFolder() {
    char tmpl[] = "/tmp/lumeno-bench-log-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return dir ? dir : "/tmp";
}

void removeFolder(const std::string& dir) {
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", dir.c_str());
}

void loggerLine(benchmark::State& s, uint32_t outputs) {
    const std::string dir = tempFolder();
    const std::string mirror = "lumenobench_" + std::to_string(getpid());
    LogState* st = new LogState;
    st->folder = dir;
    st->moduleName = "bench";
    st->outputs = outputs;
    logOpenMirror(st, mirror.c_str());
    int i = 0;
    for (auto _ : s)
        logWrite(st, LOG_INFO, kFormat, ++i);
    logClose(st);
    plat::SharedMemory::remove(logMirrorBlockName(mirror));
    plat::SharedMemory::remove(logMirrorEventName(mirror));
    removeFolder(dir);
}

void BM_LoggerFileLine(benchmark::State& s) { loggerLine(s, LOG_TO_FILE); }
BENCHMARK(BM_LoggerFileLine);

// The default outputs: the file and the shared mirror.
void BM_LoggerFileAndMirrorLine(benchmark::State& s) {
    loggerLine(s, LOG_TO_FILE | LOG_TO_MIRROR | LOG_TO_DEBUGGER);
}
BENCHMARK(BM_LoggerFileAndMirrorLine);

void BM_SpdlogFileLine(benchmark::State& s) {
    const std::string dir = tempFolder();
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(dir + "/bench.log");
    spdlog::logger logger("bench", sink);
    logger.set_pattern("[%H:%M:%S.%e]|[%t]|[%l]|%v");
    logger.flush_on(spdlog::level::trace);
    int i = 0;
    for (auto _ : s)
        logger.info("message number {} with some text behind it", ++i);
    logger.flush();
    removeFolder(dir);
}
BENCHMARK(BM_SpdlogFileLine);

// The floor: the line, made once, written with one write(2) per line to a
// file opened for appending as the daily file is.
void BM_BareWriteLine(benchmark::State& s) {
    const std::string dir = tempFolder();
    char line[256];
    const int n =
        snprintf(line, sizeof line, "[12:34:56.789]|[%04x]|[Info]|message number %d with some text behind it\n",
                 static_cast<unsigned>(gettid()), 1000000);
    const int fd = open((dir + "/bench.log").c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    for (auto _ : s)
        benchmark::DoNotOptimize(write(fd, line, static_cast<size_t>(n)));
    close(fd);
    removeFolder(dir);
}
BENCHMARK(BM_BareWriteLine);

}  // namespace

BENCHMARK_MAIN();
