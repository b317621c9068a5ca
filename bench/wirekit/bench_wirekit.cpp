#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "Cipher.h"
#include "Frame.h"
#include "RequestBase.h"
#include "Wire.h"

namespace {

const char kKey[] = "0123456789abcdef";
constexpr uint16_t kBenchCmd = 9995;
size_t g_decoded = 0;

int onBench(wk::Incoming& m) {
    std::string s;
    if (!m.in.ReadStdString(s))
        return -1;
    g_decoded += s.size();
    return 0;
}
wk::DecoderRegistrar regBench(wk::Table::Lobby, {kBenchCmd}, onBench);

// Enciphered lobby frames with `payload`-byte bodies, back to back, about 64 KB.
std::vector<uint8_t> framesOf(size_t payload, size_t& count) {
    std::vector<uint8_t> body = {uint8_t(kBenchCmd >> 8), uint8_t(kBenchCmd), 0, 0, 0, 0};
    size_t str = payload > 8 ? payload - 8 : 0;
    body.push_back(uint8_t(str >> 8));
    body.push_back(uint8_t(str));
    for (size_t i = 0; i < str; ++i)
        body.push_back(uint8_t('a' + i % 26));
    std::vector<uint8_t> all;
    count = 0;
    uint8_t frame[8192];
    while (all.size() < 65536) {
        size_t n = wk::wrapEnciphered(body.data(), body.size(), reinterpret_cast<const uint8_t*>(kKey), frame,
                                      sizeof frame);
        all.insert(all.end(), frame, frame + n);
        ++count;
    }
    return all;
}

void BM_FramesSplitDecipherDecode(benchmark::State& state) {
    size_t count;
    auto bytes = framesOf(size_t(state.range(0)), count);
    wk::setSessionKey(wk::kLobby, kKey, 16);
    for (auto _ : state) {
        for (size_t off = 0; off < bytes.size(); off += 16384) {
            size_t n = std::min<size_t>(16384, bytes.size() - off);
            if (wk::feedTunnel(wk::kLobby, bytes.data() + off, n) != 0) {
                state.SkipWithError("frame failed");
                return;
            }
        }
    }
    benchmark::DoNotOptimize(g_decoded);
    state.SetItemsProcessed(int64_t(state.iterations() * count));
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FramesSplitDecipherDecode)->Arg(20)->Arg(4096);

void BM_MemcpySameBytes(benchmark::State& state) {
    size_t count;
    auto bytes = framesOf(size_t(state.range(0)), count);
    std::vector<uint8_t> dst(bytes.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * count));
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Arg(20)->Arg(4096);

std::vector<uint8_t> textLike(size_t n) {
    std::vector<uint8_t> v(n);
    const char words[] = "room lobby user mic song gift chat ";
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(words[(i * 7 + i / 13) % (sizeof words - 1)]);
    return v;
}

void BM_SessionEncipher(benchmark::State& state) {
    auto in = textLike(size_t(state.range(0)));
    std::vector<uint8_t> out(in.size() + 16);
    for (auto _ : state) {
        size_t cap = out.size();
        wk::sessionEncipher(in.data(), in.size(), out.data(), cap, reinterpret_cast<const uint8_t*>(kKey));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
BENCHMARK(BM_SessionEncipher)->Arg(4096);

void BM_SessionDecipher(benchmark::State& state) {
    auto in = textLike(size_t(state.range(0)));
    std::vector<uint8_t> ct(in.size() + 16), out(in.size() + 16);
    size_t cap = ct.size();
    wk::sessionEncipher(in.data(), in.size(), ct.data(), cap, reinterpret_cast<const uint8_t*>(kKey));
    for (auto _ : state) {
        size_t n = out.size();
        wk::sessionDecipher(ct.data(), cap, out.data(), n, reinterpret_cast<const uint8_t*>(kKey));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
BENCHMARK(BM_SessionDecipher)->Arg(4096);

void BM_ZlibCompress(benchmark::State& state) {
    auto in = textLike(size_t(state.range(0)));
    std::vector<uint8_t> out(wk::kBodyCapacity);
    for (auto _ : state) {
        size_t cap = out.size();
        wk::compressBody(in.data(), in.size(), out.data(), cap);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
BENCHMARK(BM_ZlibCompress)->Arg(4096);

void BM_ZlibInflate(benchmark::State& state) {
    auto in = textLike(size_t(state.range(0)));
    std::vector<uint8_t> z(wk::kBodyCapacity), out(wk::kBodyCapacity);
    size_t zn = z.size();
    wk::compressBody(in.data(), in.size(), z.data(), zn);
    for (auto _ : state) {
        size_t cap = out.size();
        wk::inflateBody(z.data(), zn, out.data(), cap);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
BENCHMARK(BM_ZlibInflate)->Arg(4096);

// From a request call on this thread to its 10 bytes read from the server's
// end of a loopback connection.
void BM_RequestToSocketLatency(benchmark::State& state) {
    int lfd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(lfd, 4);
    getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
    RequestBase& rb = GetRequestInstance();
    wk::allowRestart();
    rb.StartClient();
    rb.ConnectAuth("127.0.0.1", short(ntohs(a.sin_port)), 5);
    int peer = accept(lfd, nullptr, nullptr);
    while (!rb.IsConnectAuth())
        usleep(100);
    std::vector<double> us;
    uint8_t buf[64];
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        wk::Request({199, wk::kAuth, 9, wk::Send::Plain, 32}).queue();
        size_t got = 0;
        while (got < 10) {
            ssize_t n = recv(peer, buf + got, 10 - got, 0);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
    rb.DisConnectAuth();
    while (rb.IsConnectAuth())
        usleep(100);
    rb.StopClient();
    close(peer);
    close(lfd);
}
BENCHMARK(BM_RequestToSocketLatency)->Iterations(2000);

// Reference: one byte there and back over a loopback socket pair, no thread hop.
void BM_LoopbackSendRecv(benchmark::State& state) {
    int sv[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
    uint8_t buf[10] = {};
    for (auto _ : state) {
        if (send(sv[0], buf, 10, 0) != 10 || recv(sv[1], buf, 10, MSG_WAITALL) != 10)
            break;
    }
    close(sv[0]);
    close(sv[1]);
}
BENCHMARK(BM_LoopbackSendRecv);

}  // namespace

BENCHMARK_MAIN();
