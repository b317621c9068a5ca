// A 256 MiB file from nginx on loopback, fetched by the download manager
// (libFetchkit.so, as its hosts load it) and by libcurl doing the same work:
// the body into a temporary file beside the target, one sync, the MD5 check
// where asked, and the rename over the target. Each run is checked byte for
// byte. Resumed runs start from a temporary file holding the first half.
// Both take the digest as the bytes arrive (libcurl's side with OpenSSL's
// MD5 in its write callback), reading a resumed file's first half once.
// The file MD5 is measured beside OpenSSL's over the same file.
//
// LUMENO_BENCH_DOWNLOAD_MIB sets another size.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "LoopHttp.h"
#include "newdownloader/FileMD5.h"
#include "newdownloader/IManager.h"
#include "platform/Library.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/md5.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by the four benchmarks. The constructor works in stages and returns early on failure: the
// source file and its digest come first, then nginx, then the library and its manager. `ready`
// turns true only when all stages succeeded, while `source`, `size` and `md5` are set even if
// nginx cannot start.
struct Setup {
    std::string root = loophttp::makeTempFolder("bench-dl-src-");
    std::string out = loophttp::makeTempFolder("bench-dl-out-");
    std::unique_ptr<loophttp::Nginx> nginx;
    std::string url, source, md5;
    size_t size = 0;
    plat::Library lib;
    HttpDownloader::IManager* manager = nullptr;
    bool ready = false;

    Setup() {
        const char* mib = getenv("LUMENO_BENCH_DOWNLOAD_MIB");
        // The variable counts MiB, so the shift by 20 turns 256 into 268435456 bytes. The size is
        // thus a whole number of the 1 MiB blocks written below, and the file ends exactly at
        // `size`.
        size = static_cast<size_t>(mib ? atoi(mib) : 256) << 20;
        source = root + "/file.bin";
        {
            std::string block(1 << 20, '\0');
            // The fixed seed gives the same file content on each run. Unsigned overflow wraps, and
            // the top byte is taken because the low bits of such a generator repeat after short
            // periods.
            uint32_t x = 12345;
            std::ofstream f(source, std::ios::binary);
            for (size_t done = 0; done < size; done += block.size()) {
                for (auto& c : block) {
                    x = x * 1103515245u + 12345u;
                    c = static_cast<char>(x >> 24);
                }
                f.write(block.data(), static_cast<std::streamsize>(block.size()));
            }
        }
        // The stream went out of scope just above, so its buffer is flushed and the file complete
        // before it is hashed.
        md5 = getFileMD5(source);
        nginx = std::make_unique<loophttp::Nginx>(root);
        std::string error;
        if (!nginx->start(&error)) {
            fprintf(stderr, "bench: %s\n", error.c_str());
            return;
        }
        url = nginx->url("/file.bin");
        if (!lib.open("Fetchkit")) {
            fprintf(stderr, "bench: %s\n", lib.error().c_str());
            return;
        }
        // A missing export leaves `create` null, which ends as a null manager and `ready` false
        // instead of a call through null.
        auto create = lib.function<CreateDownloadMgrFn>(kCreateDownloadMgrName);
        manager = create ? create() : nullptr;
        ready = manager != nullptr;
    }
    // The manager goes first, while `lib` is still open, since its code lives there; members are
    // destroyed only after this body. The server is stopped before the folder it serves is
    // removed.
    ~Setup() {
        if (manager)
            lib.function<DestroyDownloadMgrFn>(kDestroyDownloadMgrName)();
        nginx.reset();
        loophttp::removeTree(root);
        loophttp::removeTree(out);
    }
};

Setup& setup() {
    // Built on the first call, which each benchmark makes ahead of its timed loop, so writing the
    // source and starting nginx are not measured.
    static Setup s;
    return s;
}

// Writes the first half of the source to `temp`.
void writeHalf(const Setup& s, const std::string& temp) {
    std::ifstream in(s.source, std::ios::binary);
    std::string half(s.size / 2, '\0');
    in.read(half.data(), static_cast<std::streamsize>(half.size()));
    // The temporary stream closes at the end of this statement, so the half is fully in the file
    // when the function returns.
    std::ofstream(temp, std::ios::binary).write(half.data(), static_cast<std::streamsize>(half.size()));
}

bool sameAsSource(const Setup& s, const std::string& path) {
    // The length is compared first, so a missing or short file fails without being hashed.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && static_cast<size_t>(st.st_size) == s.size && getFileMD5(path) == s.md5;
}

// Called at the top of an iteration with the timer running, which it pauses and restarts. Both
// files are removed first, so no run can pass on, or resume from, what an earlier one left.
void prepare(benchmark::State& state, const Setup& s, const std::string& target, const std::string& temp,
             bool resumed) {
    state.PauseTiming();
    unlink(target.c_str());
    unlink(temp.c_str());
    if (resumed)
        writeHalf(s, temp);
    state.ResumeTiming();
}

void BM_Download_Fetchkit(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready)
        return state.SkipWithError("no nginx or no library");
    const bool resumed = state.range(0) != 0, withMD5 = state.range(1) != 0;
    const std::string target = s.out + "/ours.bin";
    const std::string md5 = withMD5 ? s.md5 : std::string();
    // The half file is planted under this name, which has to be the one the manager itself uses
    // for its temporary file, or a resumed run would start from nothing. Without a digest it is
    // "ours.bin.startmpfile".
    const std::string temp = target + "." + (withMD5 ? md5 : std::string("startmpfile"));
    for (auto _ : state) {
        prepare(state, s, target, temp, resumed);
        s.manager->createTask(s.url, target, md5, 0, false);
        HttpDownloader::TaskInfo info{};
        // Waits until the task is known and has finished or failed, so a failed download ends the
        // wait too. The 200 microsecond sleep keeps this thread off the core but limits how finely
        // the end is seen.
        while (!s.manager->getTaskInfo(s.url, &info) ||
               (info.state != HttpDownloader::TS_FINISHDOWN && info.state != HttpDownloader::TS_FAILDOWN))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.PauseTiming();
        if (info.state != HttpDownloader::TS_FINISHDOWN || !sameAsSource(s, target))
            state.SkipWithError("the download differs from the source");
        state.ResumeTiming();
    }
    // A resumed run is credited only with the bytes it fetched: 128 MiB of a 256 MiB file.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (resumed ? s.size - s.size / 2 : s.size)));
}

// libcurl's sink: the file, and the digest when one is asked for.
struct CurlSink {
    int fd = -1;
    MD5_CTX* md5 = nullptr;
};

// libcurl takes any return value other than the byte count as an error and aborts the transfer, so
// a failed write returns 0. The loop carries on after partial writes.
size_t writeToFd(char* data, size_t size, size_t count, void* sink) {
    const auto* s = static_cast<CurlSink*>(sink);
    const size_t n = size * count;
    for (size_t done = 0; done < n;) {
        const ssize_t k = write(s->fd, data + done, n - done);
        if (k <= 0)
            return 0;
        done += static_cast<size_t>(k);
    }
    if (s->md5)
        MD5_Update(s->md5, data, n);
    return n;
}

// Feeds the first `bytes` of the file at `path` into `ctx`.
void opensslFeedFile(const std::string& path, MD5_CTX* ctx, size_t bytes = SIZE_MAX) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::unique_ptr<char[]> block(new char[1 << 16]);
    // Each read is capped by what remains: for 100000 bytes it reads up to 65536, then the other
    // 34464. The default limit simply runs to end of file.
    for (ssize_t n; bytes > 0 && (n = read(fd, block.get(), std::min<size_t>(bytes, 1 << 16))) > 0;
         bytes -= static_cast<size_t>(n))
        MD5_Update(ctx, block.get(), static_cast<size_t>(n));
    close(fd);
}

std::string opensslHex(MD5_CTX* ctx) {
    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5_Final(digest, ctx);
    // Room for 32 digits and a terminator. Each snprintf writes two digits and a null that the
    // next pair overwrites.
    char text[33];
    for (int i = 0; i < 16; ++i)
        snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return text;
}

std::string opensslFileMD5(const std::string& path) {
    MD5_CTX ctx;
    MD5_Init(&ctx);
    opensslFeedFile(path, &ctx);
    return opensslHex(&ctx);
}

void BM_Download_Curl(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready)
        return state.SkipWithError("no nginx");
    const bool resumed = state.range(0) != 0, withMD5 = state.range(1) != 0;
    const std::string target = s.out + "/curl.bin";
    const std::string temp = target + ".part";
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        prepare(state, s, target, temp, resumed);
        CurlSink sink;
        // Append mode puts the received bytes behind a planted half; in a fresh run the file is
        // created empty.
        sink.fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        struct stat st {};
        fstat(sink.fd, &st);
        MD5_CTX md5;
        if (withMD5) {
            MD5_Init(&md5);
            opensslFeedFile(temp, &md5, static_cast<size_t>(st.st_size));
            sink.md5 = &md5;
        }
        // The reset drops the options but keeps live connections, so the handle can reuse one. The
        // options must be set again anyway, as `sink` is new in each iteration.
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, s.url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFd);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        // The file's current length is the offset to resume from; 0 asks for the whole file.
        curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(st.st_size));
        const CURLcode rc = curl_easy_perform(curl);
        fdatasync(sink.fd);
        close(sink.fd);
        // `md5` is initialised only when `withMD5` is set, so the order of these tests matters.
        // The rename happens only after the transfer and digest have passed.
        bool ok = rc == CURLE_OK && (!withMD5 || opensslHex(&md5) == s.md5);
        ok = ok && rename(temp.c_str(), target.c_str()) == 0;
        state.PauseTiming();
        if (!ok || !sameAsSource(s, target))
            state.SkipWithError("the download differs from the source");
        state.ResumeTiming();
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (resumed ? s.size - s.size / 2 : s.size)));
}

void downloads(benchmark::internal::Benchmark* b) {
    b->ArgNames({"resumed", "md5"});
    for (int resumed : {0, 1})
        for (int md5 : {0, 1})
            b->Args({resumed, md5});
    // Wall-clock time is used because much of the work happens outside the benchmark's thread,
    // which mostly sleeps in the manager's case.
    b->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}
BENCHMARK(BM_Download_Fetchkit)->Apply(downloads);
BENCHMARK(BM_Download_Curl)->Apply(downloads);

void BM_FileMD5_getFileMD5(benchmark::State& state) {
    // `ready` is not checked, because hashing needs only the source file, written before nginx is
    // started.
    Setup& s = setup();
    for (auto _ : state) {
        std::string digest = getFileMD5(s.source);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size));
}
BENCHMARK(BM_FileMD5_getFileMD5)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FileMD5_OpenSSL(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        std::string digest = opensslFileMD5(s.source);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size));
}
BENCHMARK(BM_FileMD5_OpenSSL)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
