// One 320 x 240 camera sample to the preview picture (24-bit blue, green, red,
// the bottom row first): ours against libswscale doing the same conversion
// (a negative output stride turns the rows).
#include "PixelFormats.h"
#include "video/vidset/IVideoSetting.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <random>
#include <vector>

namespace {

constexpr int W = kCameraWidth, H = kCameraHeight;

std::vector<uint8_t> noise(size_t n) {
    std::mt19937 rng(7);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

void ours(benchmark::State& state, vidset::FormatCode code) {
    const std::vector<uint8_t> in = noise(vidset::pictureBytes(code, W, H));
    std::vector<uint8_t> out(kCameraFrameBytes);
    for (auto _ : state) {
        vidset::convertPicture(code, in.data(), out.data(), W, H);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}

void swscale(benchmark::State& state, AVPixelFormat from) {
    const bool planar = from == AV_PIX_FMT_YUV420P;
    std::vector<uint8_t> in = noise(planar ? size_t(W) * H * 3 / 2 : size_t(W) * H * 2);
    std::vector<uint8_t> out(kCameraFrameBytes);
    SwsContext* ctx = sws_getContext(W, H, from, W, H, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
    const uint8_t* src[4] = {in.data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {planar ? W : W * 2, 0, 0, 0};
    if (planar) {
        src[1] = in.data() + W * H;
        src[2] = src[1] + W * H / 4;
        srcStride[1] = srcStride[2] = W / 2;
    }
    uint8_t* dst[4] = {out.data() + size_t(H - 1) * W * 3, nullptr, nullptr, nullptr};
    int dstStride[4] = {-W * 3, 0, 0, 0};
    for (auto _ : state) {
        sws_scale(ctx, src, srcStride, 0, H, dst, dstStride);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    sws_freeContext(ctx);
    state.SetItemsProcessed(state.iterations() * W * H);
}

BENCHMARK_CAPTURE(ours, YUY2, vidset::kFormatYUY2);
BENCHMARK_CAPTURE(swscale, YUY2, AV_PIX_FMT_YUYV422);
BENCHMARK_CAPTURE(ours, I420, vidset::kFormatI420);
BENCHMARK_CAPTURE(swscale, I420, AV_PIX_FMT_YUV420P);

}  // namespace

BENCHMARK_MAIN();
