// One received frame of 16 kHz audio with its record (the datagram read,
// the subscription found, the record handed on, the audio resampled to
// 44.1 kHz into the voice and mixed out) against the resampling and mixing
// alone, done by hand with libsamplerate on the same frame; and one frame
// forwarded by the relay to 19 members against the least a relay does for it
// (one copy, a number stamped and a send call per member).
#include "Link.h"
#include "Relay.h"

#include <benchmark/benchmark.h>
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kInFrames = 743;  // 46.44 ms at 16 kHz
constexpr int kRate = 16000;
constexpr int kRecordBytes = 196;
constexpr int kOutFrames = 2047;  // 743 frames at 44.1 kHz, a little less

std::vector<int16_t> tone() {
    std::vector<int16_t> pcm(kInFrames * 2);
    for (int i = 0; i < kInFrames; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<int16_t>(8000 * std::sin(i * 0.3));
    return pcm;
}

// The datagram of one frame of user `user` in room 7, with its record.
struct Frame {
    std::vector<int16_t> pcm = tone();
    std::vector<uint8_t> record = std::vector<uint8_t>(kRecordBytes, 1);
    std::vector<uint8_t> datagram = std::vector<uint8_t>(avwire::kMaxDatagram);
    avwire::Header header;
    avwire::Audio audio;

    explicit Frame(int32_t user) {
        header.room = 7;
        header.user = user;
        audio.rate = kRate;
        audio.record = record.data();
        audio.recordBytes = record.size();
        audio.pcm = reinterpret_cast<const uint8_t*>(pcm.data());
        audio.pcmBytes = pcm.size() * 2;
    }
    size_t write() { return avwire::writeAudio(datagram.data(), datagram.size(), header, audio); }
};

class Quiet final : public IAvStatusListener {
public:
    void OnUserStatus(int, int, int) override {}
    void OnVideoData(const void*, int) override {}
    void OnVideoFrame(int, const void*, int) override {}
    void OnGradeValue(int, int) override {}
    void OnOutOfBandData(int, int, int, int delayMs, const void* data, int, int, int) override {
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(delayMs);
    }
    void OnReserved(int, int) override {}
    void setMode(int) override {}
};

// The voice resamples with libsamplerate, as the reference does: the pair
// measures the receive path around the same library.
constexpr const char* kSameResampler = "same library on both sides: libsamplerate";

void BM_ReceiveFrame(benchmark::State& state) {
    avlink::Playout playout(false);
    Quiet quiet;
    auto* link = new avlink::Link(playout);
    avlink::RoomRecord room;
    room.address = "127.0.0.1";
    room.port = 1;
    room.ownIndex = 1;
    room.room = 7;
    link->attach(&quiet, room);
    link->InstertOutput(2);
    Frame frame(2);
    const size_t n = frame.write();
    // The voice is read out as the playout reads it: about what one frame gives.
    std::vector<int32_t> mix(kOutFrames * 2);
    int64_t now = 0;
    for (auto _ : state) {
        link->onDatagram(frame.datagram.data(), n, now += 46440);
        std::fill(mix.begin(), mix.end(), 0);
        playout.mix(mix.data(), kOutFrames);
        benchmark::DoNotOptimize(mix.data());
    }
    state.SetLabel(kSameResampler);
    link->Release();
}

void BM_ResampleAndMixReference(benchmark::State& state) {
    const std::vector<int16_t> pcm = tone();
    int error = 0;
    SRC_STATE* src = src_new(SRC_SINC_FASTEST, 2, &error);
    std::vector<float> in(kInFrames * 2), out(4096 * 2);
    std::vector<int16_t> ring(65536 * 2), conv(4096 * 2);
    std::vector<int32_t> mix(kOutFrames * 2);
    uint32_t head = 0, tail = 0;
    for (auto _ : state) {
        src_short_to_float_array(pcm.data(), in.data(), kInFrames * 2);
        SRC_DATA d{};
        d.data_in = in.data();
        d.input_frames = kInFrames;
        d.data_out = out.data();
        d.output_frames = 4096;
        d.src_ratio = 44100.0 / kRate;
        src_process(src, &d);
        src_float_to_short_array(out.data(), conv.data(), static_cast<int>(d.output_frames_gen) * 2);
        for (long i = 0; i < d.output_frames_gen; ++i) {
            const uint32_t at = (head + static_cast<uint32_t>(i)) & 65535;
            ring[at * 2] = conv[static_cast<size_t>(i) * 2];
            ring[at * 2 + 1] = conv[static_cast<size_t>(i) * 2 + 1];
        }
        head += static_cast<uint32_t>(d.output_frames_gen);
        std::fill(mix.begin(), mix.end(), 0);
        const uint32_t take = std::min<uint32_t>(head - tail, kOutFrames);
        for (uint32_t i = 0; i < take; ++i) {
            const uint32_t at = (tail + i) & 65535;
            mix[i * 2] += ring[at * 2];
            mix[i * 2 + 1] += ring[at * 2 + 1];
        }
        tail += take;
        benchmark::DoNotOptimize(mix.data());
    }
    state.SetLabel(kSameResampler);
    src_delete(src);
}

void BM_RelayForward(benchmark::State& state) {
    size_t bytes = 0;
    avrelay::RelayCore core([&](const avrelay::Endpoint&, const uint8_t*, size_t n) { bytes += n; });
    uint8_t buf[64];
    for (int user = 1; user <= 20; ++user) {
        avrelay::Endpoint e;
        e.ip = 0x0100007F;
        e.port = static_cast<uint16_t>(5000 + user);
        avwire::Header h;
        h.room = 7;
        h.user = user;
        core.onDatagram(e, buf, avwire::writeHello(buf, sizeof buf, h, avwire::Hello()), 0);
    }
    Frame frame(1);
    avrelay::Endpoint from;
    from.ip = 0x0100007F;
    from.port = 5001;
    uint32_t seq = 0;
    for (auto _ : state) {
        frame.header.seq = ++seq;
        const size_t n = frame.write();
        core.onDatagram(from, frame.datagram.data(), n, 0);
    }
    benchmark::DoNotOptimize(bytes);
}

// The least a relay does for one frame: one copy of it, and for each member a
// number stamped and the datagram handed to the same kind of send call, the
// members in a flat array.
void BM_StampAndSendReference(benchmark::State& state) {
    Frame frame(1);
    size_t bytes = 0;
    const std::function<void(const avrelay::Endpoint&, const uint8_t*, size_t)> send =
        [&](const avrelay::Endpoint&, const uint8_t*, size_t n) { bytes += n; };
    avrelay::Endpoint members[19];
    uint32_t numbers[19] = {};
    for (auto _ : state) {
        const size_t n = frame.write();
        std::vector<uint8_t> copy(frame.datagram.data(), frame.datagram.data() + n);
        for (int m = 0; m < 19; ++m) {
            avwire::stampRelaySeq(copy.data(), ++numbers[m]);
            send(members[m], copy.data(), copy.size());
        }
    }
    benchmark::DoNotOptimize(bytes);
}

}  // namespace

BENCHMARK(BM_ReceiveFrame);
BENCHMARK(BM_ResampleAndMixReference);
BENCHMARK(BM_RelayForward);
BENCHMARK(BM_StampAndSendReference);
BENCHMARK_MAIN();
