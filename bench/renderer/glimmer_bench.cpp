// The renderer's work per frame beside references doing the same work
// plainly: queueing a frame's images into the vertex batch against filling
// the same vertices into a reused array, and a record through its pooled
// channel against a locked std::deque.
#include "renderer/Channels.h"
#include "renderer/Imageset.h"
#include "renderer/VertexBatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace {

using namespace glimmer;

constexpr int kImages = 1000;  // a busy frame: every glyph of two lyric lines and the wave's pieces

TextureSize noTexture(const char*, uint32_t&) { return {}; }
void noDelete(uint32_t) {}

// Destinations of a frame: a row of 20-pixel cells, every tenth clipped.
Rect destination(int i) { return rectOf((i % 40) * 20, (i / 40) * 8, 20, 28); }

void BM_Frame_DrawImage(benchmark::State& state) {
    Imageset set("Renderer", TextureLoader{noTexture, noDelete});
    set.setTexture(7, 512, 512);
    const Rect source = rectOf(2, 2, 20, 28), clip = rectOf(0, 0, 800, 200);
    VertexBatch batch;
    for (auto _ : state) {
        for (int i = 0; i < kImages; ++i)
            drawImage(batch, whiteQuad(), set, source, destination(i), i % 10 == 0 ? &clip : nullptr);
        benchmark::DoNotOptimize(batch.vertices());
        batch.clear();
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_Frame_DrawImage);

// The same positions, texture coordinates and colours written straight into
// a reused array of the GL layout, every tenth image clipped the same way
// (its rectangle cut to the clip, its texture coordinates moved with it); one
// texture, so no runs to keep.
void BM_Frame_Reference(benchmark::State& state) {
    std::vector<BatchVertex> vertices;
    const ColourF c;
    const Rect source = rectOf(2, 2, 20, 28), clip = rectOf(0, 0, 800, 200);
    const float W = 512, H = 512;
    for (auto _ : state) {
        for (int i = 0; i < kImages; ++i) {
            const Rect d = destination(i);
            Rect v = d;
            if (i % 10 == 0) {
                v = Rect{std::max(d.x1, clip.x1), std::max(d.y1, clip.y1), std::min(d.x2, clip.x2),
                         std::min(d.y2, clip.y2)};
                if (v.x2 < v.x1 || v.y2 < v.y1)
                    continue;
            }
            const float sx = float(source.x2 - source.x1 + 1) / float(d.x2 - d.x1 + 1);
            const float sy = float(source.y2 - source.y1 + 1) / float(d.y2 - d.y1 + 1);
            const float s0 = (float(v.x1 - d.x1) * sx + float(source.x1)) / W;
            const float s1 = (float(v.x2 - d.x2) * sx + float(source.x2)) / W;
            const float t0 = (float(v.y1 - d.y1) * sy + float(source.y1)) / H;
            const float t1 = (float(v.y2 - d.y2) * sy + float(source.y2)) / H;
            const float x1 = float(v.x1), x2 = float(v.x2), y1 = -float(v.y1), y2 = -float(v.y2);
            const BatchVertex q[6] = {{s0, t0, c.r, c.g, c.b, c.a, x1, y1}, {s0, t1, c.r, c.g, c.b, c.a, x1, y2},
                                      {s1, t1, c.r, c.g, c.b, c.a, x2, y2}, {s1, t0, c.r, c.g, c.b, c.a, x2, y1},
                                      {s0, t0, c.r, c.g, c.b, c.a, x1, y1}, {s1, t1, c.r, c.g, c.b, c.a, x2, y2}};
            vertices.insert(vertices.end(), q, q + 6);
        }
        benchmark::DoNotOptimize(vertices.data());
        vertices.clear();
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_Frame_Reference);

void BM_Record_Channel(benchmark::State& state) {
    RealtimeChannel channel;
    const RealtimeGradeInfo record{1000, 60, 0, 0, 0, 0, 0};
    for (auto _ : state) {
        channel.push(record);
        RealtimeGradeInfo* r = channel.pop();
        benchmark::DoNotOptimize(r->playTime);
        channel.release(r);
    }
}
BENCHMARK(BM_Record_Channel);

void BM_Record_LockedDeque(benchmark::State& state) {
    std::mutex lock;
    std::deque<RealtimeGradeInfo> queue;
    const RealtimeGradeInfo record{1000, 60, 0, 0, 0, 0, 0};
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> hold(lock);
            queue.push_back(record);
        }
        RealtimeGradeInfo r;
        {
            std::lock_guard<std::mutex> hold(lock);
            r = queue.front();
            queue.pop_front();
        }
        benchmark::DoNotOptimize(r.playTime);
    }
}
BENCHMARK(BM_Record_LockedDeque);

}  // namespace

BENCHMARK_MAIN();
