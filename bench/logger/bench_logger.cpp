// Writing one line to the daily log file: the logger against spdlog's
// synchronous basic_file_sink with a flush after every line (as the logger
// does). Both write the time, the thread id and the level before the text.
#include "base/Log.h"
#include "base/log/LogState.h"
#include "platform/SharedMemory.h"

#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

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
        logWrite(st, LOG_INFO, "message number %d with some text behind it", ++i);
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
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(dir + "/bench.log");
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

}  // namespace

BENCHMARK_MAIN();
