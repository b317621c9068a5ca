// One 320 x 240 camera sample to the preview picture (24-bit blue, green, red,
// the bottom row first): ours against libswscale and libyuv doing the same
// conversion (BT.601 limited range; a negative output stride, or libyuv's
// negative height, turns the rows).
#include "PixelFormats.h"
#include "video/vidset/IVideoSetting.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#if defined(BENCH_LIBYUV)
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#endif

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

#if defined(BENCH_LIBYUV)
// libyuv's RGB24 is blue, green, red in memory: the preview's layout.
void libyuvI420(benchmark::State& state) {
    std::vector<uint8_t> in = noise(size_t(W) * H * 3 / 2);
    std::vector<uint8_t> out(kCameraFrameBytes);
    const uint8_t* y = in.data();
    const uint8_t* u = y + W * H;
    const uint8_t* v = u + W * H / 4;
    for (auto _ : state) {
        libyuv::I420ToRGB24(y, W, u, W / 2, v, W / 2, out.data(), W * 3, W, -H);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}

// libyuv has no direct YUY2 to RGB24: through ARGB rows, as its own
// converters of other pairs do.
void libyuvYUY2(benchmark::State& state) {
    std::vector<uint8_t> in = noise(size_t(W) * H * 2);
    std::vector<uint8_t> argb(size_t(W) * 4 * H), out(kCameraFrameBytes);
    for (auto _ : state) {
        libyuv::YUY2ToARGB(in.data(), W * 2, argb.data(), W * 4, W, -H);
        libyuv::ARGBToRGB24(argb.data(), W * 4, out.data(), W * 3, W, H);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}
#endif

BENCHMARK_CAPTURE(ours, YUY2, vidset::kFormatYUY2);
BENCHMARK_CAPTURE(swscale, YUY2, AV_PIX_FMT_YUYV422);
#if defined(BENCH_LIBYUV)
BENCHMARK(libyuvYUY2)->Name("libyuv/YUY2");
#endif
BENCHMARK_CAPTURE(ours, I420, vidset::kFormatI420);
BENCHMARK_CAPTURE(swscale, I420, AV_PIX_FMT_YUV420P);
#if defined(BENCH_LIBYUV)
BENCHMARK(libyuvI420)->Name("libyuv/I420");
#endif

}  // namespace

BENCHMARK_MAIN();
