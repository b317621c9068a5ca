// The drawn scene over songs, layouts, artwork sizes, window sizes and
// records of any bytes: every object draws into the vertex batch without
// undefined behaviour, and every vertex it queues is finite. Glyphs get sizes
// from their code units (no font, no page files).
#include "FuzzInput.h"
#include "renderer/GlimmerThread.h"
#include "renderer/Log.h"
#include "renderer/SceneObjects.h"

#include <cmath>
#include <memory>

namespace {

void quiet(const char*, void*) {}
glimmer::TextureSize noFile(const char*, uint32_t&) { return {}; }
void noDelete(uint32_t) {}
// Every upload gets the same handle, 5, so images can't be told apart by texture here, and
// noDelete has nothing to free.
uint32_t upload(const uint8_t*, int32_t, int32_t) { return 5; }

// A character's size from its code unit, sometimes odd (negative advances,
// ink left of the pen, taller than a page).
class BytePainter final : public glimmer::GlyphPainter {
public:
    bool open(const char*, int32_t) override { return true; }
    // The metrics stay in m_, and paint() reads them from there, so it draws with the sizes of the
    // character prepared last. For 'A' (65) the advance is 21, the height 2 and the ink runs from
    // -1 to 0.
    glimmer::GlyphMetrics prepare(char16_t c) override {
        m_.advance = int32_t(c % 40) - 4;
        // Heights are 0 to 39 except for 0xFFFF, the one code unit that gives 600.
        m_.height = c == 0xFFFF ? 600 : int32_t((c >> 5) % 40);
        m_.inkLeft = int32_t(c % 7) - 3;
        // When c % 31 is 0 or 1 the right edge falls left of inkLeft, and the loop in paint() then
        // draws no column.
        m_.inkRight = m_.inkLeft + int32_t(c % 31) - 2;
        return m_;
    }
    void paint(glimmer::Canvas& canvas, int32_t x, int32_t y, const glimmer::GlyphColours& colours) override {
        for (int32_t col = m_.inkLeft; col <= m_.inkRight; ++col)
            canvas.blend(x + col, y + m_.height / 2, colours.text, 255);
    }

private:
    glimmer::GlyphMetrics m_;
};

// A surface that is nothing but a size: it reports no GL, and polling leaves the events untouched.
class Window final : public glimmer::RenderSurface {
public:
    Window(int32_t w, int32_t h) : w_(w), h_(h) {}
    bool hasGl() const override { return false; }
    int32_t width() const override { return w_; }
    int32_t height() const override { return h_; }
    void swapBuffers() override {}
    void pollEvents(glimmer::SurfaceEvents&) override {}
    void setGeometry(int32_t, int32_t, int32_t, int32_t) override {}
    void show() override {}
    void hide() override {}

private:
    int32_t w_, h_;
};

const char* const kArtwork[] = {"KtvBkg",
                                "GameBkg",
                                "GameBkgSeperator",
                                "SentenceLine",
                                "Slider",
                                "WaveLightBlueL",
                                "WaveLightBlueM",
                                "WaveLightBlueR",
                                "WaveBlueL",
                                "WaveBlueM",
                                "WaveBlueR",
                                "WaveYellowL",
                                "WaveYellowM",
                                "WaveYellowR",
                                "CursorGreen",
                                "CursorRed",
                                "CursorGray",
                                "ImageMic",
                                "ImageDot0",
                                "ImageDot1",
                                "ProgressBackground",
                                "ProgressForeground",
                                "ParticleNoise0",
                                "Miss",
                                "Poor",
                                "Good",
                                "Great",
                                "Perfect",
                                "text1",
                                "text2",
                                "text3",
                                "text4",
                                "text5",
                                "Number0",
                                "Number1",
                                "Number2",
                                "Number3",
                                "Number4",
                                "Number5",
                                "Number6",
                                "Number7",
                                "Number8",
                                "Number9"};

// The images mostly of small sizes, now and then any, one in a while missing.
void defineArtwork(glimmer::ImagesetRegistry& registry, fuzzing::Bytes& in) {
    glimmer::Imageset* set = registry.createImageset("Renderer");
    set->setTexture(7, 512, 512);
    // One byte sets the mood for all images: below 0xF0 sizes stay within 1 to 64, from 0xF0 they
    // are any int32_t, zero and negative included, and only 0xFF also leaves images out.
    const uint8_t odd = in.take<uint8_t>();
    for (const char* name : kArtwork) {
        // The second byte is taken only when odd is 0xFF, so other inputs spend nothing on this
        // choice.
        if (odd == 0xFF && (in.take<uint8_t>() & 1))
            continue;
        int32_t w = 1 + in.take<uint8_t>() % 64, h = 1 + in.take<uint8_t>() % 64;
        if (odd >= 0xF0)
            w = in.take<int32_t>(), h = in.take<int32_t>();
        // The position is any int16_t, so a rectangle may start left of or above the 512 by 512
        // texture, or reach past its edges.
        set->defineImage(name, glimmer::rectOf(in.take<int16_t>(), in.take<int16_t>(), w, h));
    }
}

// Three bits of the first byte choose independently between tame and raw values: bit 0 for
// rectangles, bit 1 for floats, bit 2 for integers. Tame rectangle values stay between -999 and
// 999.
void fillLayout(glimmer::RendererConfig& l, fuzzing::Bytes& in) {
    const uint8_t extreme = in.take<uint8_t>();
    auto rect = [&](glimmer::Rect& r) {
        if (extreme & 1)
            r = glimmer::Rect{in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>()};
        else
            r = glimmer::rectOf(in.take<int16_t>() % 1000, in.take<int16_t>() % 1000, in.take<int16_t>() % 1000,
                                in.take<int16_t>() % 1000);
    };
    for (glimmer::Rect* r :
         {&l.effectRect, &l.progressRect, &l.waveRect, &l.lyricRect, &l.sentenceScoreRect, &l.sentenceGradeRect,
          &l.sentenceLyric, &l.sentenceState, &l.countdownRect, &l.tipRect, &l.timeStampRect})
        rect(*r);
    // Tame values run from 0 to almost four times the normal one: byte 64 gives exactly normal,
    // 255 about 3.98 times. Raw floats may be NaN or infinite.
    auto number = [&](float normal) {
        return (extreme & 2) ? in.take<float>() : normal * (in.take<uint8_t>() / 64.0f);
    };
    l.pixelsPerMs = number(0.15f);
    l.lyricScale = number(1.0f);
    l.timeStampFontScale = number(0.39f);
    l.tipFontScale = number(0.35f);
    l.pitchStep = number(0.5f);
    l.progressBase = number(0.2f);
    l.progressSpeed = number(0.1f);
    // The same scale in whole numbers: for leftWidth, byte 128 gives 150 * 128 / 64 = 300. The
    // largest product, 2000 * 255, is far from overflowing.
    auto integer = [&](int32_t normal) {
        return (extreme & 4) ? in.take<int32_t>() : normal * int32_t(in.take<uint8_t>()) / 64;
    };
    l.leftWidth = integer(150);
    l.wordGap = integer(2);
    l.moveCursorWidth = integer(180);
    l.moveCursorMs = integer(2000);
    l.timeStampColor = in.take<uint32_t>();
    l.tipColor = in.take<uint32_t>();
}

// True when all eight floats of every queued vertex are finite; an empty batch passes as well.
bool finite(const glimmer::VertexBatch& batch) {
    const glimmer::BatchVertex* v = batch.vertices();
    for (size_t k = 0; k < batch.vertexCount(); ++k)
        for (float f : {v[k].s, v[k].t, v[k].r, v[k].g, v[k].b, v[k].a, v[k].x, v[k].y})
            if (!std::isfinite(f))
                return false;
    return true;
}

}  // namespace

// libFuzzer calls this once before the first input, which suits the process-wide log sink.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    glimmer::setLogSink(quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Bytes in(data, size);
    glimmer::DrawingSceneFactory factory([] { return std::make_unique<BytePainter>(); }, nullptr);
    // Time stands at 0 and sleeping returns at once, so runs don't depend on the real clock; the
    // effects below move by the steps passed to update().
    struct NoClock final : glimmer::FrameClock {
        uint32_t now() override { return 0; }
        void sleep(uint32_t) override {}
    } clock;
    glimmer::GlimmerThread thread(factory, clock, glimmer::TextureLoader{noFile, noDelete, upload});
    // The added 1 keeps both sides above zero: 1 to 2048 wide, 1 to 1024 high.
    Window window(1 + in.take<uint16_t>() % 2048, 1 + in.take<uint16_t>() % 1024);
    thread.attach(&window);
    defineArtwork(thread.imagesets(), in);

    fuzzing::Song song(in);
    // The remainder is taken before the doubling, so the length is even and at most 30 bytes: byte
    // 19 gives 3 * 2 = 6.
    std::vector<uint8_t> title = in.block(in.take<uint8_t>() % 16 * 2);
    thread.post(RENDERER_CMD_SET_SONG_INFO, &song.info, -1, title.data(), int32_t(title.size()));
    thread.runPass();
    // Filled after the pass, so these values replace whatever the pass left in the same fields.
    fillLayout(thread.layout(), in);

    glimmer::CKtvLyric ktvLyric(thread);
    glimmer::CKtvWave ktvWave(thread);
    glimmer::CGameLyric gameLyric(thread);
    glimmer::CGameWave gameWave(thread);
    glimmer::CCountdownEffect countdown(thread);
    countdown.dotCount = 4;
    countdown.duration = 4.0f;
    countdown.interval = 1.0f;
    glimmer::ProgressBar progress(thread);
    glimmer::CSentenceGradeEffect grade(thread);
    glimmer::CSentenceScoreEffect score(thread);
    glimmer::CSongTitle songTitle(thread);
    glimmer::LyricObject* lyrics[] = {&ktvLyric, &ktvWave, &gameLyric, &gameWave};

    // The frame limit bounds the time spent on a long input; a short one ends the loop when its
    // bytes run out.
    for (int frame = 0; frame < 48 && !in.empty(); ++frame) {
        glimmer::VertexBatch& batch = thread.batch();
        batch.clear();
        const RealtimeGradeInfo record = in.take<RealtimeGradeInfo>();
        // Bit 0x80 resets the four lyric objects, bit 1 the countdown, and bit 2 restarts grade
        // and score. Bit 4 is the grade's warning and counts only together with bit 2, so 0x06
        // starts a grade with a warning.
        const uint8_t what = in.take<uint8_t>();
        for (glimmer::LyricObject* o : lyrics) {
            if (what & 0x80)
                o->reset();
            // The play time is raw input, so it may jump backwards or far ahead between frames
            // without a reset.
            o->update(record.playTime);
            o->draw(&record);
        }
        if (what & 1)
            countdown.reset();
        // A step is at most 255 / 64, just under the duration of 4, so one step from the start
        // can't use up the whole countdown.
        countdown.update(in.take<uint8_t>() / 64.0f);
        countdown.draw();
        progress.draw(in.take<uint32_t>(), in.take<uint32_t>());
        if (what & 2) {
            grade.grade = in.take<int32_t>();
            grade.warning = what & 4;
            grade.announcedState = in.take<int8_t>();
            grade.start();
            score.value = in.take<int32_t>();
            score.start();
        }
        // Grade and score are updated and drawn in every frame, so their state before the first
        // start() is exercised too.
        grade.update(0.016f);
        grade.draw();
        score.update(0.016f);
        score.draw();
        songTitle.draw();
        if (!finite(batch))
            __builtin_trap();
    }
    return 0;
}
