// One forwarded video frame of the singer window (640x480, 24 bits) through
// the A/V listener: the room and window checks, the header checks, the
// allocation and copy for the host, freed at once (no host library is
// attached, so the post itself costs nothing here). The
// reference copies the same bytes into a buffer made beforehand.
#include "stage/AvListener.h"

#include "store/GameInfo.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr size_t kBytes = size_t(kWidth) * kHeight * 3;

Av::BitmapInfo frameInfo() {
    Av::BitmapInfo info{};
    info.header.size = 40;
    info.header.width = kWidth;
    info.header.height = kHeight;
    info.header.planes = 1;
    info.header.bitCount = 24;
    return info;
}

void Forward(benchmark::State& state) {
    CGameInfo store(nullptr, "");  // a hundred-seat room
    Av::CAvListener listener(nullptr, nullptr, nullptr, &store);
    listener.initialised = true;
    listener.onSingerOpenVideo();
    const std::vector<uint8_t> pixels(kBytes, 0x5A);
    const Av::BitmapInfo info = frameInfo();
    for (auto _ : state) {
        listener.onSingerVideoFrame(pixels.data(), info);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void CopyReference(benchmark::State& state) {
    const std::vector<uint8_t> pixels(kBytes, 0x5A);
    std::vector<uint8_t> target(kBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), pixels.data(), kBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

}  // namespace

BENCHMARK(Forward);
BENCHMARK(CopyReference);
BENCHMARK_MAIN();
