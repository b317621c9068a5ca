// The drawn scene's cost, each beside a reference in the same run:
// - a busy KTV frame (two full lines, ten melody bars, a long trace and every
//   effect) updated, queued, drawn by GL and finished, on Mesa's software GL,
//   beside an empty frame (clear and finish);
// - queueing that frame into the vertex batch, beside copying its vertex bytes;
// - measuring and drawing a cached glyph, beside a character not cached and
//   beside painting the glyph with FreeType.
// The GL frames need an X server: $DISPLAY, or a private Xvfb the program starts.
#include "platform/x11/GlWindow.h"
#include "renderer/GlimmerThread.h"
#include "renderer/Log.h"
#include "renderer/MyFont.h"
#include "renderer/SceneObjects.h"
#include "renderer/X11Surface.h"

#include "Xvfb.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace glimmer;

constexpr int kWords = 4;  // a sentence of four words of five characters
constexpr int kWordChars = 5;
constexpr int kBars = 10;  // melody segments of the shown sentence
constexpr uint32_t kSentenceMs = 4000;
constexpr uint32_t kSongStart = 6000;
constexpr int kTracePoints = 240;  // frames of singing before the measured one

void quiet(const char*, void*) {}

// Two sentences of full lines, ten segments each.
struct BusySong {
    std::u16string texts[2][kWords];
    SongWord words[2][kWords];
    SongPitch pitches[2][kBars];
    SongSentence sentences[2];
    SongInfo info{};
    BusySong() {
        for (int s = 0; s < 2; ++s) {
            const uint32_t start = kSongStart + s * kSentenceMs;
            for (int w = 0; w < kWords; ++w) {
                for (int c = 0; c < kWordChars; ++c)
                    texts[s][w] += char16_t(0x4E00 + 37 * (s * kWords + w) + 11 * c);
                const uint32_t ws = start + w * kSentenceMs / kWords;
                words[s][w] = SongWord{ws, ws + kSentenceMs / kWords, texts[s][w].c_str(), kWordChars};
            }
            for (int b = 0; b < kBars; ++b) {
                const uint32_t bs = start + b * kSentenceMs / kBars;
                pitches[s][b] = SongPitch{bs, bs + kSentenceMs / kBars - 60, 48.0f + 2 * (b % 6)};
            }
            sentences[s] = SongSentence{start, start + kSentenceMs, words[s], kWords, pitches[s], kBars};
        }
        info = SongInfo{62, 45, kSongStart, kSongStart + 2 * kSentenceMs, 240, sentences, 2};
    }
};

// A window with GL, the shipped artwork and KTV layout, and every object of a
// KTV frame, made once for all the benchmarks.
struct BusyFrame {
    BusyFrame() {
        setLogSink(quiet, nullptr);
        if (!std::getenv("DISPLAY") && glimmer_test::testDisplay().empty())
            return;
        std::string error;
        auto window = plat::x11::GlWindow::create(nullptr, 800, 200, error);
        if (!window)
            return;
        surface = std::make_unique<X11Surface>(std::move(window));
        surface->show();
        thread = std::make_unique<GlimmerThread>(factory, systemClock());
        thread->attach(surface.get());
        RendererInitInfo init{};
        std::snprintf(init.baseFolder, sizeof init.baseFolder, "%s/art/", LUMENO_BINARY_DIR);
        std::snprintf(init.configFolder, sizeof init.configFolder, "%s/src/Lumeno/dist/Media/config/",
                      LUMENO_SOURCE_DIR);
        init.mode = 0;
        thread->post(RENDERER_CMD_INIT, &init, sizeof init, nullptr, 0);
        const char16_t title[] = u"夜空之歌";
        thread->post(RENDERER_CMD_SET_SONG_INFO, &song.info, -1, title, sizeof title);
        thread->runPass();
        thread->runPass();
        if (!thread->scene().ktvWave)
            return;
        const GlimmerThread::Scene& s = thread->scene();
        // Singing the first sentence past its middle: a trace of on- and off-pitch runs.
        for (int k = 0; k < kTracePoints; ++k) {
            RealtimeGradeInfo r{kSongStart + 10 * uint32_t(k), 50.0f + float((k / 7) % 3), 0, 0, 0, 0, 0};
            s.ktvWave->update(r.playTime);
            s.ktvWave->draw(&r);
        }
        record = RealtimeGradeInfo{kSongStart + 10 * kTracePoints, 51.0f, 0, 0, 0, 0, 0};
        s.countdown->reset();
        s.sentenceGrade->grade = SENTENCE_GRADE_GREAT;
        s.sentenceGrade->warning = true;
        s.sentenceGrade->announcedState = 2;
        s.sentenceScore->value = 8765;
        thread->batch().clear();
        ready = true;
    }
    // Everything the frame queues, as the render thread's frame does it.
    void queue() {
        const GlimmerThread::Scene& s = thread->scene();
        s.ktvLyric->update(record.playTime);
        s.ktvLyric->draw(&record);
        s.ktvWave->update(record.playTime);
        s.ktvWave->draw(&record);
        if (s.countdown->remaining == -1.0f)
            s.countdown->reset();
        s.countdown->update(0.0f);
        s.countdown->draw();
        s.songTitle->draw();
        // The effects held where they stand at full size.
        s.sentenceScore->start();
        s.sentenceScore->draw();
        s.sentenceGrade->start();
        s.sentenceGrade->draw();
        s.progressBar->draw(record.playTime / 1000, song.info.value);
    }

    BusySong song;
    DrawingSceneFactory factory{makeFreeTypePainter, nullptr};
    std::unique_ptr<X11Surface> surface;
    std::unique_ptr<GlimmerThread> thread;
    RealtimeGradeInfo record{};
    bool ready = false;
};

// The frame, or null (the benchmark skipped) without an X server with GL.
BusyFrame* busy(benchmark::State& state) {
    static BusyFrame frame;
    if (frame.ready)
        return &frame;
    state.SkipWithError("no X server with GL");
    return nullptr;
}

void BM_Frame_BusyKtv(benchmark::State& state) {
    BusyFrame* frame = busy(state);
    if (!frame)
        return;
    BusyFrame& f = *frame;
    VertexBatch& batch = f.thread->batch();
    size_t vertices = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        batch.draw();
        vertices = batch.vertexCount();
        batch.clear();
        f.queue();
        glFinish();
    }
    state.counters["vertices"] = double(vertices);
    state.counters["runs"] = double(batch.runs().size());
}
BENCHMARK(BM_Frame_BusyKtv)->Unit(benchmark::kMillisecond);

void BM_Frame_Empty(benchmark::State& state) {
    if (!busy(state))
        return;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(BM_Frame_Empty)->Unit(benchmark::kMillisecond);

void BM_Batch_BusyKtv(benchmark::State& state) {
    BusyFrame* frame = busy(state);
    if (!frame)
        return;
    BusyFrame& f = *frame;
    VertexBatch& batch = f.thread->batch();
    for (auto _ : state) {
        batch.clear();
        f.queue();
        benchmark::DoNotOptimize(batch.vertices());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(batch.vertexCount() * sizeof(BatchVertex)));
}
BENCHMARK(BM_Batch_BusyKtv)->Unit(benchmark::kMicrosecond);

// The same frame's vertex bytes copied into a reused buffer.
void BM_Batch_CopyItsBytes(benchmark::State& state) {
    BusyFrame* frame = busy(state);
    if (!frame)
        return;
    BusyFrame& f = *frame;
    f.thread->batch().clear();
    f.queue();
    const size_t bytes = f.thread->batch().vertexCount() * sizeof(BatchVertex);
    std::vector<uint8_t> copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), f.thread->batch().vertices(), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Batch_CopyItsBytes)->Unit(benchmark::kMicrosecond);

// Glyphs -----------------------------------------------------------------------

TextureSize noFile(const char*, uint32_t&) { return {}; }
void noDelete(uint32_t) {}
uint32_t noUpload(const uint8_t*, int32_t, int32_t) { return 3; }

struct Glyphs {
    Glyphs() : font(registry, makeFreeTypePainter(), nullptr) {
        setLogSink(quiet, nullptr);
        font.load(0xFFFFFFFF, u"中", "WenQuanYi Micro Hei", 0xFFFEFE41);
    }
    ImagesetRegistry registry{TextureLoader{noFile, noDelete, noUpload}};
    MyFont font;
    VertexBatch batch;
    const Rect clip{0, 0, 799, 199};
};

void glyphOnce(benchmark::State& state, const char16_t* text) {
    static Glyphs g;
    for (auto _ : state) {
        Pen pen{100, 20};
        TextSize size = g.font.measure(text, 1, 1.0f);
        g.font.draw(pen, g.clip, g.batch, text, 1, 1.0f, whiteQuad());
        benchmark::DoNotOptimize(size);
        benchmark::DoNotOptimize(pen);
        g.batch.clear();
    }
}

void BM_Glyph_Cached(benchmark::State& state) { glyphOnce(state, u"中"); }
BENCHMARK(BM_Glyph_Cached);

// A character the cache lacks is not drawn: it costs the look-up alone.
void BM_Glyph_NotCachedIsSkipped(benchmark::State& state) { glyphOnce(state, u"文"); }
BENCHMARK(BM_Glyph_NotCachedIsSkipped);

// What a character not cached costs: a load of it (the font opened, a page
// made, the glyph painted with its glow and the page handed to the texture
// loader; pages not saved), then drawing it.
void BM_Glyph_NotCachedLoadAndDraw(benchmark::State& state) {
    ImagesetRegistry registry{TextureLoader{noFile, noDelete, noUpload}};
    MyFont font(registry, makeFreeTypePainter(), nullptr);
    VertexBatch batch;
    const Rect clip{0, 0, 799, 199};
    for (auto _ : state) {
        if (!font.load(0xFFFFFFFF, u"文", "WenQuanYi Micro Hei", 0xFFFEFE41)) {
            state.SkipWithError("no font");
            return;
        }
        Pen pen{100, 20};
        font.draw(pen, clip, batch, u"文", 1, 1.0f, whiteQuad());
        benchmark::DoNotOptimize(pen);
        batch.clear();
    }
}
BENCHMARK(BM_Glyph_NotCachedLoadAndDraw)->Unit(benchmark::kMicrosecond);

// The same with FreeType alone: the font opened, a page made, the glyph
// painted with its glow onto it.
void BM_Glyph_PaintWithFreeType(benchmark::State& state) {
    std::unique_ptr<GlyphPainter> painter = makeFreeTypePainter();
    const GlyphColours colours{0xFFFFFFFF, 0x19FEFE41};
    for (auto _ : state) {
        if (!painter->open("WenQuanYi Micro Hei", kGlyphPixels)) {
            state.SkipWithError("no font");
            return;
        }
        Canvas canvas(kGlyphPageSize, kGlyphPageSize);
        GlyphMetrics m = painter->prepare(u'文');
        painter->paint(canvas, 2, 2, colours);
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(canvas);
    }
}
BENCHMARK(BM_Glyph_PaintWithFreeType)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
