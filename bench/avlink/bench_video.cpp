// The transport's video, on one core.
//
// The whole path of one 640 x 480 picture, each stage timed: the camera's
// frame converted and scaled to I420, coded by the codec factory's encoder
// (libx265 under it), split into parts and sent over a UDP socket on
// 127.0.0.1, received and read, put back together, decoded by the codec
// factory's decoder (this project's) and converted to the window's bitmap;
// against the frame period at the video block's rate (15 a second), which
// the whole must stay well under.
//
// The decoder through its operation table against libde265 without worker
// threads and FFmpeg's decoder on one thread, all on the stream the
// transport's encoder makes (640 x 480, the block's default rate, key frames
// every 24).
//
// The delay from a camera frame to the watcher's listener over the relay on
// 127.0.0.1, with the real objects at both ends (320 x 240 as the song
// room has it, and 640 x 480).
#include "Link.h"
#include "QuietListener.h"
#include "Relay.h"
#include "codec/hevdec/DecoderApi.h"
#include "codec/hevdec/Hevdec.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <libde265/de265.h>
extern "C" {
#include <libavcodec/avcodec.h>
}
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kW = 640, kH = 480, kRate = 15;
constexpr int kFrames = 48;  // two key-frame intervals
constexpr int kCamW = avlink::kCameraWidth, kCamH = avlink::kCameraHeight;

// A camera frame as a camera at rest sees a scene: a still background (a
// gradient with fine stripes) and a bright square that moves through it.
std::vector<uint8_t> cameraFrame(int k) {
    // Three bytes a pixel with the rows taken as packed end to end, so pixel (x, y) starts at byte
    // (y * kCamW + x) * 3.
    std::vector<uint8_t> b(avlink::bitmapBytes(kCamW, kCamH));
    for (int y = 0; y < kCamH; ++y)
        for (int x = 0; x < kCamW; ++x) {
            uint8_t* p = &b[(static_cast<size_t>(y) * kCamW + x) * 3];
            // The square moves 5 right and 3 down a frame. Over the kFrames pictures neither
            // remainder wraps: at k = 47, sx is 235 and sy is 40 + 141 = 181. The one jump comes
            // when a caller goes from the last frame back to the first.
            const int sx = (k * 5) % 260, sy = 40 + (k * 3) % 150;
            const bool square = x >= sx && x < sx + 60 && y >= sy && y < sy + 50;
            p[0] = square ? 30 : static_cast<uint8_t>(x / 2);
            // The stripes are 4 pixels wide: x 0 to 3 adds nothing, x 4 to 7 adds 24, and so on.
            // The casts keep the low eight bits where a sum passes 255.
            p[1] = square ? 220 : static_cast<uint8_t>(y + ((x / 4) & 1) * 24);
            p[2] = square ? 240 : static_cast<uint8_t>((x + y) / 3);
        }
    return b;
}

const std::vector<std::vector<uint8_t>>& cameraFrames() {
    // Built on the first call and then shared, so all the benchmarks see the same pictures. The
    // returned reference stays valid for the life of the process.
    static const std::vector<std::vector<uint8_t>> frames = [] {
        std::vector<std::vector<uint8_t>> f;
        for (int k = 0; k < kFrames; ++k)
            f.push_back(cameraFrame(k));
        return f;
    }();
    return frames;
}

// The video block the facade builds for a room of w x h at 15 a second,
// its bit rate left to the transport.
avlink::VideoBlock block(int w, int h) {
    // The 24 is the key-frame interval in pictures. kFrames is twice this number, so changing one
    // calls for a look at the other.
    const int32_t words[8] = {0, w, h, kRate, 24, 0, 0, 0};
    return avlink::VideoBlock::parse(words);
}

// The order is Open, SetParams, Start. A null result covers a factory without an encoder, a failed
// Open and a failed Start alike, so callers need just one test.
avlink::EncoderPtr openEncoder(const avlink::VideoBlock& b) {
    avlink::EncoderPtr enc = avlink::Codecs::shared().encoder();
    if (!enc || !enc->Open())
        return nullptr;
    enc->SetParams(b.width, b.height, b.framesPerSecond, b.kilobitsPerSecond);
    if (enc->Start() != 0)
        return nullptr;
    return enc;
}

// A pair of UDP sockets on 127.0.0.1: `tx` connected to `rx`.
struct Loopback {
    Loopback() {
        rx = ::socket(AF_INET, SOCK_DGRAM, 0);
        tx = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The port stays 0, so bind lets the system choose a free one; getsockname then reads it
        // back into the same address, which connect uses. After the connect, tx can use plain send
        // without naming a target.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(rx, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(rx, reinterpret_cast<sockaddr*>(&a), &len);
        // Asks for 4 MiB, because the benchmark sends all parts of a picture before it reads the
        // first one, and they have to wait in this buffer. The system may grant less than is
        // asked.
        const int big = 1 << 22;
        ::setsockopt(rx, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        ::connect(tx, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~Loopback() {
        ::close(rx);
        ::close(tx);
    }
    int rx, tx;
};

// One thread runs all stages in turn, so the sum of the stages is the cost of a picture on one
// core. The encoder, decoder, converters and reassembler live across iterations, which keeps the
// stream continuous: later pictures may refer to earlier ones.
void BM_WholePathOf640x480Picture(benchmark::State& state) {
    const avlink::VideoBlock b = block(kW, kH);
    avlink::EncoderPtr enc = openEncoder(b);
    avlink::DecoderPtr dec = avlink::Codecs::shared().decoder();
    if (!enc || !dec || !dec->Open(kW, kH)) {
        state.SkipWithError("the codec factory is not beside the benchmark");
        return;
    }
    avlink::PictureConverter toCodec, toWindow;
    avlink::Reassembler whole(b.maxPictureBytes());
    Loopback net;
    // The coded buffer has 14 bytes beyond a bitmap's size for what Encode puts around the
    // payload: 12 bytes in front and 2 behind, as transportStream() cuts them off.
    std::vector<uint8_t> i420(avlink::i420Bytes(kW, kH)), coded(avlink::bitmapBytes(kW, kH) + 14),
        decoded(avlink::i420Bytes(kW, kH)), window(avlink::bitmapBytes(kW, kH));
    std::vector<uint8_t> datagram(avwire::kMaxVideoDatagram), in(avwire::kMaxDatagram);
    // kStages is not a stage but their count; it sizes the arrays below, and names[] must keep the
    // same order.
    enum Stage { kConvertIn, kEncode, kSend, kReceive, kReassemble, kDecode, kConvertOut, kStages };
    double spent[kStages] = {};
    uint32_t picture = 0;
    size_t bytes = 0;
    int k = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        // Charges the time since the last mark to one stage and moves the mark to the same clock
        // reading, so no time is lost between two stages. Each stage must therefore end with its
        // own lap, in the order of the work.
        auto lap = [&](Stage s) {
            const auto now = Clock::now();
            spent[s] += std::chrono::duration<double, std::milli>(now - t).count();
            t = now;
        };
        const std::vector<uint8_t>& frame = cameraFrames()[static_cast<size_t>(k++ % kFrames)];
        toCodec.bitmapToI420(frame.data(), kCamW, kCamH, i420.data(), kW, kH);
        lap(kConvertIn);
        const int32_t n = enc->Encode(i420.data(), coded.data());
        lap(kEncode);
        avwire::Video v;
        v.picture = ++picture;
        v.pictureBytes = static_cast<uint32_t>(n);
        v.parts = static_cast<uint16_t>(avwire::videoParts(static_cast<size_t>(n)));
        v.width = kW;
        v.height = kH;
        // The flag is the first of the two bytes behind the payload. For n = 1000 it is
        // coded[998].
        v.key = coded[static_cast<size_t>(n) - 2] == 1;
        avwire::Header h;
        h.room = 7;
        h.user = 1;
        // All parts carry the same picture number and sizes; just the part index, its slice of the
        // coded bytes and the sequence number change. The sequence number starts again with each
        // picture, since the header is made anew.
        for (uint16_t p = 0; p < v.parts; ++p) {
            v.part = p;
            v.data = coded.data() + static_cast<size_t>(p) * avwire::kVideoPartBytes;
            v.dataBytes = avwire::videoPartBytes(static_cast<size_t>(n), p);
            ++h.seq;
            const size_t len = avwire::writeVideo(datagram.data(), datagram.size(), h, v);
            ::send(net.tx, datagram.data(), len, 0);
        }
        lap(kSend);
        bool done = false;
        double reassembling = 0;
        for (uint16_t p = 0; p < v.parts; ++p) {
            const ssize_t got = ::recv(net.rx, in.data(), in.size(), 0);
            avwire::Message m;
            if (got <= 0 || !avwire::read(in.data(), static_cast<size_t>(got), &m))
                continue;
            const auto r0 = Clock::now();
            // take() has to stand to the left of ||. With done first, a part arriving after the
            // picture was whole would no longer be handed to the reassembler.
            done = whole.take(m.video).whole || done;
            reassembling += std::chrono::duration<double, std::milli>(Clock::now() - r0).count();
        }
        lap(kReceive);
        // The receive lap covered the whole loop, reassembly included, so that share is moved
        // over. With 0.5 ms in the loop and 0.1 ms in take(), receive gets 0.4 and reassemble 0.1,
        // and the total stays the same.
        spent[kReceive] -= reassembling;
        spent[kReassemble] += reassembling;
        int32_t w = 0, hh = 0;
        // The decoder gets the bytes just as Encode wrote them, with the 14 bytes around the
        // payload, unlike the bare payloads of transportStream().
        if (!done || dec->Decode(whole.bytes().data(), static_cast<int32_t>(whole.bytes().size()), decoded.data(),
                                 0, &w, &hh) != 0) {
            state.SkipWithError("a picture did not come through");
            return;
        }
        lap(kDecode);
        toWindow.i420ToBitmap(decoded.data(), kW, kH, window.data(), kW, kH);
        lap(kConvertOut);
        benchmark::DoNotOptimize(window[0]);
        bytes += static_cast<size_t>(n);
    }
    const double frames = static_cast<double>(state.iterations());
    const char* names[kStages] = {"convert_in", "encode", "send",       "receive",
                                  "reassemble", "decode", "convert_out"};
    double total = 0;
    // The total is the sum of the laps, not the loop's own time, so the percentages below add up
    // to 100.
    for (double s : spent)
        total += s;
    for (int s = 0; s < kStages; ++s) {
        state.counters[std::string(names[s]) + "_ms"] = spent[s] / frames;
        state.counters[std::string(names[s]) + "_%"] = 100.0 * spent[s] / total;
    }
    state.counters["whole_ms"] = total / frames;
    state.counters["period_ms"] = 1000.0 / kRate;  // the reference: one frame period at the block's rate
    // The period at 15 pictures a second is 66.7 ms, so a picture that takes 10 ms in all shows as
    // 15.
    state.counters["of_period_%"] = 100.0 * (total / frames) / (1000.0 / kRate);
    // The mean size as sent to the socket layer, the 14 bytes around the payload included but not
    // the datagram headers.
    state.counters["picture_bytes"] = static_cast<double>(bytes) / frames;
}
BENCHMARK(BM_WholePathOf640x480Picture)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The payloads of the transport's own stream: kFrames pictures of 640 x 480.
const std::vector<std::vector<uint8_t>>& transportStream() {
    // Encoded once, on the first call, so the three decoders read identical bytes. An empty result
    // stands for failure and is kept too: later calls don't try again.
    static const std::vector<std::vector<uint8_t>> units = [] {
        std::vector<std::vector<uint8_t>> u;
        const avlink::VideoBlock b = block(kW, kH);
        avlink::EncoderPtr enc = openEncoder(b);
        if (!enc)
            return u;
        avlink::PictureConverter c;
        std::vector<uint8_t> i420(avlink::i420Bytes(kW, kH)), coded(avlink::bitmapBytes(kW, kH) + 14);
        for (int k = 0; k < kFrames; ++k) {
            c.bitmapToI420(cameraFrames()[static_cast<size_t>(k)].data(), kCamW, kCamH, i420.data(), kW, kH);
            const int32_t n = enc->Encode(i420.data(), coded.data());
            // With 14 bytes or fewer there is no payload between the 12 in front and the 2 behind.
            // The whole stream is then dropped, since a missing picture would break those that
            // refer to it and the count of kFrames the decoders are checked against.
            if (n <= 14)
                return std::vector<std::vector<uint8_t>>();
            // For n = 1014 this keeps the 1000 bytes at offsets 12 to 1011.
            u.emplace_back(coded.begin() + 12, coded.begin() + n - 2);
        }
        return u;
    }();
    return units;
}

void BM_TransportStream_Hevdec(benchmark::State& state) {
    const auto& units = transportStream();
    if (units.empty()) {
        state.SkipWithError("the encoder is not beside the benchmark");
        return;
    }
    DecoderOps ops{};
    hevdec::fillDecoderOps(ops);
    int pictures = 0;
    for (auto _ : state) {
        // A new decoder for each pass, because the stream starts over; creating and destroying it
        // is part of the measured time, as with the other two decoders.
        HevdecHandlePtr h = nullptr;
        ops.Create(&h);
        for (const auto& au : units) {
            InputChunk chunk{au.data(), static_cast<int32_t>(au.size())};
            ops.Control(h, static_cast<int32_t>(DEC_CMD_APPEND_INPUT), &chunk);
            DecodedPicture pic{};
            DecodeInfo info{};
            // One Decode call per unit and no flush at the end: a picture held back beyond its own
            // unit would be missing from the count checked after the loop.
            if (ops.Decode(h, &pic, &info) == 0 && info.status == HEVDEC_STATUS_PICTURE) {
                benchmark::DoNotOptimize(pic.luma[0]);
                ++pictures;
            }
        }
        ops.Destroy(h);
    }
    if (pictures != kFrames * static_cast<int>(state.iterations()))
        state.SkipWithError("not every picture came out");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFrames);
}
BENCHMARK(BM_TransportStream_Hevdec)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TransportStream_Libde265(benchmark::State& state) {
    const auto& units = transportStream();
    if (units.empty()) {
        state.SkipWithError("the encoder is not beside the benchmark");
        return;
    }
    int pictures = 0;
    for (auto _ : state) {
        de265_decoder_context* dec = de265_new_decoder();  // no worker threads
        // Decodes until the library has no more work for the data pushed so far. Waiting for input
        // is the normal end of a unit and not an error, so pictures are still fetched before
        // leaving. Another error breaks off at once, and the count after the loop then shows the
        // shortfall.
        auto drain = [&] {
            int more = 1;
            while (more) {
                more = 0;
                const de265_error err = de265_decode(dec, &more);
                if (err != DE265_OK && err != DE265_ERROR_WAITING_FOR_INPUT_DATA)
                    break;
                while (const de265_image* img = de265_get_next_picture(dec)) {
                    int stride = 0;
                    benchmark::DoNotOptimize(de265_get_image_plane(img, 0, &stride)[0]);
                    ++pictures;
                }
                if (err == DE265_ERROR_WAITING_FOR_INPUT_DATA)
                    break;
            }
        };
        // One access unit at a time, as the transport hands them on.
        for (const auto& au : units) {
            de265_push_data(dec, au.data(), static_cast<int>(au.size()), 0, nullptr);
            // Tells the parser that the unit is complete. Without it the end of the last NAL unit
            // would be known only from the start code of the next one, and the picture would come
            // a unit late.
            de265_push_end_of_frame(dec);
            drain();
        }
        // Marks the end of the stream, so that pictures still held for reordering come out in the
        // last drain.
        de265_flush_data(dec);
        drain();
        de265_free_decoder(dec);
    }
    if (pictures != kFrames * static_cast<int>(state.iterations()))
        state.SkipWithError("not every picture came out");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFrames);
}
BENCHMARK(BM_TransportStream_Libde265)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TransportStream_Ffmpeg(benchmark::State& state) {
    const auto& units = transportStream();
    if (units.empty()) {
        state.SkipWithError("the encoder is not beside the benchmark");
        return;
    }
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_HEVC);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int pictures = 0;
    for (auto _ : state) {
        AVCodecContext* c = avcodec_alloc_context3(codec);
        c->thread_count = 1;
        if (!c || avcodec_open2(c, codec, nullptr) < 0) {
            avcodec_free_context(&c);
            // Leaves by break rather than return, so the frame and the packet are still freed
            // below.
            state.SkipWithError("FFmpeg's decoder does not open");
            break;
        }
        auto drain = [&] {
            // Each call drops what the frame held before, so one AVFrame serves for all pictures.
            while (avcodec_receive_frame(c, frame) == 0) {
                benchmark::DoNotOptimize(frame->data[0][0]);
                ++pictures;
            }
        };
        // One access unit at a time, as the transport hands them on.
        for (const auto& au : units) {
            // The packet borrows the unit's bytes and owns no buffer, so freeing it at the end
            // leaves the shared stream intact.
            pkt->data = const_cast<uint8_t*>(au.data());
            pkt->size = static_cast<int>(au.size());
            avcodec_send_packet(c, pkt);
            drain();
        }
        // A null packet puts the decoder into draining, which releases delayed frames. After that
        // it takes no further packets, one more reason for a new context in each pass.
        avcodec_send_packet(c, nullptr);
        drain();
        avcodec_free_context(&c);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    if (pictures != kFrames * static_cast<int>(state.iterations()))
        state.SkipWithError("not every picture came out");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFrames);
}
BENCHMARK(BM_TransportStream_Ffmpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The watcher's end: it counts the pictures handed on.
class Watcher final : public avlink::QuietListener {
public:
    void OnVideoFrame(int, const void*, int) override {
        std::lock_guard<std::mutex> g(m);
        ++frames;
        cv.notify_all();
    }
    // Waits at most 5 seconds for the running total to reach n, and returns false on a timeout.
    // The condition is tested before sleeping, so a picture that came before the call isn't
    // missed.
    bool await(uint64_t n) {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::seconds(5), [&] { return frames >= n; });
    }
    std::mutex m;
    std::condition_variable cv;
    uint64_t frames = 0;
};

void BM_CaptureToWatcherOverTheRelay(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    avrelay::RelayServer relay;
    if (!relay.start(avrelay::RelayServer::Options())) {
        state.SkipWithError("no relay");
        return;
    }
    avlink::Playout quiet(false);
    avlink::Camera noCamera("/nonexistent");  // the benchmark feeds the frames
    avlink::QuietListener sender;
    Watcher watcher;
    // Both links end through Release() on each way out below. They hold references to the playout,
    // the camera and the listeners, which are declared earlier and so outlive them.
    auto* a = new avlink::Link(quiet, noCamera);
    auto* b = new avlink::Link(quiet, noCamera);
    // Builds the room record: the address as text at offset 0, ended by the zero fill, then the
    // port at 100, the member's own number at 104 and the room at 108.
    auto record = [&](int own) {
        std::vector<uint8_t> r(avlink::kRoomRecordBytes, 0);
        std::memcpy(r.data(), "127.0.0.1", 9);
        const int port = relay.port(), room = 7;
        std::memcpy(&r[100], &port, 4);
        std::memcpy(&r[104], &own, 4);
        std::memcpy(&r[108], &room, 4);
        return r;
    };
    const int32_t video[8] = {0, w, h, kRate, 24, 0, 0, 0};
    std::vector<uint8_t> audio(avlink::kAudioBlockBytes, 0);
    const int32_t rate = 16000;
    std::memcpy(&audio[avlink::kAudioBlockRateOffset], &rate, 4);
    const bool up = a->Init(&sender, record(1).data(), video, audio.data()) &&
                    b->Init(&watcher, record(2).data(), video, audio.data());
    // Gives the relay up to 500 x 2 ms, about a second, to list both members. A frame fed before
    // the watcher has joined could not reach it.
    for (int i = 0; up && i < 500 && relay.members(7).size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!up || !b->InstertOutput(1) || !a->InstertInput()) {
        state.SkipWithError("the room could not be entered");
    } else {
        int k = 0;
        for (auto _ : state) {
            const uint64_t seen = watcher.frames;
            const auto t0 = Clock::now();
            // The time stamp is in microseconds and follows the frame number, not the clock: frame
            // 1 is at 66666 whatever the loop's pace. The product is 64-bit because in 32 bits it
            // would overflow from k = 2148.
            a->feedCameraFrame(cameraFrames()[static_cast<size_t>(k % kFrames)].data(),
                               int64_t{k} * 1000000 / kRate);
            ++k;
            // One picture is in flight at a time: the next is fed only after this one has arrived,
            // so the figure is a delay and not a throughput.
            if (!watcher.await(seen + 1)) {
                state.SkipWithError("a picture did not arrive");
                break;
            }
            // Counts from the feed until this thread wakes, the wake-up included. The
            // registration's UseManualTime makes this value the reported one.
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        }
    }
    a->Release();
    b->Release();
}
BENCHMARK(BM_CaptureToWatcherOverTheRelay)
    ->Args({320, 240})
    ->Args({640, 480})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
