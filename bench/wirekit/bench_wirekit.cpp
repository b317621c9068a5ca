// The wire client's hot paths, each beside a fair reference in the same run:
// - the session cipher on 4 KB bodies on its scalar and its vector path,
//   beside the vector rounds alone on blocks held in registers (the floor),
//   with cycles per byte (the constant-rate time-stamp counter's);
// - the frame path (split, decipher, decode) beside the cipher alone on the
//   same frames;
// - compression of 4 KB bodies today's way (a deflate stream made and freed
//   per body) beside the kept stream and libdeflate, and inflating beside
//   libdeflate;
// - a request's latency to its bytes on the socket beside a thread hop
//   through an eventfd and select that writes the same bytes (its floor),
//   the two interleaved in one loop;
// - the send path of many requests (queue, network thread, encipher or
//   compress, transmit buffer, socket) beside wrapping and writing the same
//   frames on one thread.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Cipher.h"
#include "Frame.h"
#include "RequestBase.h"
#include "Wire.h"

#if defined(BENCH_VECTOR_FLOOR)
#include "vector_floor.h"
#endif
#if defined(BENCH_LIBDEFLATE)
#include <libdeflate.h>
#endif
#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace {

const char kKey[] = "0123456789abcdef";
const uint8_t* key() { return reinterpret_cast<const uint8_t*>(kKey); }
constexpr uint16_t kBenchCmd = 9995;
constexpr int kBenchRequest = 198;  // a request code no handler takes: the body is sent as built
size_t g_decoded = 0;

// The decoder of the benchmark's frames: its text field into a buffer.
int onBench(wk::Incoming& m) {
    static char text[65536];
    size_t n = 0;
    if (!m.in.ReadString(text, sizeof text, n))
        return -1;
    g_decoded += n;
    return 0;
}
wk::DecoderRegistrar regBench(wk::Table::Room, {kBenchCmd}, onBench);

// Time-stamp counter cycles per byte over the timed loop (0 where there is none).
class Cycles {
public:
    Cycles() : start_(now()) {}
    void report(benchmark::State& state, double bytes) {
        if (bytes > 0)
            state.counters["tsc_cycles_per_byte"] = double(now() - start_) / bytes;
    }

private:
    static uint64_t now() {
#if defined(__x86_64__)
        return __rdtsc();
#else
        return 0;
#endif
    }
    uint64_t start_;
};

std::vector<uint8_t> textLike(size_t n) {
    std::vector<uint8_t> v(n);
    const char words[] = "room lobby user mic song gift chat ";
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(words[(i * 7 + i / 13) % (sizeof words - 1)]);
    return v;
}

// ---- session cipher -------------------------------------------------------------

bool available(benchmark::State& state, wk::SessionPath path) {
    if (wk::sessionPathAvailable(path))
        return true;
    state.SkipWithError("this CPU lacks the path");
    return false;
}

void BM_SessionDecipher(benchmark::State& state, wk::SessionPath path) {
    if (!available(state, path))
        return;
    auto in = textLike(size_t(state.range(0)));
    std::vector<uint8_t> ct(in.size() + 16), out(in.size() + 16);
    size_t cap = ct.size();
    wk::sessionEncipher(in.data(), in.size(), ct.data(), cap, key(), path);
    Cycles cycles;
    for (auto _ : state) {
        size_t n = out.size();
        wk::sessionDecipher(ct.data(), cap, out.data(), n, key(), path);
        benchmark::DoNotOptimize(out.data());
    }
    cycles.report(state, double(state.iterations()) * double(in.size()));
    state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
BENCHMARK_CAPTURE(BM_SessionDecipher, scalar, wk::SessionPath::Scalar)->Arg(4096);
BENCHMARK_CAPTURE(BM_SessionDecipher, avx2, wk::SessionPath::Avx2)->Arg(4096);

void BM_SessionEncipher(benchmark::State& state, wk::SessionPath path) {
    if (!available(state, path))
        return;
    auto in = textLike(size_t(state.range(0)));
    std::vector<uint8_t> out(in.size() + 16);
    Cycles cycles;
    for (auto _ : state) {
        size_t cap = out.size();
        wk::sessionEncipher(in.data(), in.size(), out.data(), cap, key(), path);
        benchmark::DoNotOptimize(out.data());
    }
    cycles.report(state, double(state.iterations()) * double(in.size()));
    state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
BENCHMARK_CAPTURE(BM_SessionEncipher, scalar, wk::SessionPath::Scalar)->Arg(4096);
BENCHMARK_CAPTURE(BM_SessionEncipher, avx2, wk::SessionPath::Avx2)->Arg(4096);

#if defined(BENCH_VECTOR_FLOOR)
// The floor of the vector path: the rounds for as many blocks, in registers.
void BM_SessionVectorFloor(benchmark::State& state) {
    if (!available(state, wk::SessionPath::Avx2))
        return;
    const uint32_t k[4] = {1, 2, 3, 4};
    const size_t steps = size_t(state.range(0)) / benchfloor::kBytesPerStep;
    Cycles cycles;
    for (auto _ : state)
        benchmark::DoNotOptimize(benchfloor::decipherInRegisters(steps, k));
    const double bytes = double(steps * benchfloor::kBytesPerStep);
    cycles.report(state, double(state.iterations()) * bytes);
    state.SetBytesProcessed(int64_t(double(state.iterations()) * bytes));
}
BENCHMARK(BM_SessionVectorFloor)->Arg(4096);
#endif

// ---- frame path ---------------------------------------------------------------------

// The frames are fed to the room tunnel, which no other benchmark connects:
// the send path's lobby tunnel, once closed, drops what follows a frame.
// Enciphered frames with `payload`-byte bodies, back to back, about 64 KB.
struct Frames {
    std::vector<uint8_t> bytes;
    std::vector<size_t> starts;
};

Frames framesOf(size_t payload) {
    std::vector<uint8_t> body = {uint8_t(kBenchCmd >> 8), uint8_t(kBenchCmd), 0, 0, 0, 0};
    size_t str = payload > 8 ? payload - 8 : 0;
    body.push_back(uint8_t(str >> 8));
    body.push_back(uint8_t(str));
    for (size_t i = 0; i < str; ++i)
        body.push_back(uint8_t('a' + i % 26));
    Frames f;
    uint8_t frame[8192];
    while (f.bytes.size() < 65536) {
        size_t n = wk::wrapEnciphered(body.data(), body.size(), key(), frame, sizeof frame);
        f.starts.push_back(f.bytes.size());
        f.bytes.insert(f.bytes.end(), frame, frame + n);
    }
    return f;
}

void BM_FramesSplitDecipherDecode(benchmark::State& state) {
    const Frames f = framesOf(size_t(state.range(0)));
    wk::setSessionKey(wk::kRoom, kKey, 16);
    wk::setRoomConnectKind(wk::kRoomFull);
    for (auto _ : state) {
        for (size_t off = 0; off < f.bytes.size(); off += 16384) {
            size_t n = std::min<size_t>(16384, f.bytes.size() - off);
            if (wk::feedTunnel(wk::kRoom, f.bytes.data() + off, n) != 0) {
                state.SkipWithError("frame failed");
                return;
            }
        }
    }
    benchmark::DoNotOptimize(g_decoded);
    state.SetItemsProcessed(int64_t(state.iterations() * f.starts.size()));
    state.SetBytesProcessed(int64_t(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_FramesSplitDecipherDecode)->Arg(20)->Arg(4096);

// Reference: deciphering the same frames' bodies, and nothing else.
void BM_FramesCipherAlone(benchmark::State& state) {
    const Frames f = framesOf(size_t(state.range(0)));
    std::vector<uint8_t> out(wk::kBodyCapacity);
    for (auto _ : state) {
        for (size_t start : f.starts) {
            const uint8_t* frame = f.bytes.data() + start;
            const size_t length = size_t(frame[0]) << 8 | frame[1];
            size_t cap = out.size();
            wk::sessionDecipher(frame + 3, length - 3, out.data(), cap, key());
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations() * f.starts.size()));
    state.SetBytesProcessed(int64_t(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_FramesCipherAlone)->Arg(20)->Arg(4096);

// ---- compression ----------------------------------------------------------------------

// Today's way: compress2, which makes and frees a deflate stream per body.
void BM_CompressStreamPerBody(benchmark::State& state) {
    auto in = textLike(size_t(state.range(0)));
    std::vector<uint8_t> out(wk::kBodyCapacity);
    for (auto _ : state) {
        size_t cap = out.size();
        wk::compressBody(in.data(), in.size(), out.data(), cap);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
BENCHMARK(BM_CompressStreamPerBody)->Arg(256)->Arg(4096);

// A tunnel's way: one kept stream, reset per body (the same bytes).
void BM_CompressKeptStream(benchmark::State& state) {
    auto in = textLike(size_t(state.range(0)));
    std::vector<uint8_t> out(wk::kBodyCapacity);
    wk::BodyDeflater deflater;
    for (auto _ : state) {
        size_t cap = out.size();
        deflater.compress(in.data(), in.size(), out.data(), cap);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
BENCHMARK(BM_CompressKeptStream)->Arg(256)->Arg(4096);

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

#if defined(BENCH_LIBDEFLATE)
// The strongest deflate a user would pick here (Debian has no zlib-ng): the
// same zlib format at the same level 6, its compressor kept as a tunnel keeps
// its stream. Its bytes differ from compress2's; any zlib reader takes them.
void BM_CompressLibdeflate(benchmark::State& state) {
    auto in = textLike(size_t(state.range(0)));
    std::vector<uint8_t> out(wk::kBodyCapacity);
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    size_t n = 0;
    for (auto _ : state) {
        n = libdeflate_zlib_compress(c, in.data(), in.size(), out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_compressor(c);
    state.counters["bytes_out"] = double(n);
    state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
BENCHMARK(BM_CompressLibdeflate)->Arg(256)->Arg(4096);

// Inflating compress2's bytes of the same body.
void BM_InflateLibdeflate(benchmark::State& state) {
    auto in = textLike(size_t(state.range(0)));
    std::vector<uint8_t> z(wk::kBodyCapacity), out(wk::kBodyCapacity);
    size_t zn = z.size();
    wk::compressBody(in.data(), in.size(), z.data(), zn);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        size_t got = 0;
        if (libdeflate_zlib_decompress(d, z.data(), zn, out.data(), out.size(), &got) != LIBDEFLATE_SUCCESS ||
            got != in.size())
            return state.SkipWithError("libdeflate refused compress2's bytes");
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_decompressor(d);
    state.SetBytesProcessed(int64_t(state.iterations() * in.size()));
}
BENCHMARK(BM_InflateLibdeflate)->Arg(4096);
#endif

// ---- sockets ------------------------------------------------------------------------

// A listening loopback socket and the port it took.
int listenLoopback(uint16_t& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

// A connected loopback pair of TCP sockets (what the client's tunnel is).
bool tcpPair(int& client, int& server) {
    uint16_t port;
    int lfd = listenLoopback(port);
    if (lfd < 0)
        return false;
    client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    bool ok = connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    server = ok ? accept(lfd, nullptr, nullptr) : -1;
    close(lfd);
    return ok && server >= 0;
}

bool readExactly(int fd, uint8_t* buf, size_t room, size_t want) {
    size_t got = 0;
    while (got < want) {
        ssize_t n = recv(fd, buf, std::min(room, want - got), 0);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

void reportLatency(benchmark::State& state, std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
}

// The wire client started with one tunnel connected to a loopback socket of
// ours, which is the server's end.
class Client {
public:
    explicit Client(int tunnel) : tunnel_(tunnel) {
        uint16_t port;
        lfd_ = listenLoopback(port);
        RequestBase& rb = GetRequestInstance();
        wk::allowRestart();
        rb.StartClient();
        if (tunnel == wk::kAuth)
            rb.ConnectAuth("127.0.0.1", short(port), 5);
        else
            rb.ConnectLobby("127.0.0.1", short(port), 5);
        peer_ = accept(lfd_, nullptr, nullptr);
        while (!wk::tunnelConnected(tunnel))
            usleep(100);
    }
    ~Client() {
        RequestBase& rb = GetRequestInstance();
        if (tunnel_ == wk::kAuth)
            rb.DisConnectAuth();
        else
            rb.DisConnectLobby();
        while (wk::tunnelConnected(tunnel_))
            usleep(100);
        rb.StopClient();
        close(peer_);
        close(lfd_);
    }
    int peer() const { return peer_; }

private:
    int tunnel_;
    int lfd_ = -1;
    int peer_ = -1;
};

// The floor of a request's latency: the same hop without the client. This
// thread writes an eventfd; a thread waiting in select on it wakes, reads it
// and writes 10 bytes to a loopback TCP socket, which this thread reads.
class FloorHop {
public:
    FloorHop() {
        wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wake_ < 0 || !tcpPair(client_, server_))
            return;
        ok_ = true;
        thread_ = std::thread([this] {
            const uint8_t frame[10] = {0, 10};
            while (running_) {
                fd_set rd;
                FD_ZERO(&rd);
                FD_SET(wake_, &rd);
                timeval tv{0, 20000};
                if (select(wake_ + 1, &rd, nullptr, nullptr, &tv) <= 0)
                    continue;
                uint64_t n;
                if (read(wake_, &n, sizeof n) == ssize_t(sizeof n) && running_)
                    (void)!send(client_, frame, sizeof frame, MSG_NOSIGNAL);
            }
        });
    }
    ~FloorHop() {
        running_ = false;
        if (thread_.joinable()) {
            uint64_t one = 1;
            (void)!write(wake_, &one, sizeof one);
            thread_.join();
        }
        for (int fd : {client_, server_, wake_})
            if (fd >= 0)
                close(fd);
    }
    bool ok() const { return ok_; }
    // One hop; false when the bytes did not come.
    bool hop() {
        uint8_t buf[64];
        uint64_t one = 1;
        (void)!write(wake_, &one, sizeof one);
        return readExactly(server_, buf, sizeof buf, 10);
    }

private:
    int wake_ = -1, client_ = -1, server_ = -1;
    bool ok_ = false;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

double microsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// From a request call on this thread to its 10 bytes read from the server's
// end of a loopback connection, each beside one hop of the floor in the same
// iteration (alternately first), so that both meet the same machine: the
// floor's median and the ratio of the medians are reported with ours.
void BM_RequestToSocketLatency(benchmark::State& state) {
    Client client(wk::kAuth);
    FloorHop floor;
    if (!floor.ok()) {
        state.SkipWithError("no sockets");
        return;
    }
    std::vector<double> us, floorUs;
    uint8_t buf[64];
    bool oursFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const auto t0 = std::chrono::steady_clock::now();
            if ((k == 0) == oursFirst) {
                wk::Request({kBenchRequest, wk::kAuth, 9, wk::Send::Plain, 32}).queue();
                if (!readExactly(client.peer(), buf, sizeof buf, 10))
                    return state.SkipWithError("the request's bytes did not come");
                us.push_back(microsSince(t0));
            } else {
                if (!floor.hop())
                    return state.SkipWithError("the floor's bytes did not come");
                floorUs.push_back(microsSince(t0));
            }
        }
        oursFirst = !oursFirst;
    }
    reportLatency(state, us);
    std::sort(floorUs.begin(), floorUs.end());
    if (!floorUs.empty() && !us.empty()) {
        state.counters["floor_median_us"] = floorUs[floorUs.size() / 2];
        state.counters["ratio_to_floor"] = us[us.size() / 2] / floorUs[floorUs.size() / 2];
    }
}
BENCHMARK(BM_RequestToSocketLatency)->Iterations(2000);

// ---- send path ------------------------------------------------------------------------

constexpr size_t kRequestsPerRound = 500;

// A request's one str field, of `payload` bytes with its length.
std::vector<uint8_t> requestText(size_t payload) { return textLike(payload > 2 ? payload - 2 : 0); }

// The frame the client makes of one such request (command 9, sequence 0):
// enciphered under 256 bytes, compressed from 256 on.
std::vector<uint8_t> frameOf(const std::vector<uint8_t>& text, wk::BodyDeflater& deflater) {
    std::vector<uint8_t> body = {0, 9, 0, 0, 0, 0, uint8_t(text.size() >> 8), uint8_t(text.size())};
    body.insert(body.end(), text.begin(), text.end());
    std::vector<uint8_t> frame(65535);
    size_t n = body.size() + 3 >= 256
                   ? wk::wrapCompressed(body.data(), body.size(), deflater, frame.data(), frame.size())
                   : wk::wrapEnciphered(body.data(), body.size(), key(), frame.data(), frame.size());
    frame.resize(n);
    return frame;
}

// Many requests queued from this thread until all their frames have reached
// the server's end of the lobby tunnel.
void BM_SendPath(benchmark::State& state) {
    const auto text = requestText(size_t(state.range(0)));
    wk::BodyDeflater deflater;
    const size_t frameBytes = frameOf(text, deflater).size();
    Client client(wk::kLobby);
    std::vector<uint8_t> buf(1 << 16);
    for (auto _ : state) {
        for (size_t i = 0; i < kRequestsPerRound; ++i)
            wk::Request({kBenchRequest, wk::kLobby, 9, wk::Send::Auto, 8192, wk::Seq::Zero})
                .bytes(text.data(), text.size(), text.size())
                .queue();
        if (!readExactly(client.peer(), buf.data(), buf.size(), kRequestsPerRound * frameBytes)) {
            state.SkipWithError("frames missing");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kRequestsPerRound));
    state.SetBytesProcessed(int64_t(state.iterations() * kRequestsPerRound * frameBytes));
}
BENCHMARK(BM_SendPath)->Arg(64)->Arg(4096)->UseRealTime();

// Reference: this thread wraps the same bodies (the key, the kept stream)
// and writes each frame to a loopback socket, whose other end it reads.
void BM_SendPathWrapAndWriteAlone(benchmark::State& state) {
    const auto text = requestText(size_t(state.range(0)));
    std::vector<uint8_t> body = {0, 9, 0, 0, 0, 0, uint8_t(text.size() >> 8), uint8_t(text.size())};
    body.insert(body.end(), text.begin(), text.end());
    int client = -1, server = -1;
    if (!tcpPair(client, server)) {
        state.SkipWithError("no sockets");
        return;
    }
    wk::BodyDeflater deflater;
    std::vector<uint8_t> frame(65535), buf(1 << 16);
    size_t frameBytes = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < kRequestsPerRound; ++i) {
            frameBytes = body.size() + 3 >= 256
                             ? wk::wrapCompressed(body.data(), body.size(), deflater, frame.data(), frame.size())
                             : wk::wrapEnciphered(body.data(), body.size(), key(), frame.data(), frame.size());
            (void)!send(client, frame.data(), frameBytes, MSG_NOSIGNAL);
        }
        if (!readExactly(server, buf.data(), buf.size(), kRequestsPerRound * frameBytes)) {
            state.SkipWithError("frames missing");
            break;
        }
    }
    close(client);
    close(server);
    state.SetItemsProcessed(int64_t(state.iterations() * kRequestsPerRound));
    state.SetBytesProcessed(int64_t(state.iterations() * kRequestsPerRound * frameBytes));
}
BENCHMARK(BM_SendPathWrapAndWriteAlone)->Arg(64)->Arg(4096)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
