// One GET of a file from nginx on loopback, by the web services' client and
// by libcurl doing the same work: a new handle per exchange, HTTP/1.0, the
// body into a buffer made once, the header block kept. Each run is checked
// for its length. Replies of 1 KB, 64 KB and 1000 KB.
#include "LoopHttp.h"
#include "net/GenericHTTPClient.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each value serves as file name, benchmark argument and expected length. The largest, 1,024,000
// bytes, must stay below kReplyBufferSize, because onBody keeps one byte of that room free.
constexpr size_t kSizes[] = {1024, 64 * 1024, 1000 * 1024};

struct Setup {
    std::string root = loophttp::makeTempFolder("bench-web-");
    std::unique_ptr<loophttp::Nginx> nginx;
    bool ready = false;

    Setup() {
        for (size_t size : kSizes) {
            // The stream closes at the end of each pass, so every file is complete before nginx
            // starts.
            std::ofstream f(root + "/" + std::to_string(size), std::ios::binary);
            f << std::string(size, 'x');
        }
        nginx = std::make_unique<loophttp::Nginx>(root);
        ready = nginx->start();
    }
    ~Setup() {
        // Members are destroyed only after this body ends, so without the reset the folder would
        // go while the server object still lived.
        nginx.reset();
        loophttp::removeTree(root);
    }
    std::string url(size_t size) const { return nginx->url("/" + std::to_string(size)); }
};

// Built on the first call and shared by both benchmarks. That call comes before the timed loop, so
// starting nginx is not measured.
Setup& setup() {
    static Setup s;
    return s;
}

void BM_GenericClient(benchmark::State& state) {
    if (!setup().ready)
        return state.SkipWithError("nginx did not start");
    const size_t size = static_cast<size_t>(state.range(0));
    const std::string url = setup().url(size);
    auto client = std::make_unique<GenericHTTPClient>();
    for (auto _ : state) {
        if (!client->sendRequest(url.c_str(), GenericHTTPClient::MethodGet, "ZIDUDA(0.9/;p)") ||
            client->replyBodyLength() != size)
            return state.SkipWithError("short reply");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

struct Sink {
    std::vector<char> body = std::vector<char>(GenericHTTPClient::kReplyBufferSize);
    std::string headers;
    size_t length = 0;
};

// libcurl passes 1 as the third-from-last argument, so n is the byte count. With a 10-byte body
// and length 7, a chunk of 5 has room for 2; returning 2 instead of 5 makes libcurl end the
// transfer with an error.
size_t onBody(char* data, size_t, size_t n, void* p) {
    auto* s = static_cast<Sink*>(p);
    const size_t take = std::min(n, s->body.size() - 1 - s->length);
    std::memcpy(s->body.data() + s->length, data, take);
    s->length += take;
    return take;
}

size_t onHeader(char* data, size_t, size_t n, void* p) {
    static_cast<Sink*>(p)->headers.append(data, n);
    return n;
}

void BM_CurlReference(benchmark::State& state) {
    if (!setup().ready)
        return state.SkipWithError("nginx did not start");
    const size_t size = static_cast<size_t>(state.range(0));
    const std::string url = setup().url(size);
    Sink sink;
    for (auto _ : state) {
        // Without this a second 1024-byte reply would be added to the first, and 2048 would fail
        // the length check.
        sink.length = 0;
        sink.headers.clear();
        CURL* h = curl_easy_init();
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        curl_easy_setopt(h, CURLOPT_USERAGENT, "ZIDUDA(0.9/;p)");
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
        const CURLcode rc = curl_easy_perform(h);
        // Freed before the check, so the early return leaks no handle.
        curl_easy_cleanup(h);
        if (rc != CURLE_OK || sink.length != size)
            return state.SkipWithError("short reply");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// Wall time is used because much of an exchange is spent waiting for another process, which this
// thread's CPU time would miss.
BENCHMARK(BM_GenericClient)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->UseRealTime();
BENCHMARK(BM_CurlReference)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
